// quil-tests as a script runs it: a test imported from a CSV file, listed, shown, exported and
// removed, and every failure said in one line with its exit code. Against the file, and against
// a server the settings file names, where a change signs in as the examiner.
#include "support/Seams.h"
#include "support/TestStore.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

using quiltest::runTool;
using quiltest::ToolRun;

// One password serves everywhere: init creates the database and server tables with it, and it is
// written to the password file that every server run passes to the tool.
const QString kAdminPassword = QStringLiteral("exam-day-2026");

// An unset QUIL_BIN_DIR gives an empty path, which QDir takes as the current directory, so the
// tool is then looked for there.
QString builtTool() {
    return QDir(qEnvironmentVariable("QUIL_BIN_DIR")).filePath(QStringLiteral("quil-tests"));
}

// True only when the file opened and every byte was written; a short write counts as failure, and
// WriteOnly truncates any earlier content.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing or unreadable file yields an empty array, so a comparison against expected bytes fails
// instead of aborting.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// CRLF line ends and a quoted field holding a comma; export is compared byte for byte against
// this, so both must survive the round trip.
const QByteArray kInvoices = "Invoice,Amount,Town\r\n"
                             "10442,1250.75,Leeds\r\n"
                             "10443,88.10,\"York, North\"\r\n"
                             "10444,7.00,Bath\r\n";

} // namespace

class TestsToolTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void importsListsShowsExportsAndRemoves();
    void failuresAreSaidWithTheirExitCode_data();
    void failuresAreSaidWithTheirExitCode();

private:
    // Runs the tool on the test's store: the folder on the file; on a server, the copy of the
    // tool beside a settings file naming it, the admin password from a file.
    ToolRun run(QStringList arguments);

    std::unique_ptr<quiltest::Seams> seams;
    // The temporary folder belongs to the test object, not to one function, so files written in
    // it, the tool copy and the settings stay for every later function and data row.
    QTemporaryDir out;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

void TestsToolTest::init() {
    seams = std::make_unique<quiltest::Seams>();
    seams->createDatabase(kAdminPassword);
    if (!quiltest::onServer())
        return;
    QString error;
    QVERIFY2(quiltest::makeServerTables(kAdminPassword, &error), qPrintable(error));
    const QString settings = out.filePath(QStringLiteral("config/quil-data-entry"));
    QVERIFY(QDir().mkpath(settings));
    QVERIFY(writeFile(QDir(settings).filePath(QStringLiteral("quil-data-entry.conf")),
                      "[store]\nserver = " + quiltest::serverUri(&error).toUtf8() + '\n'));
    QVERIFY(writeFile(out.filePath(QStringLiteral("password")), kAdminPassword.toUtf8() + '\n'));
    // Pointing the user settings at the written file and the system settings at a folder never
    // made means only the settings naming the test server are found.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), out.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), out.filePath(QStringLiteral("none")));
}

void TestsToolTest::cleanup() {
    // Only the Seams is released; the folder and environment are kept for the next function.
    seams.reset();
}

ToolRun TestsToolTest::run(QStringList arguments) {
    // Every '~', not just a leading one, becomes the scratch folder path: "~/invoices.csv" turns
    // into that folder plus "/invoices.csv".
    for (QString& argument : arguments)
        argument.replace(QLatin1Char('~'), out.path());
    if (!quiltest::onServer())
        return runTool(builtTool(), QStringList{seams->folder()} + arguments);
    const QString tool = out.filePath(QStringLiteral("quil-tests"));
    // The copy is made on the first server run and reused after that.
    if (!QFile::exists(tool))
        QFile::copy(builtTool(), tool);
    return runTool(tool,
                   arguments + QStringList{QStringLiteral("--admin-password-file"),
                                           out.filePath(QStringLiteral("password"))},
                   environment);
}

// The steps depend on their order: list, show and export need the import, and remove must come
// last.
void TestsToolTest::importsListsShowsExportsAndRemoves() {
    QVERIFY(writeFile(out.filePath(QStringLiteral("invoices.csv")), kInvoices));
    const ToolRun imported =
        run({"import", "Invoices", "~/invoices.csv", "--seconds", "300", "--mode", "until-time",
             "--pass-kph", "8000", "--pass-accuracy", "98", "--attempts", "2"});
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.all()));
    QCOMPARE(imported.out, QStringLiteral("Imported 3 records into Invoices\n"));

    const ToolRun listed = run({"list"});
    QVERIFY2(listed.exitCode == 0, qPrintable(listed.all()));
    // Fields, records and seconds come from the header, the three rows and --seconds; "records
    // until time" comes from --mode until-time.
    QCOMPARE(listed.out,
             QStringLiteral("Invoices\t3 fields\t3 records\t300 s\trecords until time\n"));

    // The name is given in lower case here, and the test expects the lookup to find "Invoices" all
    // the same.
    const ToolRun shown = run({"show", "invoices"});
    QVERIFY2(shown.exitCode == 0, qPrintable(shown.all()));
    // Each expected limit equals the longest value in its column: "10442" is 5, "1250.75" is 7,
    // "York, North" is 11. 300 s shows as 5:00, and accuracy 98 as 98.0 %.
    for (const char* line :
         {"Name: Invoices\n", "  1. Invoice (limit 5, digits)\n",
          "  2. Amount (limit 7, digits-marks)\n", "  3. Town (limit 11, anything)\n",
          "Duration: 300 s (5:00)\n", "Pass marks: net KPH 8000, accuracy 98.0 %\n",
          "Attempts per day: 2\n"})
        QVERIFY2(shown.out.contains(QLatin1String(line)), qPrintable(shown.out));

    const ToolRun exported = run({"export", "Invoices", "~/back.csv"});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.all()));
    QCOMPARE(contentOf(out.filePath(QStringLiteral("back.csv"))), kInvoices);

    // A new pool for the same test keeps its form and marks.
    QVERIFY(writeFile(out.filePath(QStringLiteral("more.csv")),
                      "Invoice,Amount,Town\n20001,1.00,Hull\n"));
    // The file uses LF line ends and gives no options, and show then reports 1 record rather than
    // 4, so the new pool takes the place of the three earlier records.
    const ToolRun again = run({"import", "Invoices", "~/more.csv"});
    QVERIFY2(again.exitCode == 0, qPrintable(again.all()));
    QVERIFY(run({"show", "Invoices"}).out.contains(QLatin1String("Content: 1 records imported")));

    const ToolRun removed = run({"remove", "Invoices"});
    QVERIFY2(removed.exitCode == 0, qPrintable(removed.all()));
    QCOMPARE(removed.out, QStringLiteral("Removed Invoices\n"));
    // An empty store lists nothing, not even a header line.
    QCOMPARE(run({"list"}).out, QString());
}

void TestsToolTest::failuresAreSaidWithTheirExitCode_data() {
    QTest::addColumn<QStringList>("arguments"); // "~" a scratch folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Exit code 2 is expected when the command line is wrongly shaped, and 1 when a value, file or
    // stored test is refused.
    QTest::newRow("no command") << QStringList{} << 2 << "no command given";
    QTest::newRow("an unknown command") << QStringList{"rename", "A"} << 2 << "no command";
    QTest::newRow("a missing file name")
        << QStringList{"import", "Invoices"} << 2 << "import takes NAME FILE.csv";
    QTest::newRow("options of import elsewhere")
        << QStringList{"list", "--seconds", "60"} << 2 << "the test's options are for import";
    QTest::newRow("an unreadable option")
        << QStringList{"import", "X", "~/good.csv", "--mode", "fast"} << 1
        << "--mode: \"fast\" cannot be used";
    QTest::newRow("no such test") << QStringList{"show", "Nothing"} << 1 << "Nothing";
    QTest::newRow("no such file") << QStringList{"import", "X", "~/none.csv"} << 1
                                  << "there is no file";
    QTest::newRow("a ragged file") << QStringList{"import", "X", "~/ragged.csv"} << 1 << "line 3:";
    QTest::newRow("a system test's name")
        << QStringList{"import", "Numeric", "~/good.csv"} << 1 << "Numeric";
    // 901 is refused, and the message must name 900.
    QTest::newRow("a duration too long")
        << QStringList{"import", "X", "~/good.csv", "--seconds", "901"} << 1 << "900";
    // Every row imports Kept first and writes good.csv, so this export meets an existing file.
    QTest::newRow("an existing export")
        << QStringList{"export", "Kept", "~/good.csv"} << 1 << "give --replace to replace it";
}

void TestsToolTest::failuresAreSaidWithTheirExitCode() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QVERIFY(writeFile(out.filePath(QStringLiteral("good.csv")), "Code\n1234\n"));
    QVERIFY(writeFile(out.filePath(QStringLiteral("ragged.csv")), "Code,Name\n1,A\n2\n"));
    // Checking this import means a failure below comes from the row's own command, not from the
    // setup.
    QCOMPARE(run({"import", "Kept", "~/good.csv"}).exitCode, 0);
    const ToolRun done = run(arguments);
    QCOMPARE(done.exitCode, exitCode);
    // Each failure must go only to standard error, as one prefixed line, and leave standard output
    // empty.
    QVERIFY2(done.err.startsWith(QLatin1String("quil-tests: ")), qPrintable(done.all()));
    QVERIFY2(done.err.contains(message), qPrintable(done.all()));
    QVERIFY2(done.out.isEmpty(), qPrintable(done.all()));
}

QTEST_GUILESS_MAIN(TestsToolTest)
#include "tst_teststool.moc"
