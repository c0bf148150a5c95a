/*
 * Runs the numeric test as a Round. begin zeroes the counters, shows the description, fills the
 * references from a drawn set or a drill's numbers, and starts the countdown, the timing and the
 * key recording. done refuses until enough fields are entered, and tick finishes the test when
 * time runs out. finish scores every field and hands the result to the drill's keep or to
 * summariseAndStore. It resets the view only when that succeeds. reset abandons the test and
 * discards its recording.
 */
#include "exam/NumericRound.h"

#include "core/IdleSelector.h"
#include "core/NumericContent.h"
#include "exam/EntryField.h"
#include "ui/Counter.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace exam {
namespace {
const QString kDescription = QStringLiteral(
    "Numberic Test:\r\nDescription: 20 Fields X 4 Numbers = 80 Keystrokes\r\nDuration: 25 seconds");
const QString kSeconds = QStringLiteral("25");
} // namespace

NumericRound::NumericRound(RoundView view, TestParts parts, QWidget& fieldFrame,
                           QTimer& noticeClearing)
    : Round(std::move(view), std::move(parts)), fieldFrame(fieldFrame),
      noticeClearing(noticeClearing) {}

void NumericRound::start() {
    // Clearing the drill makes begin draw a numbered set.
    drill.reset();
    begin();
}

void NumericRound::startDrill(Drill given) {
    drill = std::move(given);
    begin();
}

void NumericRound::begin() {
    view.keystrokes.setText(QStringLiteral("0"));
    view.correct.setText(QStringLiteral("0"));
    view.error.setText(QStringLiteral("0"));
    // No other countdown ticks under the description box.
    view.stopOtherCountdowns(*this);
    view.testMenu.setEnabled(false);
    view.setDefaultButton(&parts.done);
    // The description is shown before the countdown and the timing start.
    ui::messageBox(ui::Icon::Information, drill ? drill->description : kDescription,
                   QStringLiteral("Quil's Data Entry"), view.window);
    view.countdownText.clear();
    parts.seconds.setText(kSeconds);
    fieldFrame.setEnabled(true);
    // A drill brings its own numbers, so no set is drawn for it.
    if (!drill)
        view.drawNext(7);
    view.reset.setEnabled(true);
    view.testName.setText(drill ? drill->name : QStringLiteral("Numeric"));
    parts.menuItem.setEnabled(false);
    view.showOnly(*this);
    parts.countdown.start();
    startTiming();
    view.idleSelector.stop();
    parts.done.setEnabled(true);
    // The fields are cleared before recording starts, so the clearing is not recorded.
    clearFields();
    parts.fields.first()->setFocus();
    if (drill) {
        for (int k = 0; k < core::kNumericFields; ++k)
            parts.references[k]->setText(drill->numbers.value(k));
        startRecording();
        return;
    }
    // The sets are told apart by the text of the draw, as the counter holds it.
    const QString drawn = view.draw.text();
    // A draw text of "3" fills the references from set 3. A text that matches no index leaves the
    // references as they were.
    for (int set = 0; set < int(core::kNumberSets.size()); ++set) {
        if (drawn != QString::number(set))
            continue;
        for (int k = 0; k < core::kNumericFields; ++k)
            parts.references[k]->setText(QLatin1String(core::kNumberSets[set][k]));
    }
    startRecording();
}

void NumericRound::done() {
    if (!requiredEntered(core::kNumericRequired)) {
        // The countdown keeps running after a refused Done; only the notice timer starts.
        noticeClearing.start();
        return;
    }
    stopCountdown();
    finish(QStringLiteral("Finish!"), false);
}

void NumericRound::tick() {
    if (countDown())
        finish(QStringLiteral("Time's Up!"), true);
}

void NumericRound::finish(const QString& firstLine, bool timedOut) {
    QList<core::ScoredField> fields;
    for (int k = 0; k < core::kNumericFields; ++k)
        fields.append({parts.references[k]->text(), parts.fields[k]->text(),
                       core::kNumericMatchCredit, core::kNumericMissCredits[k]});
    const Result result =
        scored(core::scoreFields(fields, {view.correct.number(), view.error.number(), 0}), fields,
               timedOut);
    parts.done.setEnabled(false);
    view.countdownText.clear();
    // When keeping or storing fails, the round returns with Done disabled and the view not reset.
    if (!(drill ? drill->keep(firstLine, result) : summariseAndStore(firstLine, result)))
        return;

    parts.menuItem.setEnabled(true);
    parts.seconds.setText(kSeconds);
    clearFields();
    hidePanels();
    view.countdownText.clear();
    view.reset.setEnabled(false);
    view.idleSelector.stop();
    view.correct.setText(QStringLiteral("0"));
    view.testMenu.setEnabled(true);
    noticeClearing.stop();
}

void NumericRound::reset() {
    // The recording is dropped without a record, since the test is abandoned.
    recorder.stop();
    parts.menuItem.setEnabled(true);
    stopCountdown();
    parts.seconds.setText(kSeconds);
    clearFields();
    hidePanels();
}

} // namespace exam
