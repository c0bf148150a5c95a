#include "dbinit/DefaultFolder.h"

#include "app/StoreSettings.h"
#include "core/DatabasePlace.h"
#include "core/ServerUri.h"
#include "platform/InstallLayout.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace dbinit {
namespace {

// Installed setgid, the program leaves its caller's settings folders out.
bool programHasRaisedIds(const QString& programFolder) {
    struct stat info {};
    const QByteArray program =
        QFile::encodeName(QDir(programFolder).filePath(QStringLiteral("quil-data-entry")));
    return ::stat(program.constData(), &info) == 0 && (info.st_mode & (S_ISUID | S_ISGID));
}

} // namespace

std::optional<QString> defaultFolder(QString* error) {
    const QString program = platform::programFolder();
    const app::SettingsLookup lookup =
        app::lookUpSettings(app::settingsFolders(programHasRaisedIds(program)));
    if (!lookup.path.isEmpty() && !lookup.settings) {
        const app::IniFault& fault = lookup.fault;
        *error = QStringLiteral("the settings file %1 cannot be used: %2")
                     .arg(lookup.path,
                          fault.line > 0
                              ? QStringLiteral("line %1: %2").arg(fault.line).arg(fault.reason)
                              : fault.reason);
        return std::nullopt;
    }
    if (lookup.settings && lookup.settings->server) {
        *error = QStringLiteral("the settings file %1 chooses the server %2: create its tables "
                                "with --server, or name a FOLDER for a file")
                     .arg(lookup.path, store::displayText(*lookup.settings->server));
        return std::nullopt;
    }
    const QString settingsFolder = lookup.settings ? lookup.settings->folder : QString();
    return store::databaseFolder(program, settingsFolder, platform::installedDataFolder(program));
}

} // namespace dbinit
