#pragma once

#include "platform/GroupRights.h"

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace platform {

// The one door the group's rights open: the database file in the data folder that start-up
// chose, and the files the engine keeps beside it (its journal, its write-ahead log and the
// log's shared memory: the file's name followed by -journal, -wal or -shm). Nothing else the
// program opens, makes or removes is ever given them.

// Gives the door to folder (as the store names it: QFileInfo's absolute path) and the
// database's fileName. The folder is opened now, and known by its device and inode from then
// on: a path that names it later must still lead to this folder. A folder that cannot be
// opened is given nothing, and the start-up check then says what is wrong with its file. An
// empty folder takes the door away.
void grantDataFolder(const QString& folder, const QString& fileName);

enum class DataFile { None, Database, Journal, Log, SharedMemory };

// Which of those files path names, by its text alone: exactly the granted folder, a slash,
// and one of the names. Nothing is cleaned or resolved, so a path with "..", "//" or a link
// on its way names none of them.
DataFile dataFolderFile(QByteArrayView path);

// Whether path lies in the granted folder by its text (any name below it).
bool liesInDataFolder(QByteArrayView path);

// For its lifetime, the calling thread holds the group's rights if path names one of those
// files and the folder at the granted path is still the one opened; otherwise nothing changes.
class DataFileRights {
public:
    explicit DataFileRights(QByteArrayView path);
    // A path as the store names it; made absolute first.
    explicit DataFileRights(const QString& path);
    ~DataFileRights();
    DataFileRights(const DataFileRights&) = delete;
    DataFileRights& operator=(const DataFileRights&) = delete;

    bool raised() const { return group && group->raised(); }

private:
    std::optional<RaisedGroup> group;
};

// Whether a file is at path (a link leading to one), looked for as the program opens it: the
// data folder's own files with the group's rights. QFileInfo::exists asks the kernel with the
// caller's own ids whatever the thread's group, and finds nothing in a folder that only the
// group may enter.
bool isThere(const QString& path);

// Whether the calling thread is within a DataFileRights that raised the group.
bool inDataFileRights();

// Opens what path names in the folder opened when the door was given, never through a link:
// one of the files above (open's flags and mode, with O_NOFOLLOW), or the folder itself (to
// sync it). Checked on the descriptor: a regular file on the folder's device, or that folder.
// -1 with errno set for anything else, or when no door was given.
int openInDataFolder(const char* path, int flags, mode_t mode);

} // namespace platform
