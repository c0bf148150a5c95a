#pragma once

#include "core/IniFile.h"
#include "core/ServerUri.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace core {

inline const QString kSettingsFileName = QStringLiteral("quil-data-entry.conf");

// The name that heads every report when the settings give none, and the longest one taken.
inline const QString kDefaultCentreName = QStringLiteral("Quil's Data Entry");
inline constexpr int kMaxCentreName = 80;

// What a settings file chooses. Without a server the store is the file dbTWRes.mdb, in the
// folder named, else where the program looks by itself.
struct Settings {
    std::optional<core::ServerUri> server; // [store] server
    QString folder;                        // [store] folder; empty: not given
    int serverLine = 0;
    int folderLine = 0;
    QString centre = kDefaultCentreName; // [centre] name
};

// Reads a settings file's text. It knows the group [store], with two keys: server, whose value
// is a PostgreSQL connection URI, and folder, the absolute path of the folder that holds the
// database file; the two exclude each other. And [centre], with one key, name: the centre's
// name that heads the reports, 1 to kMaxCentreName characters, shown as text (never markup).
// Any other group or key is a fault, not passed over: a
// misspelt name would otherwise leave the program storing into the file beside it while the
// room expects the server. Fails with the fault (its line, and why) when the text cannot be
// used.
Expected<Settings, IniFault> readSettings(const QByteArray& bytes);

} // namespace core
