// Results flagged for a person to review, as the reports show them: the CSV's Flags column and
// the PDF's list of the flagged results with their reasons. Run against the file and a server.
#include "CsvReader.h"
#include "core/KeyFlags.h"
#include "core/KeyRecord.h"
#include "platform/ChosenFile.h"
#include "report/CsvExport.h"
#include "report/Report.h"
#include "store/ReadSource.h"
#include "support/Rows.h"
#include "support/Seams.h"
#include "support/ToolRun.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

using core::KeyAction;
using core::KeyFlag;

// Keys typed into one field from ms on, gap ms apart.
std::vector<core::KeyEvent> typed(int keys, qint64 ms, qint64 gap) {
    // Each key comes gap ms after the one before, so typed(30, 500, 180) stamps its keys 500, 680,
    // … up to 500 + 29 × 180 = 5720 ms.
    std::vector<core::KeyEvent> events;
    for (int i = 0; i < keys; ++i)
        events.push_back({ms + i * gap, KeyAction::Typed, 0, i % 20, 0, QStringLiteral("7")});
    return events;
}

core::KeyRecord recordOf(std::vector<core::KeyEvent> events) {
    return {{{QStringLiteral("77777777777777777777")}}, true, std::move(events)};
}

// The stored text of each kind of record the cases use; "" for none.
QString recordText(const QString& kind) {
    // Every kind starts from the same 30 keys, 180 ms apart and ending at 5720 ms, so whatever
    // flag a kind earns comes from what is added after them.
    std::vector<core::KeyEvent> events = typed(30, 500, 180); // a person's pace
    if (kind == QLatin1String("paced"))
        return core::encodeKeyRecord(recordOf(events));
    if (kind == QLatin1String("pasted")) {
        // The paste comes at 6000 ms, after the last typed key at 5720, so the events stay in time
        // order.
        events.push_back({6000, KeyAction::Pasted, 0, 0, 0, QStringLiteral("7777")});
        return core::encodeKeyRecord(recordOf(events));
    }
    if (kind == QLatin1String("fast")) {
        // Twenty-five keys only 5 ms apart, from 7000 to 7120 ms, follow the paced ones and are
        // expected to raise TooFast.
        for (const core::KeyEvent& event : typed(25, 7000, 5))
            events.push_back(event);
        return core::encodeKeyRecord(recordOf(events));
    }
    if (kind == QLatin1String("away")) {
        // Away at 6000 ms and Back at 36000 ms leave the field for 30000 ms; five more keys from
        // 36500 ms follow the return.
        events.push_back({6000, KeyAction::Away, 0, 0, 0, {}});
        events.push_back({36000, KeyAction::Back, 0, 0, 0, {}});
        for (const core::KeyEvent& event : typed(5, 36500, 200))
            events.push_back(event);
        return core::encodeKeyRecord(recordOf(events));
    }
    // Text that is no record at all; the cases expect it to be flagged like a missing record.
    if (kind == QLatin1String("unreadable"))
        return QStringLiteral("not a record");
    // An empty text is inserted as Null, so the result has no record kept.
    return {};
}

// One Numeric result a day from 1 Oct 2026 for each record kind, in key order.
void insertResults(const QString& databasePath, const QStringList& kinds) {
    // The nth kind is stored on n Oct 2026 at 09:00:00, so a kind's day in the reports tells which
    // result it is.
    int day = 1;
    for (const QString& kind : kinds) {
        const QString text = recordText(kind);
        quiltest::execute(
            databasePath,
            QStringLiteral("INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, "
                           "Keystroke, Milliseconds, NetKeystrokes, KeyRecord) VALUES ('%1 Oct "
                           "2026', '09:00:00', 'Ann', 'Numeric', '0', '100', '80', '20000', '80', "
                           "%2)")
                .arg(day++)
                .arg(text.isEmpty() ? QStringLiteral("NULL")
                                    : QLatin1Char('\'') + text + QLatin1Char('\'')));
    }
}

// The expected Flags text comes from the same core function the reports use, so the cases check
// which flags are raised, not their wording.
QString reasons(const QList<KeyFlag>& flags) {
    return core::flagReasons(flags);
}

} // namespace

class ReportFlagsTest : public QObject {
    Q_OBJECT
private slots:
    // The days are written in the C locale, so "2 Oct 2026" in the PDF matches whatever the
    // machine's locale is.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init();
    void cleanup();

    void theCsvNamesEachFlaggedResultsReasons_data();
    void theCsvNamesEachFlaggedResultsReasons();
    void thePdfListsTheFlaggedResults_data();
    void thePdfListsTheFlaggedResults();

private:
    std::unique_ptr<store::ReadSource> source();

    std::unique_ptr<quiltest::Seams> seams;
    QTemporaryDir out;
};

// Qt Test calls init before each test function and each of its data rows, so every row inserts
// into a freshly made database.
void ReportFlagsTest::init() {
    seams = std::make_unique<quiltest::Seams>();
    seams->createDatabase();
}

// Releasing the seams after each row keeps one row's results out of the next.
void ReportFlagsTest::cleanup() {
    seams.reset();
}

// qFatal stops the whole run, since no case can go on without reading the results.
std::unique_ptr<store::ReadSource> ReportFlagsTest::source() {
    QString error;
    auto opened = store::ReadSource::chosen(seams->databasePath(), &error);
    if (!opened)
        qFatal("cannot read the results: %s", qPrintable(error));
    return opened;
}

void ReportFlagsTest::theCsvNamesEachFlaggedResultsReasons_data() {
    QTest::addColumn<QStringList>("records"); // a result each, in key order
    QTest::addColumn<QStringList>("flags");   // the Flags column of each
    const QString none;
    QTest::newRow("typed at a person's pace") << QStringList{"paced"} << QStringList{none};
    QTest::newRow("pasted") << QStringList{"pasted"} << QStringList{reasons({KeyFlag::Pasted})};
    QTest::newRow("too fast") << QStringList{"fast"} << QStringList{reasons({KeyFlag::TooFast})};
    QTest::newRow("long away") << QStringList{"away"} << QStringList{reasons({KeyFlag::LongAway})};
    // A result with no record after one that kept a record is flagged NoRecord, and so is one
    // whose record cannot be read.
    QTest::newRow("no record after the first kept")
        << QStringList{"paced", "", "unreadable"}
        << QStringList{none, reasons({KeyFlag::NoRecord}), reasons({KeyFlag::NoRecord})};
    // Results without a record before the first one kept are not flagged; only the pasted one that
    // follows is.
    QTest::newRow("older results before the first kept")
        << QStringList{"", "", "pasted"} << QStringList{none, none, reasons({KeyFlag::Pasted})};
    // With no record anywhere, no result is flagged NoRecord.
    QTest::newRow("no record kept anywhere") << QStringList{"", ""} << QStringList{none, none};
}

void ReportFlagsTest::theCsvNamesEachFlaggedResultsReasons() {
    QFETCH(QStringList, records);
    QFETCH(QStringList, flags);
    insertResults(seams->databasePath(), records);
    const QString path = out.filePath(QStringLiteral("flags.csv"));
    // The export is written through the chosen file, which is made with the database path.
    platform::ChosenFile file(path, seams->databasePath());
    report::Exported exported;
    QString error;
    // The empty filter chooses every result.
    QVERIFY2(report::exportCsv(source()->access(), {}, file, &exported, &error), qPrintable(error));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const std::optional<QList<QStringList>> read =
        reporttest::readCsv(QString::fromUtf8(written.readAll()));
    // readCsv gives nullopt for any text that breaks RFC 4180, so this checks the file's form
    // before its contents.
    QVERIFY(read);
    // The read adds one record for the header to the results' rows.
    QCOMPARE(read->size(), flags.size() + 1);
    QCOMPARE(read->first().last(), QStringLiteral("Flags"));
    QStringList column;
    // Flags is the last column, so each row's last field is its Flags value.
    for (const QStringList& row : read->mid(1))
        column << row.last();
    QCOMPARE(column, flags);
}

void ReportFlagsTest::thePdfListsTheFlaggedResults_data() {
    QTest::addColumn<report::Layout>("layout");
    QTest::addColumn<QString>("flaggedRow"); // as the PDF's text reads it
    QTest::newRow("a page per agent")
        << report::Layout::PagePerAgent
        << QStringLiteral("2 Oct 2026 09:00:00 Numeric ") + reasons({KeyFlag::Pasted});
    QTest::newRow("one summary page")
        << report::Layout::SummaryPage
        << QStringLiteral("2 Oct 2026 09:00:00 Ann Numeric ") + reasons({KeyFlag::Pasted});
}

void ReportFlagsTest::thePdfListsTheFlaggedResults() {
    QFETCH(report::Layout, layout);
    QFETCH(QString, flaggedRow);
    // Of the three results, only the pasted one, stored on 2 Oct, is flagged, which is why the
    // expected row names that day.
    insertResults(seams->databasePath(), {"paced", "pasted", "paced"});
    report::ReportContent content;
    const store::Outcome read = report::collectReport(source()->access(), {}, layout, &content);
    QVERIFY2(read.ok, qPrintable(read.error));
    // Exactly one flagged result reaches the content before any PDF is drawn.
    QCOMPARE(content.flagged.size(), 1);
    const QString path = out.filePath(QStringLiteral("flags.pdf"));
    platform::ChosenFile file(path, seams->databasePath());
    QString error;
    QVERIFY2(report::writePdf(file, content, layout, &error), qPrintable(error));
    // pdftotext writes the text to standard output ("-"), and -layout keeps each table row on one
    // line.
    const quiltest::ToolRun text = quiltest::runTool(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QCOMPARE(text.exitCode, 0);
    // The isolate marks U+2068 and U+2069 set stored texts apart in the PDF; removing them lets
    // the row be matched as plain words.
    const QString words =
        QString(text.out).remove(QChar(0x2068)).remove(QChar(0x2069)).simplified();
    // The heading counts the flagged results, here 1.
    QVERIFY2(words.contains(QLatin1String("Flagged for review (1)")), qPrintable(words));
    QVERIFY2(words.contains(flaggedRow), qPrintable(words));
    // The list stays on the one page, above the signature.
    QCOMPARE(text.out.count(QLatin1Char('\f')), 1);
    QVERIFY(words.indexOf(flaggedRow) < words.indexOf(QLatin1String("Examiner's signature")));
}

QTEST_MAIN(ReportFlagsTest)
#include "tst_reportflags.moc"
