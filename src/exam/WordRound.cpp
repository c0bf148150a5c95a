/*
 * Runs one word test on top of Round. start() resets the window's counters, sets the kind's slot
 * captions, starts the countdown and timing, fills the references from the record the fresh draw
 * selects, and starts recording keys. done() and tick() both end in finish(), which scores every
 * slot against its reference and stores the result. Only after the row is stored does finish()
 * clear and hide the panels and re-enable the menus. reset() abandons the round without scoring.
 */
#include "exam/WordRound.h"

#include "core/IdleSelector.h"
#include "core/WordTestKind.h"
#include "exam/EntryField.h"
#include "exam/WordPanels.h"
#include "ui/Counter.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace exam {

WordRound::WordRound(RoundView view, TestParts parts, QList<QLabel*> slotCaptions)
    : Round(std::move(view), std::move(parts)), slotCaptions(std::move(slotCaptions)) {}

void WordRound::start(const core::WordTestKind& kind) {
    view.testMenu.setEnabled(false);
    parts.menuItem.setEnabled(false);
    // The kind's three captions go to slots 10 to 12 on both panels: the reference panel's first,
    // then the entry panel's.
    for (int i = 0; i < 3; ++i) {
        slotCaptions[i]->setText(kind.slotCaptions[i]);
        slotCaptions[3 + i]->setText(kind.slotCaptions[i]);
    }
    // Run again so the entry fields' accessible names take the captions just set, replacing the
    // "Entry N" fallback.
    describeWordFields(parts.fields, slotCaptions);
    view.keystrokes.setText(QStringLiteral("0"));
    view.correct.setText(QStringLiteral("0"));
    view.error.setText(QStringLiteral("0"));
    ui::messageBox(ui::Icon::Information, kind.description, QStringLiteral("Quil's Data Entry"),
                   view.window);
    parts.seconds.setText(kind.seconds);
    parts.countdown.start();
    startTiming();
    view.showOnly(*this);
    view.reset.setEnabled(true);
    view.testName.setText(kind.testName);
    // The draw must come before recordForDraw, which reads the record's choice from the draw
    // counter's text.
    view.drawNext(7);
    view.setDefaultButton(&parts.done);
    parts.done.setEnabled(true);
    view.idleSelector.stop();
    parts.fields.first()->setFocus();
    const core::WordRecord& record = core::recordForDraw(kind.pool, view.draw.text());
    for (int k = 0; k < core::kWordSlots; ++k)
        parts.references[k]->setText(QLatin1String(record.values[k]));
    // Overrides the "0" set above: the keystroke count starts from the record's base.
    view.keystrokes.setNumber(record.keystrokeBase);
    startRecording();
}

void WordRound::done() {
    // While a required field is empty nothing is scored and the countdown keeps running.
    if (!requiredEntered(core::kWordRequired))
        return;
    stopCountdown();
    finish(false);
}

void WordRound::tick() {
    if (countDown())
        finish(true);
}

void WordRound::finish(bool timedOut) {
    QList<core::ScoredField> fields;
    for (int k = 0; k < core::kWordSlots; ++k)
        fields.append({parts.references[k]->text(), parts.fields[k]->text(),
                       core::kWordSlotTable[k].matchCredit, core::kWordSlotTable[k].missCredit});
    // Each slot's reference, entry and credits are scored, starting from the counters' current
    // numbers.
    const Result result =
        scored(core::scoreFields(
                   fields, {view.correct.number(), view.error.number(), view.keystrokes.number()}),
               fields, timedOut);
    view.countdownText.clear();
    // When the row cannot be stored, fields, panels and disabled menus stay as they are.
    if (!summariseAndStore(QStringLiteral("Finish!"), result))
        return;

    clearFields();
    hidePanels();
    view.testMenu.setEnabled(true);
    parts.menuItem.setEnabled(true);
    stopCountdown();
    parts.done.setEnabled(false);
}

void WordRound::reset() {
    // Recording stops first, so the keys of an abandoned round are kept nowhere.
    recorder.stop();
    stopCountdown();
    hidePanels();
    parts.menuItem.setEnabled(true);
    clearFields();
}

} // namespace exam
