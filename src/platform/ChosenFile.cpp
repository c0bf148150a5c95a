/*
 * Writes a user-chosen file whole or not at all. open() judges the path through resolveChosen and
 * creates a hidden temporary beside the target in the opened folder. writeData() buffers bytes and
 * flushPending() writes them in 64 KiB batches. commit() flushes, syncs, closes and renames the
 * temporary onto the target, then syncs the folder. Any failure sets failed, so later writes
 * return -1 and commit() cancels. cancelWriting(), close() and the destructor unlink a temporary
 * that is still there.
 */
#include "platform/ChosenFile.h"

#include "platform/ChosenPlace.h"
#include "platform/OwnRights.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// Bytes gathered before they are written: a report writes many small pieces.
constexpr qsizetype kPendingBytes = 64 * 1024;

// A name of its own beside the target, hidden, and short enough for any target's name.
QByteArray besideName(const QByteArray& target) {
    // A random 32-bit tag in eight hex digits. For "report.txt" this might give
    // ".report.txt.00a1b2c3.part". A longer name keeps only its first 96 bytes, so the result is
    // at most 1+96+1+8+5 = 111 bytes.
    const quint32 tag = QRandomGenerator::system()->generate();
    return '.' + target.left(96) + '.' + QByteArray::number(tag, 16).rightJustified(8, '0') +
           ".part";
}

// Renames without replacing: a file that appeared since the judgement stays. A file system
// that cannot do so in one step gets a link made and the temporary name removed.
int renameKeeping(int folder, const QByteArray& from, const QByteArray& to) {
    // With RENAME_NOREPLACE an existing target makes this fail with EEXIST, which the caller reads
    // from errno.
    if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS means the flag is not supported here. linkat also fails with EEXIST when
    // the target exists, so it never replaces anything either.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (::linkat(folder, from.constData(), folder, to.constData(), 0) != 0)
        return -1;
    ::unlinkat(folder, from.constData(), 0);
    return 0;
}

} // namespace

ChosenFile::ChosenFile(QString path, QString databaseFile, Existing existing)
    : chosen(std::move(path)), databaseFile(std::move(databaseFile)), existing(existing) {}

ChosenFile::~ChosenFile() {
    removeTemporary();
}

bool ChosenFile::open(OpenMode mode) {
    // Reopening, reading and read-write are all refused. Only a closed device opened WriteOnly
    // proceeds.
    if (isOpen() || !(mode & WriteOnly) || (mode & ReadOnly)) {
        setErrorString(QStringLiteral("a chosen file is opened once, for writing only"));
        return false;
    }
    failed = keptAsItIs = false;
    QString error;
    std::optional<ChosenPlace> found = resolveChosen(chosen, databaseFile, &error);
    if (!found) {
        setErrorString(error);
        return false;
    }
    place = std::make_unique<ChosenPlace>(std::move(*found));
    // Keep with a target already present is refused before any temporary exists, and
    // keptExisting() then reports true.
    if (existing == Existing::Keep && place->existing) {
        keptAsItIs = true;
        setErrorString(QStringLiteral("the file exists and is left as it is"));
        return false;
    }
    const OwnRights own;
    // O_EXCL makes a taken name fail with EEXIST, and a new random name is tried, up to 16 times.
    // Any other error ends the loop.
    for (int attempt = 0; attempt < 16 && !temporary.isOpen(); ++attempt) {
        temporaryName = besideName(place->name);
        temporary = Descriptor(::openat(place->folder.get(), temporaryName.constData(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                        place->existing ? 0600 : 0666));
        if (!temporary.isOpen() && errno != EEXIST)
            break;
    }
    if (!temporary.isOpen()) {
        // errno is saved before the calls below can change it. After 16 collisions it is EEXIST.
        const int failure = errno;
        temporaryName.clear();
        setErrorString(qt_error_string(failure));
        return false;
    }
    // Not bound by the umask: the replaced file's readers keep their access.
    if (place->existing && ::fchmod(temporary.get(), place->existing->st_mode & 0777) != 0) {
        const int failure = errno;
        removeTemporary();
        setErrorString(qt_error_string(failure));
        return false;
    }
    // The rename does the target's truncating or keeping, so these flags are dropped before
    // QIODevice records the mode.
    return QIODevice::open(mode & ~(Append | Truncate | ExistingOnly | NewOnly));
}

qint64 ChosenFile::readData(char*, qint64) {
    return -1;
}

qint64 ChosenFile::writeData(const char* data, qint64 size) {
    if (failed || !temporary.isOpen())
        return -1;
    // A write reports its full size even when the bytes are only buffered. A flush failure shows
    // on the write that triggers it, or at commit().
    pending.append(data, size);
    if (pending.size() >= kPendingBytes && !flushPending())
        return -1;
    return size;
}

bool ChosenFile::flushPending() {
    qsizetype written = 0;
    while (written < pending.size()) {
        const ssize_t n = ::write(temporary.get(), pending.constData() + written,
                                  size_t(pending.size() - written));
        // Interrupted writes are retried. Partial writes continue from where they stopped.
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write is taken as ENOSPC rather than looping for ever.
        if (n <= 0)
            return failWith(qt_error_string(n < 0 ? errno : ENOSPC));
        written += n;
    }
    pending.clear();
    return true;
}

bool ChosenFile::failWith(const QString& reason) {
    failed = true;
    setErrorString(reason);
    return false;
}

bool ChosenFile::commit() {
    if (!isOpen() || !temporary.isOpen()) {
        if (!failed)
            setErrorString(QStringLiteral("the file is not open"));
        return false;
    }
    // flushPending() sets failed itself, so fsync runs only after every pending byte is written.
    if (!failed && flushPending() && ::fsync(temporary.get()) != 0)
        failWith(qt_error_string(errno));
    // release() hands the descriptor to close(), so the Descriptor does not close it again.
    if (!failed && ::close(temporary.release()) != 0)
        failWith(qt_error_string(errno));
    if (failed) {
        // The reason is saved and set again, so it survives cancelWriting() and its close.
        const QString reason = errorString();
        cancelWriting();
        setErrorString(reason);
        return false;
    }
    const OwnRights own;
    const int folder = place->folder.get();
    // Keep must not overwrite a file that appeared after open(). Replace swaps the target in one
    // renameat.
    const int renamed =
        existing == Existing::Keep
            ? renameKeeping(folder, temporaryName, place->name)
            : ::renameat(folder, temporaryName.constData(), folder, place->name.constData());
    if (renamed != 0) {
        const int failure = errno;
        // keptAsItIs is set only when the target appeared meanwhile, so keptExisting() can tell
        // this apart from other failures.
        keptAsItIs = failure == EEXIST;
        cancelWriting();
        setErrorString(keptAsItIs ? QStringLiteral("a file of that name appeared while it was "
                                                   "written, and is left as it is")
                                  : qt_error_string(failure));
        return false;
    }
    // With the name gone, removeTemporary() later skips the unlink.
    temporaryName.clear();
    // The new name reaches the disk too (where the folder can be read to be synced).
    const Descriptor synced(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened or synced does not fail the commit; the rename has already
    // happened.
    if (synced.isOpen())
        ::fsync(synced.get());
    QIODevice::close();
    return true;
}

void ChosenFile::cancelWriting() {
    removeTemporary();
    if (isOpen())
        QIODevice::close();
}

void ChosenFile::close() {
    // After a commit this changes nothing, since the device is closed and no temporary name is
    // left.
    cancelWriting();
}

void ChosenFile::removeTemporary() {
    temporary.reset();
    pending.clear();
    // When resolving failed there is no place, and without a name nothing was created, so there is
    // nothing to unlink.
    if (temporaryName.isEmpty() || !place)
        return;
    const OwnRights own;
    ::unlinkat(place->folder.get(), temporaryName.constData(), 0);
    temporaryName.clear();
}

} // namespace platform
