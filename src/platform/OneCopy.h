#pragma once

#include "platform/Descriptor.h"

#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

// One copy of the program at a time in a folder of the user's own: the copy that holds the
// folder's lock runs, and another one learns that it is held. The other may ask the holder to
// come forward, through a pipe beside the lock. Both are opened in the folder's descriptor,
// never through a link. The lock goes with the process that holds it, however it ends, so no
// copy that ended ever keeps another from starting.
class OneCopy {
public:
    enum class Claim { Held, HeldElsewhere, Failed };

    OneCopy();
    ~OneCopy();
    OneCopy(const OneCopy&) = delete;
    OneCopy& operator=(const OneCopy&) = delete;

    // Takes the lock in folder (a descriptor, needed only for the call) for as long as this
    // object lives; asked is called on the event thread whenever another copy asks this one to
    // come forward (held already: Held at once). Failed with *error when the lock cannot be had
    // for another reason.
    Claim claim(int folder, std::function<void()> asked, QString* error);

    // Asks the copy that holds the lock in folder to come forward; false when none listens.
    static bool askForward(int folder);

private:
    void listen(int folder, std::function<void()> asked);

    Descriptor lock;
    Descriptor pipe;
    std::unique_ptr<QSocketNotifier> notifier;
};

} // namespace platform
