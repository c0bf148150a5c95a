#include "ui/RowRescue.h"

#include "platform/ChosenFile.h"
#include "store/DataControl.h"
#include "ui/ErrorPolicy.h"
#include "ui/FileChooser.h"
#include "ui/MessageBox.h"
#include "ui/ServerNotice.h"

#include <QDateTime>
#include <QDir>

namespace ui {
namespace {

const QString kTitle = QStringLiteral("Quil's Data Entry");

bool userRetries(const FinishedRow& row, const QString& reason) {
    const QString text =
        QStringLiteral("The %1 could not be stored.\n\nReason: %2\n\nChoose Retry to try to store "
                       "it again, or Cancel to save it to a file instead.")
            .arg(row.name, reason.isEmpty() ? QStringLiteral("(no error text)") : reason);
    return ui::retryOrCancel(ui::Icon::Exclamation, text, kTitle) == ui::Answer::Retry;
}

QString copyText(const FinishedRow& row, const QString& databaseFile, const QString& reason) {
    return QStringLiteral("Quil's Data Entry could not store this %1 in its database.\n\n%2\n\n"
                          "Database: %3\nReason: %4\n")
        .arg(row.name, row.fields, databaseFile, reason);
}

QString suggestedPath(const FinishedRow& row) {
    const QString moment = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return QDir::home().filePath(QStringLiteral("%1-%2.txt").arg(row.fileStem, moment));
}

// Replaces the file whole or leaves it as it was: a half-written copy would look complete.
// Never the database, nor a file the engine would read with it.
core::Expected<void> writeCopy(const QString& path, const QString& databaseFile,
                               const QString& text) {
    platform::ChosenFile file(path, databaseFile);
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
        return {};
    return core::Unexpected(file.errorString());
}

// The path the row was saved to, or an empty string when the user chose no file.
QString saveToChosenFile(const FinishedRow& row, const store::DataControl& control,
                         const QString& reason) {
    const QString text = copyText(row, control.where(), reason);
    const QString title = QStringLiteral("Save the %1 that could not be stored").arg(row.name);
    const QString suggested = suggestedPath(row);
    for (;;) {
        const QString path = ui::chooseSaveFile(title, suggested);
        if (path.isEmpty())
            return {};
        const core::Expected<void> written = writeCopy(path, control.databaseFile(), text);
        if (written)
            return path;
        ui::messageBox(
            ui::Icon::Exclamation,
            QStringLiteral("The %1 could not be saved.\n\nFile: %2\nReason: %3\n\nChoose "
                           "another file, or cancel to go on without one.")
                .arg(row.name, path, written.error()),
            kTitle);
    }
}

// One attempt; refreshed first unless the control was kept refreshed.
store::Written attempt(store::DataControl& control, bool refreshed,
                       const std::function<store::Written()>& store) {
    if (!refreshed) {
        const store::Expected<void> ready = control.refreshForAdding();
        if (!ready)
            return core::Unexpected(ready.error());
    }
    return store();
}

// What became of a stored row, told as the policy says; then the control is refreshed for the
// next row.
bool tellStored(store::DataControl& control, const store::Stored& stored, const FinishedRow& row,
                Treatment treatment) {
    if (telling(stored, treatment) == Telling::KeptOnSeat)
        tellKeptOnSeat(row.name, control.where(), stored.whyKept);
    return notCaught(control.refreshForAdding(), control);
}

// Stores the row and never loses it: while storing fails, the user may try again, as often as
// they like; once they give up, they may save the row to a file of their choice; then the
// failure is reported as not caught (the program ends) and returned.
store::Written storeOrRescue(store::DataControl& control, const FinishedRow& row,
                             FirstAttempt first, const std::function<store::Written()>& store) {
    store::Written written = attempt(control, first == FirstAttempt::Store, store);
    // What a failure leaves depends on the step: a failed Refresh has closed the connections,
    // a failed Update left its set in add mode. Refreshed first, every retry starts alike (and
    // a replaced file just fails again).
    while (telling(written, Treatment::Rescue) == Telling::Rescue &&
           userRetries(row, written.error().text))
        written = attempt(control, false, store);
    if (written)
        return written;
    const QString savedTo = saveToChosenFile(row, control, written.error().text);
    notCaught(false, control.where(), written.error().text, row.fields, savedTo);
    return written;
}

} // namespace

bool storeFinishedRow(store::DataControl& control, const FinishedRow& row, FirstAttempt first,
                      const std::function<store::Written()>& store) {
    const store::Written written = storeOrRescue(control, row, first, store);
    return written && tellStored(control, control.awaitDelivery(*written), row, Treatment::Rescue);
}

bool storeLastRow(store::DataControl& control, const FinishedRow& row, FirstAttempt first,
                  const std::function<store::Written()>& store, std::chrono::milliseconds bound) {
    const store::Written written = storeOrRescue(control, row, first, store);
    if (!written)
        return false;
    // Kept on the seat: sent now if the server answers in time, else at the next start.
    control.awaitSent(bound);
    return tellStored(control, *written, row, Treatment::RescueAtExit);
}

} // namespace ui
