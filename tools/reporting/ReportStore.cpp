#include "reporting/ReportStore.h"

#include "common/ProgramSettings.h"
#include "core/ConnectionString.h"
#include "core/DatabasePlace.h"
#include "platform/InstallLayout.h"
#include "platform/ProgramFolder.h"
#include "store/EnginePath.h"

#include <QDir>
#include <QFileInfo>

namespace reporttool {
namespace {

OpenStore openFile(const QString& folder, QString* error) {
    const QString path =
        QFileInfo(QDir(folder).filePath(core::kDatabaseFileName)).absoluteFilePath();
    // quil-dbinit could not make a file there either.
    if (const QString tooLong = store::pathTooLong(path); !tooLong.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(path, tooLong);
        return {};
    }
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("there is no database file %1; create it with: %2")
                     .arg(path,
                          core::creationCommand(platform::programFolder(), QFileInfo(path).path()));
        return {};
    }
    return {store::ReadSource::file(path, error), path};
}

} // namespace

OpenStore openStore(const QString& folder, QString* error) {
    const settings::SettingsLookup lookup = tools::programSettings();
    const bool usable = lookup.path.isEmpty() || lookup.settings;
    const QString centre = lookup.settings ? lookup.settings->centre : core::kDefaultCentreName;
    if (!folder.isEmpty()) {
        OpenStore opened = openFile(folder, error);
        opened.centre = centre;
        if (!usable)
            opened.note = tools::unusableSettings(lookup) +
                          QStringLiteral("; the report is headed \"%1\"").arg(centre);
        return opened;
    }
    if (!usable) {
        *error = tools::unusableSettings(lookup);
        return {};
    }
    if (lookup.settings && lookup.settings->server)
        return {store::ReadSource::server(*lookup.settings->server, error), {}, centre};
    const QString program = platform::programFolder();
    const QString settingsFolder = lookup.settings ? lookup.settings->folder : QString();
    OpenStore opened = openFile(
        core::databaseFolder(program, settingsFolder, platform::installedDataFolder(program)),
        error);
    opened.centre = centre;
    return opened;
}

} // namespace reporttool
