#include "ui/ErrorPolicy.h"

#include "store/DataControl.h"
#include "ui/EndProgram.h"
#include "ui/MessageBox.h"
#include "ui/ServerNotice.h"

#include <cstdio>

namespace ui {
namespace {

QString report(const QString& databaseFile, const QString& error, const QString& unsaved,
               const QString& savedTo) {
    QString text = QStringLiteral("The database could not be used, so Quil's Data Entry must "
                                  "end.\n\nDatabase: %1\nError: %2")
                       .arg(databaseFile.isEmpty() ? QStringLiteral("(none named)") : databaseFile,
                            error.isEmpty() ? QStringLiteral("(no error text)") : error);
    if (!unsaved.isEmpty())
        text += QStringLiteral("\n\nNot stored:\n") + unsaved;
    if (!savedTo.isEmpty())
        text += QStringLiteral("\n\nSaved to: ") + savedTo;
    return text;
}

} // namespace

bool passedOver(bool ok, const store::DataControl& control) {
    if (!ok && control.server() && control.unreachable())
        tellServerUnreachable(control);
    return ok;
}

bool notCaught(bool ok, const store::DataControl& control, const QString& unsaved) {
    if (ok)
        return true;
    if (control.server() && control.unreachable()) {
        tellServerUnreachable(control);
        return true;
    }
    return notCaught(ok, control.where(), control.error(), unsaved);
}

bool notCaught(bool ok, const QString& databaseFile, const QString& error, const QString& unsaved,
               const QString& savedTo) {
    if (ok)
        return true;
    return endWithMessage(report(databaseFile, error, unsaved, savedTo));
}

bool endWithMessage(const QString& text) {
    // Written first: if the box cannot be shown, the reason still reaches a log.
    const QByteArray block = "quil-data-entry: " + text.toLocal8Bit() + '\n';
    std::fwrite(block.constData(), 1, size_t(block.size()), stderr);
    std::fflush(stderr);
    messageBox(Icon::Critical, text, QStringLiteral("Quil's Data Entry"));
    endProgram(1);
    return false;
}

} // namespace ui
