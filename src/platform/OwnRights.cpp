#include "platform/OwnRights.h"

#include "platform/RaisedIds.h"

#include <sys/fsuid.h>
#include <unistd.h>

namespace platform {

OwnRights::OwnRights() : lowered(runsWithRaisedIds()) {
    if (!lowered)
        return;
    // Always allowed: the real ids are the caller's own.
    ::setfsgid(::getgid());
    ::setfsuid(::getuid());
}

OwnRights::~OwnRights() {
    if (!lowered)
        return;
    // Back to what the effective ids give, as every other thread has.
    ::setfsuid(::geteuid());
    ::setfsgid(::getegid());
}

} // namespace platform
