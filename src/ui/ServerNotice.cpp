#include "ui/ServerNotice.h"

#include "ui/MessageBox.h"

#include <QElapsedTimer>

namespace ui {
namespace {

const QString kTitle = QStringLiteral("Quil's Data Entry");

// Boxes about the same trouble this close together are one.
constexpr qint64 kRepeatAfterMs = 3000;

QElapsedTimer& lastTold() {
    static QElapsedTimer timer;
    return timer;
}

bool toldJustNow() {
    return lastTold().isValid() && lastTold().elapsed() < kRepeatAfterMs;
}

} // namespace

void tellServerUnreachable(const QString& where, const QString& error) {
    static bool open = false;
    if (open || toldJustNow())
        return;
    open = true;
    messageBox(Icon::Exclamation,
               QStringLiteral("The database server could not be reached, so this step was not "
                              "done. Try again in a moment; if it goes on, tell the room's "
                              "administrator.\n\nServer: %1\nError: %2")
                   .arg(where, error),
               kTitle);
    open = false;
    lastTold().start();
}

void tellKeptOnSeat(const QString& what, const QString& where, const QString& why) {
    messageBox(Icon::Information,
               QStringLiteral("The %1 is kept on this seat: the database server cannot take it "
                              "now. It will be sent on its own as soon as the server can be "
                              "reached; nothing more needs to be done.\n\nServer: %2\nReason: %3")
                   .arg(what, where, why),
               kTitle);
}

} // namespace ui
