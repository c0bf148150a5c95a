#include "platform/DataFolderRights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The folder given the door, opened when it was given. Never changed once made: a new grant
// makes a new one, and a thread still using the old one keeps it until it is done.
struct Door {
    QByteArray folder;   // as the store names it, absolute, without a slash at the end
    QByteArray fileName; // the database's
    int descriptor = -1; // the folder itself (O_PATH)
    dev_t device = 0;
    ino_t inode = 0;

    Door() = default;
    Door(const Door&) = delete;
    Door& operator=(const Door&) = delete;
    ~Door() {
        if (descriptor >= 0)
            ::close(descriptor);
    }

    // The name below the folder that path gives, or nothing when path lies elsewhere.
    std::optional<QByteArrayView> nameIn(QByteArrayView path) const {
        if (path.size() <= folder.size() + 1 || !path.startsWith(folder) ||
            path.at(folder.size()) != '/')
            return std::nullopt;
        return path.sliced(folder.size() + 1);
    }
};

std::mutex doorMutex;
std::shared_ptr<const Door> givenDoor;

std::shared_ptr<const Door> door() {
    const std::lock_guard lock(doorMutex);
    return givenDoor;
}

void setDoor(std::shared_ptr<const Door> door) {
    const std::lock_guard lock(doorMutex);
    givenDoor = std::move(door);
}

DataFile kindOf(const Door& door, QByteArrayView name) {
    if (!name.startsWith(door.fileName))
        return DataFile::None;
    const QByteArrayView suffix = name.sliced(door.fileName.size());
    if (suffix.isEmpty())
        return DataFile::Database;
    if (suffix == "-journal")
        return DataFile::Journal;
    if (suffix == "-wal")
        return DataFile::Log;
    if (suffix == "-shm")
        return DataFile::SharedMemory;
    return DataFile::None;
}

bool sameFolder(const Door& door, const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_dev == door.device && info.st_ino == door.inode;
}

thread_local int spansInEffect = 0;

int refuse(int descriptor, int error) {
    ::close(descriptor);
    errno = error;
    return -1;
}

int openFolder(const Door& door, int flags) {
    const int descriptor =
        ::openat(door.descriptor, ".", (flags & O_ACCMODE) | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (descriptor < 0)
        return -1;
    if (::fstat(descriptor, &info) != 0 || !sameFolder(door, info))
        return refuse(descriptor, EPERM);
    return descriptor;
}

int openFile(const Door& door, QByteArrayView name, int flags, mode_t mode) {
    // Without blocking, so that a FIFO in the file's place is refused, not waited on.
    const int descriptor = ::openat(door.descriptor, name.toByteArray().constData(),
                                    flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (descriptor < 0)
        return -1;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != door.device)
        return refuse(descriptor, EPERM);
    if (!(flags & O_NONBLOCK)) {
        const int status = ::fcntl(descriptor, F_GETFL);
        if (status < 0 || ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0)
            return refuse(descriptor, errno);
    }
    return descriptor;
}

} // namespace

void grantDataFolder(const QString& folder, const QString& fileName) {
    setDoor(nullptr);
    if (folder.isEmpty())
        return;
    // The path the store gives the engine, so that the two are the same text.
    const QString file = QFileInfo(QDir(folder).filePath(fileName)).absoluteFilePath();
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    auto made = std::make_shared<Door>();
    made->folder = QFile::encodeName(file.left(slash));
    made->fileName = QFile::encodeName(file.mid(slash + 1));
    {
        // A folder below one that only the group may enter is reached with the group too.
        const RaisedGroup group;
        made->descriptor = ::open(made->folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    struct stat info {};
    if (made->descriptor < 0 || ::fstat(made->descriptor, &info) != 0)
        return;
    made->device = info.st_dev;
    made->inode = info.st_ino;
    setDoor(std::move(made));
}

DataFile dataFolderFile(QByteArrayView path) {
    const std::shared_ptr<const Door> given = door();
    if (!given)
        return DataFile::None;
    const std::optional<QByteArrayView> name = given->nameIn(path);
    return name ? kindOf(*given, *name) : DataFile::None;
}

bool liesInDataFolder(QByteArrayView path) {
    const std::shared_ptr<const Door> given = door();
    return given && given->nameIn(path);
}

DataFileRights::DataFileRights(QByteArrayView path) {
    const std::shared_ptr<const Door> given = door();
    const std::optional<QByteArrayView> name = given ? given->nameIn(path) : std::nullopt;
    if (!name || kindOf(*given, *name) == DataFile::None)
        return;
    group.emplace();
    struct stat now {};
    if (!group->raised() || ::stat(given->folder.constData(), &now) != 0 ||
        !sameFolder(*given, now)) {
        group.reset();
        return;
    }
    ++spansInEffect;
}

DataFileRights::DataFileRights(const QString& path)
    : DataFileRights(QByteArrayView(QFile::encodeName(QFileInfo(path).absoluteFilePath()))) {}

DataFileRights::~DataFileRights() {
    if (raised())
        --spansInEffect;
}

bool isThere(const QString& path) {
    const DataFileRights rights(path);
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

bool inDataFileRights() {
    return spansInEffect > 0;
}

int openInDataFolder(const char* path, int flags, mode_t mode) {
    const std::shared_ptr<const Door> given = door();
    if (!given) {
        errno = EACCES;
        return -1;
    }
    const QByteArrayView asked(path);
    if (asked == given->folder)
        return openFolder(*given, flags);
    const std::optional<QByteArrayView> name = given->nameIn(asked);
    if (!name || kindOf(*given, *name) == DataFile::None) {
        errno = EACCES;
        return -1;
    }
    return openFile(*given, *name, flags, mode);
}

} // namespace platform
