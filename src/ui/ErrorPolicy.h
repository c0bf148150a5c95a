#pragma once

#include "store/Outcome.h"

#include <QString>

namespace store {
class DataControl;
}

namespace ui {

// The one policy by which the windows turn what the store did into what the agent is told.

// How a window treats a step of the store that fails.
enum class Treatment {
    PassOver,  // the step is skipped and the handler goes on with the next one
    NotCaught, // the program ends (notCaught)
    // A finished row that exists nowhere else (RowRescue): while storing it fails the user
    // may retry, then save it to a file of their choice, then the program ends.
    Rescue,
    // The same for the last row of a run, stored as the program ends: a row kept on the seat
    // is sent at the next start, untold.
    RescueAtExit,
};

// What the agent is told.
enum class Telling {
    Nothing,
    KeptOnSeat,        // "kept on this seat": sent as soon as the server answers (ServerNotice)
    ServerUnreachable, // "could not be reached": the step was not done, the window goes on
    Rescue,            // Retry, or save the row to a file, then Ending (RowRescue)
    Ending,            // "could not be used, so Quil's Data Entry must end", exit code 1
};

// Which telling an outcome leads to under a treatment. A server that could not be reached is
// told and the window goes on, unless a finished row would be lost; a refusal ends the program
// unless the step is passed over; a row that waits on the seat is told, except at the exit.
Telling telling(const store::Expected<void>& step, Treatment treatment);
Telling telling(const store::Written& written, Treatment treatment);

// Passed over: the failing step is skipped and the handler goes on with the next one.
inline bool passedOver(bool ok) {
    return ok;
}
// The same for a step of the control's, told as the policy says; returns whether it succeeded.
bool passedOver(const store::Expected<void>& step, const store::DataControl& control);

// Not caught: a failure is shown in one message box naming the database file and the engine's
// error text (followed by unsaved, when given: what the failed step would have stored, and by
// savedTo, when given: the file the user saved that to), written to stderr as well, and the
// program ends with exit code 1. Returns ok, so that the caller stops its handler when it is
// false (under a test's end hook the process goes on).
//
// A training room's server that could not be reached ends nothing: the user is told and the
// step is passed over; true then, so that the handler goes on.
bool notCaught(const store::Expected<void>& step, const store::DataControl& control,
               const QString& unsaved = {});
bool notCaught(bool ok, const QString& databaseFile, const QString& error,
               const QString& unsaved = {}, const QString& savedTo = {});

// How the program ends on a failure it cannot go on from: text is written to stderr, then shown
// in one message box, and the program ends with exit code 1. Returns false (under a test's end
// hook the process goes on).
bool endWithMessage(const QString& text);

} // namespace ui
