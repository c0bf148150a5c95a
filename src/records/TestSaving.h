#pragma once

#include "core/Expected.h"
#include "core/TestDefinition.h"
#include "records/TestShelf.h"

#include <QString>
#include <functional>
#include <optional>

namespace records {

// How a step that may finish later tells its outcome.
using Told = std::function<void(const core::Expected<void>&)>;

// A test to store, as the Tests window hands it over.
struct Saving {
    core::TestDefinition was;    // as it stood before the editor changed it
    core::TestDefinition edited; // as it is to be stored
    QString replacing;           // the name it is stored in place of (empty: its own)
    std::optional<PoolRecords> pool;
    bool judged = false; // the records were judged by this very form already (a preview)
};

// Above this many records a save runs off the event thread, with a busy box; below it the
// window waits for it, as it always did, and a box would only flicker.
constexpr int kQuickRecords = 2000;

// The steps of a save, each on the shelf's functions alone, so that they may run on any thread:
// the records judged by the form when they must be, then stored. begin, when given, is asked
// just before the store's transaction (records::StartGate).
core::Expected<void> saveSteps(const TestShelf& shelf, const Saving& saving,
                               const std::function<bool()>& begin);

// A number of records as the windows tell it: "1 record", "100,000 records".
QString recordCount(qsizetype records);

} // namespace records
