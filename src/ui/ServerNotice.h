#pragma once

#include <QString>

namespace ui {

// A step that needed the training room's server, which could not be reached or did not
// answer in time: one box says so, naming the server (never its password) and the reason,
// and the window goes on without the step. A box already open, or closed a moment ago, is not
// followed by a second one for the same trouble: a window that opens three tables says it once.
// where names the server (DataControl::where).
void tellServerUnreachable(const QString& where, const QString& error);

// A row the server could not take in time (store::Stored::OnSeat, once waited for): the user is
// told that it is kept on this seat and will be sent on its own; the program goes on. what
// names the row ("result"), where the server, why the server's reason.
void tellKeptOnSeat(const QString& what, const QString& where, const QString& why);

} // namespace ui
