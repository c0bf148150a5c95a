#pragma once

#include "platform/Descriptor.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>

namespace platform {

// Where a file that the user chose is written: its folder, open (every name made, renamed or
// removed there is taken relative to it), and the file's name in that folder. A path of
// symbolic links ends as the folder and name of the file they lead to.
struct ChosenPlace {
    Descriptor folder;
    QByteArray name;
    std::optional<struct stat> existing; // the regular file found there when it was judged
};

// Resolves path by opening it, with the user's own rights (OwnRights), and judges what was
// opened. Refused, with the reason in *error ("it is ..."): a chain of more links than the
// system follows, a link that leads to nothing, anything but a regular file, a folder that
// does not exist; the database file (databaseFile, found by device and inode, whatever links
// lead there), a name of its side files in its folder (-journal, -wal, -shm); and, when the
// program runs with raised ids, anything in the database's folder or the data folder.
// Nothing here ever waits: a FIFO is looked at, never opened for reading or writing.
std::optional<ChosenPlace> resolveChosen(const QString& path, const QString& databaseFile,
                                         QString* error);

} // namespace platform
