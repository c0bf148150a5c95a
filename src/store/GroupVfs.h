#pragma once

#include "store/Outcome.h"

#include <QString>

namespace store {

// The engine's way to the files, for a program that holds a group's rights: a VFS over the
// engine's own ("unix"), made the default before any connection opens. It opens, creates,
// looks for and removes the database's own files in the data folder (platform/
// DataFolderRights.h) with the group's rights raised in the calling thread for that one step,
// and never through a link (each is opened in the folder opened at start-up, with O_NOFOLLOW,
// and checked on its descriptor). Every other file, the seat's outbox included, is the
// engine's business with the user's own rights; a path that only a link leads into the data
// folder is refused. Refused when the engine has no such VFS to build on.
Expected<void> useGroupVfs();

// The same over the VFS named below instead of the engine's own, for a test that watches what
// reaches it.
Expected<void> useGroupVfsOver(const char* below);

} // namespace store
