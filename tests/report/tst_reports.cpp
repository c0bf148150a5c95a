// The reports over the store: CSV read back, the filter, dates that cannot be read, the PDF's
// text and faces, progress points, and a file made before the measures. Run against the file
// and against a server.
#include "CsvReader.h"
#include "core/ResultSeal.h"
#include "platform/ChosenFile.h"
#include "report/Certificate.h"
#include "report/CsvExport.h"
#include "report/Progress.h"
#include "report/Report.h"
#include "report/ShownText.h"
#include "store/ReadSource.h"
#include "store/Schema.h"
#include "store/Statements.h"
#include "support/FileState.h"
#include "support/LinkChain.h"
#include "support/Rows.h"
#include "support/Seams.h"
#include "support/TestStore.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A result as inserted: Date, Time, Name, Test, Errors, Accuracy, Keystroke, Milliseconds,
// NetKeystrokes (an empty measure is left Null).
using Stored = QStringList;

// The text becomes an SQL literal with every single quote doubled, so "Ana \"the\" O'Reyes" is
// stored as 'Ana "the" O''Reyes'.
QString sqlText(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

// Columns are written in the order of the Stored comment, so each row needs nine values.
void insert(const QString& databasePath, const QList<Stored>& rows) {
    for (const Stored& row : rows) {
        QStringList values;
        for (int i = 0; i < row.size(); ++i)
            values << (i >= 7 && row.at(i).isEmpty() ? QStringLiteral("NULL") : sqlText(row.at(i)));
        quiltest::execute(databasePath,
                          QStringLiteral("INSERT INTO tblRem (Date, Time, Name, Test, Errors, "
                                         "Accuracy, Keystroke, Milliseconds, NetKeystrokes) "
                                         "VALUES (%1)")
                              .arg(values.join(QStringLiteral(", "))));
    }
}

// Names a CSV file and a spreadsheet must carry exactly.
const QString kComma = QStringLiteral("Reyes, Ana");
// Double quotes must be doubled in the CSV, and the single quote tests sqlText.
const QString kQuotes = QStringLiteral("Ana \"the\" O'Reyes");
// Both a bare LF and a CR LF inside one name, which the CSV must keep inside a quoted field.
const QString kLines = QStringLiteral("Ana\nReyes\r\nJr");
const QString kCyrillic = QStringLiteral("Зоя Петрова");
const QString kChinese = QStringLiteral("王芳");
const QString kArabic = QStringLiteral("عائشة");

// One result a day from 28 Sep to 3 Oct 2026, in key order; the Chinese name's row has no
// Milliseconds or NetKeystrokes, so its speeds stay empty.
QList<Stored> hostileRows() {
    return {
        {"28 Sep 2026", "13:52:44", kComma, "Numeric", "1", "98.8", "80", "21500", "76"},
        {"29 Sep 2026", "09:02:01", kQuotes, "alpha", "2", "91.7", "120", "35000", "95"},
        {"30 Sep 2026", "10:00:00", kLines, "alpha numeric", "0", "100", "150", "40000", "135"},
        {"1 Oct 2026", "11:11:11", kCyrillic, "Numeric", "0", "100", "80", "19999", "80"},
        {"2 Oct 2026", "12:12:12", kChinese, "Numeric", "3", "89.2", "78", "", ""},
        {"3 Oct 2026", "23:59:59", kArabic, "alpha", "12", "91.7", "15", "35000", "0"},
    };
}

// An empty text when the file cannot be opened; readCsv reads that as no records at all, and the
// comparisons that follow then fail.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

using quiltest::runTool;
using quiltest::ToolRun;

} // namespace

class ReportsTest : public QObject {
    Q_OBJECT
private slots:
    // The days as the reports write them, whatever the machine's locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // Runs before each test function and each data row, so the rows inserted by one case never
    // reach another.
    void init();
    void cleanup();

    void csvReadsBackAsTheRows();
    void filterChoosesAgentTestAndDays_data();
    void filterChoosesAgentTestAndDays();
    void unreadableDatesAreCountedAndNamed();
    void aFailedOrCancelledExportLeavesTheFileAsItWas();
    void neitherExportReplacesTheDatabaseThroughLinks();
    void pdfHoldsEveryResultAsTextInEmbeddedFaces_data();
    void pdfHoldsEveryResultAsTextInEmbeddedFaces();
    void storedTextsAreShownAsTheyAre_data();
    void storedTextsAreShownAsTheyAre();
    void pdfNameCannotPassForAnother();
    void manyResultsRunOnToFurtherPages();
    void progressHoldsThePointsAndTheBest();
    void aFileMadeBeforeTheMeasuresExportsWithoutSpeed();
    void eachTestShowsItsOwnAccuracyAndFieldsRight_data();
    void eachTestShowsItsOwnAccuracyAndFieldsRight();
    void theCentreHeadsTheReport_data();
    void theCentreHeadsTheReport();
    void aCertificateNamesTheCentreAgentAndCode();

private:
    // Each call opens a new read source over the database, so rows inserted earlier in the case
    // are seen.
    std::unique_ptr<store::ReadSource> source();
    // The file the user chose, as the Reports window makes it.
    std::unique_ptr<platform::ChosenFile> chosen(const QString& path) const {
        // A new chosen file for each call, so one export's file never carries over to the next.
        return std::make_unique<platform::ChosenFile>(path, seams->databasePath());
    }

    std::unique_ptr<quiltest::Seams> seams;
    // The output folder lasts as long as the test object, so files with the same name are written
    // over between cases.
    QTemporaryDir out;
};

void ReportsTest::init() {
    seams = std::make_unique<quiltest::Seams>();
    seams->createDatabase();
}

void ReportsTest::cleanup() {
    seams.reset();
}

std::unique_ptr<store::ReadSource> ReportsTest::source() {
    // Rows the tests add on a server arrive directly; nothing waits in an outbox.
    QString error;
    auto opened = store::ReadSource::chosen(seams->databasePath(), &error);
    if (!opened)
        qFatal("cannot read the results: %s", qPrintable(error));
    return opened;
}

void ReportsTest::csvReadsBackAsTheRows() {
    insert(seams->databasePath(), hostileRows());
    const QString path = out.filePath(QStringLiteral("results.csv"));
    report::Exported exported;
    QString error;
    QVERIFY2(report::exportCsv(source()->access(), {}, *chosen(path), &exported, &error),
             qPrintable(error));
    // Every one of the six hostile rows is counted as exported.
    QCOMPARE(exported.rows, 6);

    // The bytes are read undecoded, so the check below sees the file's real first bytes.
    const QByteArray bytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The file must not begin with the UTF-8 byte order mark, the bytes EF BB BF.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const std::optional<QList<QStringList>> read = reporttest::readCsv(QString::fromUtf8(bytes));
    QVERIFY(read);
    // Seconds used is Milliseconds / 1000, and the KPH columns are keys × 3600000 / Milliseconds,
    // rounded: 80 × 3600000 / 21500 = 13395.3 gives 13395 and 76 keys give 12725.6, so 12726.
    // Fields right % comes from the errors out of 20 fields for Numeric and 12 for the word tests:
    // one wrong in Numeric gives 95 and two in alpha give 83.3. These are all system tests, so
    // Accuracy % stays empty.
    const QList<QStringList> expected{
        {"Date", "Time", "Agent", "Test", "Errors", "Accuracy (credits)", "Keystrokes",
         "Seconds used", "Gross KPH", "Net KPH", "Accuracy %", "Fields right %", "Flags"},
        {"2026-09-28", "13:52:44", kComma, "Numeric", "1", "98.8", "80", "21.500", "13395", "12726",
         "", "95", ""},
        {"2026-09-29", "09:02:01", kQuotes, "alpha", "2", "91.7", "120", "35.000", "12343", "9771",
         "", "83.3", ""},
        {"2026-09-30", "10:00:00", kLines, "alpha numeric", "0", "100", "150", "40.000", "13500",
         "12150", "", "100", ""},
        {"2026-10-01", "11:11:11", kCyrillic, "Numeric", "0", "100", "80", "19.999", "14401",
         "14401", "", "100", ""},
        {"2026-10-02", "12:12:12", kChinese, "Numeric", "3", "89.2", "78", "", "", "", "", "85",
         ""},
        {"2026-10-03", "23:59:59", kArabic, "alpha", "12", "91.7", "15", "35.000", "1543", "0", "",
         "0", ""},
    };
    // The whole table is compared at once, so any lost quote, comma, line break or character of a
    // name shows here.
    QCOMPARE(*read, expected);
}

void ReportsTest::filterChoosesAgentTestAndDays_data() {
    QTest::addColumn<QString>("agent");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // No agent name and no test choose every row, and a null QDate leaves that end of the period
    // open.
    QTest::addColumn<QStringList>("agents"); // of the rows chosen, in key order
    QTest::newRow("everything") << ""
                                << "" << QDate() << QDate()
                                << QStringList{kComma,    kQuotes,  kLines,
                                               kCyrillic, kChinese, kArabic};
    QTest::newRow("an agent") << kQuotes << "" << QDate() << QDate() << QStringList{kQuotes};
    QTest::newRow("a test") << ""
                            << "Numeric" << QDate() << QDate()
                            << QStringList{kComma, kCyrillic, kChinese};
    // Both days are included; the days are read from the date texts, not compared as text.
    QTest::newRow("a period") << ""
                              << "" << QDate(2026, 9, 30) << QDate(2026, 10, 2)
                              << QStringList{kLines, kCyrillic, kChinese};
    // A period with only a start takes 3 Oct and after, which is just the Arabic name's row.
    QTest::newRow("from a day on") << ""
                                   << "" << QDate(2026, 10, 3) << QDate() << QStringList{kArabic};
    QTest::newRow("up to a day") << ""
                                 << "" << QDate() << QDate(2026, 9, 28) << QStringList{kComma};
    // Numeric from 29 Sep on leaves out the 28 Sep Numeric row of "Reyes, Ana" and keeps 1 and 2
    // Oct.
    QTest::newRow("all three") << ""
                               << "Numeric" << QDate(2026, 9, 29) << QDate(2026, 12, 31)
                               << QStringList{kCyrillic, kChinese};
    QTest::newRow("nobody of that name") << "nobody"
                                         << "" << QDate() << QDate() << QStringList{};
}

void ReportsTest::filterChoosesAgentTestAndDays() {
    QFETCH(QString, agent);
    QFETCH(QString, test);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, agents);
    insert(seams->databasePath(), hostileRows());
    // The filter starts with no days, and only a valid date fetched for the row sets either end.
    report::Filter filter{agent, test, std::nullopt, std::nullopt, {}, false};
    if (from.isValid())
        filter.from = from;
    if (to.isValid())
        filter.to = to;
    QStringList chosen;
    report::Unreadable unreadable;
    // Rows arrive in key order, so the agents collected can be compared with the expected list as
    // it stands.
    const store::Outcome outcome = report::readRows(
        source()->access(), filter,
        [&](const report::Row& row) {
            chosen << row.stored.agent;
            return true;
        },
        &unreadable);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(chosen, agents);
    // Every date in hostileRows can be read, so no case may count one as unreadable.
    QCOMPARE(unreadable.count, 0);
}

void ReportsTest::unreadableDatesAreCountedAndNamed() {
    // Ben's date names a month 31 and Cy's is the empty text, so neither can be read as a day.
    insert(seams->databasePath(),
           {{"28 Sep 2026", "13:52:44", "Ann", "Numeric", "0", "100", "80", "20000", "80"},
            {"31/31/2026", "13:52:45", "Ben", "Numeric", "0", "100", "80", "20000", "80"},
            {"", "13:52:46", "Cy", "alpha", "0", "100", "80", "20000", "80"}});
    // Within a period their day is unknown: left out, and named.
    report::Filter period;
    // The period has only a start, which is still enough to leave out the two rows whose day is
    // unknown.
    period.from = QDate(2026, 1, 1);
    report::Exported exported;
    QString error;
    const QString path = out.filePath(QStringLiteral("period.csv"));
    QVERIFY2(report::exportCsv(source()->access(), period, *chosen(path), &exported, &error),
             qPrintable(error));
    // Only Ann's row falls in the period.
    QCOMPARE(exported.rows, 1);
    QCOMPARE(exported.unreadable.count, 2);
    const QString text = exported.unreadable.text();
    QVERIFY2(text.startsWith(QLatin1String("2 results have a date that cannot be read and are "
                                           "left out of the period: ")),
             qPrintable(text));
    // Results are named by their place in key order, with the agent, the test and the date text in
    // quotes.
    QVERIFY2(text.contains(QLatin1String("result 2 (Ben, Numeric): \"31/31/2026\"")),
             qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("result 3 (Cy, alpha): \"\"")), qPrintable(text));

    // Without a period they are written with their text as stored.
    QVERIFY(report::exportCsv(source()->access(), {}, *chosen(path), &exported, &error));
    // Without a period all three rows are written, and the two unreadable dates are still counted.
    QCOMPARE(exported.rows, 3);
    QCOMPARE(exported.unreadable.count, 2);
    QVERIFY(exported.unreadable.text().contains(QLatin1String("shown with it as stored")));
    const auto read = reporttest::readCsv(readText(path));
    QVERIFY(read);
    // Row 0 is the header, so row 2 is Ben's and row 3 is Cy's, each keeping its date text as
    // stored.
    QCOMPARE(read->at(2).at(0), QStringLiteral("31/31/2026"));
    QCOMPARE(read->at(3).at(0), QString());
}

void ReportsTest::aFailedOrCancelledExportLeavesTheFileAsItWas() {
    insert(seams->databasePath(), hostileRows());
    const QString path = out.filePath(QStringLiteral("kept.csv"));
    {
        // An earlier file at the path, which the cancelled export must leave byte for byte.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an earlier export\r\n");
    }
    // Cancelled at the first word of progress, after thousands of rows were written.
    quiltest::execute(seams->databasePath(),
                      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                     "FROM n WHERE i < 12000) INSERT INTO tblRem (Date, Time, "
                                     "Name, Test, Errors, Accuracy, Keystroke) SELECT "
                                     "'1 Oct 2026', '1:00:00 PM', 'agent ' || i, 'Numeric', "
                                     "'0', '100', '80' FROM n"));
    // The 12000 generated rows, on top of the six hostile ones, give the export enough rows to
    // report progress before it ends.
    report::Exported exported;
    QString error;
    qint64 told = 0;
    // A cancel is no failure: exportCsv returns true and sets cancelled, and the callback's false
    // at the first report is what cancels.
    QVERIFY(report::exportCsv(source()->access(), {}, *chosen(path), &exported, &error,
                              [&](qint64 rows) {
                                  told = rows;
                                  return false;
                              }));
    QVERIFY(exported.cancelled);
    // Progress was reported with a count of rows, so the cancel came only after rows had been
    // written.
    QVERIFY(told > 0);
    // The earlier text is still all the file holds, so the rows written before the cancel never
    // replaced it.
    QCOMPARE(readText(path), QStringLiteral("an earlier export\r\n"));

    // A folder that is not there: nothing is made.
    const QString nowhere = out.filePath(QStringLiteral("missing/results.csv"));
    // The folder "missing" does not exist, so the export fails, and its error names the path.
    QVERIFY(!report::exportCsv(source()->access(), {}, *chosen(nowhere), &exported, &error));
    QVERIFY2(error.contains(nowhere), qPrintable(error));
    QVERIFY(!QFile::exists(nowhere));
    // A failed export makes neither the file nor the folder it would sit in.
    QVERIFY(!QFile::exists(out.filePath(QStringLiteral("missing"))));
    // No temporary file is left beside the one kept.
    QCOMPARE(QDir(out.path())
                 .entryList({QStringLiteral("kept*"), QStringLiteral(".kept*")},
                            QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("kept.csv")});
}

// Past the system's 40 links a path looks missing to anything that looks before it opens; the
// export opens first, and the database stays the database.
void ReportsTest::neitherExportReplacesTheDatabaseThroughLinks() {
    // The link chain needs the database to be a local file.
    if (quiltest::onServer())
        QSKIP("the database is a file");
    insert(seams->databasePath(), hostileRows());
    // linkChain returns the head of a chain of symbolic links that ends at the database file.
    const QString head =
        quiltest::linkChain(out.filePath(QStringLiteral("chain")), seams->databasePath());
    // A snapshot of the database file, compared after both exports to show it was not replaced.
    const quiltest::FileState database = quiltest::fileState(seams->databasePath());
    report::Exported exported;
    QString error;
    // The error must be this exact text, which names the head path and the limit of 40 links.
    QVERIFY(!report::exportCsv(source()->access(), {}, *chosen(head), &exported, &error));
    QVERIFY2(error == head + QStringLiteral(" cannot be written: it is a chain of too many "
                                            "symbolic links (the system follows at most 40)"),
             qPrintable(error));
    report::ReportContent content;
    // The content is collected from the database itself, so only the writing of the PDF goes
    // through the chain.
    QVERIFY(
        report::collectReport(source()->access(), {}, report::Layout::SummaryPage, &content).ok);
    error.clear();
    QVERIFY(!report::writePdf(*chosen(head), content, report::Layout::SummaryPage, &error));
    QVERIFY2(error.contains(QLatin1String("chain of too many symbolic links")), qPrintable(error));
    // The database file is as it was, and its folder holds only dbTWRes.mdb, so neither export
    // left a file beside it.
    QVERIFY(quiltest::fileState(seams->databasePath()) == database);
    QCOMPARE(QDir(seams->folder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("dbTWRes.mdb")});
}

void ReportsTest::pdfHoldsEveryResultAsTextInEmbeddedFaces_data() {
    QTest::addColumn<report::Layout>("layout");
    QTest::newRow("a page per agent") << report::Layout::PagePerAgent;
    QTest::newRow("one summary page") << report::Layout::SummaryPage;
}

void ReportsTest::pdfHoldsEveryResultAsTextInEmbeddedFaces() {
    QFETCH(report::Layout, layout);
    insert(seams->databasePath(),
           {{"28 Sep 2026", "13:52:44", kComma, "Numeric", "1", "98.8", "80", "21500", "76"},
            {"29 Sep 2026", "09:02:01", kCyrillic, "alpha", "2", "91.7", "120", "35000", "95"},
            {"30 Sep 2026", "10:00:00", kComma, "alpha", "0", "97.2", "130", "30000", "120"}});
    report::ReportContent content;
    // Two agents: "Reyes, Ana" with a Numeric and an alpha result, and the Cyrillic name with one
    // alpha result.
    const store::Outcome read = report::collectReport(source()->access(), {}, layout, &content);
    QVERIFY2(read.ok, qPrintable(read.error));
    const QString path = out.filePath(QStringLiteral("report.pdf"));
    QString error;
    QVERIFY2(report::writePdf(*chosen(path), content, layout, &error), qPrintable(error));

    // With -layout each table row stays on one line, so whole rows can be matched after
    // simplified() joins the whitespace.
    const ToolRun text = runTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QCOMPARE(text.exitCode, 0);
    const QString words = text.out.simplified();
    for (const QString& expected :
         {QStringLiteral("Quil's Data Entry"), QStringLiteral("Period: 28 Sep 2026 to 30 Sep 2026"),
          QStringLiteral("Examiner's signature"), kComma, kCyrillic})
        QVERIFY2(words.contains(expected), qPrintable(expected + QStringLiteral(" in ") + words));
    // Each row reads date, time, test, errors, accuracy, fields right, keystrokes, seconds and the
    // two KPH; the third gives 130 × 3600000 / 30000 = 15600 and 120 keys give 14400.
    if (layout == report::Layout::PagePerAgent) {
        // Each result, as a row of its agent's table.
        for (const QString& row :
             {QStringLiteral("28 Sep 2026 13:52:44 Numeric 1 98.8 95 80 21.500 13395 12726"),
              QStringLiteral("29 Sep 2026 09:02:01 alpha 2 91.7 83.3 120 35.000 12343 9771"),
              QStringLiteral("30 Sep 2026 10:00:00 alpha 0 97.2 100 130 30.000 15600 14400")})
            QVERIFY2(words.contains(row), qPrintable(row + QStringLiteral(" in ") + words));
        // pdftotext ends each page with a form feed, so two form feeds mean a page for each of the
        // two agents.
        QCOMPARE(text.out.count(QLatin1Char('\f')), 2); // a page each
        // Best and average per test: alpha of kComma only once, Numeric once.
        QVERIFY2(words.contains(QStringLiteral("alpha 1 97.2 97.2 100 15600 15600 14400 14400")),
                 qPrintable(words));
    } else {
        // In the summary each line starts with the agent's name, followed by the same figures as
        // the per-agent table.
        QVERIFY2(words.contains(kComma +
                                QStringLiteral(" alpha 1 97.2 97.2 100 15600 15600 14400 14400")),
                 qPrintable(words));
        QVERIFY2(words.contains(kCyrillic +
                                QStringLiteral(" alpha 1 91.7 91.7 83.3 12343 12343 9771 9771")),
                 qPrintable(words));
        // All three results fit on the single summary page.
        QCOMPARE(text.out.count(QLatin1Char('\f')), 1);
    }

    // Every face is embedded: the text looks the same everywhere and stays selectable.
    const ToolRun fonts = runTool(QStringLiteral("pdffonts"), {path});
    QCOMPARE(fonts.exitCode, 0);
    // The first two lines of pdffonts' output are its column heads and a rule of dashes, so only
    // the lines after them list faces.
    const QStringList lines = fonts.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY2(!lines.isEmpty(), qPrintable(fonts.out));
    // The columns matched are emb, sub and uni of pdffonts: each face must be embedded and have a
    // Unicode map, and subsetting may be either.
    for (const QString& line : lines)
        QVERIFY2(line.contains(QRegularExpression(QStringLiteral("\\s+yes\\s+(yes|no)\\s+yes\\s"))),
                 qPrintable(fonts.out));
}

// The controls that reorder text are shown by their codes, and each stored text is set apart
// from the words around it; a character no face draws is shown by its code.
void ReportsTest::storedTextsAreShownAsTheyAre_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("isolated");
    QTest::addColumn<QString>("drawn");
    // FSI (U+2068) and PDI (U+2069) wrap each isolated text.
    const QString fsi(QChar(0x2068));
    const QString pdi(QChar(0x2069));
    // isolated wraps the text in FSI and PDI and writes each order control as <U+XXXX>, while
    // drawable keeps the controls and replaces only what the face cannot draw.
    QTest::newRow("plain") << "Ann" << fsi + "Ann" + pdi << "Ann";
    QTest::newRow("right-to-left override")
        << QChar(0x202e) + QStringLiteral("txt evil") << fsi + "<U+202E>txt evil" + pdi
        << QChar(0x202e) + QStringLiteral("txt evil");
    QTest::newRow("an isolate left open")
        << QStringLiteral("a") + QChar(0x2067) + QStringLiteral("b") << fsi + "a<U+2067>b" + pdi
        << QStringLiteral("a") + QChar(0x2067) + QStringLiteral("b");
    QTest::newRow("marks") << QStringLiteral("1") + QChar(0x200f) + QChar(0x061c)
                           << fsi + "1<U+200F><U+061C>" + pdi
                           << QStringLiteral("1") + QChar(0x200f) + QChar(0x061c);
    QTest::newRow("Arabic letters, no control") << kArabic << fsi + kArabic + pdi << kArabic;
    QTest::newRow("Cyrillic") << kCyrillic << fsi + kCyrillic + pdi << kCyrillic;
    // U+0378 is an unassigned code point, so drawable writes it as <U+0378> while isolated leaves
    // it as it is.
    QTest::newRow("a code point without a character")
        << QStringLiteral("x") + QChar(0x0378) << fsi + "x" + QChar(0x0378) + pdi << "x<U+0378>";
    // An empty text gets no isolate marks at all.
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void ReportsTest::storedTextsAreShownAsTheyAre() {
    QFETCH(QString, stored);
    QFETCH(QString, isolated);
    QFETCH(QString, drawn);
    QCOMPARE(report::isolated(stored), isolated);
    report::DrawableText drawable;
    // DejaVu Sans is the face whose drawable characters decide which code points are replaced.
    QCOMPARE(drawable(stored, QFont(QStringLiteral("DejaVu Sans"))), drawn);
}

// On paper, "<U+202E>txt evil" must not read "live txt", the name of another agent; and a name
// with a character no face can draw keeps it, by its code.
void ReportsTest::pdfNameCannotPassForAnother() {
    // U+202E is the right-to-left override, which would reverse "txt evil" into "live txt" on
    // screen if left to act.
    const QString overridden = QChar(0x202e) + QStringLiteral("txt evil");
    const char32_t unicorn = 0x1f984;
    // U+1F984 lies outside the Basic Multilingual Plane, so the name is built from UCS-4 and holds
    // a surrogate pair.
    const QString withEmoji = QStringLiteral("Ann ") + QString::fromUcs4(&unicorn, 1);
    insert(seams->databasePath(),
           {{"1 Oct 2026", "09:00:00", "live txt", "Numeric", "0", "100", "80", "20000", "80"},
            {"1 Oct 2026", "10:00:00", overridden, "Numeric", "0", "100", "80", "20000", "80"},
            {"1 Oct 2026", "11:00:00", withEmoji, "Numeric", "0", "100", "80", "20000", "80"},
            {"1 Oct 2026", "12:00:00", QStringLiteral("Bo") + QChar(0x0378), "alpha", "0", "100",
             "80", "20000", "80"}});
    // Both layouts are written to the same path, each one replacing the last.
    for (const report::Layout layout :
         {report::Layout::PagePerAgent, report::Layout::SummaryPage}) {
        report::ReportContent content;
        QVERIFY(report::collectReport(source()->access(), {}, layout, &content).ok);
        const QString path = out.filePath(QStringLiteral("names.pdf"));
        QString error;
        QVERIFY2(report::writePdf(*chosen(path), content, layout, &error), qPrintable(error));
        // Without -layout pdftotext reads the text in its own order, which is where an acting
        // override would show.
        const ToolRun text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QCOMPARE(text.exitCode, 0);
        const QString words = text.out.simplified();
        // Once: as the agent of a page, or in the summary's table.
        QCOMPARE(words.count(QLatin1String("live txt")), 1);
        // The overridden name is written with its code, once, and never adds a second "live txt".
        QCOMPARE(words.count(QLatin1String("<U+202E>txt evil")), 1);
        // The unassigned U+0378 cannot be drawn by any face, so its code must stand in the name.
        QVERIFY2(words.contains(QLatin1String("Bo<U+0378>")), qPrintable(words));
        // A face that draws the emoji keeps it; where none does, its code stands there.
        if (!QFontMetricsF(QFont(QStringLiteral("DejaVu Sans"))).inFontUcs4(unicorn))
            QVERIFY2(words.contains(QLatin1String("Ann <U+1F984>")), qPrintable(words));
    }
}

void ReportsTest::manyResultsRunOnToFurtherPages() {
    // The recursive query inserts 130 identical results for Ann on one day.
    quiltest::execute(seams->databasePath(),
                      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                     "FROM n WHERE i < 130) INSERT INTO tblRem (Date, Time, "
                                     "Name, Test, Errors, Accuracy, Keystroke, Milliseconds, "
                                     "NetKeystrokes) SELECT '1 Oct 2026', '1:00:00 PM', 'Ann', "
                                     "'Numeric', '0', '100', '80', '20000', '80' FROM n"));
    report::ReportContent content;
    QVERIFY(
        report::collectReport(source()->access(), {}, report::Layout::PagePerAgent, &content).ok);
    // All 130 results reach the content before it is drawn.
    QCOMPARE(content.results, 130);
    const QString path = out.filePath(QStringLiteral("long.pdf"));
    QString error;
    QVERIFY2(report::writePdf(*chosen(path), content, report::Layout::PagePerAgent, &error),
             qPrintable(error));
    const ToolRun text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // At least three form feeds mean the 130 rows ran over at least three pages.
    QVERIFY2(text.out.count(QLatin1Char('\f')) >= 3, qPrintable(text.out));
    // A page that goes on from an earlier one is headed with the agent's name and "results
    // (continued)".
    QVERIFY(text.out.contains(QLatin1String("Ann, results (continued)")));
    // The signature line appears once in the whole report, not on every page.
    QCOMPARE(text.out.count(QLatin1String("Examiner's signature")), 1);
    // The time appears once for each result, so no row is lost or repeated across page breaks.
    QCOMPARE(text.out.count(QLatin1String("1:00:00 PM")), 130);
}

void ReportsTest::progressHoldsThePointsAndTheBest() {
    // Ann has five results; "no day" cannot be read, and "not a time" has no Milliseconds or
    // NetKeystrokes. Ben's Numeric result, 80 × 3600000 / 10000 = 28800 KPH, would beat all of
    // Ann's if another agent's results were taken.
    insert(seams->databasePath(),
           {{"2 Oct 2026", "09:00:00", "Ann", "Numeric", "2", "95", "80", "25000", "72"},
            {"1 Oct 2026", "09:00:00", "Ann", "Numeric", "1", "97.5", "78", "24000", "76"},
            {"1 Oct 2026", "10:00:00", "Ann", "alpha", "0", "100", "130", "30000", "120"},
            {"1 Oct 2026", "11:00:00", "Ben", "Numeric", "0", "100", "80", "10000", "80"},
            {"no day", "12:00:00", "Ann", "alpha", "0", "100", "130", "20000", "120"},
            {"3 Oct 2026", "not a time", "Ann", "alpha", "3", "97.5", "140", "", ""}});
    report::Progress progress;
    const store::Outcome read =
        report::readProgress(source()->access(), QStringLiteral("Ann"), &progress);
    QVERIFY2(read.ok, qPrintable(read.error));
    // Of Ann's five results, the one with "no day" is left out, which leaves four.
    QCOMPARE(progress.results, 4);
    // One series for each test Ann took: Numeric and alpha.
    QCOMPARE(progress.series.size(), 2);
    // Each point is written as its ISO time, accuracy and KPH, with -1 where a value is missing.
    const auto points = [](const report::ProgressSeries& series) {
        QStringList texts;
        for (const report::ProgressPoint& p : series.points)
            texts << QStringLiteral("%1 %2 %3")
                         .arg(p.when.toString(Qt::ISODate))
                         .arg(p.accuracy.value_or(-1))
                         .arg(p.kph.value_or(-1));
        return texts;
    };
    // The Numeric points give 78 × 3600000 / 24000 = 11700 on 1 Oct and 80 × 3600000 / 25000 =
    // 11520 on 2 Oct.
    QCOMPARE(progress.series[0].test, QStringLiteral("Numeric"));
    // In time order, not in the order stored.
    QCOMPARE(points(progress.series[0]),
             (QStringList{"2026-10-01T09:00:00 97.5 11700", "2026-10-02T09:00:00 95 11520"}));
    QCOMPARE(progress.series[1].test, QStringLiteral("alpha"));
    // A time that cannot be read keeps the day at midnight, and no Milliseconds means no KPH, so
    // it shows as -1.
    QCOMPARE(points(progress.series[1]),
             (QStringList{"2026-10-01T10:00:00 100 15600", "2026-10-03T00:00:00 97.5 -1"}));
    // The best credits come from alpha's 100 on 1 Oct, above Numeric's 97.5.
    const std::optional<report::Best> bestAccuracy =
        report::bestOf(progress, report::Measure::Credits);
    QVERIFY(bestAccuracy);
    QCOMPARE(bestAccuracy->test, QStringLiteral("alpha"));
    QCOMPARE(bestAccuracy->point.accuracy.value_or(-1), 100.0);
    const std::optional<report::Best> bestKph = report::bestOf(progress, report::Measure::GrossKph);
    QVERIFY(bestKph);
    QCOMPARE(bestKph->test, QStringLiteral("alpha"));
    QCOMPARE(bestKph->point.kph.value_or(-1), qint64(15600));
    // Net speed and fields right have their own best.
    const std::optional<report::Best> bestRight =
        report::bestOf(progress, report::Measure::FieldsRight);
    // Fields right is best at alpha's 1 Oct 10:00 result, with no error, even though the 3 Oct
    // result has a point too.
    QVERIFY(bestRight);
    QCOMPARE(bestRight->test, QStringLiteral("alpha"));
    QCOMPARE(bestRight->point.when.toString(Qt::ISODate), QStringLiteral("2026-10-01T10:00:00"));
    // Net KPH is 120 × 3600000 / 30000 = 14400 for the alpha result of 1 Oct.
    QCOMPARE(report::bestOf(progress, report::Measure::NetKph)->point.netKph.value_or(-1),
             qint64(14400));
    // These are the system's tests: no accuracy as a percentage.
    QVERIFY(!report::bestOf(progress, report::Measure::AccuracyPercent));
    // Only "no day" is unreadable, and the text says it was left out.
    QCOMPARE(progress.unreadable.count, 1);
    QVERIFY(progress.unreadable.text().contains(QLatin1String("left out")));

    // The same Progress is read into again, so these checks also need readProgress to drop what
    // the first read left.
    QVERIFY(report::readProgress(source()->access(), QStringLiteral("Nobody"), &progress).ok);
    QVERIFY(progress.series.isEmpty());
    QCOMPARE(progress.results, 0);
}

void ReportsTest::aFileMadeBeforeTheMeasuresExportsWithoutSpeed() {
    // A server is made with the measure columns, so there are none to drop.
    if (quiltest::onServer())
        QSKIP("a server is made with the measures");
    // Dropping NetKeystrokes, Milliseconds and KeyRecord makes the table of a file made before the
    // measures.
    quiltest::execute(seams->databasePath(),
                      QStringLiteral("ALTER TABLE tblRem DROP COLUMN NetKeystrokes"));
    quiltest::execute(seams->databasePath(),
                      QStringLiteral("ALTER TABLE tblRem DROP COLUMN Milliseconds"));
    quiltest::execute(seams->databasePath(),
                      QStringLiteral("ALTER TABLE tblRem DROP COLUMN KeyRecord"));
    quiltest::execute(seams->databasePath(),
                      QStringLiteral("INSERT INTO tblRem (Date, Time, Name, Test, Errors, "
                                     "Accuracy, Keystroke) VALUES ('28 Sep 2026', '13:52:44', "
                                     "'Ann', 'Numeric', '1', '98.8', '80')"));
    // Every column of the CSV is still written, and those with no source stay empty.
    const QString path = out.filePath(QStringLiteral("old.csv"));
    report::Exported exported;
    QString error;
    QVERIFY2(report::exportCsv(source()->access(), {}, *chosen(path), &exported, &error),
             qPrintable(error));
    const auto read = reporttest::readCsv(readText(path));
    QVERIFY(read);
    // Fields right of the system's tests come from the errors, which every file keeps.
    QCOMPARE(read->value(1), (QStringList{"2026-09-28", "13:52:44", "Ann", "Numeric", "1", "98.8",
                                          "80", "", "", "", "", "95", ""}));
}

// The accuracy of one of the system's tests is credits, an examiner's test's a percentage: each
// in its own column, never the one for the other. Fields right come from the errors and the
// test's form (20 fields, 12 for the word tests), or from an examiner's test's FieldsRight; a
// file made before that column keeps the rest.
void ReportsTest::eachTestShowsItsOwnAccuracyAndFieldsRight_data() {
    // Says whether the table should have the FieldsRight column for this case.
    QTest::addColumn<bool>("withColumn");    // the table has FieldsRight
    QTest::addColumn<QStringList>("stored"); // Test, Errors, Accuracy, FieldsRight
    // Accuracy (credits), Net KPH, Accuracy %, Fields right %
    QTest::addColumn<QStringList>("shown");
    // Numeric has 20 fields, so one wrong gives 95; each Net KPH is 50 × 3600000 / 60000 = 3000.
    QTest::newRow("Numeric, one wrong")
        << true << QStringList{"Numeric", "1", "98.8", ""} << QStringList{"98.8", "3000", "", "95"};
    QTest::newRow("alpha, two wrong")
        << true << QStringList{"alpha", "2", "91.7", ""} << QStringList{"91.7", "3000", "", "83.3"};
    QTest::newRow("alpha numeric, every field wrong")
        << true << QStringList{"alpha numeric", "12", "91.7", ""}
        << QStringList{"91.7", "3000", "", "0"};
    // Twenty-one errors are more than Numeric's 20 fields, so no fields right % can be worked out
    // and it stays empty.
    QTest::newRow("Numeric, more errors than fields (edited by hand)")
        << true << QStringList{"Numeric", "21", "72", ""} << QStringList{"72", "3000", "", ""};
    // An examiner's test takes fields right from FieldsRight over FieldsRight plus errors: 9 / (9
    // + 1) = 90.
    QTest::newRow("an examiner's test") << true << QStringList{"Clerk 1", "1", "97.5", "9"}
                                        << QStringList{"", "3000", "97.5", "90"};
    // Nine wrong in alpha would give 0 fields right and errors, so 0 / (0 + 0) leaves the field
    // empty.
    QTest::newRow("an examiner's test, no field reached")
        << true << QStringList{"Clerk 1", "0", "0", "0"} << QStringList{"", "3000", "0", ""};
    // "Alpha" is not exactly "alpha", so it is read as an examiner's test: 12 / (12 + 0) = 100,
    // and its accuracy is a percentage.
    QTest::newRow("an examiner's test named like a word test but not exactly")
        << true << QStringList{"Alpha", "0", "100", "12"} << QStringList{"", "3000", "100", "100"};
    // Without the column an examiner's test has no fields right, while a system test still works
    // it out from the errors: 18 of 20 gives 90.
    QTest::newRow("an examiner's test, a file without the column")
        << false << QStringList{"Clerk 1", "1", "97.5", ""} << QStringList{"", "3000", "97.5", ""};
    QTest::newRow("Numeric, a file without the column")
        << false << QStringList{"Numeric", "2", "96.3", ""}
        << QStringList{"96.3", "3000", "", "90"};
}

void ReportsTest::eachTestShowsItsOwnAccuracyAndFieldsRight() {
    QFETCH(bool, withColumn);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, shown);
    const QString fieldsRight = QStringLiteral("FieldsRight");
    // On a server the schema is fixed, so only cases that ask for the column, with a schema that
    // has it, run there.
    if (quiltest::onServer()) {
        // A server's table has the columns of its schema.
        const QStringList known = store::knownTable(store::kResultTable)->columns;
        if (!withColumn || !known.contains(fieldsRight))
            QSKIP("the server's schema decides its columns");
    }
    const store::Expected<QStringList> columns =
        store::statements::columns(source()->access(), store::kResultTable);
    QVERIFY(columns);
    // The table is made to match the case, adding or dropping FieldsRight only where it differs.
    if (columns->contains(fieldsRight) != withColumn)
        quiltest::execute(seams->databasePath(),
                          withColumn
                              ? QStringLiteral("ALTER TABLE tblRem ADD COLUMN FieldsRight TEXT")
                              : QStringLiteral("ALTER TABLE tblRem DROP COLUMN FieldsRight"));
    // The FieldsRight value is inserted only when the column exists, and goes in the fifth %N of
    // the statement.
    const QString fieldsRightValue =
        withColumn ? QStringLiteral(", ") + sqlText(stored.at(3)) : QString();
    quiltest::execute(
        seams->databasePath(),
        QStringLiteral("INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, "
                       "Keystroke, Milliseconds, NetKeystrokes%1) VALUES ('1 Oct "
                       "2026', '09:00:00', 'Ann', %2, %3, %4, '100', '60000', '50'%5)")
            .arg(withColumn ? QStringLiteral(", FieldsRight") : QString(), sqlText(stored.at(0)),
                 sqlText(stored.at(1)), sqlText(stored.at(2)), fieldsRightValue));
    const QString path = out.filePath(QStringLiteral("measures.csv"));
    report::Exported exported;
    QString error;
    QVERIFY2(report::exportCsv(source()->access(), {}, *chosen(path), &exported, &error),
             qPrintable(error));
    const auto read = reporttest::readCsv(readText(path));
    // One result is inserted, so the file holds the header and one row.
    QVERIFY(read && read->size() == 2);
    const QStringList header = read->at(0);
    const QStringList row = read->at(1);
    QStringList picked;
    // Columns are found by their header, and value gives an empty text if a title is missing.
    for (const char* title : {"Accuracy (credits)", "Net KPH", "Accuracy %", "Fields right %"})
        picked << row.value(header.indexOf(QLatin1String(title)));
    QCOMPARE(picked, shown);

    // The summary keeps each kind in its own columns too.
    report::ReportContent content;
    QVERIFY(
        report::collectReport(source()->access(), {}, report::Layout::SummaryPage, &content).ok);
    QCOMPARE(content.summaries.size(), 1);
    const report::TestSummary& summary = content.summaries.first();
    // A result counts as a system test exactly when its credits column is filled.
    QCOMPARE(summary.systemTest, !shown.at(0).isEmpty());
    // With one result the averages equal its own values, so the average accuracy reads back as the
    // stored text.
    QCOMPARE(report::decimalText(summary.averageAccuracy), stored.at(2));
    QCOMPARE(report::decimalText(summary.averageFieldsRight), shown.at(3));
    // The best net KPH is that single result's 3000.
    QCOMPARE(core::wholeText(summary.bestNetKph), shown.at(1));
}

void ReportsTest::theCentreHeadsTheReport_data() {
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QString>("heading"); // as the PDF's text shows it
    QTest::newRow("the default") << "Quil's Data Entry"
                                 << "Quil's Data Entry";
    // Text from a file: markup stays text, an order control is shown by its code.
    QTest::newRow("markup and an order control")
        << QStringLiteral("Northside <b>Hiring</b> ") + QChar(0x202e) + QStringLiteral("4 mooR")
        << "Northside <b>Hiring</b> <U+202E>4 mooR";
}

void ReportsTest::theCentreHeadsTheReport() {
    QFETCH(QString, centre);
    QFETCH(QString, heading);
    insert(seams->databasePath(),
           {{"1 Oct 2026", "09:00:00", "Ann", "Numeric", "1", "98.8", "80", "21500", "76"},
            {"2 Oct 2026", "09:00:00", "Ben", "Numeric", "0", "100", "80", "20000", "80"}});
    // The centre name is kept here and set back at the end, so later cases see the name they
    // expect.
    const QString kept = report::centreName();
    report::setCentreName(centre);
    for (const report::Layout layout :
         {report::Layout::PagePerAgent, report::Layout::SummaryPage}) {
        report::ReportContent content;
        QVERIFY(report::collectReport(source()->access(), {}, layout, &content).ok);
        const QString path = out.filePath(QStringLiteral("centre.pdf"));
        QString error;
        QVERIFY2(report::writePdf(*chosen(path), content, layout, &error), qPrintable(error));
        // The first line of every page.
        const ToolRun text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QCOMPARE(text.exitCode, 0);
        // pdftotext ends every page with a form feed, so splitting on it gives one piece a page.
        const QStringList pages = text.out.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY(!pages.isEmpty());
        for (const QString& page : pages) {
            // A piece with no words, such as whitespace after the last form feed, is no page.
            if (page.trimmed().isEmpty())
                continue;
            QString first = page.trimmed().section(QLatin1Char('\n'), 0, 0);
            // The isolate marks are removed so the heading reads as plain text, with the order
            // control shown by its code.
            first.remove(QChar(0x2068)).remove(QChar(0x2069));
            QCOMPARE(first, heading);
        }
    }
    report::setCentreName(kept);
}

// The latest passing result of the agent in the test, sealed (on a server read as the tables'
// owner: a seat's refusal is the server tests' concern).
void ReportsTest::aCertificateNamesTheCentreAgentAndCode() {
    // Cy passes on 3 and 4 Oct and fails on 5 Oct; Di only fails. The 4 Oct pass stores an empty
    // PassAccuracy.
    quiltest::execute(
        seams->databasePath(),
        QStringLiteral("INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, Keystroke, "
                       "Milliseconds, NetKeystrokes, Verdict, PassKph, PassAccuracy) VALUES "
                       "('3 Oct 2026', '09:00:00', 'Cy', 'Clerk', '0', '99.0', '400', '60000', "
                       "'390', 'PASS', '300', '95.0'), "
                       "('4 Oct 2026', '10:00:00', 'Cy', 'Clerk', '1', '98.5', '400', '60000', "
                       "'380', 'PASS', '300', ''), "
                       "('5 Oct 2026', '11:00:00', 'Cy', 'Clerk', '9', '60.0', '400', '60000', "
                       "'100', 'FAIL', '300', ''), "
                       "('5 Oct 2026', '12:00:00', 'Di', 'Clerk', '9', '60.0', '400', '60000', "
                       "'100', 'FAIL', '300', '')"));
    // One read source serves every lookup below.
    const auto read = source();
    report::Filter cy{QStringLiteral("Cy"), QStringLiteral("Clerk"), {}, {}, {}, false};
    const core::Expected<std::optional<report::Certificate>> latest =
        report::latestCertificate(read->access(), cy);
    QVERIFY2(latest, qPrintable(latest ? QString() : latest.error()));
    QVERIFY(*latest);
    const report::Certificate& certificate = **latest;
    // The 5 Oct result fails, so the latest pass is 4 Oct.
    QCOMPARE(certificate.date, QStringLiteral("4 Oct 2026"));
    // Net KPH is 380 × 3600000 / 60000 = 22800.
    QCOMPARE(certificate.netKph, 22800);
    // PassAccuracy was stored as the empty text, and the certificate keeps it empty.
    QCOMPARE(certificate.passAccuracy, QString());
    // Within a period that ends before it, the one before; none for an agent who failed.
    cy.to = QDate(2026, 10, 3);
    // Ending the period on 3 Oct leaves the 3 Oct pass as the latest.
    const auto earlier = report::latestCertificate(read->access(), cy);
    QVERIFY(earlier && *earlier);
    QCOMPARE((*earlier)->date, QStringLiteral("3 Oct 2026"));
    // Each sealed result has its own code, so the two passes differ.
    QVERIFY((*earlier)->code != certificate.code);
    // Di has no passing result, so the lookup succeeds but finds no certificate.
    const auto none = report::latestCertificate(
        read->access(), {QStringLiteral("Di"), QStringLiteral("Clerk"), {}, {}, {}, false});
    QVERIFY(none && !*none);
    // The code is the one quil-report --verify finds.
    const auto found = report::certificateWithCode(
        read->access(), core::readSealCode(certificate.code).value_or(QString()));
    // The code read back from the certificate text finds the same result by its key.
    QVERIFY(found && *found);
    QCOMPARE((*found)->key, certificate.key);

    // Only the copy gets the centre's name, so the certificate from the store stays as it was
    // read.
    report::Certificate shown = certificate;
    shown.centre = QStringLiteral("Northside Hiring");
    const QString path = out.filePath(QStringLiteral("certificate.pdf"));
    QString error;
    QVERIFY2(report::writeCertificate(*chosen(path), shown, &error), qPrintable(error));
    const ToolRun text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QCOMPARE(text.exitCode, 0);
    QString page = text.out;
    page.remove(QChar(0x2068)).remove(QChar(0x2069));
    // The certificate fits on one page.
    QCOMPARE(page.count(QLatin1Char('\f')), 1);
    // The centre's name is the first text on the page.
    QVERIFY2(page.trimmed().startsWith(QLatin1String("Northside Hiring")), qPrintable(page));
    // Each of the certificate's parts must appear on the page, the verify command with its code
    // among them.
    for (const QString& words :
         {QStringLiteral("Cy"), QStringLiteral("Clerk"), QStringLiteral("4 Oct 2026 10:00:00"),
          QStringLiteral("Accuracy: 98.5 %"), QStringLiteral("Net KPH: 22800"),
          QStringLiteral("net KPH at least 300"), QStringLiteral("Examiner's signature"),
          certificate.code, QStringLiteral("quil-report --verify ") + certificate.code})
        QVERIFY2(page.contains(words), qPrintable(words + QStringLiteral(" not in ") + page));
}

QTEST_MAIN(ReportsTest)
#include "tst_reports.moc"
