#pragma once

#include <QStringList>

namespace app {

// The store chosen at start-up, before any window: without a settings file in folders, or
// with one that names no server, the file dbTWRes.mdb, and true; its folder (the program
// folder, the settings' folder, or an installed program's data folder: core::databaseFolder)
// becomes platform::dataFolder(). The centre's name it gives heads the reports
// (report::setCentreName). With one that names a server, the server
// (store::chosenServer()), once it answered, and true. A settings file that cannot be used, or
// a server that cannot be reached, is reported in one message box (and on stderr), naming the
// file and the server (never its password) with the engine's reason,
// and ends the program with exit code 1: false then (under a test's end hook the process goes
// on).
bool chooseStore(const QStringList& folders);

} // namespace app
