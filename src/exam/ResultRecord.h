#pragma once

#include "core/HiringScore.h"
#include "core/KeyRecord.h"
#include "core/Scoring.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace store {
class DataControl;
}

namespace exam {

// What an examiner's test adds to its result: the figures hiring judges by, the marks it was
// judged against then (so that the verdict stands when the marks change later), and how it
// ended.
struct HiringFigures {
    core::HiringScore score = {};
    core::PassMarks marks = {};
    core::Verdict verdict = core::Verdict::Unjudged;
    bool abandoned = false;       // ended by Reset, stored with the time used
    std::optional<int> focusLost; // times the program lost the focus; counted in an exam only
};

// One scored test as its round made it: the numbers are the scoring's, and become text only
// where the summary box shows them or the results table stores them.
struct Result {
    QString date = {}; // the date captured when the main window loaded
    QString agent = {};
    QString test = {};
    QString time = {}; // the clock's caption when the row is stored: set after the summary box
    core::Score score = {};
    qint64 milliseconds = 0;                  // the time the agent used
    int rightCharacters = 0;                  // the characters of the fields typed right
    std::optional<HiringFigures> hiring = {}; // an examiner's test only
    std::optional<core::KeyRecord> keys = {}; // every key event of the test, when recorded
};

// A column of the results table and the text the result stores in it. A measure is kept beside
// the row for the reports: a file made before the measures were kept has no column for it.
struct StoredText {
    QString column;
    QString text;
    bool measure = false;
};

// What the result stores, in the table's order, the measures last. An examiner's test stores its
// accuracy as a percentage to one decimal and its hiring figures as measures too; the record of
// the keys, when there is one, is the last measure, as its encoded text.
QList<StoredText> storedTexts(const Result& result);

// The summary box's eleven lines, joined by CR LF; an examiner's test's box gives the hiring
// figures instead (hiringSummaryText).
QString summaryText(const QString& firstLine, const QString& currentDate, const Result& result);

// What a failed store reports, so that the result can still be written down by hand.
QString unsavedText(const Result& result);

// Shows the summary box of the test just scored over window, waits until it is closed, then adds
// the result row, its time taken from timeOfStoring then, through the results view and refreshes
// it. False when the row could not be stored (the user was offered to retry and to save it to a
// file; the failure has been reported and the program ends).
bool summariseAndStore(QWidget* window, const QString& firstLine, Result result,
                       const std::function<QString()>& timeOfStoring, store::DataControl& view);

} // namespace exam
