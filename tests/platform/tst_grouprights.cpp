// The group's rights as the kernel keeps them: set aside for every thread at start-up, kept in
// the saved id, raised for the calling thread alone and lowered again. Changing ids needs root;
// the test gives its own process the ids a setgid program starts with, and its own back after.
#include "platform/GroupRights.h"
#include "platform/RaisedIds.h"

#include <QTest>
#include <future>
#include <grp.h>
#include <thread>
#include <unistd.h>

namespace {

// A group id no group of this machine has.
gid_t unusedGroupId() {
    for (gid_t id = 47000; id < 60000; ++id) {
        if (!::getgrgid(id))
            return id;
    }
    return gid_t(-1);
}

struct GroupIds {
    gid_t real = 0, effective = 0, saved = 0;
    bool operator==(const GroupIds&) const = default;
};

// The calling thread's own: each thread has its credentials.
GroupIds groupIds() {
    GroupIds ids;
    ::getresgid(&ids.real, &ids.effective, &ids.saved);
    return ids;
}

} // namespace

class GroupRightsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void setsTheGroupAsideForEveryThreadAndKeepsItSaved();
    void raisesTheCallingThreadAlone();
    void withoutAGroupKeptNothingIsRaised();

private:
    gid_t group = gid_t(-1);
};

void GroupRightsTest::init() {
    if (::geteuid() != 0)
        QSKIP("changing a process's group ids needs root");
    group = unusedGroupId();
    QVERIFY(group != gid_t(-1));
}

void GroupRightsTest::cleanup() {
    if (::geteuid() == 0)
        QCOMPARE(::setresgid(0, 0, 0), 0);
}

// A setgid program starts with the group effective and saved; afterwards a thread that was
// already running has the caller's group too, and the group waits in the saved id.
void GroupRightsTest::setsTheGroupAsideForEveryThreadAndKeepsItSaved() {
    QCOMPARE(::setresgid(0, group, group), 0);
    std::promise<void> lowered;
    std::promise<GroupIds> seen;
    std::thread other([&] {
        lowered.get_future().wait();
        seen.set_value(groupIds());
    });
    QString error;
    const bool ok = platform::lowerGroupRights(&error);
    lowered.set_value();
    const GroupIds inOther = seen.get_future().get();
    other.join();
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(groupIds(), (GroupIds{0, 0, group}));
    QCOMPARE(inOther, (GroupIds{0, 0, group}));
    QVERIFY(platform::runsWithRaisedIds());
    QVERIFY(platform::GroupRights::real().held());
}

void GroupRightsTest::raisesTheCallingThreadAlone() {
    QCOMPARE(::setresgid(0, 0, group), 0);
    std::promise<void> raised;
    std::promise<void> looked;
    std::promise<gid_t> seen;
    std::thread other([&] {
        raised.get_future().wait();
        seen.set_value(::getegid());
        looked.get_future().wait();
    });
    gid_t inOther = 0;
    gid_t nestedHere = 0;
    gid_t outerHere = 0;
    {
        const platform::RaisedGroup outer;
        {
            const platform::RaisedGroup nested;
            nestedHere = ::getegid();
        }
        // The nested one ended: the outer one still holds the group.
        outerHere = ::getegid();
        raised.set_value();
        inOther = seen.get_future().get();
    }
    looked.set_value();
    other.join();
    QCOMPARE(nestedHere, group);
    QCOMPARE(outerHere, group);
    QCOMPARE(inOther, gid_t(0));
    QCOMPARE(groupIds(), (GroupIds{0, 0, group}));
}

void GroupRightsTest::withoutAGroupKeptNothingIsRaised() {
    const platform::RaisedGroup group;
    QVERIFY(!group.raised());
    QCOMPARE(groupIds(), (GroupIds{0, 0, 0}));
    QVERIFY(!platform::runsWithRaisedIds());
}

QTEST_GUILESS_MAIN(GroupRightsTest)
#include "tst_grouprights.moc"
