/*
 * Finds where an installed program's files are, starting from the program's folder and the share
 * path the build configured relative to bin. The data folder is given only when that share folder
 * exists. The banner movie is looked for beside the program first, then in the share folder.
 */
#include "platform/InstallLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

// Both come from the build's configuration (src/CMakeLists.txt): the share folder relative to
// the bin folder, and the installed data folder.
#ifndef QUIL_SHARE_FROM_BIN
#error "QUIL_SHARE_FROM_BIN must name the share folder relative to the bin folder"
#endif
#ifndef QUIL_INSTALLED_DATA_FOLDER
#error "QUIL_INSTALLED_DATA_FOLDER must name the data folder of an installed program"
#endif

namespace platform {
namespace {

const QString kMovieName = QStringLiteral("quil.swf");

} // namespace

QString installedShareFolder(const QString& programFolder) {
    if (programFolder.isEmpty())
        return {};
    const QString share =
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(QUIL_SHARE_FROM_BIN)));
    // Empty unless the cleaned path is an existing folder, so a build folder with no share folder
    // above it gives empty.
    return QFileInfo(share).isDir() ? share : QString();
}

QString installedDataFolder(const QString& programFolder) {
    return installedShareFolder(programFolder).isEmpty() ? QString() : configuredDataFolder();
}

QString configuredDataFolder() {
    return QStringLiteral(QUIL_INSTALLED_DATA_FOLDER);
}

QString bannerMoviePath(const QString& programFolder) {
    const QString beside = programFolder + QLatin1Char('/') + kMovieName;
    if (!isMissing(beside))
        return beside;
    const QString share = installedShareFolder(programFolder);
    if (!share.isEmpty() && !isMissing(QDir(share).filePath(kMovieName)))
        return QDir(share).filePath(kMovieName);
    return beside;
}

bool isMissing(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
        return false;
    // lstat does not follow links, so a dangling link counts as present; any other failure, such
    // as EACCES, also counts as present.
    return errno == ENOENT || errno == ENOTDIR;
}

} // namespace platform
