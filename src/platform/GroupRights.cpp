#include "platform/GroupRights.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

// The 32-bit group ids' call where the kernel has both (32-bit x86 and ARM).
#ifdef SYS_setresgid32
constexpr long kSetresgid = SYS_setresgid32;
#else
constexpr long kSetresgid = SYS_setresgid;
#endif

// The system call itself changes the calling thread's credentials only. The C library's
// setresgid would hand the change to every thread of the process: the toolkit's, the outbox's
// sender, the server's reader, each in the middle of its own work.
bool setThreadGroup(gid_t group) {
    const long unchanged = long(gid_t(-1));
    return ::syscall(kSetresgid, unchanged, long(group), unchanged) == 0;
}

class KernelGroupRights final : public GroupRights {
public:
    bool held() const override {
        gid_t real = 0, effective = 0, saved = 0;
        return ::getresgid(&real, &effective, &saved) == 0 && saved != real;
    }
    bool raise() override {
        gid_t real = 0, effective = 0, saved = 0;
        return ::getresgid(&real, &effective, &saved) == 0 && setThreadGroup(saved);
    }
    bool lower() override {
        gid_t real = 0, effective = 0, saved = 0;
        return ::getresgid(&real, &effective, &saved) == 0 && setThreadGroup(real);
    }
};

thread_local int raisesInEffect = 0;

} // namespace

bool lowerGroupRights(QString* error) {
    gid_t real = 0, effective = 0, saved = 0;
    if (::getresgid(&real, &effective, &saved) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (effective == real)
        return true;
    // The C library's call, on purpose: it reaches every thread, should a library have made one.
    if (::setresgid(real, real, effective) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    gid_t nowReal = 0, nowEffective = 0, nowSaved = 0;
    if (::getresgid(&nowReal, &nowEffective, &nowSaved) != 0 || nowEffective != real ||
        nowSaved != effective) {
        *error = QStringLiteral("the group ids did not change as asked");
        return false;
    }
    return true;
}

GroupRights& GroupRights::real() {
    static KernelGroupRights rights;
    return rights;
}

RaisedGroup::RaisedGroup() {
    if (raisesInEffect > 0) {
        ++raisesInEffect;
        isRaised = true;
        return;
    }
    GroupRights& rights = GroupRights::instance();
    if (!rights.held() || !rights.raise())
        return;
    raisesInEffect = 1;
    isRaised = true;
}

RaisedGroup::~RaisedGroup() {
    if (!isRaised || --raisesInEffect > 0)
        return;
    if (!GroupRights::instance().lower()) {
        std::fputs("quil-data-entry: the group's rights could not be set aside again; the "
                   "program ends now\n",
                   stderr);
        std::abort();
    }
}

} // namespace platform
