/*
 * Runs an examiner's test round through its phases. start builds the panel and draws the first
 * record before anything is shown, then goes to Practice or straight to startScored, which starts
 * the countdown, timing and key recording. In Scored, the last field's end either sends the focus
 * to Done (one record) or banks the record and draws the next. Done, the countdown's end, a failed
 * draw or an accepted Reset call finish, which scores the banked and current records, stores the
 * result and ends the round.
 */
#include "exam/OwnRound.h"

#include "core/IdleSelector.h"
#include "exam/HiringText.h"
#include "exam/OwnField.h"
#include "ui/Counter.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace exam {
namespace {

const QString kTitle = QStringLiteral("Quil's Data Entry");

// Up to a minute the countdown shows seconds, as the system's tests do; a longer test shows
// minutes and seconds, which read at a glance where "Timer: 754 sec" does not.
constexpr int kSecondsShownUpTo = 60;

// 60 gives "60 seconds"; 61 and more go to minutesAndSeconds with " minutes" after.
QString durationText(int seconds) {
    if (seconds <= kSecondsShownUpTo)
        return QStringLiteral("%1 seconds").arg(seconds);
    return minutesAndSeconds(seconds) + QStringLiteral(" minutes");
}

// Builds the box start shows before the test, one line per fact joined by CR LF, such as
// "Description: 7 Fields, one record". The records-until-time, exam and practice lines appear only
// when they apply.
QString descriptionText(const core::TestDefinition& definition) {
    QStringList lines{definition.name + QLatin1Char(':')};
    const QString records = definition.mode == core::Mode::OneRecord
                                ? QStringLiteral("one record")
                                : QStringLiteral("records until the time ends");
    lines << QStringLiteral("Description: %1 Fields, %2").arg(definition.fields.size()).arg(records)
          << QStringLiteral("Duration: ") + durationText(definition.seconds);
    if (definition.mode == core::Mode::RecordsUntilTime)
        lines << QStringLiteral("The next record appears when the last field of one is full or "
                                "Enter is pressed on it.");
    if (definition.feedback == core::Feedback::None)
        lines << QStringLiteral("This is an exam: the menus are locked, paste is refused and "
                                "leaving the program is counted.");
    if (definition.practiceRecord)
        lines << QStringLiteral("A practice record comes first: it is not timed, scored or "
                                "stored.");
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

OwnRound::OwnRound(RoundView view, TestParts parts, OwnSurfaces surfaces)
    : Round(std::move(view), std::move(parts)), surfaces(std::move(surfaces)) {
    // Only a change from active counts: going away may pass through more than one state.
    focusWatch = QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged,
                                  this->view.window, [this](Qt::ApplicationState state) {
                                      // Counted only while a scored exam runs. lastState is kept
                                      // in every phase, so a leave that began before scoring is
                                      // not counted when a later state follows.
                                      if (state != Qt::ApplicationActive &&
                                          lastState == Qt::ApplicationActive &&
                                          phase == Phase::Scored && isExam())
                                          ++focusLost;
                                      lastState = state;
                                  });
}

// The window as context drops the connection if the window goes first; the destructor drops it
// when the round goes, since the lambda holds this.
OwnRound::~OwnRound() {
    QObject::disconnect(focusWatch);
}

void OwnRound::start(const core::TestDefinition& test) {
    definition = test;
    view.stopOtherCountdowns(*this);
    view.testMenu.setEnabled(false);
    keyed.clear();
    focusLost = 0;
    // The panel must exist before the first record is drawn, because the record's size is checked
    // against its fields. A failed draw ends the round before the description box or the menus are
    // touched.
    buildPanel();
    if (!showNextRecord())
        return;
    ui::messageBox(ui::Icon::Information, descriptionText(definition), kTitle, view.window);
    view.showOnly(*this);
    view.reset.setEnabled(true);
    view.testName.setText(definition.name);
    view.idleSelector.stop();
    for (Counter* counter : {&view.keystrokes, &view.correct, &view.error})
        counter->setText(QStringLiteral("0"));
    if (isExam()) {
        surfaces.lockMenus(true);
        menusLocked = true;
    }
    if (!definition.practiceRecord) {
        startScored();
        return;
    }
    // Practice starts no countdown and no recording. Done is shown, enabled and made the default,
    // so the record can end either by the last field or by Done.
    phase = Phase::Practice;
    surfaces.recordLine.setText(QStringLiteral("Practice record: not timed, not scored"));
    view.countdownText.setText(QStringLiteral("Practice"));
    parts.done.show();
    parts.done.setEnabled(true);
    view.setDefaultButton(&parts.done);
    panel.fields.first()->setFocus();
}

void OwnRound::buildPanel() {
    removeOwnPanel(panel);
    panel = buildOwnPanel(definition.fields, &surfaces.referencePanel, &surfaces.entryPanel,
                          &parts.done);
    for (OwnField* field : std::as_const(panel.fields)) {
        field->setColoursOnLeaving(definition.feedback == core::Feedback::RedOnLeaving);
        field->setRefusesPaste(isExam());
    }
    // Only the last field's signal ends a record. The old panel's fields were deleted, taking
    // their connections with them.
    QObject::connect(panel.fields.last(), &OwnField::recordEnded, view.window,
                     [this] { recordEnded(); });
}

// The next record on the panel, its fields empty and the first focused. False, with the
// reason told and the round ended, when none came.
bool OwnRound::showNextRecord() {
    // A record with the wrong count is refused as a failed draw: 6 values for 7 fields gives "a
    // record has 6 values for 7 fields".
    const core::Expected<QStringList> record = surfaces.nextRecord(definition);
    QString why;
    if (!record)
        why = record.error();
    else if (record->size() != panel.fields.size())
        why = QStringLiteral("a record has %1 values for %2 fields")
                  .arg(record->size())
                  .arg(panel.fields.size());
    if (!why.isEmpty()) {
        cannotDraw(why);
        return false;
    }
    // References take the record's values in field order and every entry is emptied, so nothing
    // typed carries over.
    for (int k = 0; k < panel.fields.size(); ++k) {
        panel.references[k]->setText(record->at(k));
        panel.fields[k]->clearEntry();
    }
    panel.fields.first()->setFocus();
    return true;
}

void OwnRound::cannotDraw(const QString& why) {
    // The countdown is stopped before the box, so no tick can end the test while the box is open.
    const bool running = phase == Phase::Scored;
    if (running)
        stopCountdown();
    ui::messageBox(ui::Icon::Exclamation,
                   QStringLiteral("The test \"%1\" cannot go on: no record could be drawn.\n%2")
                       .arg(definition.name, why),
                   kTitle, view.window);
    // What was keyed before is scored and stored; a test that had not begun leaves nothing.
    if (running)
        finish(QStringLiteral("Finish!"), false, false);
    else
        endRound();
}

void OwnRound::startScored() {
    phase = Phase::Scored;
    // The seconds must be set before startTiming reads them as the full length. startTiming must
    // come before startRecording, which takes its start time.
    parts.seconds.setNumber(definition.seconds);
    parts.countdown.start();
    startTiming();
    countdownText();
    const bool oneRecord = definition.mode == core::Mode::OneRecord;
    // Done shows only in one-record mode; records until time end only by the countdown, a failed
    // draw or Reset.
    parts.done.setVisible(oneRecord);
    parts.done.setEnabled(oneRecord);
    view.setDefaultButton(oneRecord ? &parts.done : nullptr);
    surfaces.recordLine.setText(oneRecord ? QString() : QStringLiteral("Record 1"));
    panel.fields.first()->setFocus();
    startRecording({panel.fields.begin(), panel.fields.end()}, panel.references,
                   definition.feedback == core::Feedback::RedOnLeaving);
}

void OwnRound::countdownText() {
    // Goes by the test's full length, not the seconds left. A 90-second test stays in minutes and
    // seconds even below 60 left, overwriting the seconds-only text countDown has just written.
    if (definition.seconds <= kSecondsShownUpTo)
        view.countdownText.setText(QStringLiteral("Timer: ") + parts.seconds.text() +
                                   QStringLiteral(" sec"));
    else
        view.countdownText.setText(QStringLiteral("Timer: ") +
                                   minutesAndSeconds(qint64(parts.seconds.number())));
}

void OwnRound::recordEnded() {
    // In practice, the last field's end acts as Done.
    if (phase == Phase::Practice) {
        done();
        return;
    }
    if (phase != Phase::Scored)
        return;
    // One record: the agent still has to press Done, so nothing is scored here.
    if (definition.mode == core::Mode::OneRecord) {
        parts.done.setFocus();
        return;
    }
    // With finished true the current record is taken whole, empty fields included. recordEnding is
    // noted before showNextRecord clears the fields.
    keyed.append(keyedRecords(true).constLast());
    recorder.recordEnding();
    if (!showNextRecord())
        return;
    recorder.recordShown(texts(panel.references));
    surfaces.recordLine.setText(QStringLiteral("Record %1").arg(keyed.size() + 1));
}

void OwnRound::done() {
    if (phase == Phase::Practice) {
        // The phase is set to Idle before the box, so a failed draw ends the round unscored
        // instead of finishing it.
        phase = Phase::Idle;
        ui::messageBox(ui::Icon::Information,
                       QStringLiteral("The practice is over.\r\nThe test starts when you press "
                                      "OK: %1, scored and stored.")
                           .arg(durationText(definition.seconds)),
                       kTitle, view.window);
        if (showNextRecord())
            startScored();
        return;
    }
    if (phase != Phase::Scored)
        return;
    stopCountdown();
    finish(QStringLiteral("Finish!"), false, false);
}

void OwnRound::tick() {
    if (phase != Phase::Scored)
        return;
    // When countDown returns true it has already stopped the countdown, and the full length is
    // charged.
    if (countDown())
        finish(QStringLiteral("Time's Up!"), true, false);
    else
        countdownText();
}

// The records finished, then the one on the panel: all of its fields when it was finished,
// else those up to the last one typed in (none typed: it was not begun).
QList<QList<core::KeyedField>> OwnRound::keyedRecords(bool finished) const {
    // When not finished, trailing empty fields are dropped. With 5 fields typed "a", "", "b", "",
    // "", reached stops at 3 and keeps the empty second field. Each kept pair is the reference and
    // what was typed.
    QList<QList<core::KeyedField>> records = keyed;
    int reached = int(panel.fields.size());
    if (!finished)
        while (reached > 0 && panel.fields[reached - 1]->text().isEmpty())
            --reached;
    if (reached == 0)
        return records;
    QList<core::KeyedField> current;
    for (int k = 0; k < reached; ++k)
        current.append({panel.references[k]->text(), panel.fields[k]->text()});
    records.append(current);
    return records;
}

void OwnRound::finish(const QString& firstLine, bool timedOut, bool abandoned) {
    // Only Done in one-record mode counts the panel's record as finished. The countdown's end or
    // Reset keeps only the fields up to the last one typed in.
    const bool finished = !timedOut && !abandoned && definition.mode == core::Mode::OneRecord;
    const qint64 milliseconds = usedMilliseconds(timedOut);
    const core::HiringScore score = core::scoreHiring(keyedRecords(finished), milliseconds);
    core::Verdict verdict = core::judge(score, definition.marks);
    // An attempt given up did not pass, whatever it reached before.
    if (abandoned && verdict == core::Verdict::Pass)
        verdict = core::Verdict::Fail;
    // The counter and the stored score both take the accuracy as accuracyText renders it, so they
    // agree with that text.
    const double accuracy = core::accuracyText(score).toDouble();
    view.correct.setNumber(accuracy);
    view.error.setNumber(score.fieldsWrong);
    view.keystrokes.setNumber(score.keystrokes);
    const Result result{.date = view.loadDate.text(),
                        .agent = view.agent.text(),
                        .test = definition.name,
                        .score = {accuracy, double(score.fieldsWrong), double(score.keystrokes)},
                        .milliseconds = milliseconds,
                        .rightCharacters = score.netKeystrokes,
                        .hiring =
                            HiringFigures{score, definition.marks, verdict, abandoned,
                                          isExam() ? std::optional<int>(focusLost) : std::nullopt},
                        .keys = recorder.finish()};
    // The phase is Idle before the summary box, so neither a tick nor a focus change alters the
    // round while the box is open.
    phase = Phase::Idle;
    stopCountdown();
    view.countdownText.clear();
    // A failed store leaves the round as it is, since the window must stop.
    if (!summariseAndStore(firstLine, result))
        return;
    endRound();
}

void OwnRound::endRound() {
    phase = Phase::Idle;
    recorder.stop();
    // A long test's records are scored by now: they need not wait for the next test.
    keyed.clear();
    // Empties the entries but keeps the panel; the next start deletes and rebuilds it.
    for (OwnField* field : std::as_const(panel.fields))
        field->clearEntry();
    surfaces.recordLine.clear();
    hidePanels();
    view.testMenu.setEnabled(true);
    parts.done.setEnabled(false);
    if (menusLocked) {
        surfaces.lockMenus(false);
        menusLocked = false;
    }
}

bool OwnRound::mayReset() {
    // Outside a scored exam, Reset goes ahead without asking.
    if (phase != Phase::Scored || !isExam())
        return true;
    const ui::Answer answer =
        ui::yesOrNo(ui::Icon::Exclamation,
                    QStringLiteral("Reset ends the exam \"%1\" now.\r\nIt is stored as an "
                                   "abandoned attempt and counts against the attempts allowed "
                                   "today.\r\n\r\nEnd the exam?")
                        .arg(definition.name),
                    kTitle, view.window);
    if (answer != ui::Answer::Yes)
        return false;
    stopCountdown();
    // No first line is given, because an abandoned attempt's summary box is not shown.
    finish(QString(), false, true);
    return true;
}

void OwnRound::reset() {
    // Unlike finish, this scores and stores nothing.
    stopCountdown();
    endRound();
    // Reset gives the window its Test menu back itself.
}

} // namespace exam
