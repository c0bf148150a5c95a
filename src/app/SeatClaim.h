#pragma once

#include <QString>

namespace app {

// As a training room's seat, one copy of the program runs for a user: a second one would share
// the user's outbox with the first, and the two identical windows would let the agent sign in
// at one and leave through the other. The copy that comes first holds the folder of the outbox
// at outboxPath; a later one asks it to come forward, tells the user so and does not start
// (false). Where the folder cannot be had, nothing is claimed.
bool claimTheSeat(const QString& outboxPath);

} // namespace app
