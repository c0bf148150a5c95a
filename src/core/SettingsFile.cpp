#include "core/SettingsFile.h"

namespace core {
namespace {

const QString kStoreGroup = QStringLiteral("store");
const QString kServerKey = QStringLiteral("server");
const QString kFolderKey = QStringLiteral("folder");

// The folder of the database file: an absolute path, taken as it is written.
bool readFolder(const IniEntry& entry, Settings* settings, IniFault* fault) {
    if (!entry.value.startsWith(QLatin1Char('/'))) {
        *fault = IniFault{entry.line, entry.value.isEmpty()
                                          ? QStringLiteral("the folder is empty: give the folder "
                                                           "of the database file, such as "
                                                           "/var/lib/quil-data-entry")
                                          : QStringLiteral("the folder must be an absolute path, "
                                                           "starting with /")};
        return false;
    }
    settings->folder = entry.value;
    settings->folderLine = entry.line;
    return true;
}

} // namespace

std::optional<Settings> readSettings(const QByteArray& bytes, IniFault* fault) {
    QList<IniEntry> entries;
    if (!readIni(bytes, &entries, fault))
        return std::nullopt;
    Settings settings;
    for (const IniEntry& entry : std::as_const(entries)) {
        if (entry.group != kStoreGroup) {
            *fault = IniFault{entry.line, QStringLiteral("unknown group [%1]: the settings know "
                                                         "only [store]")
                                              .arg(entry.group)};
            return std::nullopt;
        }
        if (entry.key == kFolderKey) {
            if (!readFolder(entry, &settings, fault))
                return std::nullopt;
            continue;
        }
        if (entry.key != kServerKey) {
            *fault = IniFault{entry.line, QStringLiteral("unknown key \"%1\" in [store]: it "
                                                         "knows only \"server\" and \"folder\"")
                                              .arg(entry.key)};
            return std::nullopt;
        }
        if (entry.value.isEmpty()) {
            *fault =
                IniFault{entry.line, QStringLiteral("the server is empty: give a URI such as "
                                                    "postgresql://agent@db.example:5432/quil, or "
                                                    "remove the line to store into the file beside "
                                                    "the program")};
            return std::nullopt;
        }
        QString error;
        settings.server = core::parseServerUri(entry.value, &error);
        if (!settings.server) {
            *fault = IniFault{entry.line, QStringLiteral("the server's URI: ") + error};
            return std::nullopt;
        }
        settings.serverLine = entry.line;
    }
    // Two stores named at once: whichever were taken, the other's seats would miss the results.
    if (settings.server && !settings.folder.isEmpty()) {
        *fault = IniFault{qMax(settings.serverLine, settings.folderLine),
                          QStringLiteral("[store] names both a server (line %1) and a folder "
                                         "(line %2): give one")
                              .arg(settings.serverLine)
                              .arg(settings.folderLine)};
        return std::nullopt;
    }
    return settings;
}

} // namespace core
