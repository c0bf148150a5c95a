/*
 * Chooses the folder for a new database file as the program beside the tool would, through its
 * settings lookup and core::databaseFolder.
 */
#include "dbinit/DefaultFolder.h"

#include "common/ProgramSettings.h"
#include "core/DatabasePlace.h"
#include "core/ServerUri.h"
#include "platform/InstallLayout.h"
#include "platform/ProgramFolder.h"

namespace dbinit {

core::Expected<QString> defaultFolder() {
    const QString program = platform::programFolder();
    const settings::SettingsLookup lookup = tools::programSettings();
    if (!lookup.path.isEmpty() && !lookup.settings)
        return core::Unexpected(tools::unusableSettings(lookup));
    // A server in the settings leaves no default folder: the message names that server and offers
    // --server or a FOLDER instead.
    if (lookup.settings && lookup.settings->server)
        return core::Unexpected(
            QStringLiteral("the settings file %1 chooses the server %2: create its tables with "
                           "--server, or name a FOLDER for a file")
                .arg(lookup.path, core::displayText(*lookup.settings->server)));
    const QString settingsFolder = lookup.settings ? lookup.settings->folder : QString();
    return core::databaseFolder(program, settingsFolder, platform::installedDataFolder(program));
}

} // namespace dbinit
