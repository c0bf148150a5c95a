// The Reports window: the ways the results leave the program (CSV, PDF, the printer) and the
// way to an agent's progress.
#include "records/frmKeystrokes.h"
#include "records/frmProgress.h"
#include "records/frmReports.h"

#include "platform/ChosenFile.h"
#include "report/Certificate.h"
#include "report/CsvExport.h"
#include "report/ShownText.h"
#include "store/ReadSource.h"
#include "ui/FileChooser.h"
#include "ui/MessageBox.h"
#include "ui/OpenOver.h"
#include "ui/Windows.h"
#include "ui/clsOnTop.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// The caption of every message box this file shows.
const QString kTitle = QStringLiteral("Quil's Data Entry");

// Builds the failure text for a chosen file that would not open: the path it was given and the
// error string the file reports.
QString cannotWrite(const platform::ChosenFile& file) {
    return QStringLiteral("%1 cannot be written: %2").arg(file.path(), file.errorString());
}

// Adds the note on unreadable dates after a blank line only when that note has text, so a run
// whose dates were all read ends with its count alone.
QString withUnreadable(const QString& text, const report::Unreadable& unreadable) {
    const QString more = unreadable.text();
    return more.isEmpty() ? text : text + QStringLiteral("\n\n") + more;
}

} // namespace

// Suggests a name in the home folder dated by today's ISO date, such as
// quil-results-YYYY-MM-DD.csv for "csv"; it is only what the save dialog offers first.
QString frmReports::suggestedPath(const QString& extension) const {
    return QDir::home().filePath(QStringLiteral("quil-results-%1.%2")
                                     .arg(QDate::currentDate().toString(Qt::ISODate), extension));
}

void frmReports::exportCsv_Click() {
    const QString path = ui::chooseSaveFile(QStringLiteral("Export CSV"),
                                            suggestedPath(QStringLiteral("csv")), this);
    // An empty path ends the step without a message.
    if (path.isEmpty())
        return;
    // Never the database, whatever links lead there: judged once it is opened, before a row
    // is read.
    platform::ChosenFile file(path, databaseFile());
    // The output file is opened before the store is, so a path that cannot be written is told
    // before any reading starts.
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("The results were not exported."), cannotWrite(file));
    QString error;
    // With no source, the error text it set is what the message shows.
    const auto source = store::ReadSource::chosen(databaseFile(), &error);
    if (!source)
        return fail(QStringLiteral("The results could not be read."), error);
    // A large table takes a while: its progress is shown, and it may be cancelled.
    QProgressDialog busy(QStringLiteral("Writing the results..."), QStringLiteral("Cancel"), 0, 0,
                         this);
    busy.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Window-modal, so the Reports window takes no clicks while rows are written, while the
    // processEvents call in the callback keeps the dialog's Cancel button live.
    busy.setWindowModality(Qt::WindowModal);
    // The dialog appears only once the export has run for 500 ms, so a short export shows none;
    // the 0 to 0 range shows a busy bar with no end.
    busy.setMinimumDuration(500);
    report::Exported exported;
    // The callback gets the count of rows written so far, puts it in the label, runs pending
    // events so a click on Cancel is seen, and returns false once Cancel has been pressed.
    const bool written = report::exportCsv(
        source->access(), filter(), file, &exported, &error, [&busy](qint64 rows) {
            busy.setLabelText(QStringLiteral("Writing the results... %1").arg(rows));
            QCoreApplication::processEvents();
            return !busy.wasCanceled();
        });
    // The progress dialog is hidden before any message box, since it stays on top and would cover
    // the message.
    busy.reset();
    if (!written)
        return fail(QStringLiteral("The results were not exported; %1 is as it was.").arg(path),
                    error);
    // A cancelled export reaches here with written true; it is told as information, not as a
    // failure.
    if (exported.cancelled)
        return ui::messageBox(
            ui::Icon::Information,
            QStringLiteral("The export was cancelled; %1 is as it was.").arg(path), kTitle, this);
    // For 120 rows the text is "120 results were written to" and the path, followed by the
    // unreadable note when there is one.
    ui::messageBox(
        ui::Icon::Information,
        withUnreadable(
            QStringLiteral("%1 results were written to %2.").arg(exported.rows).arg(path),
            exported.unreadable),
        kTitle, this);
}

void frmReports::reportPdf_Click() {
    const QString path = ui::chooseSaveFile(QStringLiteral("Report PDF"),
                                            suggestedPath(QStringLiteral("pdf")), this);
    if (path.isEmpty())
        return;
    // The database's path is handed to the chosen file as in the CSV export.
    platform::ChosenFile file(path, databaseFile());
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("The report was not written."), cannotWrite(file));
    report::ReportContent content;
    // collect tells its own failure, so this step returns without a second message.
    if (!collect(layout(), &content))
        return;
    QString error;
    if (!report::writePdf(file, content, layout(), &error))
        return fail(QStringLiteral("The report was not written; %1 is as it was.").arg(path),
                    error);
    ui::messageBox(ui::Icon::Information,
                   withUnreadable(QStringLiteral("The report of %1 results was written to %2.")
                                      .arg(content.results)
                                      .arg(path),
                                  content.unreadable),
                   kTitle, this);
}

void frmReports::print_Click() {
    report::ReportContent content;
    if (!collect(layout(), &content))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    // QMarginsF takes left, top, right, bottom: 15 mm on three sides and 12 mm at the foot.
    printer.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
    printer.setDocName(report::controlsShown(content.centre) + QStringLiteral(" results"));
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("preview"));
    preview.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The layout is taken by value and the content by reference; exec blocks until the preview
    // closes, so content outlives every paintRequested, which repaints the pages whenever the
    // preview asks for them.
    const report::Layout chosen = layout();
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&content, chosen](QPrinter* pages) { report::paintReport(*pages, content, chosen); });
    preview.exec();
}

void frmReports::progress_Click() {
    // Index 0 is "(every agent)" and -1 an empty list; progress is shown only for one agent.
    if (agent->currentIndex() <= 0)
        return;
    const QString name = agent->currentText();
    frmProgress* chart = Windows::show<frmProgress>();
    chart->showAgent(name);
    ui::openOver(*this, *chart);
}

void frmReports::keystrokes_Click() {
    const report::Filter chosen = filter();
    QString name = chosen.agent;
    QString ofTest = chosen.test;
    // A chosen summary row gives the agent and test, overriding the lists; the period always comes
    // from the filter.
    if (const report::TestSummary* row = chosenRow()) {
        name = row->agent;
        ofTest = row->test;
    }
    // With no agent name from either the row or the filter, no window opens.
    if (name.isEmpty())
        return;
    frmKeystrokes* window = Windows::show<frmKeystrokes>();
    window->showAgent(name, chosen.from, chosen.to, ofTest);
    ui::openOver(*this, *window);
}

void frmReports::useExaminer(std::shared_ptr<store::Access> access) {
    examiner = std::move(access);
}

const report::TestSummary* frmReports::chosenRow() const {
    const QList<QTableWidgetItem*> chosen = summary->selectedItems();
    if (chosen.isEmpty())
        return nullptr;
    const int row = chosen.first()->row();
    // The first selected item's row indexes shown, which holds the summary's rows in table order;
    // a row outside shown gives nullptr rather than a bad index.
    return row < 0 || row >= shown.size() ? nullptr : &shown.at(row);
}

const report::TestSummary* frmReports::chosenOwnTest() const {
    const report::TestSummary* row = chosenRow();
    // Rows of system tests give nullptr, so Certificate does nothing for them.
    return row && !row->systemTest ? row : nullptr;
}

void frmReports::certificate_Click() {
    const report::TestSummary* chosen = chosenOwnTest();
    if (!chosen)
        return;
    // The filter's period is kept; its agent and test are replaced by the row's.
    report::Filter which = filter();
    which.agent = chosen->agent;
    which.test = chosen->test;
    // On a server only the examiner's connection may read the secret; a seat's is refused.
    QString error;
    std::unique_ptr<store::ReadSource> source;
    // When no examiner connection is set, the file is opened; otherwise no source is made and the
    // ternary below uses the examiner's access, so the null source is never dereferenced.
    if (!examiner) {
        source = store::ReadSource::file(databaseFile(), &error);
        if (!source)
            return fail(QStringLiteral("The certificate was not written."), error);
    }
    // found holds an error, an empty optional when no passing result matches, or the certificate.
    const core::Expected<std::optional<report::Certificate>> found =
        report::latestCertificate(examiner ? *examiner : source->access(), which);
    if (!found)
        return fail(QStringLiteral("The certificate was not written."), found.error());
    // The text ends with "the period chosen" when the filter has a period, else with "the
    // results".
    if (!*found)
        return ui::messageBox(ui::Icon::Information,
                              QStringLiteral("%1 has no passing result of %2 in %3.")
                                  .arg(report::controlsShown(chosen->agent),
                                       report::controlsShown(chosen->test),
                                       which.hasPeriod() ? QStringLiteral("the period chosen")
                                                         : QStringLiteral("the results")),
                              kTitle, this);
    // The suggested file name carries the certificate's key.
    const QString path = ui::chooseSaveFile(
        QStringLiteral("Certificate"),
        QDir::home().filePath(QStringLiteral("quil-certificate-%1.pdf").arg((*found)->key)), this);
    if (path.isEmpty())
        return;
    // The file is opened only once a certificate was found, so no file is touched when there is
    // none.
    platform::ChosenFile file(path, databaseFile());
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("The certificate was not written."), cannotWrite(file));
    if (!report::writeCertificate(file, **found, &error))
        return fail(QStringLiteral("The certificate was not written; %1 is as it was.").arg(path),
                    error);
    ui::messageBox(ui::Icon::Information,
                   QStringLiteral("The certificate of %1 (code %2) was written to %3.")
                       .arg(report::certificateLine(**found), (*found)->code, path),
                   kTitle, this);
}
