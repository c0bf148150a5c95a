#pragma once

#include "platform/GroupRights.h"

#include <atomic>

namespace quiltest {

// The group's rights as a test sees them: always held, raised and lowered per thread without
// touching the process's ids, so that a test running as root can tell which steps were taken
// with them. In place while the object lives.
class FakeGroupRights final : public platform::GroupRights {
public:
    FakeGroupRights() { platform::GroupRights::replaceWith(this); }
    ~FakeGroupRights() override { platform::GroupRights::replaceWith(nullptr); }
    FakeGroupRights(const FakeGroupRights&) = delete;
    FakeGroupRights& operator=(const FakeGroupRights&) = delete;

    bool held() const override { return true; }
    bool raise() override {
        raisedHere() = true;
        ++raises;
        return true;
    }
    bool lower() override {
        raisedHere() = false;
        return true;
    }

    // Whether the calling thread holds the group now.
    static bool& raisedHere() {
        thread_local bool raised = false;
        return raised;
    }

    std::atomic<int> raises{0};
};

} // namespace quiltest
