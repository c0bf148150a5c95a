#pragma once

#include "store/ReadSource.h"

#include <QString>
#include <memory>

namespace reporttool {

// The store a report reads, open.
struct OpenStore {
    std::unique_ptr<store::ReadSource> source;
    QString databaseFile; // the file read; empty for a server
};

// The database file in folder when one is given; else the store the program beside the tool
// would use: the server its settings file names, or the file in the folder it would look in
// (core::databaseFolder). Empty source with *error when it cannot be used.
OpenStore openStore(const QString& folder, QString* error);

} // namespace reporttool
