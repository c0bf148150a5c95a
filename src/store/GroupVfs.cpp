#include "store/GroupVfs.h"

#include "platform/DataFolderRights.h"

#include <cstring>
#include <sqlite3.h>

namespace store {
namespace {

using platform::DataFile;
using platform::DataFileRights;

constexpr const char* kVfsName = "quil-group";

sqlite3_vfs* below = nullptr;             // where every call goes on to
sqlite3_vfs door{};                       // this VFS
sqlite3_syscall_ptr engineOpen = nullptr; // the engine's own open()

using OpenCall = int (*)(const char*, int, int);

// The engine's open() for every file of every connection. While a thread holds the group for
// one of the database's own files, what it opens is opened in the data folder opened at
// start-up and checked on its descriptor; everything else as the engine would. (The engine
// opens /dev/null on its own should a file come out as descriptor 0, 1 or 2.)
int openFile(const char* path, int flags, int mode) {
    if (platform::inDataFileRights() && std::strcmp(path, "/dev/null") != 0)
        return platform::openInDataFolder(path, flags, mode_t(mode));
    return reinterpret_cast<OpenCall>(engineOpen)(path, flags, mode);
}

// One of the database's own files as the engine holds it: the engine's file, in the same
// allocation, and the name its steps raise the group for.
struct DoorFile {
    sqlite3_file base;
    const char* path; // the engine keeps the name unchanged until the file is closed
    sqlite3_file* engine;
};

DoorFile* doorOf(sqlite3_file* file) {
    return reinterpret_cast<DoorFile*>(file);
}

sqlite3_file* engineOf(sqlite3_file* file) {
    return doorOf(file)->engine;
}

const sqlite3_io_methods& methodsOf(sqlite3_file* file) {
    return *engineOf(file)->pMethods;
}

// A step that may look the file or its folder up by name (a sync also syncs the folder that
// holds a new journal, a lock and a close look whether the file was moved, the write-ahead log
// opens its shared memory beside the file) runs with the group's rights.
template <typename Step> int withTheGroup(sqlite3_file* file, Step step) {
    const DataFileRights rights{QByteArrayView(doorOf(file)->path)};
    return step(engineOf(file));
}

int doorClose(sqlite3_file* file) {
    return withTheGroup(file,
                        [](sqlite3_file* engine) { return engine->pMethods->xClose(engine); });
}

int doorRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    return methodsOf(file).xRead(engineOf(file), data, amount, offset);
}

int doorWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    return methodsOf(file).xWrite(engineOf(file), data, amount, offset);
}

int doorTruncate(sqlite3_file* file, sqlite3_int64 size) {
    return methodsOf(file).xTruncate(engineOf(file), size);
}

int doorSync(sqlite3_file* file, int flags) {
    return withTheGroup(
        file, [flags](sqlite3_file* engine) { return engine->pMethods->xSync(engine, flags); });
}

int doorFileSize(sqlite3_file* file, sqlite3_int64* size) {
    return methodsOf(file).xFileSize(engineOf(file), size);
}

int doorLock(sqlite3_file* file, int level) {
    return withTheGroup(
        file, [level](sqlite3_file* engine) { return engine->pMethods->xLock(engine, level); });
}

int doorUnlock(sqlite3_file* file, int level) {
    return withTheGroup(
        file, [level](sqlite3_file* engine) { return engine->pMethods->xUnlock(engine, level); });
}

int doorCheckReservedLock(sqlite3_file* file, int* reserved) {
    return methodsOf(file).xCheckReservedLock(engineOf(file), reserved);
}

int doorFileControl(sqlite3_file* file, int operation, void* argument) {
    return withTheGroup(file, [operation, argument](sqlite3_file* engine) {
        return engine->pMethods->xFileControl(engine, operation, argument);
    });
}

int doorSectorSize(sqlite3_file* file) {
    return methodsOf(file).xSectorSize(engineOf(file));
}

int doorDeviceCharacteristics(sqlite3_file* file) {
    return methodsOf(file).xDeviceCharacteristics(engineOf(file));
}

int doorShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    if (methodsOf(file).iVersion < 2)
        return SQLITE_IOERR_SHMMAP;
    return withTheGroup(file, [=](sqlite3_file* engine) {
        return engine->pMethods->xShmMap(engine, region, size, extend, memory);
    });
}

int doorShmLock(sqlite3_file* file, int offset, int count, int flags) {
    if (methodsOf(file).iVersion < 2)
        return SQLITE_IOERR_SHMLOCK;
    return methodsOf(file).xShmLock(engineOf(file), offset, count, flags);
}

void doorShmBarrier(sqlite3_file* file) {
    if (methodsOf(file).iVersion >= 2)
        methodsOf(file).xShmBarrier(engineOf(file));
}

int doorShmUnmap(sqlite3_file* file, int deleteFlag) {
    if (methodsOf(file).iVersion < 2)
        return SQLITE_OK;
    return withTheGroup(file, [deleteFlag](sqlite3_file* engine) {
        return engine->pMethods->xShmUnmap(engine, deleteFlag);
    });
}

int doorFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pages) {
    if (methodsOf(file).iVersion < 3) {
        *pages = nullptr;
        return SQLITE_OK;
    }
    return methodsOf(file).xFetch(engineOf(file), offset, amount, pages);
}

int doorUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pages) {
    if (methodsOf(file).iVersion < 3)
        return SQLITE_OK;
    return methodsOf(file).xUnfetch(engineOf(file), offset, pages);
}

const sqlite3_io_methods kDoorMethods = {
    3,
    doorClose,
    doorRead,
    doorWrite,
    doorTruncate,
    doorSync,
    doorFileSize,
    doorLock,
    doorUnlock,
    doorCheckReservedLock,
    doorFileControl,
    doorSectorSize,
    doorDeviceCharacteristics,
    doorShmMap,
    doorShmLock,
    doorShmBarrier,
    doorShmUnmap,
    doorFetch,
    doorUnfetch,
};

// The file is opened as what its name says it is: the database as the main database, its
// journal as its journal, its log as its log. (The shared memory is opened by the log's file.)
bool opensAs(const char* name, int flags) {
    switch (platform::dataFolderFile(name)) {
    case DataFile::Database:
        return flags & SQLITE_OPEN_MAIN_DB;
    case DataFile::Journal:
        return flags & SQLITE_OPEN_MAIN_JOURNAL;
    case DataFile::Log:
        return flags & SQLITE_OPEN_WAL;
    case DataFile::SharedMemory:
    case DataFile::None:
        return false;
    }
    return false;
}

int doorOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if (!name || !opensAs(name, flags))
        return below->xOpen(below, name, file, flags, outFlags);
    DoorFile* opened = doorOf(file);
    opened->base.pMethods = nullptr;
    opened->path = name;
    opened->engine = reinterpret_cast<sqlite3_file*>(opened + 1);
    opened->engine->pMethods = nullptr;
    const DataFileRights rights{QByteArrayView(name)};
    const int result = below->xOpen(below, name, opened->engine, flags, outFlags);
    if (result == SQLITE_OK)
        opened->base.pMethods = &kDoorMethods;
    else if (opened->engine->pMethods)
        opened->engine->pMethods->xClose(opened->engine);
    return result;
}

int doorDelete(sqlite3_vfs*, const char* name, int syncFolder) {
    const DataFileRights rights{QByteArrayView(name)};
    return below->xDelete(below, name, syncFolder);
}

int doorAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    const DataFileRights rights{QByteArrayView(name)};
    return below->xAccess(below, name, flags, result);
}

// The database's own files are named as they are: nothing on their way is resolved, with the
// group's rights or without. Any other name is resolved as the engine does, with the user's
// rights, and refused when that leads into the data folder: only a link can, and the door
// opens for the folder's own names alone.
int doorFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    if (platform::dataFolderFile(name) != DataFile::None) {
        const size_t length = std::strlen(name);
        if (length + 1 > size_t(size))
            return SQLITE_CANTOPEN;
        std::memcpy(out, name, length + 1);
        return SQLITE_OK;
    }
    const int result = below->xFullPathname(below, name, size, out);
    if ((result == SQLITE_OK || result == SQLITE_OK_SYMLINK) && platform::liesInDataFolder(out))
        return SQLITE_CANTOPEN;
    return result;
}

// No extension is ever loaded into a program that holds a group's rights.
void* doorDlOpen(sqlite3_vfs*, const char*) {
    return nullptr;
}

void doorDlError(sqlite3_vfs*, int size, char* out) {
    sqlite3_snprintf(size, out, "extensions are not loaded");
}

void (*doorDlSym(sqlite3_vfs*, void*, const char*))(void) {
    return nullptr;
}

void doorDlClose(sqlite3_vfs*, void*) {}

int doorRandomness(sqlite3_vfs*, int size, char* out) {
    return below->xRandomness(below, size, out);
}

int doorSleep(sqlite3_vfs*, int microseconds) {
    return below->xSleep(below, microseconds);
}

int doorCurrentTime(sqlite3_vfs*, double* now) {
    return below->xCurrentTime(below, now);
}

int doorGetLastError(sqlite3_vfs*, int size, char* out) {
    return below->xGetLastError ? below->xGetLastError(below, size, out) : 0;
}

int doorCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    if (below->iVersion >= 2 && below->xCurrentTimeInt64)
        return below->xCurrentTimeInt64(below, now);
    double days = 0;
    const int result = below->xCurrentTime(below, &days);
    *now = sqlite3_int64(days * 86400000.0);
    return result;
}

int doorSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    if (below->iVersion < 3 || !below->xSetSystemCall)
        return SQLITE_NOTFOUND;
    return below->xSetSystemCall(below, name, call);
}

sqlite3_syscall_ptr doorGetSystemCall(sqlite3_vfs*, const char* name) {
    if (below->iVersion < 3 || !below->xGetSystemCall)
        return nullptr;
    return below->xGetSystemCall(below, name);
}

const char* doorNextSystemCall(sqlite3_vfs*, const char* name) {
    if (below->iVersion < 3 || !below->xNextSystemCall)
        return nullptr;
    return below->xNextSystemCall(below, name);
}

// Every file the engine opens passes through openFile; false when the engine cannot say so.
Expected<void> takeEngineOpen() {
    sqlite3_vfs* engine = sqlite3_vfs_find("unix");
    if (!engine || engine->iVersion < 3 || !engine->xGetSystemCall || !engine->xSetSystemCall)
        return refused(
            QStringLiteral("the engine's \"unix\" VFS cannot be told how to open files"));
    const auto ours = reinterpret_cast<sqlite3_syscall_ptr>(&openFile);
    if (engine->xGetSystemCall(engine, "open") == ours)
        return {};
    engineOpen = engine->xGetSystemCall(engine, "open");
    if (!engineOpen || engine->xSetSystemCall(engine, "open", ours) != SQLITE_OK) {
        engineOpen = nullptr;
        return refused(
            QStringLiteral("the engine's \"unix\" VFS does not let its open() be replaced"));
    }
    return {};
}

void describeDoor(sqlite3_vfs* over) {
    door = sqlite3_vfs{};
    door.iVersion = 3;
    door.szOsFile = int(sizeof(DoorFile)) + over->szOsFile;
    door.mxPathname = over->mxPathname;
    door.zName = kVfsName;
    door.xOpen = doorOpen;
    door.xDelete = doorDelete;
    door.xAccess = doorAccess;
    door.xFullPathname = doorFullPathname;
    door.xDlOpen = doorDlOpen;
    door.xDlError = doorDlError;
    door.xDlSym = doorDlSym;
    door.xDlClose = doorDlClose;
    door.xRandomness = doorRandomness;
    door.xSleep = doorSleep;
    door.xCurrentTime = doorCurrentTime;
    door.xGetLastError = doorGetLastError;
    door.xCurrentTimeInt64 = doorCurrentTimeInt64;
    door.xSetSystemCall = doorSetSystemCall;
    door.xGetSystemCall = doorGetSystemCall;
    door.xNextSystemCall = doorNextSystemCall;
}

} // namespace

Expected<void> useGroupVfsOver(const char* belowName) {
    sqlite3_vfs* over = sqlite3_vfs_find(belowName);
    if (!over || over == &door)
        return refused(
            QStringLiteral("the engine has no VFS \"%1\"").arg(QLatin1String(belowName)));
    if (const Expected<void> taken = takeEngineOpen(); !taken)
        return taken;
    if (below)
        sqlite3_vfs_unregister(&door);
    below = over;
    describeDoor(over);
    const int result = sqlite3_vfs_register(&door, 1);
    if (result != SQLITE_OK) {
        below = nullptr;
        return refused(QString::fromUtf8(sqlite3_errstr(result)));
    }
    return {};
}

Expected<void> useGroupVfs() {
    return useGroupVfsOver("unix");
}

} // namespace store
