#include "platform/OneCopy.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace platform {
namespace {

const char* const kLock = "running";
const char* const kPipe = "forward";

bool isKind(int fd, mode_t kind) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

} // namespace

OneCopy::OneCopy() = default;
OneCopy::~OneCopy() = default;

OneCopy::Claim OneCopy::claim(int folder, std::function<void()> asked, QString* error) {
    if (lock.isOpen())
        return Claim::Held;
    Descriptor fd(::openat(folder, kLock, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.isOpen() || !isKind(fd.get(), S_IFREG)) {
        *error = QStringLiteral("the lock file \"%1\" cannot be opened: %2")
                     .arg(QLatin1String(kLock), QString::fromLocal8Bit(std::strerror(errno)));
        return Claim::Failed;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return Claim::HeldElsewhere;
        *error = QStringLiteral("the lock file \"%1\" cannot be locked: %2")
                     .arg(QLatin1String(kLock), QString::fromLocal8Bit(std::strerror(errno)));
        return Claim::Failed;
    }
    lock = std::move(fd);
    listen(folder, std::move(asked));
    return Claim::Held;
}

// The pipe is a courtesy: without it the lock still keeps a second copy out.
void OneCopy::listen(int folder, std::function<void()> asked) {
    // Only the lock's holder makes the pipe, so one left by a copy that ended is its own.
    ::unlinkat(folder, kPipe, 0);
    if (::mkfifoat(folder, kPipe, 0600) != 0)
        return;
    // Read and write: the pipe never reads as closed while no other copy writes to it.
    pipe = Descriptor(::openat(folder, kPipe, O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!pipe.isOpen() || !isKind(pipe.get(), S_IFIFO)) {
        pipe.reset();
        return;
    }
    notifier = std::make_unique<QSocketNotifier>(pipe.get(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                     [fd = pipe.get(), asked = std::move(asked)] {
                         char drained[64];
                         while (::read(fd, drained, sizeof drained) > 0) {
                         }
                         asked();
                     });
}

bool OneCopy::askForward(int folder) {
    // Non-blocking: with nobody reading, the open fails instead of waiting.
    const Descriptor fd(::openat(folder, kPipe, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    return fd.isOpen() && isKind(fd.get(), S_IFIFO) && ::write(fd.get(), "\n", 1) == 1;
}

} // namespace platform
