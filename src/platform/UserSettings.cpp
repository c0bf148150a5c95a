#include "platform/UserSettings.h"

#include "platform/FolderBelow.h"
#include "platform/OwnRights.h"
#include "platform/RaisedIds.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVarLengthArray>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

const QString kFolderName = QStringLiteral("quil-data-entry");
const QString kFileName = QStringLiteral("view.conf");

// The home of the user who started the program, as the system's user list has it.
QString listedHome() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QVarLengthArray<char, 1024> buffer(suggested > 0 ? suggested : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), size_t(buffer.size()), &found) == 0 &&
        found && found->pw_dir && *found->pw_dir)
        return QFile::decodeName(found->pw_dir);
    return QString();
}

QString userHome() {
    return runsWithRaisedIds() ? listedHome() : QDir::homePath();
}

// The settings' folder, made where it is missing: below the home each folder on the way is
// the user's own and no link is followed; elsewhere (a configuration folder outside the home)
// only the last one is made that way, in its parent as it is named.
bool prepareFolder(const QString& folder, QString* error) {
    const QString home = QDir::cleanPath(userHome());
    QString base = QFileInfo(folder).path();
    QStringList below{QFileInfo(folder).fileName()};
    if (!home.isEmpty() && home != QLatin1String("/") &&
        folder.startsWith(home + QLatin1Char('/'))) {
        base = home;
        below = folder.mid(home.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    } else if (!QDir().mkpath(base)) {
        *error = QStringLiteral("the folder %1 cannot be made").arg(base);
        return false;
    }
    const int fd = openFolderBelow(base, below, error);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

QString userSettingsPath() {
    const QString configHome =
        runsWithRaisedIds()
            ? QDir(listedHome()).filePath(QStringLiteral(".config"))
            : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(configHome).filePath(kFolderName + QLatin1Char('/') + kFileName);
}

int readUserSetting(const QString& path, const QString& key, int fallback) {
    const OwnRights own;
    // Anything but a regular file (a FIFO, say) would hold the program up: it is not read.
    if (!QFileInfo(path).isFile())
        return fallback;
    const QSettings file(path, QSettings::IniFormat);
    bool ok = false;
    const int value = file.value(key).toInt(&ok);
    return ok ? value : fallback;
}

bool writeUserSetting(const QString& path, const QString& key, int value, QString* error) {
    const OwnRights own;
    if (!prepareFolder(QDir::cleanPath(QFileInfo(path).absolutePath()), error))
        return false;
    QSettings file(path, QSettings::IniFormat);
    file.setValue(key, value);
    file.sync();
    if (file.status() == QSettings::NoError)
        return true;
    *error = QStringLiteral("%1 cannot be written").arg(path);
    return false;
}

} // namespace platform
