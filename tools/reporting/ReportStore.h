#pragma once

#include "core/ServerUri.h"
#include "core/SettingsFile.h"
#include "store/ReadSource.h"

#include <QString>
#include <memory>
#include <optional>

namespace reporttool {

// The store a report reads, open, and the centre's name that heads it.
struct OpenStore {
    std::unique_ptr<store::ReadSource> source = {};
    QString databaseFile = {};                  // the file read; empty for a server
    std::optional<core::ServerUri> server = {}; // the server read, for a sign-in of another role
    QString centre = core::kDefaultCentreName;
    QString note = {}; // why the settings' centre's name was not taken; empty when it was
};

// The database file in folder when one is given; else the store the program beside the tool
// would use: the server its settings file names, or the file in the folder it would look in
// (core::databaseFolder). Empty source with *error when it cannot be used. The centre's name
// is the settings file's, read the same way; with a folder given, a settings file that cannot
// be used leaves the default name and a note, since the store does not depend on it.
OpenStore openStore(const QString& folder, QString* error);

} // namespace reporttool
