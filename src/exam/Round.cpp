/*
 * Holds what every kind of round shares: the panels, the countdown and its seconds, the start time
 * and full length that usedMilliseconds measures against, the key recorder, and the path from a
 * score to a stored Result. A subclass calls startTiming once the seconds are set, then
 * startRecording, which reuses that start time. It ends through scored, or its own Result, and
 * summariseAndStore.
 */
#include "exam/Round.h"

#include "core/Speed.h"
#include "exam/EntryField.h"
#include "platform/Clock.h"
#include "ui/Counter.h"
#include "ui/Windows.h"
#include "ui/frmTu.h"

#include <QLabel>
#include <QTimer>
#include <algorithm>

namespace exam {

Round::Round(RoundView view, TestParts parts) : view(std::move(view)), parts(std::move(parts)) {}

Round::~Round() = default;

void Round::standAside() {
    hidePanels();
    stopCountdown();
}

void Round::showPanels() {
    for (QWidget* panel : std::as_const(parts.panels))
        panel->show();
}

void Round::hidePanels() {
    for (QWidget* panel : std::as_const(parts.panels))
        panel->hide();
}

void Round::stopCountdown() {
    parts.countdown.stop();
}

bool Round::countDown() {
    // The text is always in seconds. When 1 second is left it goes to 0, the countdown is stopped
    // and true tells the caller time is up.
    parts.seconds.add(-1);
    view.countdownText.setText(QStringLiteral("Timer: ") + parts.seconds.text() +
                               QStringLiteral(" sec"));
    if (parts.seconds.number() > 0)
        return false;
    parts.countdown.stop();
    return true;
}

bool Round::requiredEntered(int required) {
    // Checks the first required fields in order. At the first empty one the frmTu window is shown
    // and nothing further is checked.
    for (int k = 0; k < required; ++k) {
        if (parts.fields[k]->text().isEmpty()) {
            Windows::show<frmTu>();
            return false;
        }
    }
    return true;
}

void Round::startTiming() {
    startedAt = platform::clock().monotonicMilliseconds();
    // The full length is the seconds shown now, so this must follow setting them: 60 gives 60000.
    fullLength = qint64(parts.seconds.number()) * 1000;
}

void Round::startRecording(const QList<WatchedField*>& fields, const QList<QLabel*>& references,
                           bool redOnLeaving) {
    recorder.start(startedAt, fields, texts(references), redOnLeaving);
}

void Round::startRecording() {
    startRecording({parts.fields.begin(), parts.fields.end()}, parts.references, true);
}

QStringList Round::texts(const QList<QLabel*>& labels) {
    QStringList shown;
    for (const QLabel* label : labels)
        shown << label->text();
    return shown;
}

Result Round::scored(const core::Score& score, const QList<core::ScoredField>& fields,
                     bool timedOut) {
    view.correct.setNumber(score.accuracy);
    view.error.setNumber(score.errors);
    view.keystrokes.setNumber(score.keystrokes);
    // The test name is read from the window's label, not from a definition.
    return Result{.date = view.loadDate.text(),
                  .agent = view.agent.text(),
                  .test = view.testName.text(),
                  .score = score,
                  .milliseconds = usedMilliseconds(timedOut),
                  .rightCharacters = core::rightCharacters(fields),
                  .keys = recorder.finish()};
}

qint64 Round::usedMilliseconds(bool timedOut) const {
    if (timedOut)
        return fullLength;
    // A Done that waited behind the last tick used no more than the countdown gave.
    const qint64 measured = platform::clock().monotonicMilliseconds() - startedAt;
    // A 60-second test ended at 60400 measured gives 60000; a clock reading before startedAt gives
    // 0.
    return std::clamp<qint64>(measured, 0, fullLength);
}

bool Round::summariseAndStore(const QString& firstLine, const Result& result) {
    return exam::summariseAndStore(
        view.window, firstLine, result, [this] { return view.clock.text(); }, view.results);
}

void Round::clearFields() {
    for (EntryField* field : std::as_const(parts.fields))
        field->clear();
}

} // namespace exam
