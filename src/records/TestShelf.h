#pragma once

#include "core/Expected.h"
#include "core/TestDefinition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace store {
class TestLibrary;
}

namespace records {

// A pool's records in their order, each as many values as its test's form has fields.
using PoolRecords = QList<QStringList>;

// What the Tests window needs of the store that keeps the examiner's tests, each step its own
// function, so that the window never learns which store it has: the admin window gives it one
// over the store it works on. A step that fails gives why, in the program's words.
struct TestShelf {
    // Every test, by name.
    std::function<core::Expected<QList<core::TestDefinition>>()> list;
    // Stores a definition: under its own name when replacing is empty (a new test, or the test
    // of that name), else in place of the test named replacing, renamed. A pool given replaces
    // the test's records; none keeps those it had.
    std::function<core::Expected<void>(const core::TestDefinition&,
                                       const std::optional<PoolRecords>& pool,
                                       const QString& replacing)>
        save;
    // The same save when it may take long (a large pool), made on a thread other than the
    // event thread: begin, asked just before the store's transaction, may stop it there
    // (false); once begun it lands whole or not at all. Empty: save is used.
    std::function<core::Expected<void>(
        const core::TestDefinition&, const std::optional<PoolRecords>& pool,
        const QString& replacing, const std::function<bool()>& begin)>
        saveAtLength;
    // The test and its records; the results stored of it stay.
    std::function<core::Expected<void>(const QString& name)> remove;
    // How many records the test holds (0 for generated numbers).
    std::function<core::Expected<int>(const QString& name)> poolSize;
    // Up to count of its records from the 0-based ordinal from on, in their order.
    std::function<core::Expected<PoolRecords>(const QString& name, int from, int count)>
        poolRecords;
};

// The shelf over the store's library of tests; it keeps the library while a step needs it.
TestShelf libraryShelf(std::shared_ptr<store::TestLibrary> library);

} // namespace records
