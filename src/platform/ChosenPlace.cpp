#include "platform/ChosenPlace.h"

#include "platform/InstallLayout.h"
#include "platform/OwnRights.h"
#include "platform/ProgramFolder.h"
#include "platform/RaisedIds.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

std::optional<Identity> identityOf(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

// A name in a folder.
struct Named {
    Identity folder;
    QByteArray name;
};

// What no chosen file may be, found with the program's own rights before the user's path is
// followed.
struct KeptOut {
    std::optional<Identity> database;
    QList<Named> databaseNames;    // as the path names it, and where its links lead
    QList<Identity> closedFolders; // with raised ids: nothing in them at all
};

KeptOut keptOut(const QString& databaseFile) {
    KeptOut kept;
    QStringList closed{dataFolder(), installedDataFolder(programFolder())};
    if (!databaseFile.isEmpty()) {
        const QFileInfo file(databaseFile);
        kept.database = identityOf(file.absoluteFilePath());
        // The engine keeps its side files beside the file that the links lead to.
        for (const QString& path : {file.absoluteFilePath(), file.canonicalFilePath()}) {
            const QFileInfo named(path);
            if (const auto folder = identityOf(named.absolutePath()); folder && !path.isEmpty())
                kept.databaseNames << Named{*folder, QFile::encodeName(named.fileName())};
        }
        closed << file.absolutePath();
    }
    if (!runsWithRaisedIds())
        return kept;
    // The database's folder, the one start-up chose, and an install's, where a program on a
    // server keeps no file but whose rights it still holds.
    for (const QString& folder : std::as_const(closed)) {
        if (const auto found = identityOf(folder))
            kept.closedFolders << *found;
    }
    return kept;
}

QString notRegular(mode_t mode) {
    const char* kind = S_ISFIFO(mode)                   ? "a FIFO"
                       : S_ISDIR(mode)                  ? "a folder"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : "of an unknown kind";
    return QStringLiteral("it is %1, not a regular file").arg(QLatin1String(kind));
}

// The system's reason, in words that say what the user can do about a chain of links.
QString openFailure(int failure) {
    if (failure == ELOOP)
        return QStringLiteral("it is a chain of too many symbolic links (the system follows "
                              "at most 40)");
    return qt_error_string(failure);
}

bool fail(QString* error, const QString& text) {
    *error = text;
    return false;
}

// Refuses what the place may not be; empty when it may be written.
QString judge(const ChosenPlace& place, const KeptOut& kept) {
    struct stat folder {};
    if (::fstat(place.folder.get(), &folder) != 0)
        return qt_error_string(errno);
    if (place.existing && kept.database && identityOf(*place.existing) == *kept.database)
        return QStringLiteral("it is the database file itself");
    // Checked with the user's own ids: the folder may let a read-only file be replaced.
    if (place.existing && ::faccessat(place.folder.get(), place.name.constData(), W_OK, 0) != 0)
        return QStringLiteral("it is read-only for you (%1)").arg(qt_error_string(errno));
    for (const Named& named : kept.databaseNames) {
        if (identityOf(folder) != named.folder)
            continue;
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            if (place.name == named.name + suffix)
                return QStringLiteral("%1 is a name that belongs to the database's own files, "
                                      "which the engine would read as part of it")
                    .arg(QFile::decodeName(place.name));
        }
    }
    if (kept.closedFolders.contains(identityOf(folder)))
        return QStringLiteral("it lies in the database's folder, which holds the database's "
                              "own files alone");
    return {};
}

// The folder and the last name of path, as written (the name may still be a link).
std::pair<QByteArray, QByteArray> split(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArrayLiteral("."), path};
    return {slash == 0 ? QByteArrayLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

bool openFolder(const QByteArray& path, ChosenPlace* place, QString* error) {
    place->folder = Descriptor(::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (place->folder.isOpen())
        return true;
    const int failure = errno;
    if (failure == ENOENT)
        return fail(error,
                    QStringLiteral("the folder %1 does not exist").arg(QFile::decodeName(path)));
    return fail(error, openFailure(failure));
}

// A path that names nothing yet: a new file in its folder, unless it is a link to nothing.
bool placeNew(const QByteArray& path, ChosenPlace* place, QString* error) {
    const Descriptor link(::open(path.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (link.isOpen())
        return fail(error, QStringLiteral("it is a symbolic link that leads to no file"));
    const auto [folder, name] = split(path);
    if (name.isEmpty() || name == "." || name == "..")
        return fail(error, QStringLiteral("it names no file"));
    place->name = name;
    return openFolder(folder, place, error);
}

// An existing file: the folder and name it has, found from the opened file itself and checked
// to name that very file.
bool placeExisting(const Descriptor& file, ChosenPlace* place, QString* error) {
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return fail(error, qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        return fail(error, notRegular(info.st_mode));
    QByteArray target(4096, '\0');
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(file.get());
    const ssize_t length = ::readlink(link.constData(), target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size() || target.at(0) != '/')
        return fail(
            error,
            QStringLiteral("the file's own path cannot be found (%1)").arg(qt_error_string(errno)));
    target.truncate(length);
    const auto [folder, name] = split(target);
    place->name = name;
    if (!openFolder(folder, place, error))
        return false;
    struct stat there {};
    if (::fstatat(place->folder.get(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        identityOf(there) != identityOf(info))
        return fail(error, QStringLiteral("the file was moved or replaced while it was opened"));
    place->existing = info;
    return true;
}

} // namespace

std::optional<ChosenPlace> resolveChosen(const QString& path, const QString& databaseFile,
                                         QString* error) {
    if (path.isEmpty()) {
        *error = QStringLiteral("no file was named");
        return std::nullopt;
    }
    const KeptOut kept = keptOut(databaseFile);
    const OwnRights own;
    const QByteArray name = QFile::encodeName(path);
    ChosenPlace place;
    // O_PATH follows every link without opening what it leads to: a FIFO never blocks.
    const Descriptor file(::open(name.constData(), O_PATH | O_CLOEXEC));
    const int failure = errno;
    const bool placed = file.isOpen()       ? placeExisting(file, &place, error)
                        : failure == ENOENT ? placeNew(name, &place, error)
                                            : fail(error, openFailure(failure));
    if (!placed)
        return std::nullopt;
    *error = judge(place, kept);
    if (!error->isEmpty())
        return std::nullopt;
    return place;
}

} // namespace platform
