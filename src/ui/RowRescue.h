#pragma once

#include "store/Outcome.h"

#include <QString>
#include <chrono>
#include <functional>

namespace store {
class DataControl;
}

namespace ui {

// A row that a window stores at the end of a step and that exists nowhere else: a test's
// result, the usage of a session.
struct FinishedRow {
    QString name;     // how the boxes call it: "result"
    QString fileStem; // the start of the suggested file name: "unsaved-result"
    QString fields;   // every field, one "Name: value" line each, as the report shows them
};

// How the first attempt starts: a control refreshed before (and kept so) stores at once; one
// set up just now is refreshed first (DataControl::refreshForAdding).
enum class FirstAttempt { Store, RefreshThenStore };

// Stores the row through store() and never loses it. While storing fails, the user may try
// again, as often as they like; once they give up, they may save the row to a file of their
// choice; then the failure is reported as not caught (the program ends). A stored row is told
// as the policy says (ErrorPolicy, treated as Rescue): a row kept on the seat is sent, and one
// the server has not taken within the windows' wait is told once ("kept on this seat"). Then
// the control is refreshed for the next row, a failure of which is not caught (the row is
// stored: it is not reported as lost). True when the window goes on.
bool storeFinishedRow(store::DataControl& control, const FinishedRow& row, FirstAttempt first,
                      const std::function<store::Written()>& store);

// The same for the last row of a run, as the program ends: a row kept on the seat is given up
// to bound to reach the server, and is otherwise sent at the next start; nothing is told of it.
// True when the program may end as it was asked to.
bool storeLastRow(store::DataControl& control, const FinishedRow& row, FirstAttempt first,
                  const std::function<store::Written()>& store, std::chrono::milliseconds bound);

} // namespace ui
