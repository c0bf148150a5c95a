#pragma once

#include "core/HiringScore.h"
#include "exam/OwnPanel.h"
#include "exam/Round.h"

#include <QMetaObject>
#include <QStringList>

namespace exam {

// The parts of the window only an examiner's test uses, and what it asks of the window.
struct OwnSurfaces {
    QWidget& referencePanel;
    QWidget& entryPanel;
    QLabel& recordLine; // which record is on the panel, or the practice's notice
    // The next record of the test (drawn from its pool for the agent signed in, or generated).
    std::function<core::Expected<QStringList>(const core::TestDefinition&)> nextRecord;
    // While an exam runs every menu but Reset is disabled; false enables them again.
    std::function<void(bool locked)> lockMenus;
};

// An examiner's test: its form on the panels, records from the window, one record scored by
// Done or the countdown's end, or record after record until the countdown ends; an optional
// practice record first, never scored. An exam (no feedback) locks the menus, refuses paste,
// counts the times the program lost the focus, and is stored as abandoned when Reset ends it.
class OwnRound : public Round {
public:
    OwnRound(RoundView view, TestParts parts, OwnSurfaces surfaces);
    ~OwnRound() override;

    void start(const core::TestDefinition& definition);
    void done();
    void tick();
    void reset() override;
    // Asked by the window's Reset before anything is reset: a running exam asks whether to end
    // it and, if so, stores it as abandoned. False when it goes on.
    bool mayReset();

private:
    enum class Phase { Idle, Practice, Scored };

    bool isExam() const { return definition.feedback == core::Feedback::None; }
    void buildPanel();
    bool showNextRecord();
    void recordEnded();
    void startScored();
    void countdownText();
    void finish(const QString& firstLine, bool timedOut, bool abandoned);
    QList<QList<core::KeyedField>> keyedRecords(bool finished) const;
    void endRound();
    void cannotDraw(const QString& why);

    OwnSurfaces surfaces;
    OwnPanel panel;
    core::TestDefinition definition;
    Phase phase = Phase::Idle;
    QList<QList<core::KeyedField>> keyed; // the records finished in this test
    int focusLost = 0;
    Qt::ApplicationState lastState = Qt::ApplicationActive;
    bool menusLocked = false;
    QMetaObject::Connection focusWatch;
};

} // namespace exam
