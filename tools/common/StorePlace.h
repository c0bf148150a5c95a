#pragma once

#include "core/Expected.h"
#include "core/ServerUri.h"

#include <QString>
#include <optional>

namespace tools {

// Where the store a tool works on lies: the training room's server, or the database file.
struct StorePlace {
    std::optional<core::ServerUri> server;
    QString databaseFile; // when there is no server: its absolute path, which exists
};

// The database file in folder when one is given; else the store the program beside the tool
// would use: the server its settings file names, or the file in the folder it would look in
// (core::databaseFolder). Fails, saying why, when the settings file cannot be used or the file
// is not there (with the command that makes it).
core::Expected<StorePlace> storePlace(const QString& folder);

} // namespace tools
