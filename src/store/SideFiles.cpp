#include "store/SideFiles.h"

#include "platform/DataFolderRights.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace store {
namespace {

const QByteArray kJournalMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
constexpr int kJournalHeaderFields = 28;

enum class Journal { Harmless, Belongs, Foreign };

quint32 be32(const QByteArray& bytes, int at) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
}

// Finds the journal's copy of page 1 among the records of its first segment.
std::optional<QByteArray> journalPageOne(QFile& journal, const QByteArray& fields) {
    quint32 records = be32(fields, 8);
    const quint32 sector = be32(fields, 20);
    const quint32 pageSize = be32(fields, 24);
    if (sector < 32 || sector > 65536 || pageSize < 512 || pageSize > 65536)
        return std::nullopt;
    const qint64 recordBytes = 4 + qint64(pageSize) + 4;
    if (records == 0xffffffffu)
        records = quint32((journal.size() - sector) / recordBytes);
    for (quint32 i = 0; i < records; ++i) {
        if (!journal.seek(qint64(sector) + qint64(i) * recordBytes))
            break;
        const QByteArray record = journal.read(4 + 100);
        if (record.size() < 4 + 100)
            break;
        if (be32(record, 0) == 1)
            return record.mid(4);
    }
    return std::nullopt;
}

// The journal itself, never a file a link there leads to; without blocking, so that a FIFO
// put there after the look is refused too. Installed setgid, through the data folder's door.
int openJournal(const QString& path) {
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = platform::inDataFileRights()
                       ? platform::openInDataFolder(name.constData(), flags, 0)
                       : ::open(name.constData(), flags | O_NOFOLLOW);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What is at path, the file itself, looked at with the group's rights in the data folder
// (QFileInfo would ask whether it exists with the caller's own ids); nothing when nothing is.
std::optional<mode_t> kindAt(const QString& path) {
    const platform::DataFileRights rights(path);
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_mode;
}

Journal judgeJournal(const QString& path, const FileHeader& file) {
    const platform::DataFileRights rights(path);
    const std::optional<mode_t> kind = kindAt(path);
    if (!kind)
        return Journal::Harmless;
    // Neither a link nor a FIFO is ever opened: a FIFO would block the open.
    if (!S_ISREG(*kind))
        return Journal::Foreign;
    QFile journal;
    const int fd = openJournal(path);
    if (fd < 0 || !journal.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                                QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return kindAt(path) ? Journal::Foreign : Journal::Harmless;
    }
    const QByteArray fields = journal.read(kJournalHeaderFields);
    // The engine passes over a journal that is empty or starts with a zero byte (its own, until
    // the journal is synced). Any other it takes for an unfinished write, and would play back
    // (a header without records still sets the file's length) or refuse to read the file
    // without: it must be the file's own.
    if (fields.isEmpty() || fields.at(0) == '\0')
        return Journal::Harmless;
    if (fields.size() < kJournalHeaderFields || !fields.startsWith(kJournalMagic) ||
        be32(fields, 8) == 0)
        return Journal::Foreign;
    const std::optional<QByteArray> page = journalPageOne(journal, fields);
    FileHeader before;
    if (!page || !parseFileHeader(*page, &before) || !before.sameFileAs(file))
        return Journal::Foreign;
    const bool sameState = file.changeCounter == before.changeCounter ||
                           file.changeCounter == before.changeCounter + 1;
    return sameState ? Journal::Belongs : Journal::Foreign;
}

} // namespace

bool ownJournalBeside(const QString& path, const FileHeader& header) {
    return judgeJournal(path + QStringLiteral("-journal"), header) == Journal::Belongs;
}

QStringList sideFileFaults(const QString& path, const FileHeader& header,
                           const std::function<bool()>& writerActive) {
    QStringList faults;
    const QString log = path + QStringLiteral("-wal");
    if (kindAt(log))
        faults << QStringLiteral("%1 lies beside the file: a write-ahead log that the engine would "
                                 "apply to it, and nothing shows that it belongs to this file. "
                                 "Move it out of the folder (keep it: it may hold rows of the "
                                 "file it came with).")
                      .arg(QFileInfo(log).absoluteFilePath());
    const QString journal = path + QStringLiteral("-journal");
    // Judged twice around the look at the writers' lock: a write that began in between
    // leaves a journal that only looks foreign.
    const auto foreign = [&] { return judgeJournal(journal, header) == Journal::Foreign; };
    if (!writerActive() && foreign() && !writerActive() && foreign())
        faults << QStringLiteral("%1 lies beside the file but is not the journal of its own "
                                 "unfinished write (it is another file's, or an earlier "
                                 "state's of this one, or no journal at all), and the engine "
                                 "would roll it back into the file. Move it out of the folder.")
                      .arg(QFileInfo(journal).absoluteFilePath());
    return faults;
}

} // namespace store
