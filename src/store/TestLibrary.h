#pragma once

#include "core/TestDefinition.h"
#include "store/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace store {

class Access;

// A pool's records in their order: each as many values as its test's form has fields.
using PoolRows = QList<QStringList>;

// A save that may take long (a pool of many records), made on a thread other than the event
// thread.
struct LongSave {
    // How long it may wait for a server: far above what the most records take on a training
    // room's server, and still an end when the network holds the answer.
    std::chrono::milliseconds wait{120'000};
    // Asked on the store's thread just before the transaction begins: false stops the save
    // there, with nothing stored. Once it has said true the transaction lands whole or is
    // rolled back whole: it is never stopped halfway.
    std::function<bool()> begin;
};

// The examiner's own tests as the store keeps them: their definitions, the pools of those whose
// records were imported, and each agent's draws from a pool. They stand beside the system's four
// tables (TestTables.h); a store made before them has no examiner's test, and is used as it is.
//
// On the file every step runs on a connection of its own, opened for the step. On a training
// room's server it runs through the seat's access, where no call waits longer than the windows
// do; the seat's role only reads the definitions and pools and adds draws, so changes go through
// the examiner's own access (useServerAccess), which a tool may give a longer wait for a large
// pool.
class TestLibrary {
public:
    // The store chosen at start-up: the training room's server (chosenServer()) through the
    // seat's access, else the database file at filePath.
    explicit TestLibrary(const QString& filePath);
    // Every step through access (a server's, or a file's a tool opened).
    explicit TestLibrary(std::shared_ptr<Access> access);
    ~TestLibrary();
    TestLibrary(const TestLibrary&) = delete;
    TestLibrary& operator=(const TestLibrary&) = delete;

    // On a server, every step goes through access from now on (the admin window's connection as
    // the examiner, ExaminerSignIn::access); nullptr goes back to the seat's.
    void useServerAccess(std::shared_ptr<Access> access);

    // Every test, by name in any case. Empty for a store made before the examiner's tests. A
    // stored definition that does not read back (written by a later version, or changed by
    // hand) is left out, so that the others can still be taken.
    Expected<QList<core::TestDefinition>> list();
    // The test of that name (in any case); refused when there is none or it does not read back.
    Expected<core::TestDefinition> definition(const QString& name);

    // Stores the test in one transaction, after core::validate. replacing empty: under its own
    // name, a new test or in place of the test of that name (in any case); replacing given: in
    // place of the test of that name, renamed when the definition's name differs, refused when
    // the new name is another test's. A pool given replaces the test's records and gets a new
    // pool id, so that every agent's next draw starts a new cycle; none keeps the records the
    // test had. A test whose content is imported needs records (1 to core::kMaxPoolRecords,
    // each as many values as the form has fields); one whose numbers are generated keeps none.
    // On a server only the examiner's role may: the seat's is refused.
    // With a LongSave, the step runs on the calling thread whichever it is (on the file through
    // a connection of its own) and waits for a server as long as it says.
    Expected<void> save(const core::TestDefinition& definition, const std::optional<PoolRows>& pool,
                        const QString& replacing = QString(),
                        const std::optional<LongSave>& atLength = std::nullopt);
    // Removes the test, its records and every draw from them; refused when there is none.
    Expected<void> remove(const QString& name);

    // The records the test holds (0 for generated numbers).
    Expected<int> poolSize(const QString& name);
    // Up to count of its records from the 0-based ordinal from on, in their order (for the
    // export and the preview).
    Expected<PoolRows> poolRecords(const QString& name, int from, int count);

    // The agent's next record of the test: each agent goes through the pool in a shuffled order
    // of its own (core::shuffledOrdinal) and meets no record twice until the pool is spent; a
    // spent pool, or one imported anew, starts a new order with a new random seed. Costs the
    // same for 100,000 records as for 10: the agent's last draw and the one record are read by
    // their indexes, and a draw is added (draws are only added, never changed). Refused for a
    // test that makes its numbers at each draw (core::Content::Generated).
    Expected<QStringList> drawRecord(const QString& test, const QString& agent);

    // The results stored for that agent and test with that Date text, abandoned ones included:
    // the attempts made that day.
    Expected<int> attemptsOn(const QString& test, const QString& agent, const QString& date);

private:
    struct Place;
    std::unique_ptr<Place> place;
};

} // namespace store
