#pragma once

#include "core/KeyRecord.h"
#include "exam/FieldChange.h"
#include "exam/WatchedField.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace exam {

// Records every key event in a running test's fields, as core::KeyRecord events timed from the
// test's start on the clock's monotonic milliseconds.
//
// Each field is watched through its own event handling (WatchedField): its text, cursor and
// selection just before and just after the field handled a key, a mouse button, a drop or an
// input method's text tell exactly what the event did, whatever the field did with it (a
// refused Backspace, a full field, a character it does not take). A key whose text arrived is
// Typed; a Backspace or Delete that removed text is Erased; a character, Backspace, Delete,
// Enter or paste key that changed nothing is Refused; a change of the cursor or selection alone
// is Moved; any other change of the text (Ctrl+V, Shift+Insert, Undo, the middle button, a
// drop, an input method's word, the context menu's paste) is Pasted. Modifier keys alone, and
// keys that only move the focus (Tab), are no events of their own.
//
// The focus is followed through the application's focus changes: into another field of the
// test is Field; to no window of the program at all (the program's window left for another
// program or the desktop) is Away, and the focus in the program again is Back. A window of the
// program itself in front (a message box, the "Complete the Entry" notice) is no Away: the agent
// is still in the program.
//
// Events that follow from a key within the same handling (the focus moving on from a full
// field, the next record shown) are kept after the key's own event.
class KeyRecorder final : public QObject, private FieldWatch {
    Q_OBJECT
public:
    KeyRecorder();
    ~KeyRecorder() override;

    // Whether the rounds record their keys: always, but for a benchmark that measures what the
    // recording costs against a test typed without it.
    static void setRecordingOn(bool on);
    static bool recordingOn();

    // Starts a record: origin is the test's start on the clock's monotonic milliseconds, the
    // fields are watched from now on, the references are those shown now (one for each field).
    void start(qint64 origin, const QList<WatchedField*>& fields, const QStringList& references,
               bool redOnLeaving);
    // The test is about to clear its fields for its next record: what was typed into them
    // until now is recorded first.
    void recordEnding();
    // The next record is shown, with its references, its fields empty.
    void recordShown(const QStringList& references);
    // The record of the test, recording ended; none when no recording was started.
    std::optional<core::KeyRecord> finish();
    // Recording ends without a record (a test abandoned).
    void stop();
    bool isRecording() const { return recording; }

private:
    struct Frame {
        const QEvent* event = nullptr;
        int field = 0;
        FieldState before;
        QEvent::Type type = QEvent::None;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;        // the key's text, or the input method's commit
        bool closed = false; // its event is recorded already
        bool ledOn = false;  // it led to a later event (the focus moved on, the next record)
    };

    void beforeEvent(QLineEdit& field, const QEvent& event) override;
    void afterEvent(QLineEdit& field, const QEvent& event) override;
    void focusMoved(QWidget* now);
    void textEdited(int field);

    void add(core::KeyAction action, int field, int at = 0, int removed = 0,
             const QString& text = {});
    // Records the events still open (keys whose handling led on to another event) and edits
    // made outside any event of the field (the context menu's paste), before what follows.
    void catchUp();
    void close(Frame& frame);
    void recordChange(const Frame* frame, int field, const FieldState& before,
                      const FieldState& after);
    int indexOf(const QObject* field) const;

    bool recording = false;
    qint64 origin = 0;
    QList<QPointer<WatchedField>> fields;
    QList<QString> lastSeen; // each field's text as recorded so far
    std::vector<Frame> frames;
    core::KeyRecord record;
    int focused = 0;
    bool away = false;
    bool changingRecord = false; // between recordEnding and recordShown
    QList<QMetaObject::Connection> connections;
};

} // namespace exam
