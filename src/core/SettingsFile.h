#pragma once

#include "core/IniFile.h"
#include "core/ServerUri.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace core {

inline const QString kSettingsFileName = QStringLiteral("quil-data-entry.conf");

// What a settings file chooses. Without a server the store is the file dbTWRes.mdb, in the
// folder named, else where the program looks by itself.
struct Settings {
    std::optional<core::ServerUri> server; // [store] server
    QString folder;                        // [store] folder; empty: not given
    int serverLine = 0;
    int folderLine = 0;
};

// Reads a settings file's text. It knows one group, [store], with two keys: server, whose value
// is a PostgreSQL connection URI, and folder, the absolute path of the folder that holds the
// database file. The two exclude each other. Any other group or key is a fault, not passed over: a
// misspelt name would otherwise leave the program storing into the file beside it while the
// room expects the server. Fails with the fault (its line, and why) when the text cannot be
// used.
Expected<Settings, IniFault> readSettings(const QByteArray& bytes);

} // namespace core
