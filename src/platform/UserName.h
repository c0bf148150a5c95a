#pragma once

#include <QString>

namespace platform {

// The login name of the user who started the program (the real user id, whatever ids the
// program runs with), as the system's user database knows it; the id's number when it has no
// name there. The environment does not choose it.
QString userName();

// The home folder of that user: with raised ids as the system's user database has it (the
// caller's environment does not choose where the program keeps the user's files), otherwise
// as Qt finds it ($HOME). Empty when the user database has none.
QString userHome();

} // namespace platform
