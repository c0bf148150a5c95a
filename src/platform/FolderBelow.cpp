/*
 * Opens folders for the user's own files by walking down from a base one name at a time, each
 * opened relative to the descriptor of the one above, making missing ones with mode 0700 and
 * refusing links. Only one descriptor is held at a time: each step closes the parent once the
 * child is opened or refused. openOwnFolder picks the base: the cleaned home when the folder lies
 * below it, else the folder's parent, made with QDir::mkpath and followed as named.
 */
#include "platform/FolderBelow.h"

#include "platform/UserName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the folder name in parent could not be opened, as the user can mend it.
QString refusal(int parent, const QByteArray& name, const QString& path, int error) {
    struct stat info {};
    // Looks at the name itself, not a link's target, to say why opening failed; when even this
    // fails, the open's own error is reported.
    if (::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode))
            return QStringLiteral("%1 is a symbolic link, which Quil's Data Entry does not "
                                  "follow here: make it a folder of your own")
                .arg(path);
        if (!S_ISDIR(info.st_mode))
            return QStringLiteral("%1 is not a folder").arg(path);
    }
    return QStringLiteral("the folder %1 cannot be opened: %2").arg(path, systemError(error));
}

} // namespace

int openFolderBelow(const QString& base, const QStringList& components, QString* error) {
    // The base itself is followed through any links; only the names below it are guarded.
    int folder = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        *error = QStringLiteral("the folder %1 cannot be opened: %2").arg(base, systemError(errno));
        return -1;
    }
    QString path = base;
    for (const QString& component : components) {
        path += QLatin1Char('/') + component;
        // An existing name of any kind, file or link included, passes mkdirat's EEXIST and is
        // judged by the guarded open below.
        const QByteArray name = QFile::encodeName(component);
        // mkdirat makes nothing where a link is, not even where a dangling one points.
        if (::mkdirat(folder, name.constData(), 0700) != 0 && errno != EEXIST) {
            *error =
                QStringLiteral("the folder %1 cannot be made: %2").arg(path, systemError(errno));
            ::close(folder);
            return -1;
        }
        // O_NOFOLLOW fails on a link and O_DIRECTORY on anything but a folder; refusal then words
        // which it was.
        const int next =
            ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            *error = refusal(folder, name, path, errno);
        ::close(folder);
        if (next < 0)
            return -1;
        folder = next;
    }
    return folder;
}

int openOwnFolder(const QString& folder, QString* error) {
    const QString home = QDir::cleanPath(userHome());
    const QString path = QDir::cleanPath(folder);
    // A home of "/" is left out, since every absolute path would lie below it. Home "/home/ann"
    // and folder "/home/ann/.local/share/x" give the names ".local", "share", "x".
    if (!home.isEmpty() && home != QLatin1String("/") && path.startsWith(home + QLatin1Char('/')))
        return openFolderBelow(
            home, path.mid(home.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts), error);
    // Outside the home, every folder above the last is made and followed as named; only the last
    // is opened without following a link.
    const QString parent = QFileInfo(path).path();
    if (!QDir().mkpath(parent)) {
        *error = QStringLiteral("the folder %1 cannot be made").arg(path);
        return -1;
    }
    return openFolderBelow(parent, {QFileInfo(path).fileName()}, error);
}

} // namespace platform
