/*
 * Reads the start of an SQLite database file and the device and inode it lives on, refusing
 * anything that is not a regular file before opening it. readStart looks at the path, without
 * following a link when the data folder's raised rights apply, opens it without blocking, checks
 * through the descriptor that it is still a regular file, and reads up to 100 bytes.
 * parseFileHeader takes the fields from those bytes, and readFileHeader turns each failure into a
 * refusal with its reason.
 */
#include "store/FileHeader.h"

#include "platform/DataFolderRights.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {
namespace {

constexpr int kHeaderBytes = 100;
const QByteArray kMagic("SQLite format 3\0", 16);

// Names the kind of file found, for a refusal; the link case arises only when lstat was used.
QString notRegular(mode_t mode) {
    if (S_ISLNK(mode))
        return QStringLiteral("it is a symbolic link, which Quil's Data Entry does not follow "
                              "in its data folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a FIFO, not a regular file");
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a regular file");
    return QStringLiteral("it is not a regular file");
}

// "device:inode" in decimal, naming the file the path led to rather than the path itself.
QByteArray identityOf(const struct stat& info) {
    return QByteArray::number(qulonglong(info.st_dev)) + ':' +
           QByteArray::number(qulonglong(info.st_ino));
}

// Installed setgid, the data folder's database is looked at with the group's rights, as the
// file itself: a link in its place is not followed, and the open is the door's (checked on
// the descriptor). Anywhere else, and without raised ids, as the path leads.
QByteArray nameOf(const QString& path, const platform::DataFileRights& rights) {
    return QFile::encodeName(rights.raised() ? QFileInfo(path).absoluteFilePath() : path);
}

int lookAt(const QByteArray& name, struct stat* info, bool asItself) {
    // lstat reports a link as itself, so a link in the data folder is refused as not regular; stat
    // follows it.
    return asItself ? ::lstat(name.constData(), info) : ::stat(name.constData(), info);
}

int openToRead(const QByteArray& name, bool asItself) {
    // O_NONBLOCK keeps the open from waiting for a writer should a FIFO have taken the path's
    // place since the look.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    return asItself ? platform::openInDataFolder(name.constData(), flags, 0)
                    : ::open(name.constData(), flags);
}

// The first bytes of the regular file at path, read from a descriptor that was checked to be
// that file.
Expected<void> readStart(const QString& path, FileHeader* header, QByteArray* bytes) {
    const platform::DataFileRights rights(path);
    const QByteArray name = nameOf(path, rights);
    struct stat info {};
    if (lookAt(name, &info, rights.raised()) != 0)
        return refused(
            errno == ENOENT
                ? QStringLiteral("unable to open database file (the file does not exist)")
                : QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        return refused(notRegular(info.st_mode));
    const int fd = openToRead(name, rights.raised());
    if (fd < 0)
        return refused(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat opened {};
    // Checked again on the descriptor, since the path may have changed between the look and the
    // open; size and identity come from this fstat, so they describe the file actually read.
    bool ok = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    if (!ok) {
        ::close(fd);
        return refused(QStringLiteral("the file changed while it was opened"));
    }
    bytes->resize(kHeaderBytes);
    const ssize_t got = ::pread(fd, bytes->data(), kHeaderBytes, 0);
    ::close(fd);
    // A failed or short read leaves fewer than 100 bytes, which parseFileHeader then refuses.
    bytes->resize(got < 0 ? 0 : int(got));
    header->size = qint64(opened.st_size);
    header->identity = identityOf(opened);
    return {};
}

} // namespace

QByteArray fileIdentity(const QString& path) {
    // An empty path, or one that stat or lstat cannot look at, gives an empty identity.
    if (path.isEmpty())
        return {};
    const platform::DataFileRights rights(path);
    struct stat info {};
    if (lookAt(nameOf(path, rights), &info, rights.raised()) != 0)
        return {};
    return identityOf(info);
}

bool parseFileHeader(const QByteArray& first100, FileHeader* header) {
    if (first100.size() < kHeaderBytes || !first100.startsWith(kMagic))
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(first100.constData());
    header->writeAheadLog = bytes[18] == 2 || bytes[19] == 2;
    // The multi-byte fields are stored big-endian; the counter is read unsigned and both ids
    // signed.
    header->changeCounter = qFromBigEndian<quint32>(bytes + 24);
    header->fileId = qFromBigEndian<qint32>(bytes + 60);
    header->applicationId = qFromBigEndian<qint32>(bytes + 68);
    return true;
}

Expected<FileHeader> readFileHeader(const QString& path) {
    FileHeader header;
    QByteArray bytes;
    if (const Expected<void> read = readStart(path, &header, &bytes); !read)
        return core::Unexpected(read.error());
    // Checked before parsing so that an empty file gets its own reason rather than "file is not a
    // database".
    if (header.size == 0)
        return refused(QStringLiteral("the file is empty (0 bytes): it holds no database"));
    if (!parseFileHeader(bytes, &header))
        return refused(QStringLiteral("file is not a database"));
    return header;
}

} // namespace store
