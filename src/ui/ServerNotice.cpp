/*
 * Shows the program's message boxes about the server. A box about an unreachable server is skipped
 * while another one is open, and for three seconds after the last one closed; a shared timer,
 * started when each box closes, measures that time. A box about a row kept on the seat is shown
 * every time.
 */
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

// Before the first box the timer was never started and is not valid, so the first report always
// shows.
bool toldJustNow() {
    return lastTold().isValid() && lastTold().elapsed() < kRepeatAfterMs;
}

} // namespace

void tellServerUnreachable(const QString& where, const QString& error) {
    // Guards against a second box opening while the first is still up and waiting for the user.
    static bool open = false;
    if (open || toldJustNow())
        return;
    open = true;
    messageBox(Icon::Exclamation,
               QStringLiteral("The training room's server could not be used, so this step was "
                              "not done; try it again in a moment.\n\n%2\n\nServer: %1")
                   .arg(where, error),
               kTitle);
    open = false;
    // The timer starts only after the box is closed, so the three seconds count from when the user
    // dismissed it.
    lastTold().start();
}

void tellKeptOnSeat(const QString& what, const QString& where, const QString& why) {
    messageBox(Icon::Information,
               QStringLiteral("The %1 is kept on this seat: the training room's server cannot "
                              "take it now. It will be sent on its own as soon as the server can "
                              "take it; nothing more needs to be done.\n\n%3\n\nServer: %2")
                   .arg(what, where, why),
               kTitle);
}

} // namespace ui
