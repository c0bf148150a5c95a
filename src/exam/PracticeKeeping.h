#pragma once

#include "exam/ResultRecord.h"

#include <QString>
#include <functional>

class QWidget;

namespace store {
class DataControl;
struct PracticeRow;
} // namespace store

namespace exam {

// The row a practice drill's result keeps (tblPractice): the result's texts as its row in the
// results table would hold them, without the test.
store::PracticeRow practiceRow(const Result& result);

// Shows the summary box of the drill just scored, as a test's, then keeps it as practice in the
// store chosen at start-up (store/Practice.h), never among the results. A store that keeps no
// practice yet only shows it, and says so once: while *told is false, then sets it. A failure to
// store is met as a result's is (ui::storeFinishedRow, through the results view, which is
// refreshed afterwards). False when the window must stop.
bool summariseAndKeepPractice(QWidget* window, const QString& firstLine, Result result,
                              const std::function<QString()>& timeOfStoring,
                              store::DataControl& view, bool* told);

} // namespace exam
