// quil-report as a script runs it: what it writes, the store it reads, and its exit codes and
// messages. Against the file, and against a server the settings file names.
#include "Journal.h"

#include "core/ConnectionString.h"
#include "core/KeyRecord.h"
#include "core/ResultSeal.h"
#include "store/EnginePath.h"
#include "support/FileState.h"
#include "support/LinkChain.h"
#include "support/LongFolder.h"
#include "support/Rows.h"
#include "support/Seams.h"
#include "support/TestStore.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

using quiltest::runTool;
using quiltest::ToolRun;

// Path of the built quil-report in the folder QUIL_BIN_DIR names; with that variable unset the
// folder is empty and the bare name resolves against the working directory.
QString builtTool() {
    return QDir(qEnvironmentVariable("QUIL_BIN_DIR")).filePath(QStringLiteral("quil-report"));
}

// Returns the whole content, or an empty array when the file cannot be opened, so a missing file
// compares equal to an empty one.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first line of a PDF's first page, as its text reads.
QString pdfHeading(const QString& path) {
    // Has pdftotext read only page 1 ("-l 1") and write its text to standard output ("-"), then
    // keeps the first line of the trimmed text.
    const ToolRun text =
        runTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    // U+2068 and U+2069 are the Unicode first-strong and pop directional isolate marks; removing
    // them leaves only the heading's own letters to compare.
    return text.out.trimmed()
        .section(QLatin1Char('\n'), 0, 0)
        .remove(QChar(0x2068))
        .remove(QChar(0x2069));
}

// Every kind of event once, in an alpha test's two fields and its second record.
core::KeyRecord everyEvent() {
    using core::KeyAction;
    // The two braced lists are the field texts of the two records, cat and dog, then ant and bee.
    // The events run in time order. The expected rows in
    // writesEveryKeyEventOfTheChosenResults_data show how each is written: the Moved at 800
    // becomes "selected 1 to 3", and the Record at 5400 becomes "record 2", after which the "="
    // typed at 5500 is expected against "a", the first letter of "ant".
    return {{{QStringLiteral("cat"), QStringLiteral("dog")},
             {QStringLiteral("ant"), QStringLiteral("bee")}},
            true,
            {{100, KeyAction::Typed, 0, 0, 0, QStringLiteral("c")},
             {250, KeyAction::Typed, 0, 1, 0, QStringLiteral("x")},
             {400, KeyAction::Erased, 0, 1, 1, QStringLiteral("Backspace")},
             {550, KeyAction::Refused, 0, 0, 0, QStringLiteral("Backspace")},
             {700, KeyAction::Moved, 0, 0, 0, {}},
             {800, KeyAction::Moved, 0, 3, 1, {}},
             {900, KeyAction::Typed, 0, 1, 2, QStringLiteral("a")},
             {1000, KeyAction::Erased, 0, 0, 2, QStringLiteral("Delete")},
             {1100, KeyAction::Field, 1, 0, 0, {}},
             {1200, KeyAction::Pasted, 1, 0, 0, QStringLiteral("dog")},
             {1300, KeyAction::Away, 1, 0, 0, {}},
             {5300, KeyAction::Back, 1, 0, 0, {}},
             {5400, KeyAction::Record, 0, 1, 0, {}},
             {5500, KeyAction::Typed, 0, 0, 0, QStringLiteral("=")},
             {5600, KeyAction::Refused, 0, 1, 0, QStringLiteral("7")}}};
}

} // namespace

// Each test runs quil-report as its own process and checks its exit code, its standard output and
// error, and the files it leaves behind.
class ReportToolTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void writesCsvAndPdfOfTheChosenResults();
    void writesEveryKeyEventOfTheChosenResults_data();
    void writesEveryKeyEventOfTheChosenResults();
    void readsTheStoreTheProgramWouldUse();
    void failuresAreSaidWithTheirExitCode_data();
    void failuresAreSaidWithTheirExitCode();
    void replacesAFileOnlyWhenAsked();
    void aCertificatesCodeHoldsUntilAStoredFieldChanges_data();
    void aCertificatesCodeHoldsUntilAStoredFieldChanges();
    void help();

private:
    // quil-report --verify code on the store: the file in its folder, or the server that a
    // settings file names, signed in with the admin password from a file.
    ToolRun verify(const QString& code);

    // Made fresh in init and dropped in cleanup, so every test function starts from a new store.
    std::unique_ptr<quiltest::Seams> seams;
    // Lives as long as the test object, so files written by one test are still there in later
    // ones; each test therefore writes under names of its own.
    QTemporaryDir out;
};

// Ann's two results and Ben's one take IDs 1, 2 and 3 in this order, and the key-event test
// addresses them by those IDs. Ben's Milliseconds and NetKeystrokes are empty texts, which leave
// his timing columns blank in the CSV.
void ReportToolTest::init() {
    seams = std::make_unique<quiltest::Seams>();
    seams->createDatabase();
    quiltest::execute(
        seams->databasePath(),
        QStringLiteral("INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, Keystroke, "
                       "Milliseconds, NetKeystrokes) VALUES "
                       "('1 Oct 2026', '09:00:00', 'Ann', 'Numeric', '1', '97.5', '78', '24000', "
                       "'76'), "
                       "('2 Oct 2026', '09:00:00', 'Ann', 'alpha', '2', '95', '130', '30000', "
                       "'120'), "
                       "('3 Oct 2026', '09:00:00', 'Ben', 'Numeric', '0', '100', '80', '', '')"));
}

// Releasing the seams here is what lets the next init build a new database.
void ReportToolTest::cleanup() {
    seams.reset();
}

void ReportToolTest::writesCsvAndPdfOfTheChosenResults() {
    // The FOLDER argument points at a database file, which a server store does not have, so the
    // test runs only against the file.
    if (quiltest::onServer())
        QSKIP("a FOLDER names a file");
    const QString csv = out.filePath(QStringLiteral("ann.csv"));
    // --agent Ann together with --from 2026-10-02 leaves only her alpha result of 2 Oct; her
    // Numeric result of 1 Oct falls before the start.
    const ToolRun exported =
        runTool(builtTool(),
                {seams->folder(), QStringLiteral("--csv"), csv, QStringLiteral("--agent"),
                 QStringLiteral("Ann"), QStringLiteral("--from"), QStringLiteral("2026-10-02")});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.all()));
    QCOMPARE(exported.out, QStringLiteral("Wrote 1 results to %1\n").arg(csv));
    // The figures come from the inserted texts. 30000 ms is written as 30.000 seconds. Gross KPH
    // is 130 keystrokes / 30 s × 3600 = 15600, and net KPH is 120 / 30 × 3600 = 14400. Rows end in
    // CRLF.
    QCOMPARE(
        contentOf(csv),
        QByteArray("Date,Time,Agent,Test,Errors,Accuracy (credits),Keystrokes,Seconds used,Gross "
                   "KPH,Net KPH,Accuracy %,Fields right %,Flags\r\n2026-10-02,09:00:00,Ann,alpha,"
                   "2,95,130,30.000,15600,14400,,83.3,\r\n"));

    // The program's own short date is taken too.
    const QString pdf = out.filePath(QStringLiteral("numeric.pdf"));
    // --to written as "3 Oct 2026" still takes in both Numeric results, of 1 and 3 Oct, so two are
    // written; only the PDF's opening bytes are checked.
    const ToolRun reported = runTool(
        builtTool(), {seams->folder(), QStringLiteral("--pdf"), pdf, QStringLiteral("--test"),
                      QStringLiteral("Numeric"), QStringLiteral("--to"),
                      QStringLiteral("3 Oct 2026"), QStringLiteral("--summary")});
    QVERIFY2(reported.exitCode == 0, qPrintable(reported.all()));
    QCOMPARE(reported.out, QStringLiteral("Wrote 2 results to %1\n").arg(pdf));
    QVERIFY(contentOf(pdf).startsWith("%PDF-"));
}

void ReportToolTest::writesEveryKeyEventOfTheChosenResults_data() {
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<QByteArray>("rows"); // after the header
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("damagedToo"); // the damaged record of 1 Oct chosen, and named
    // One row per event of everyEvent, all under result 2. Field counts from 1. Expected is the
    // record's character at the event's place, or the pasted text: the "x" typed at 250 is
    // expected against the "a" of "cat". A typed "=" is written with a leading apostrophe.
    const QByteArray ann = "2,Ann,alpha,2026-10-02,09:00:00,1,100,c,c\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,1,250,a,x\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,1,400,,backspace\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,1,550,,refused backspace\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,1,700,,moved to 0\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,1,800,,selected 1 to 3\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,1,900,a,a (over 2 characters)\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,1,1000,,delete (2 characters)\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,2,1100,,field 2\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,2,1200,dog,paste: dog\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,2,1300,,away\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,2,5300,,back\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,1,5400,,record 2\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,1,5500,a,'=\r\n"
                           "2,Ann,alpha,2026-10-02,09:00:00,1,5600,,refused 7\r\n";
    // The single event of Ben's result, ID 3.
    const QByteArray ben = "3,Ben,Numeric,2026-10-03,09:00:00,1,90,4,4\r\n";
    // Ann's Numeric result of 1 Oct has a record that cannot be read: it writes nothing.
    QTest::newRow("every result") << QStringList{} << ann + ben
                                  << QStringLiteral("16 key events of 2 results") << true;
    // Ann's alpha result alone; her damaged Numeric result is outside the filter, so it is not
    // named.
    QTest::newRow("an agent") << QStringList{"--agent", "Ann", "--test", "alpha"} << ann
                              << QStringLiteral("15 key events of 1 results") << false;
    // Numeric from 2 to 3 Oct leaves only Ben's result.
    QTest::newRow("a test and days")
        << QStringList{"--test", "Numeric", "--from", "2026-10-02", "--to", "2026-10-03"} << ben
        << QStringLiteral("1 key events of 1 results") << false;
    // Up to 1 Oct only the damaged result is chosen. The file then holds just the header, and the
    // result is still named on stderr.
    QTest::newRow("a day without a readable record")
        << QStringList{"--to", "2026-10-01"} << QByteArray()
        << QStringLiteral("0 key events of 0 results") << true;
}

// The rows of hand-made records, as a script reads them.
void ReportToolTest::writesEveryKeyEventOfTheChosenResults() {
    QFETCH(QStringList, filter);
    QFETCH(QByteArray, rows);
    QFETCH(QString, written);
    QFETCH(bool, damagedToo);
    if (quiltest::onServer())
        QSKIP("a FOLDER names a file");
    // Result 1 gets a text that decodes to no record, so the tool must name it and leave it out.
    quiltest::execute(seams->databasePath(),
                      QStringLiteral("UPDATE tblRem SET KeyRecord = 'not a record' WHERE ID = 1"));
    const core::KeyRecord ben{{{QStringLiteral("4")}},
                              true,
                              {{90, core::KeyAction::Typed, 0, 0, 0, QStringLiteral("4")}}};
    // Records are encoded with core::encodeKeyRecord and written into KeyRecord: everyEvent for
    // result 2 and Ben's one key for result 3.
    for (const auto& [key, record] : {std::pair{2, everyEvent()}, std::pair{3, ben}})
        quiltest::execute(seams->databasePath(),
                          QStringLiteral("UPDATE tblRem SET KeyRecord = '%1' WHERE ID = %2")
                              .arg(core::encodeKeyRecord(record))
                              .arg(key));
    // A file per data row, because out survives across rows and the tool refuses an existing file
    // without --replace.
    const QString csv =
        out.filePath(QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".csv"));
    // The row's filter options are appended after --keystrokes FILE.
    const ToolRun exported = runTool(
        builtTool(), QStringList{seams->folder(), QStringLiteral("--keystrokes"), csv} + filter);
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.all()));
    QCOMPARE(exported.out, QStringLiteral("Wrote %1 to %2\n").arg(written, csv));
    // The message must appear exactly when the damaged result falls inside the filter, and be
    // absent otherwise.
    QCOMPARE(exported.err.contains(QLatin1String("quil-report: 1 result has a record of its keys "
                                                 "that cannot be read and is left out: result 1.")),
             damagedToo);
    // The header line is written even when no result is chosen.
    QCOMPARE(contentOf(csv),
             "Result,Agent,Test,Date,Time,Field,Milliseconds,Expected,Typed\r\n" + rows);
}

// Without a FOLDER: the file in the folder the settings file names, or the server it names,
// as the program beside the tool would use it.
void ReportToolTest::readsTheStoreTheProgramWouldUse() {
    // The tool runs from a copy in a fresh folder and is given no FOLDER, so the store it reads
    // comes from the settings written below.
    QTemporaryDir program;
    const QString tool = QDir(program.path()).filePath(QStringLiteral("quil-report"));
    QVERIFY(QFile::copy(builtTool(), tool));
    // The settings folder lies under out/config, which XDG_CONFIG_HOME names further down.
    const QString settings = out.filePath(QStringLiteral("config/quil-data-entry"));
    QVERIFY(QDir().mkpath(settings));
    QString error;
    // On a server run the store line gives the server's URI; otherwise it gives the test store's
    // folder. The error text from serverUri is not checked here.
    const QString line = quiltest::onServer()
                             ? QStringLiteral("server = ") + quiltest::serverUri(&error)
                             : QStringLiteral("folder = ") + seams->folder();
    {
        QFile file(QDir(settings).filePath(QStringLiteral("quil-data-entry.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The [centre] name is the text the PDF heading is compared with below.
        file.write("[store]\n" + line.toUtf8() + "\n[centre]\nname = Northside Hiring\n");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // XDG_CONFIG_HOME aims the tool's settings lookup at out/config. XDG_CONFIG_DIRS names a
    // folder that does not exist, so no system-wide settings file can stand in.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), out.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), out.filePath(QStringLiteral("none")));
    const QString csv = out.filePath(QStringLiteral("all.csv"));
    const ToolRun exported = runTool(tool, {QStringLiteral("--csv"), csv}, environment);
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.all()));
    QCOMPARE(exported.out, QStringLiteral("Wrote 3 results to %1\n").arg(csv));
    // Ben's row ends the file. His empty Milliseconds leave seconds, gross KPH, net KPH and
    // Accuracy % blank, while Fields right % reads 100.
    QVERIFY(contentOf(csv).endsWith("2026-10-03,09:00:00,Ben,Numeric,0,100,80,,,,,100,\r\n"));
    // The centre's name heads the report; the CSV stays rows alone.
    const QString pdf = out.filePath(QStringLiteral("all.pdf"));
    const ToolRun reported = runTool(tool, {QStringLiteral("--pdf"), pdf}, environment);
    QVERIFY2(reported.exitCode == 0, qPrintable(reported.all()));
    QCOMPARE(pdfHeading(pdf), QStringLiteral("Northside Hiring"));

    // A settings file that cannot be used is never passed over for a file elsewhere.
    {
        // The same settings file is overwritten; opening with WriteOnly truncates it.
        QFile file(QDir(settings).filePath(QStringLiteral("quil-data-entry.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Its [store] group holds only the key "sever", neither folder nor server.
        file.write("[store]\nsever = x\n");
    }
    // --replace is given because all.csv exists from the first run, so the refusal can only come
    // from the settings.
    const ToolRun refused =
        runTool(tool, {QStringLiteral("--csv"), csv, QStringLiteral("--replace")}, environment);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QLatin1String("cannot be used")), qPrintable(refused.all()));
    // A server store has no FOLDER to give, so the test ends here on a server run.
    if (quiltest::onServer())
        return;
    // A FOLDER given does not depend on the settings: the report is made, under the default
    // name, and the settings' fault is said.
    const ToolRun headed =
        runTool(tool, {seams->folder(), QStringLiteral("--pdf"), pdf, QStringLiteral("--replace")},
                environment);
    QVERIFY2(headed.exitCode == 0, qPrintable(headed.all()));
    // The report is still written. Stderr gives both the settings' fault and the default heading
    // used in place of the centre's name.
    QVERIFY2(headed.err.contains(QLatin1String("cannot be used")) &&
                 headed.err.contains(QLatin1String("the report is headed \"Quil's Data Entry\"")),
             qPrintable(headed.all()));
    QCOMPARE(pdfHeading(pdf), QStringLiteral("Quil's Data Entry"));
}

void ReportToolTest::failuresAreSaidWithTheirExitCode_data() {
    QTest::addColumn<QStringList>("arguments"); // "@" the database's folder, "~" a scratch one
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Exit code 1 marks a store or an output file that cannot be used; exit code 2 marks a command
    // line the tool refuses.
    QTest::newRow("no store in the folder")
        << QStringList{"~/empty", "--csv", "~/x.csv"} << 1 << "there is no database file";
    QTest::newRow("no database in the file")
        << QStringList{"~/garbage", "--csv", "~/x.csv"} << 1 << "file is not a database";
    // Refused at once, never waited on, as the program refuses them.
    QTest::newRow("a FIFO in the store's place")
        << QStringList{"~/fifo", "--csv", "~/x.csv"} << 1 << "it is a FIFO, not a regular file";
    QTest::newRow("a folder in the store's place")
        << QStringList{"~/folder", "--csv", "~/x.csv"} << 1 << "it is a folder, not a regular file";
    // A good copy of the store with a -wal file of 4096 'w' bytes beside it.
    QTest::newRow("a foreign log beside the store")
        << QStringList{"~/log", "--csv", "~/x.csv"} << 1 << "dbTWRes.mdb-wal lies beside the file";
    QTest::newRow("a foreign journal beside the store")
        << QStringList{"~/journal", "--pdf", "~/x.pdf"} << 1
        << "dbTWRes.mdb-journal lies beside the file but is not the journal of its own";
    QTest::newRow("the store's own unfinished write")
        << QStringList{"~/unfinished", "--csv", "~/x.csv"} << 1
        << "the journal of an unfinished write, which the engine rolls back before the file can "
           "be read. Start Quil's Data Entry once";
    // Only the text up to the opening parenthesis is compared.
    QTest::newRow("a folder too long for the engine")
        << QStringList{"~/long", "--csv", "~/x.csv"} << 1
        << "the folder's path is too long for the database engine (";
    // 2026-13-01 has month 13.
    QTest::newRow("a bad date") << QStringList{"@", "--csv", "~/x.csv", "--from", "2026-13-01"} << 2
                                << "--from: \"2026-13-01\" is no date";
    QTest::newRow("the days the wrong way round")
        << QStringList{"@", "--csv", "~/x.csv", "--from", "2026-10-02", "--to", "2026-10-01"} << 2
        << "--from is after --to";
    QTest::newRow("an unwritable file")
        << QStringList{"@", "--csv", "~/missing/x.csv"} << 1 << "cannot be written";
    QTest::newRow("a folder for a file")
        << QStringList{"@", "--pdf", "~", "--replace"} << 1 << "is a folder";
    // A folder alone, with no output option.
    QTest::newRow("neither CSV nor PDF") << QStringList{"@"} << 2 << "give one of --csv";
    QTest::newRow("keystrokes and a CSV")
        << QStringList{"@", "--keystrokes", "~/x.csv", "--csv", "~/y.csv"} << 2
        << "give one of --csv FILE, --pdf FILE and --keystrokes FILE";
    QTest::newRow("a summary of keystrokes")
        << QStringList{"@", "--keystrokes", "~/x.csv", "--summary"} << 2
        << "--summary is for --pdf";
    QTest::newRow("a code and keystrokes")
        << QStringList{"@", "--verify", "ABCD-EFGH-JKMN-PQRS-TVWX", "--keystrokes", "~/x.csv"} << 2
        << "--verify takes no --keystrokes";
    QTest::newRow("both") << QStringList{"@", "--csv", "~/x.csv", "--pdf", "~/x.pdf"} << 2
                          << "give one of --csv";
    QTest::newRow("a summary of a CSV")
        << QStringList{"@", "--csv", "~/x.csv", "--summary"} << 2 << "--summary is for --pdf";
    QTest::newRow("an unknown option")
        << QStringList{"@", "--csv", "~/x.csv", "--bogus"} << 2 << "bogus";
    QTest::newRow("two folders") << QStringList{"@", "@", "--csv", "~/x.csv"} << 2
                                 << "more than one folder";
    // The dashes are not counted: "ABCD-EFGH-JKMN-PQRS" has 16 characters besides them, four short
    // of 20.
    QTest::newRow("a code too short")
        << QStringList{"@", "--verify", "ABCD-EFGH-JKMN-PQRS"} << 2 << "a code has 20 characters";
    // "U" is refused, while the certificate test shows lowercase, spaces, "o" and "l" accepted in
    // a typed code.
    QTest::newRow("a code with a U") << QStringList{"@", "--verify", "ABCD-EFGH-JKMN-PQRS-TVWU"}
                                     << 2 << "a code holds only digits";
    QTest::newRow("a code and a report")
        << QStringList{"@", "--verify", "ABCD-EFGH-JKMN-PQRS-TVWX", "--csv", "~/x.csv"} << 2
        << "--verify takes no --csv";
    QTest::newRow("a password file without a code")
        << QStringList{"@", "--csv", "~/x.csv", "--admin-password-file", "~/p"} << 2
        << "--admin-password-file is for --verify";
}

void ReportToolTest::failuresAreSaidWithTheirExitCode() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    if (quiltest::onServer())
        QSKIP("the file's own failures");
    // A scratch folder per row, so the x.csv and x.pdf checks at the end see only this run.
    QTemporaryDir scratch;
    QVERIFY(QDir(scratch.path()).mkdir(QStringLiteral("empty")));
    QVERIFY(QDir(scratch.path()).mkdir(QStringLiteral("garbage")));
    {
        // 4096 'x' bytes under the database file's name, which the tool must reject as not a
        // database.
        QFile file(scratch.filePath(QStringLiteral("garbage/") + core::kDatabaseFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const QString database = seams->databasePath();
    // A copy of the good store in a folder of the scratch one.
    const auto copyIn = [&](const QString& folder) {
        const QString copy = scratch.filePath(folder + QStringLiteral("/dbTWRes.mdb"));
        if (!QDir(scratch.path()).mkpath(folder) || !QFile::copy(database, copy))
            qFatal("cannot copy the store to %s", qPrintable(copy));
        return copy;
    };
    QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("fifo")));
    // A named pipe in the database file's place; mkfifo returns 0 on success.
    QCOMPARE(
        ::mkfifo(
            QFile::encodeName(scratch.filePath(QStringLiteral("fifo/dbTWRes.mdb"))).constData(),
            0600),
        0);
    // mkpath makes dbTWRes.mdb itself a directory.
    QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("folder/dbTWRes.mdb")));
    storetest::writeBytes(copyIn(QStringLiteral("log")) + QStringLiteral("-wal"),
                          QByteArray(4096, 'w'));
    // A line of text under the -journal name, which is no journal of the store.
    storetest::writeBytes(copyIn(QStringLiteral("journal")) + QStringLiteral("-journal"),
                          "Quil's Data Entry could not store this result in its database.\n");
    const QString unfinished = copyIn(QStringLiteral("unfinished"));
    // This journal is built from the copy's own first page, so the tool must treat it as an
    // unfinished write of that very file.
    storetest::writeJournal(unfinished + QStringLiteral("-journal"),
                            storetest::firstPage(unfinished), 1);
    // A folder path one character longer than store::longestFolder, with a copy of the store
    // placed inside.
    const QString tooLong = quiltest::folderOfLength(scratch.filePath(QStringLiteral("long")),
                                                     store::longestFolder() + 1);
    QVERIFY(QFile::copy(database, tooLong + QStringLiteral("/dbTWRes.mdb")));
    // "~/long" is tested first because it is replaced as a whole; if the general "~" case came
    // first it would turn into scratch/long, which is only the start of the long path. "@" becomes
    // the test store's folder.
    for (QString& argument : arguments) {
        if (argument == QLatin1String("~/long"))
            argument = tooLong;
        else if (argument == QLatin1String("@"))
            argument = seams->folder();
        else if (argument.startsWith(QLatin1Char('~')))
            argument.replace(0, 1, scratch.path());
    }
    const ToolRun failed = runTool(builtTool(), arguments);
    QCOMPARE(failed.exitCode, exitCode);
    // A match is accepted with or without the "quil-report: " prefix.
    QVERIFY2(failed.err.contains(QStringLiteral("quil-report: ") + message) ||
                 failed.err.contains(message),
             qPrintable(failed.all()));
    // A failure prints no success line on stdout.
    QVERIFY(failed.out.isEmpty());
    // Nothing was written.
    QVERIFY(!QFile::exists(scratch.filePath(QStringLiteral("x.csv"))));
    QVERIFY(!QFile::exists(scratch.filePath(QStringLiteral("x.pdf"))));
}

void ReportToolTest::replacesAFileOnlyWhenAsked() {
    if (quiltest::onServer())
        QSKIP("a FOLDER names a file");
    // kept.csv holds "mine\n" before the tool runs, so any replacement can be seen.
    const QString csv = out.filePath(QStringLiteral("kept.csv"));
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine\n");
    }
    // Without --replace the tool exits 1 and leaves the file's content as it was.
    const ToolRun refused = runTool(builtTool(), {seams->folder(), QStringLiteral("--csv"), csv});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QLatin1String("exists; give --replace to replace it")),
             qPrintable(refused.all()));
    QCOMPARE(contentOf(csv), QByteArray("mine\n"));
    const ToolRun replaced = runTool(
        builtTool(), {seams->folder(), QStringLiteral("--csv"), csv, QStringLiteral("--replace")});
    QVERIFY2(replaced.exitCode == 0, qPrintable(replaced.all()));
    // With --replace the file now starts with the CSV header.
    QVERIFY(contentOf(csv).startsWith("Date,"));
    // Never the database: itself, or through a chain of links past the system's 40, with or
    // without --replace.
    const QString chain =
        quiltest::linkChain(out.filePath(QStringLiteral("chain")), seams->databasePath());
    // A snapshot of the database file, compared after each run to show it was not touched.
    const quiltest::FileState database = quiltest::fileState(seams->databasePath());
    const QStringList refusals{QStringLiteral("cannot be written: it is the database file itself"),
                               QStringLiteral("cannot be written: it is a chain of too many "
                                              "symbolic links")};
    // Four runs in all: the database path and the chain, each with and without --replace.
    for (const QString& path : {seams->databasePath(), chain}) {
        for (const bool replace : {false, true}) {
            QStringList arguments{seams->folder(), QStringLiteral("--csv"), path};
            if (replace)
                arguments << QStringLiteral("--replace");
            const ToolRun itself = runTool(builtTool(), arguments);
            QCOMPARE(itself.exitCode, 1);
            // Indexing by path == chain picks 0 (the file itself) for the database path and 1 (too
            // many links) for the chain.
            QVERIFY2(itself.err.contains(refusals[path == chain]), qPrintable(itself.all()));
            QVERIFY(itself.out.isEmpty());
            QVERIFY(quiltest::fileState(seams->databasePath()) == database);
        }
    }
}

// --help exits 0 and names each option on stdout; --verify and --admin-password-file are not among
// those checked.
void ReportToolTest::help() {
    const ToolRun shown = runTool(builtTool(), {QStringLiteral("--help")});
    QCOMPARE(shown.exitCode, 0);
    for (const char* option : {"--csv", "--pdf", "--keystrokes", "--agent", "--test", "--from",
                               "--to", "--summary", "--replace", "FOLDER"})
        QVERIFY2(shown.out.contains(QLatin1String(option)), option);
}

ToolRun ReportToolTest::verify(const QString& code) {
    if (!quiltest::onServer())
        return runTool(builtTool(), {seams->folder(), QStringLiteral("--verify"), code});
    // verify returns a ToolRun, and QVERIFY works only in functions returning void, so setup
    // failures here end the run with qFatal.
    QString error;
    const QString uri = quiltest::serverUri(&error);
    if (uri.isEmpty())
        qFatal("%s", qPrintable(error));
    const QString settings = out.filePath(QStringLiteral("config/quil-data-entry"));
    const QString password = out.filePath(QStringLiteral("password"));
    QFile file(QDir(settings).filePath(QStringLiteral("quil-data-entry.conf")));
    QFile passwordFile(password);
    if (!QDir().mkpath(settings) || !file.open(QIODevice::WriteOnly) ||
        !passwordFile.open(QIODevice::WriteOnly))
        qFatal("cannot write the settings");
    // The password file holds "admin" and a newline. Both files are closed before the tool starts,
    // so their content has been written out when it reads them.
    file.write("[store]\nserver = " + uri.toUtf8() + "\n");
    passwordFile.write("admin\n");
    file.close();
    passwordFile.close();
    // The same XDG settings as in readsTheStoreTheProgramWouldUse, so the copied tool finds these
    // settings and no others.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), out.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), out.filePath(QStringLiteral("none")));
    // A copy of the tool in a fresh folder, given no FOLDER, reaches the server only through the
    // settings.
    QTemporaryDir program;
    const QString tool = QDir(program.path()).filePath(QStringLiteral("quil-report"));
    if (!QFile::copy(builtTool(), tool))
        qFatal("cannot copy the tool");
    return runTool(
        tool, {QStringLiteral("--verify"), code, QStringLiteral("--admin-password-file"), password},
        environment);
}

// Each row changes one stored field of Cy's result after its code is known, and each change must
// break the code. Turning a Null into an empty text counts as a change.
void ReportToolTest::aCertificatesCodeHoldsUntilAStoredFieldChanges_data() {
    QTest::addColumn<QString>("change"); // a statement on the passing result
    QTest::newRow("Accuracy") << "UPDATE tblRem SET Accuracy = '99.5' WHERE Name = 'Cy'";
    QTest::newRow("Verdict") << "UPDATE tblRem SET Verdict = 'FAIL' WHERE Name = 'Cy'";
    QTest::newRow("Name") << "UPDATE tblRem SET Name = 'Cyd' WHERE Name = 'Cy'";
    QTest::newRow("Date") << "UPDATE tblRem SET Date = '5 Oct 2026' WHERE Name = 'Cy'";
    QTest::newRow("Milliseconds") << "UPDATE tblRem SET Milliseconds = '59000' WHERE Name = 'Cy'";
    QTest::newRow("a mark") << "UPDATE tblRem SET PassKph = '1000' WHERE Name = 'Cy'";
    QTest::newRow("a Null made empty") << "UPDATE tblRem SET FocusLost = '' WHERE Name = 'Cy'";
}

// The code is computed here from the secret and the texts inserted: the tool must read the same
// row, in the same order, under the same secret.
void ReportToolTest::aCertificatesCodeHoldsUntilAStoredFieldChanges() {
    QFETCH(QString, change);
    // Cy's result, with verdict, marks, record count and fields right, becomes the fourth row
    // after init's three.
    quiltest::execute(
        seams->databasePath(),
        QStringLiteral("INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, Keystroke, "
                       "Milliseconds, NetKeystrokes, Verdict, PassKph, PassAccuracy, Records, "
                       "FieldsRight) VALUES ('4 Oct 2026', '10:00:00', 'Cy', 'Clerk', '1', "
                       "'98.5', '400', '60000', '380', 'PASS', '300', '95.0', '12', '23')"));
    // Abandoned and FocusLost stay Null.
    const QStringList texts{"4 Oct 2026", "10:00:00", "Cy",  "Clerk", "1",   "98.5",
                            "400",        "60000",    "380", "PASS",  "300", "95.0",
                            QString(),    QString(),  "12",  "23"};
    // keys holds the ID and Name of every row. Cy's row is the last, and its ID goes into the seal
    // together with the texts.
    const QList<QStringList> keys =
        quiltest::columns(seams->databasePath(), QStringLiteral("tblRem"), {"ID", "Name"});
    const QList<QStringList> secret =
        quiltest::columns(seams->databasePath(), QStringLiteral("tblSeal"), {"Secret"});
    // Four rows: init's three and Cy's.
    QCOMPARE(keys.size(), 4);
    QCOMPARE(keys.last().value(1), QStringLiteral("Cy"));
    // tblSeal must hold exactly one secret, stored as hex text and decoded before use.
    QCOMPARE(secret.size(), 1);
    // sealCode turns the seal into the code form that the tool's output line begins with.
    const QString code =
        core::sealCode(core::resultSeal(QByteArray::fromHex(secret.first().first().toLatin1()),
                                        keys.last().first().toLongLong(), texts));

    // Typed as a person may type it: lower case, spaces for dashes, O for 0, L for 1.
    QString typed = code.toLower();
    // Each replacement changes every occurrence, so a code part "EF01" is typed as "efol".
    typed.replace(QLatin1Char('-'), QLatin1Char(' '))
        .replace(QLatin1Char('0'), QLatin1Char('o'))
        .replace(QLatin1Char('1'), QLatin1Char('l'));
    // The tool accepts the typed form and answers with the code in its own form. Net KPH 22800 is
    // 380 net keystrokes / 60 s × 3600.
    const ToolRun held = verify(typed);
    QVERIFY2(held.exitCode == 0, qPrintable(held.all()));
    QCOMPARE(held.out, code + QStringLiteral(": Cy, Clerk, 4 Oct 2026 10:00:00, accuracy 98.5 %, "
                                             "net KPH 22800: stored unchanged\n"));

    // After the change the code matches no stored result: exit code 1, and a line on stdout saying
    // so.
    quiltest::execute(seams->databasePath(), change);
    const ToolRun changed = verify(code);
    QVERIFY2(changed.exitCode == 1, qPrintable(changed.all()));
    QCOMPARE(changed.out,
             code + QStringLiteral(": no result with this code is stored unchanged\n"));
}

// QTEST_MAIN supplies main, which runs every slot. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(ReportToolTest)
#include "tst_reporttool.moc"
