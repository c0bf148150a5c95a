// The Reports window from the admin window's records stage, and the Progress window from there
// and from the main window's Menu. Run against the file and against a server.
#include "app/frmEntry.h"
#include "core/IdleSelector.h"
#include "core/KeyFlags.h"
#include "core/KeyRecord.h"
#include "records/DataGrid.h"
#include "records/frmAdm.h"
#include "records/frmProgress.h"
#include "records/frmReports.h"
#include "support/FileState.h"
#include "support/LinkChain.h"
#include "support/Rows.h"
#include "support/Seams.h"
#include "support/TestStore.h"
#include "ui/Dialogs.h"
#include "ui/Twips.h"
#include "ui/Windows.h"

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <memory>

namespace {

// Five results are added. Ann has two Numeric and one alpha. "Ben, Jr" has a comma in his name,
// which tests the CSV quoting. His alpha result carries "31/31/2026", a date that cannot be read.
void addResults(const QString& databasePath) {
    quiltest::execute(
        databasePath,
        QStringLiteral(
            "INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, Keystroke, "
            "Milliseconds, NetKeystrokes) VALUES "
            "('1 Oct 2026', '09:00:00', 'Ann', 'Numeric', '1', '97.5', '78', '24000', '76'), "
            "('2 Oct 2026', '09:00:00', 'Ann', 'Numeric', '2', '95', '80', '25000', '72'), "
            "('2 Oct 2026', '10:00:00', 'Ann', 'alpha', '0', '100', '130', '30000', '120'), "
            "('3 Oct 2026', '11:00:00', 'Ben, Jr', 'Numeric', '0', '100', '80', '20000', '80'), "
            "('31/31/2026', '12:00:00', 'Ben, Jr', 'alpha', '0', '100', '80', '20000', '80')"));
}

// The points of a chart's series, "test: x=day y" each.
QStringList pointsOf(QChart* chart) {
    // Each point's x is read as milliseconds since the epoch and y is printed with QString's
    // default number form. So 97.5 prints as "97.5" and 100 as "100", which keeps the expected
    // lists exact.
    QStringList texts;
    for (QAbstractSeries* series : chart->series()) {
        const auto* line = qobject_cast<QXYSeries*>(series);
        for (const QPointF& p : line->points())
            texts << QStringLiteral("%1: %2 %3")
                         .arg(series->name(), QDateTime::fromMSecsSinceEpoch(qint64(p.x()))
                                                  .toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                         .arg(p.y());
    }
    return texts;
}

} // namespace

// One test object serves every test, so out lives across all of them. Each test picks its own file
// names.
class ReportsWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The C locale keeps numbers and month names like "Oct" fixed whatever the machine's locale,
    // which the tick label check relies on.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init();
    void cleanup();

    void opensFromTheRecordsStageBesideItsControls();
    void showsTheSummaryOfTheResultsChosen();
    void flaggedResultsAreCountedWithTheirReasons();
    void aStoreThatCannotBeReadIsToldOnce();
    void exportsCsvAndPdfToTheFilesChosen();
    void neverWritesOverTheDatabase_data();
    void neverWritesOverTheDatabase();
    void printShowsAPreviewOfTheReport();
    void saveDialogsOfferTheirKindOfFile_data();
    void saveDialogsOfferTheirKindOfFile();
    void progressDrawsTheChosenAgent();
    void progressOfTheSignedInAgentFromTheMenu();
    void progressWithNoResultsSaysSo();
    void progressOfAnExaminersTestDrawsItsPercentage();
    void aCertificateOfAPassingResultOfAnExaminersTest();

private:
    frmAdm* openRecordsStage();
    frmReports* openReports();

    std::unique_ptr<quiltest::Seams> seams;
    QPointer<frmEntry> main;
    // The exported CSV, PDF and certificate files and the symbolic link chain are written here.
    QTemporaryDir out;
};

// Every test starts with the same five results already in tblRem.
void ReportsWindowTest::init() {
    seams = std::make_unique<quiltest::Seams>();
    seams->createDatabase();
    addResults(seams->databasePath());
    main = Windows::show<frmEntry>();
    main->Timer1->stop();
}

// Progress and Reports are deleted before the admin window that opened them, then the main window
// and the database.
void ReportsWindowTest::cleanup() {
    delete Windows::find<frmProgress>();
    delete Windows::find<frmReports>();
    delete Windows::find<frmAdm>();
    delete main.data();
    seams.reset();
}

// The admin window opens from the main window's action. Typing "admin" and Return shows the
// records stage, which counts as open once Picture1 is visible.
frmAdm* ReportsWindowTest::openRecordsStage() {
    main->amd->trigger();
    frmAdm* adm = Windows::find<frmAdm>();
    if (!adm)
        qFatal("the admin window did not open");
    QTest::keyClicks(adm->Text1, QStringLiteral("admin"));
    // On the offscreen platform this warning is expected when the stage shows. ignoreMessage also
    // fails the test if it never comes.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    QTest::keyClick(adm->Text1, Qt::Key_Return);
    if (!adm->Picture1->isVisible())
        qFatal("the records stage did not open");
    return adm;
}

frmReports* ReportsWindowTest::openReports() {
    frmAdm* adm = openRecordsStage();
    // Command4 is the "&Reports" button, as opensFromTheRecordsStageBesideItsControls checks.
    adm->Command4->click();
    frmReports* reports = Windows::find<frmReports>();
    if (!reports)
        qFatal("the Reports window did not open");
    return reports;
}

void ReportsWindowTest::opensFromTheRecordsStageBesideItsControls() {
    frmAdm* adm = openRecordsStage();
    // The system's controls stand where they stood; the new button overlaps none of them.
    const QList<std::pair<QWidget*, QRect>> system{
        {adm->DataGrid1->caption(), twipsRect(120, 240, 7215, 255)},
        {adm->DataGrid2->caption(), twipsRect(120, 2280, 7215, 255)},
        {adm->DataGrid3->caption(), twipsRect(120, 4200, 3735, 255)},
        {adm->Label1, twipsRect(4080, 4320, 3135, 615)},
        {adm->Option1, twipsRect(120, 5760, 1695, 255)},
        {adm->Option2, twipsRect(2040, 5760, 1695, 255)},
        {adm->Command3, twipsRect(6240, 5640, 1095, 375)},
    };
    // The grid's body and its caption are joined, so the button may not sit over either one.
    QRect grids = adm->DataGrid3->geometry().united(adm->DataGrid3->caption()->geometry());
    for (const auto& [control, place] : system) {
        QCOMPARE(control->geometry(), place);
        QVERIFY2(!adm->Command4->geometry().intersects(control->geometry()),
                 qPrintable(control->objectName()));
    }
    QVERIFY(!adm->Command4->geometry().intersects(grids));
    QVERIFY(adm->Picture1->rect().contains(adm->Command4->geometry()));
    QVERIFY(adm->Command4->isVisible());
    QCOMPARE(adm->Command4->text(), QStringLiteral("&Reports"));

    adm->Command4->click();
    QPointer<frmReports> reports = Windows::find<frmReports>();
    QVERIFY(reports && reports->isVisible());
    QVERIFY(reports->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The admin window stays disabled while Reports is open and comes back once Reports closes.
    QVERIFY(!adm->isEnabled());
    reports->closeButton->click();
    QVERIFY(adm->isEnabled());
    // QTRY_VERIFY waits for the closed Reports window to be deleted.
    QTRY_VERIFY(!reports);
    QVERIFY(seams->boxes.isEmpty());
}

void ReportsWindowTest::showsTheSummaryOfTheResultsChosen() {
    frmReports* reports = openReports();
    // Entry 0 is the every-agent choice (progressDrawsTheChosenAgent notes it). Ann and "Ben, Jr"
    // follow. The test list is built the same way: every test, then Numeric and alpha.
    QCOMPARE(reports->agent->count(), 3);
    QCOMPARE(reports->agent->itemText(1), QStringLiteral("Ann"));
    QCOMPARE(reports->agent->itemText(2), QStringLiteral("Ben, Jr"));
    QCOMPARE(reports->test->count(), 3);
    QTableWidget* grid = reports->summary;
    // There are four rows, one for each agent and test: Ann Numeric, Ann alpha, Ben Numeric and
    // Ben alpha. The last is counted though its date cannot be read.
    QCOMPARE(grid->rowCount(), 4);
    const auto row = [grid](int r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->item(r, c)->text();
        return cells;
    };
    QStringList titles;
    for (int c = 0; c < grid->columnCount(); ++c)
        titles << grid->horizontalHeaderItem(c)->text();
    QCOMPARE(titles, (QStringList{"Agent", "Test", "Results", "Flagged", "Best accuracy (credits)",
                                  "Average accuracy (credits)", "Best accuracy %",
                                  "Average accuracy %", "Average fields right %", "Best KPH",
                                  "Average KPH", "Best net KPH", "Average net KPH", "From", "To"}));
    // The counts, accuracies and speeds stand at the right, the names and days at the left.
    for (int c = 0; c < grid->columnCount(); ++c)
        QCOMPARE(bool(grid->item(0, c)->textAlignment() & Qt::AlignRight), c >= 2 && c <= 12);
    // The system's accuracy is said to be no percentage where its title is.
    QVERIFY(grid->horizontalHeaderItem(4)->toolTip().contains(QLatin1String("not a percentage")));
    // Worked numbers for Ann's Numeric row. The average accuracy (97.5 + 95) / 2 = 96.25 shows as
    // 96.3. KPH is 78 keys in 24000 ms × 3600000 = 11700 and 80 in 25000 ms = 11520, averaging
    // 11610. Net gives 11400 and 10368, averaging 10884. The accuracy % columns stay empty for
    // these.
    QCOMPARE(row(0), (QStringList{"Ann", "Numeric", "2", "", "97.5", "96.3", "", "", "92.5",
                                  "11700", "11610", "11400", "10884", "1 Oct 2026", "2 Oct 2026"}));
    // The alpha result has 130 keys in 30000 ms, which is 15600 KPH, and 120 net keys, which is
    // 14400.
    QCOMPARE(row(1), (QStringList{"Ann", "alpha", "1", "", "100", "100", "", "", "100", "15600",
                                  "15600", "14400", "14400", "2 Oct 2026", "2 Oct 2026"}));
    // Without a period a result whose date cannot be read is counted, and named.
    QVERIFY(reports->unreadable->isVisible());
    QVERIFY(reports->unreadable->toPlainText().contains(
        QLatin1String("result 5 (Ben, Jr, alpha): \"31/31/2026\"")));

    // Entry 2 is "Ben, Jr". From 2 Oct on, his Numeric result of 3 Oct is kept. His unreadable
    // alpha date cannot be placed in the period, so it is reported as left out.
    reports->agent->setCurrentIndex(2);
    reports->fromGiven->setChecked(true);
    reports->from->setDate(QDate(2026, 10, 2));
    reports->showChosen->click();
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(row(0).mid(0, 3), (QStringList{"Ben, Jr", "Numeric", "1"}));
    QVERIFY(reports->count->text().startsWith(QLatin1String("1 results")));
    QVERIFY(reports->unreadable->toPlainText().contains(QLatin1String("left out of the period")));
    QVERIFY(seams->boxes.isEmpty());
}

// The first result's record shows a paste; the results after it have none where one was
// expected.
void ReportsWindowTest::flaggedResultsAreCountedWithTheirReasons() {
    // This key record holds a single event of kind Pasted, encoded into the KeyRecord column
    // below.
    const core::KeyRecord pasted{{{QStringLiteral("123")}},
                                 true,
                                 {{50, core::KeyAction::Pasted, 0, 0, 0, QStringLiteral("123")}}};
    // Only the 1 Oct result gets a record. The other four keep none.
    quiltest::execute(seams->databasePath(),
                      QStringLiteral("UPDATE tblRem SET KeyRecord = '%1' WHERE Date = '1 Oct 2026'")
                          .arg(core::encodeKeyRecord(pasted)));
    frmReports* reports = openReports();
    QTableWidget* grid = reports->summary;
    QCOMPARE(grid->horizontalHeaderItem(3)->text(), QStringLiteral("Flagged"));
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Numeric"));
    // Both of Ann's Numeric results are flagged: the 1 Oct one for the paste, the 2 Oct one for
    // having no record.
    QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("2"));
    // The tooltip is HTML, so it is turned into plain text before the reason lines are searched.
    const QString tip = QTextDocumentFragment::fromHtml(grid->item(0, 3)->toolTip()).toPlainText();
    for (const QString& line :
         {QStringLiteral("1 Oct 2026 09:00:00: ") + core::flagReason(core::KeyFlag::Pasted),
          QStringLiteral("2 Oct 2026 09:00:00: ") + core::flagReason(core::KeyFlag::NoRecord)})
        QVERIFY2(tip.contains(line), qPrintable(tip));
    // The count is five because every result is flagged: one pasted and four with no record.
    QVERIFY(reports->count->text().contains(QLatin1String("5 flagged for review")));
}

void ReportsWindowTest::aStoreThatCannotBeReadIsToldOnce() {
    frmAdm* adm = openRecordsStage();
    // The table is renamed after the stage is open, so only the Reports window's read fails.
    quiltest::execute(seams->databasePath(), QStringLiteral("ALTER TABLE tblRem RENAME TO gone"));
    adm->Command4->click();
    frmReports* reports = Windows::find<frmReports>();
    QVERIFY(reports && reports->isVisible());
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes[0].icon, ui::Icon::Critical);
    QVERIFY2(seams->boxes[0].text.startsWith(QLatin1String("The results could not be read.")),
             qPrintable(seams->boxes[0].text));
    QCOMPARE(reports->summary->rowCount(), 0);
    // With nothing read, only the every-agent entry is left.
    QCOMPARE(reports->agent->count(), 1);
}

void ReportsWindowTest::exportsCsvAndPdfToTheFilesChosen() {
    frmReports* reports = openReports();
    const QString csv = out.filePath(QStringLiteral("chosen.csv"));
    const QString pdf = out.filePath(QStringLiteral("chosen.pdf"));
    // The recorded save dialogs answer in this order: first the CSV name, then the PDF name. Once
    // the list is used up they give nothing, as the last click shows.
    seams->chosenFiles = {csv, pdf};
    // Numeric has three results: two of Ann's and one of Ben's.
    reports->test->setCurrentText(QStringLiteral("Numeric"));
    reports->exportCsv->click();
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes[0].text, QStringLiteral("3 results were written to %1.").arg(csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 5); // the header, three rows, and the end after the last CR LF
    // The date is rewritten as yyyy-MM-dd and 24000 ms appears as 24.000 seconds, next to KPH
    // 11700 and net 11400. Each line keeps the \r of its CR LF because the split is on \n only.
    QCOMPARE(lines[1],
             QByteArray("2026-10-01,09:00:00,Ann,Numeric,1,97.5,78,24.000,11700,11400,,95,\r"));
    // A name with a comma is quoted in the CSV.
    QCOMPARE(
        lines[3],
        QByteArray("2026-10-03,11:00:00,\"Ben, Jr\",Numeric,0,100,80,20.000,14400,14400,,100,\r"));

    reports->summaryPage->setChecked(true);
    reports->reportPdf->click();
    QCOMPARE(seams->boxes.size(), 2);
    QCOMPARE(seams->boxes[1].text,
             QStringLiteral("The report of 3 results was written to %1.").arg(pdf));
    // The size check only asks for a real PDF, not an empty file.
    QVERIFY(QFile(pdf).size() > 1000);
    QVERIFY(seams->offeredFiles.at(0).endsWith(QLatin1String(".csv")));
    QVERIFY(seams->offeredFiles.at(1).endsWith(QLatin1String(".pdf")));

    // Nothing chosen: nothing written, nothing said.
    reports->exportCsv->click();
    // The box count stays at two.
    QCOMPARE(seams->boxes.size(), 2);
}

// Past the system's 40 links a path looks missing to anything that looks before it opens.
void ReportsWindowTest::neverWritesOverTheDatabase_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the database itself") << "database"
                                         << "cannot be written: it is the database file itself";
    QTest::newRow("46 links to the database")
        << "chain"
        << "cannot be written: it is a chain of too many symbolic links";
    QTest::newRow("its journal's name")
        << "journal"
        << "dbTWRes.mdb-journal is a name that belongs to the database's own files";
}

void ReportsWindowTest::neverWritesOverTheDatabase() {
    QFETCH(QString, chosen);
    QFETCH(QString, reason);
    // The file-based cases need the database to be a local file.
    if (quiltest::onServer())
        QSKIP("a server's database is no file here");
    frmReports* reports = openReports();
    const QString database = seams->databasePath();
    // The path is the database itself, a chain of links ending at it, or the database's name plus
    // "-journal".
    const QString path = chosen == QLatin1String("chain")
                             ? quiltest::linkChain(out.filePath(QStringLiteral("chain")), database)
                         : chosen == QLatin1String("journal")
                             ? database + QStringLiteral("-journal")
                             : database;
    // The database's state and the folder's names, hidden files included, are taken before the
    // attempts. Afterwards, neither a change nor a new file such as a journal may appear.
    const quiltest::FileState before = quiltest::fileState(database);
    const QStringList names = QDir(seams->folder()).entryList(QDir::Files | QDir::Hidden);
    // Both dialogs get the same path, so the CSV export and the PDF report are each refused.
    seams->chosenFiles = {path, path};
    reports->exportCsv->click();
    reports->reportPdf->click();
    QCOMPARE(seams->boxes.size(), 2);
    const QStringList said{QStringLiteral("The results were not exported."),
                           QStringLiteral("The report was not written.")};
    for (int k = 0; k < 2; ++k) {
        const quiltest::Box& box = seams->boxes[k];
        QCOMPARE(box.icon, ui::Icon::Critical);
        // Each box must begin with its own sentence, a blank line, "Error: " and the path, then
        // give the expected reason.
        QVERIFY2(box.text.startsWith(said[k] + QStringLiteral("\n\nError: ") + path) &&
                     box.text.contains(reason),
                 qPrintable(box.text));
    }
    QVERIFY(quiltest::fileState(database) == before);
    QCOMPARE(QDir(seams->folder()).entryList(QDir::Files | QDir::Hidden), names);
}

void ReportsWindowTest::printShowsAPreviewOfTheReport() {
    frmReports* reports = openReports();
    // The value -1 stays if the preview never appears, so the comparison below then fails.
    int pages = -1;
    bool onTop = false;
    // Qt's preview dialog sets its least size as it shows.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    // The print click blocks inside the modal preview. The zero-time timer runs once that dialog's
    // event loop turns: it reads the page count and the flags, then rejects the dialog so the
    // click returns.
    QTimer::singleShot(0, this, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        onTop = preview->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (auto* pagesShown = preview->findChild<QPrintPreviewWidget*>())
            pages = pagesShown->pageCount();
        preview->reject();
    });
    reports->print->click();
    // A page per agent: Ann and "Ben, Jr".
    QCOMPARE(pages, 2);
    QVERIFY(onTop);
    QVERIFY(seams->boxes.isEmpty());
}

void ReportsWindowTest::saveDialogsOfferTheirKindOfFile_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("suffix"); // added to a name typed without one
    QTest::newRow("Export CSV") << "exportCsv" << QStringList{"CSV files (*.csv)", "All files (*)"}
                                << "csv";
    QTest::newRow("Report PDF") << "reportPdf" << QStringList{"PDF files (*.pdf)", "All files (*)"}
                                << "pdf";
}

// The program's own save dialog, not the recorded one.
void ReportsWindowTest::saveDialogsOfferTheirKindOfFile() {
    QFETCH(QString, button);
    QFETCH(QStringList, offered);
    QFETCH(QString, suffix);
    frmReports* reports = openReports();
    // With no replacement the real QFileDialog runs, and the timer below catches it as the active
    // modal widget.
    ui::Dialogs::replaceWith(nullptr);
    QStringList filters;
    QString selected, defaultSuffix;
    // Qt's file dialog sets its least size as it shows.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        filters = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        defaultSuffix = dialog->defaultSuffix();
        dialog->reject();
    });
    // The data column holds the button's object name, "exportCsv" or "reportPdf".
    reports->findChild<QPushButton*>(button)->click();
    QCOMPARE(filters, offered);
    // The first filter, the file kind of the button, is the one chosen at the start.
    QCOMPARE(selected, offered.first());
    QCOMPARE(defaultSuffix, suffix);
}

void ReportsWindowTest::progressDrawsTheChosenAgent() {
    frmReports* reports = openReports();
    QVERIFY(!reports->progress->isEnabled()); // every agent chosen
    reports->agent->setCurrentText(QStringLiteral("Ann"));
    // Choosing a single agent is what enables Progress.
    QVERIFY(reports->progress->isEnabled());
    reports->progress->click();
    QPointer<frmProgress> chart = Windows::find<frmProgress>();
    QVERIFY(chart && chart->isVisible());
    QVERIFY(!reports->isEnabled());
    QCOMPARE(chart->agentName->text(), QStringLiteral("Agent: Ann"));
    QVERIFY(chart->accuracy->isVisible() && chart->speed->isVisible() &&
            !chart->empty->isVisible());
    // One line per test, a point at each result; the best marked on its own.
    QCOMPARE(pointsOf(chart->accuracyChart()),
             (QStringList{"Numeric: 2026-10-01 09:00 97.5", "Numeric: 2026-10-02 09:00 95",
                          "alpha: 2026-10-02 10:00 100", "Best (alpha): 2026-10-02 10:00 100"}));
    QCOMPARE(
        pointsOf(chart->speedChart()),
        (QStringList{"Numeric: 2026-10-01 09:00 11700", "Numeric: 2026-10-02 09:00 11520",
                     "alpha: 2026-10-02 10:00 15600", "Best (alpha): 2026-10-02 10:00 15600"}));
    // The best is drawn as the last series, a scatter, not as a line.
    QVERIFY(qobject_cast<QScatterSeries*>(chart->accuracyChart()->series().last()));
    // Both time axes say the same ticks, each once, each its own moment (results a day and an
    // hour apart: by hours), whole and side by side once the charts are laid out.
    QTRY_VERIFY(chart->speedChart()->plotArea().width() > 0);
    QStringList first;
    for (QChart* drawn : {chart->accuracyChart(), chart->speedChart()}) {
        auto* time = qobject_cast<QCategoryAxis*>(drawn->axes(Qt::Horizontal).value(0));
        QVERIFY(time);
        const QStringList labels = time->categoriesLabels();
        QVERIFY2(labels.size() >= 3, qPrintable(labels.join(QLatin1Char('|'))));
        // All labels must differ: putting them in a set must not shrink the count.
        QCOMPARE(QSet<QString>(labels.cbegin(), labels.cend()).size(), labels.size());
        const QFontMetrics metrics(time->labelsFont());
        for (qsizetype k = 0; k < labels.size(); ++k) {
            // A category's end value is read back as a moment in milliseconds and must format to
            // the label's own text.
            const qreal at = time->endValue(labels[k]);
            QCOMPARE(labels[k], QLocale().toString(QDateTime::fromMSecsSinceEpoch(qint64(at)),
                                                   QStringLiteral("dd MMM HH:mm")));
            if (k == 0)
                continue;
            const auto x = [&](qreal moment) {
                return drawn->mapToPosition(QPointF(moment, 0), drawn->series().first()).x();
            };
            // The gap in pixels between two neighbouring ticks must be at least the width of the
            // later label, so no two labels overlap.
            QVERIFY(x(at) - x(time->endValue(labels[k - 1])) >=
                    metrics.horizontalAdvance(labels[k]));
        }
        QVERIFY(!time->labelsTruncated());
        if (first.isEmpty())
            first = labels;
        QCOMPARE(labels, first);
    }
    // The other measures, chosen above the charts, each with its own best.
    const auto choose = [](QComboBox* choice, const QString& measure) {
        choice->setCurrentText(measure);
        emit choice->activated(choice->currentIndex());
    };
    choose(chart->accuracyMeasure, QStringLiteral("Fields right %"));
    choose(chart->speedMeasure, QStringLiteral("Net KPH"));
    QCOMPARE(chart->accuracyChart()->title(), QStringLiteral("Fields right %"));
    // Ann's fields right are 95 and 90. Her net KPH values are 11400, 10368 and 14400, the same
    // figures as the summary's net columns.
    QCOMPARE(pointsOf(chart->accuracyChart()),
             (QStringList{"Numeric: 2026-10-01 09:00 95", "Numeric: 2026-10-02 09:00 90",
                          "alpha: 2026-10-02 10:00 100", "Best (alpha): 2026-10-02 10:00 100"}));
    QCOMPARE(
        pointsOf(chart->speedChart()),
        (QStringList{"Numeric: 2026-10-01 09:00 11400", "Numeric: 2026-10-02 09:00 10368",
                     "alpha: 2026-10-02 10:00 14400", "Best (alpha): 2026-10-02 10:00 14400"}));
    chart->closeButton->click();
    QVERIFY(reports->isEnabled());
}

void ReportsWindowTest::progressOfTheSignedInAgentFromTheMenu() {
    // Emitting aboutToShow makes the menu recheck Label21, the name of the signed-in agent, to
    // decide whether Progress is enabled.
    QMenu* menu = main->findChild<QMenu*>(QStringLiteral("menu"));
    QVERIFY(menu);
    // Nobody signed in: nothing to show.
    main->Label21->clear();
    emit menu->aboutToShow();
    QVERIFY(!main->progress->isEnabled());
    main->Label21->setText(QStringLiteral("Ben, Jr"));
    emit menu->aboutToShow();
    QVERIFY(main->progress->isEnabled());
    main->progress->trigger();
    frmProgress* chart = Windows::find<frmProgress>();
    QVERIFY(chart && chart->isVisible());
    QVERIFY(!main->isEnabled());
    QCOMPARE(chart->agentName->text(), QStringLiteral("Agent: Ben, Jr"));
    // Ben has one readable result, the Numeric one of 3 Oct, so it is both his only point and his
    // best.
    QCOMPARE(
        pointsOf(chart->accuracyChart()),
        (QStringList{"Numeric: 2026-10-03 11:00 100", "Best (Numeric): 2026-10-03 11:00 100"}));
    // The result whose day cannot be read is named, not drawn.
    QVERIFY(chart->unreadable->isVisible());
    QVERIFY(chart->unreadable->text().contains(QLatin1String("31/31/2026")));
    chart->closeButton->click();
    QVERIFY(main->isEnabled());
}

void ReportsWindowTest::progressWithNoResultsSaysSo() {
    main->Label21->setText(QStringLiteral("Newcomer"));
    emit main->findChild<QMenu*>(QStringLiteral("menu"))->aboutToShow();
    main->progress->trigger();
    frmProgress* chart = Windows::find<frmProgress>();
    QVERIFY(chart);
    QVERIFY(chart->empty->isVisible());
    QCOMPARE(chart->empty->text(), QStringLiteral("Newcomer has no results to draw yet."));
    QVERIFY(!chart->accuracy->isVisible() && !chart->speed->isVisible());
    QVERIFY(seams->boxes.isEmpty());
}

// An examiner's test keeps a percentage: drawn as one, never among the system's credits.
void ReportsWindowTest::progressOfAnExaminersTestDrawsItsPercentage() {
    // "Clerk 1" is stored with accuracy 97.5, which for this test is a percentage.
    quiltest::execute(
        seams->databasePath(),
        QStringLiteral("INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, "
                       "Keystroke, Milliseconds, NetKeystrokes) VALUES ('4 Oct "
                       "2026', '09:00:00', 'Cy', 'Clerk 1', '1', '97.5', '300', "
                       "'60000', '250')"));
    main->Label21->setText(QStringLiteral("Cy"));
    emit main->findChild<QMenu*>(QStringLiteral("menu"))->aboutToShow();
    main->progress->trigger();
    frmProgress* chart = Windows::find<frmProgress>();
    QVERIFY(chart);
    // For this agent the accuracy chart starts on Accuracy %, not on credits.
    QCOMPARE(chart->accuracyMeasure->currentText(), QStringLiteral("Accuracy %"));
    QCOMPARE(
        pointsOf(chart->accuracyChart()),
        (QStringList{"Clerk 1: 2026-10-04 09:00 97.5", "Best (Clerk 1): 2026-10-04 09:00 97.5"}));
    chart->accuracyMeasure->setCurrentText(QStringLiteral("Accuracy (credits)"));
    emit chart->accuracyMeasure->activated(chart->accuracyMeasure->currentIndex());
    // With no credits figure, the accuracy chart is hidden and the empty label gives the reason.
    // The speed chart still shows.
    QVERIFY(!chart->accuracy->isVisible() && chart->speed->isVisible());
    QCOMPARE(chart->empty->text(),
             QStringLiteral("None of the results of Cy has a figure of Accuracy (credits)."));
    QVERIFY(seams->boxes.isEmpty());
}

// On a server the window reads the secret through the records stage's own connection as the
// examiner.
void ReportsWindowTest::aCertificateOfAPassingResultOfAnExaminersTest() {
    // This passing result gives the certificate text's numbers: 380 net keys in 60000 ms is 22800
    // net KPH.
    quiltest::execute(
        seams->databasePath(),
        QStringLiteral("INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, Keystroke, "
                       "Milliseconds, NetKeystrokes, Verdict, PassKph, PassAccuracy) VALUES "
                       "('4 Oct 2026', '10:00:00', 'Cy', 'Clerk', '1', '98.5', '400', '60000', "
                       "'380', 'PASS', '300', '95.0')"));
    frmReports* reports = openReports();
    QVERIFY(!reports->certificate->isEnabled());
    // rowOf returns the first row with any cell whose text equals the test name exactly, or -1 if
    // none does.
    const auto rowOf = [reports](const QString& test) {
        for (int r = 0; r < reports->summary->rowCount(); ++r)
            for (int c = 0; c < reports->summary->columnCount(); ++c)
                if (reports->summary->item(r, c) && reports->summary->item(r, c)->text() == test)
                    return r;
        return -1;
    };
    QVERIFY(rowOf(QStringLiteral("Numeric")) >= 0 && rowOf(QStringLiteral("Clerk")) >= 0);
    reports->summary->selectRow(rowOf(QStringLiteral("Numeric")));
    // A result with no verdict leaves Certificate disabled. Only the PASS row enables it.
    QVERIFY(!reports->certificate->isEnabled());
    reports->summary->selectRow(rowOf(QStringLiteral("Clerk")));
    QVERIFY(reports->certificate->isEnabled());

    const QString pdf = out.filePath(QStringLiteral("certificate.pdf"));
    seams->chosenFiles = {pdf};
    reports->certificate->click();
    QCOMPARE(seams->boxes.size(), 1);
    QVERIFY2(seams->boxes[0].text.startsWith(
                 QLatin1String("The certificate of Cy, Clerk, 4 Oct 2026 10:00:00, accuracy "
                               "98.5 %, net KPH 22800 (code ")),
             qPrintable(seams->boxes[0].text));
    QVERIFY(seams->boxes[0].text.endsWith(QStringLiteral(") was written to %1.").arg(pdf)));
    QVERIFY(QFile(pdf).size() > 1000);
    QVERIFY(seams->offeredFiles.at(0).endsWith(QLatin1String(".pdf")));
    // Showing again keeps no stale row chosen.
    reports->showResults();
    QVERIFY(!reports->certificate->isEnabled());

    // A store made before the secret says what adds it.
    quiltest::execute(seams->databasePath(), QStringLiteral("DROP TABLE \"tblSeal\""));
    // The row is chosen again because showResults cleared the selection.
    reports->summary->selectRow(rowOf(QStringLiteral("Clerk")));
    reports->certificate->click();
    QCOMPARE(seams->boxes.size(), 2);
    QVERIFY2(seams->boxes[1].text.startsWith(QLatin1String("The certificate was not written.")) &&
                 seams->boxes[1].text.contains(QLatin1String("quil-dbinit --upgrade adds one")),
             qPrintable(seams->boxes[1].text));
}

QTEST_MAIN(ReportsWindowTest)
#include "tst_reportswindow.moc"
