#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/stat.h>

namespace quiltest {

// What a file is: its bytes, owner and inode. A file replaced by a rename has another inode and
// may have another owner even with the same bytes.
struct FileState {
    QByteArray bytes;
    uid_t owner = 0;
    gid_t group = 0;
    ino_t inode = 0;

    bool operator==(const FileState&) const = default;
};

// Nothing read from anything but a regular file: a FIFO's reader would wait.
inline FileState fileState(const QString& path) {
    FileState state;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return state;
    state.owner = info.st_uid;
    state.group = info.st_gid;
    state.inode = info.st_ino;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        state.bytes = file.readAll();
    return state;
}

} // namespace quiltest
