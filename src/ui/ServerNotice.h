#pragma once

#include <QString>

namespace store {
class DataControl;
}

namespace ui {

// A step that needed the training room's server, which could not be reached or did not
// answer in time: one box says so, naming the server (never its password) and the reason,
// and the window goes on without the step. A box already open, or closed a moment ago, is not
// followed by a second one for the same trouble: a window that opens three tables says it once.
void tellServerUnreachable(const store::DataControl& control);
// The same for a step on a connection of a window's own: where names the server.
void tellServerUnreachable(const QString& where, const QString& error);

// After a row was kept in the seat's outbox: sends it and waits a moment for the server. When
// the server cannot take it now, the user is told once that the row is kept on this seat and
// will be sent; the program goes on either way. what names the row ("result").
void sendKeptRow(store::DataControl& control, const QString& what);

} // namespace ui
