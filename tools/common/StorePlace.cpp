/*
 * Finds the store a tool works on. A named folder gives its database file at once; otherwise the
 * program's settings decide, with a server they name coming before any file, and the file is
 * looked for in core::databaseFolder. fileIn refuses a path too long for the engine, and refuses a
 * missing file while naming the command that creates it.
 */
#include "common/StorePlace.h"

#include "common/ProgramSettings.h"
#include "core/ConnectionString.h"
#include "core/DatabasePlace.h"
#include "platform/InstallLayout.h"
#include "platform/ProgramFolder.h"
#include "store/EnginePath.h"

#include <QDir>
#include <QFileInfo>

namespace tools {
namespace {

core::Expected<StorePlace> fileIn(const QString& folder) {
    const QString path =
        QFileInfo(QDir(folder).filePath(core::kDatabaseFileName)).absoluteFilePath();
    // quil-dbinit could not make a file there either.
    if (const QString tooLong = store::pathTooLong(path); !tooLong.isEmpty())
        return core::Unexpected(QStringLiteral("%1: %2").arg(path, tooLong));
    if (!QFileInfo::exists(path))
        return core::Unexpected(QStringLiteral("there is no database file %1; create it with: %2")
                                    .arg(path, core::creationCommand(platform::programFolder(),
                                                                     QFileInfo(path).path())));
    return StorePlace{std::nullopt, path};
}

} // namespace

core::Expected<StorePlace> storePlace(const QString& folder) {
    if (!folder.isEmpty())
        return fileIn(folder);
    const settings::SettingsLookup lookup = programSettings();
    // A settings file that was found but could not be read fails here rather than falling back to
    // the default folder.
    if (!lookup.path.isEmpty() && !lookup.settings)
        return core::Unexpected(unusableSettings(lookup));
    if (lookup.settings && lookup.settings->server)
        return StorePlace{*lookup.settings->server, {}};
    const QString program = platform::programFolder();
    const QString settingsFolder = lookup.settings ? lookup.settings->folder : QString();
    return fileIn(
        core::databaseFolder(program, settingsFolder, platform::installedDataFolder(program)));
}

} // namespace tools
