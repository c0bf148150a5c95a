#pragma once

#include "platform/Seam.h"

#include <QString>

namespace platform {

// Installed setgid, the program starts with its group's rights in its effective group, which
// every file it opens or makes would then be opened with. At the very start of main, while no
// other thread exists, the effective group becomes the caller's own again and the group stays
// in the saved set-group-id alone, from where one thread at a time raises it for the span of
// one operation on the database's own files (DataFolderRights.h).
//
// True when the process held no group to set aside, or has set it aside; false with *error.
bool lowerGroupRights(QString* error);

// The kernel's side of raising the group, apart so that a test can see when it happens.
class GroupRights : public Seam<GroupRights> {
public:
    virtual ~GroupRights() = default;
    // Whether the process keeps a group its caller lacks in its saved set-group-id.
    virtual bool held() const = 0;
    // The calling thread's effective group becomes the saved one (raise), or the caller's own
    // again (lower); false when the kernel refused.
    virtual bool raise() = 0;
    virtual bool lower() = 0;

    static GroupRights& real();
};

// For its lifetime, the calling thread alone runs with the group's rights, when the process
// holds them; every other thread keeps the caller's own group meanwhile. Nested in the same
// thread, only the outermost one lowers again. Lowering cannot fail while the group is kept
// in the saved id; if the kernel refused it anyway, the program ends at once rather than go on
// with the group's rights in a thread that believes itself without them.
class RaisedGroup {
public:
    RaisedGroup();
    ~RaisedGroup();
    RaisedGroup(const RaisedGroup&) = delete;
    RaisedGroup& operator=(const RaisedGroup&) = delete;

    bool raised() const { return isRaised; }

private:
    bool isRaised = false;
};

} // namespace platform
