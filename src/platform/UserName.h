#pragma once

#include <QString>

namespace platform {

// The login name of the user who started the program (the real user id, whatever ids the
// program runs with), as the system's user database knows it; the id's number when it has no
// name there. The environment does not choose it.
QString userName();

} // namespace platform
