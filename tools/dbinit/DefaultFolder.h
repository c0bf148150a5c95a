#pragma once

#include "core/Expected.h"

#include <QString>

namespace dbinit {

// The folder the program beside this tool looks in for its database (core::databaseFolder):
// for a build its own folder, for an installed program the folder its settings file names, else
// its data folder. The settings file is looked up as the program does when this user runs it;
// for a program installed setgid, in its own folder and the system's only. Fails when the
// settings file cannot be used or chooses a server.
core::Expected<QString> defaultFolder();

} // namespace dbinit
