/*
 * Records a test's edits and focus moves as timed events by wrapping each watched field's own
 * event handling. beforeEvent pushes a Frame holding the field's state before the event.
 * afterEvent closes the top frame, and recordChange compares that state with the one after to
 * choose Typed, Erased, Pasted, Moved or Refused. Focus changes and textEdited signals can come
 * during a key's handling, so catchUp first closes every open frame and records stray edits, which
 * keeps the events in order. The caller's order is start, then recordEnding and recordShown around
 * each new record, then finish or stop.
 */
#include "exam/KeyRecorder.h"

#include "platform/Clock.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <algorithm>

namespace exam {
namespace {

// One switch for every recorder, not one per instance; start reads it before watching anything.
bool recordingSwitchedOn = true;

// A modifier pressed alone makes no frame; the key pressed with it carries the modifiers instead.
bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

// Empty text is not printable, so a key with no text, such as an arrow, never counts as typing.
bool isPrintable(const QString& text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

KeyRecorder::KeyRecorder() = default;

// stop disconnects the signals and sets each watched field's watch to nullptr, so no field calls
// back into a destroyed recorder.
KeyRecorder::~KeyRecorder() {
    stop();
}

void KeyRecorder::setRecordingOn(bool on) {
    recordingSwitchedOn = on;
}

bool KeyRecorder::recordingOn() {
    return recordingSwitchedOn;
}

void KeyRecorder::start(qint64 startedAt, const QList<WatchedField*>& watched,
                        const QStringList& references, bool redOnLeaving) {
    // Calling stop first drops any record in progress, so start may be called again without
    // finish.
    stop();
    // With recording switched off or no field, recording stays false, every later call returns at
    // once and finish gives nullopt.
    if (!recordingSwitchedOn || watched.isEmpty())
        return;
    recording = true;
    origin = startedAt;
    record = core::KeyRecord{{references}, redOnLeaving, {}};
    record.events.reserve(1024);
    fields.clear();
    lastSeen.clear();
    // The lambda captures k, so textEdited gets the field's index in fields, which only start
    // rebuilds.
    for (int k = 0; k < watched.size(); ++k) {
        WatchedField* field = watched[k];
        fields.append(field);
        lastSeen.append(field->text());
        field->setWatch(this);
        connections << connect(field, &QLineEdit::textEdited, this, [this, k] { textEdited(k); });
    }
    connections << connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { focusMoved(now); });
    away = false;
    // If the window's focus widget is no watched field, indexOf gives -1 and focused falls back to
    // field 0. Only a field other than the first gets a Field event, since the first is the one
    // assumed at the start.
    focused = std::max(0, indexOf(watched.first()->window()->focusWidget()));
    if (focused > 0)
        add(core::KeyAction::Field, focused);
}

// catchUp records what the fields hold before the test clears them. changingRecord then makes
// focusMoved ignore the focus jumps that the clearing causes.
void KeyRecorder::recordEnding() {
    if (!recording)
        return;
    catchUp();
    changingRecord = true;
}

void KeyRecorder::recordShown(const QStringList& references) {
    if (!recording)
        return;
    changingRecord = false;
    // at is the index the new references take in records, since they are appended after. On the
    // first call after start, records holds one list, so at is 1.
    add(core::KeyAction::Record, 0, int(record.records.size()));
    record.records.append(references);
    // lastSeen takes the cleared texts, so a later catchUp does not record the clearing as an
    // erase.
    for (int k = 0; k < fields.size(); ++k)
        lastSeen[k] = fields[k] ? fields[k]->text() : QString();
    // The QPointer is null once the first field is destroyed; then no focus is checked.
    const int now = fields.first() ? indexOf(fields.first()->window()->focusWidget()) : -1;
    if (now >= 0 && now != focused) {
        focused = now;
        add(core::KeyAction::Field, now);
    }
}

std::optional<core::KeyRecord> KeyRecorder::finish() {
    if (!recording)
        return std::nullopt;
    catchUp();
    // Moved out before stop, which resets record to empty.
    core::KeyRecord finished = std::move(record);
    stop();
    return finished;
}

void KeyRecorder::stop() {
    recording = false;
    changingRecord = false;
    // With frames empty, afterEvent for an event still being handled finds no frame and returns.
    frames.clear();
    for (const QMetaObject::Connection& connection : std::as_const(connections))
        disconnect(connection);
    connections.clear();
    for (const QPointer<WatchedField>& field : std::as_const(fields))
        if (field)
            field->setWatch(nullptr);
    fields.clear();
    record = {};
}

// frames is a stack. A key whose handling makes another field handle an event pushes a second
// frame, and afterEvent pops only the frame of its own event.
void KeyRecorder::beforeEvent(QLineEdit& field, const QEvent& event) {
    if (!recording)
        return;
    // Only the events that can change a field are looked at: a paint or a timer passes untouched.
    Frame frame;
    switch (event.type()) {
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        if (isModifierKey(key.key()))
            return;
        frame.key = key.key();
        frame.modifiers = key.modifiers();
        frame.text = key.text();
        break;
    }
    case QEvent::InputMethod:
        frame.text = static_cast<const QInputMethodEvent&>(event).commitString();
        break;
    case QEvent::MouseMove: // a drag selects; the pointer passing over selects nothing
        if (static_cast<const QMouseEvent&>(event).buttons() == Qt::NoButton)
            return;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Drop:
        break;
    default:
        return;
    }
    // An event on a field outside the list, at index -1, is not recorded.
    frame.field = indexOf(&field);
    if (frame.field < 0)
        return;
    frame.event = &event;
    frame.before = fieldState(field);
    frame.type = event.type();
    frames.push_back(std::move(frame));
}

void KeyRecorder::afterEvent(QLineEdit&, const QEvent& event) {
    // The pointer matches only the frame that beforeEvent pushed for this event. When beforeEvent
    // returned early, the top frame belongs to an outer event, so nothing is popped.
    if (!recording || frames.empty() || frames.back().event != &event)
        return;
    // A frame that catchUp already closed, because its key led on to another event, is not
    // recorded twice.
    if (!frames.back().closed)
        close(frames.back());
    frames.pop_back();
}

void KeyRecorder::focusMoved(QWidget* now) {
    // The record's focus is recorded by recordShown instead.
    if (changingRecord)
        return;
    const int to = indexOf(now);
    if (!now) {
        // No widget of the program has the focus: unless a window of the program is still
        // active, the agent went to another program.
        if (away || QApplication::activeWindow())
            return;
        catchUp();
        away = true;
        add(core::KeyAction::Away, focused);
        return;
    }
    // Back names the field that has the focus now, or the one before when the focus came back to a
    // widget that is no field.
    if (away) {
        catchUp();
        away = false;
        if (to >= 0)
            focused = to;
        add(core::KeyAction::Back, focused);
        return;
    }
    // The focus going to a widget that is no field, such as the Done button, or staying on the
    // same field, is no event.
    if (to < 0 || to == focused)
        return;
    catchUp();
    focused = to;
    add(core::KeyAction::Field, to);
}

// A field with a frame open has its edit recorded when that frame closes. Otherwise the edit came
// from outside any event, and catchUp records it with no frame, as Menu.
void KeyRecorder::textEdited(int field) {
    for (const Frame& frame : frames)
        if (frame.field == field)
            return; // its event records it
    catchUp();
}

void KeyRecorder::add(core::KeyAction action, int field, int at, int removed, const QString& text) {
    // Milliseconds since origin, never negative: origin 10000 and a clock reading of 12345 give
    // 2345.
    const qint64 ms = std::max<qint64>(0, platform::clock().monotonicMilliseconds() - origin);
    record.events.push_back({ms, action, field, at, removed, text});
}

void KeyRecorder::catchUp() {
    for (Frame& frame : frames) {
        if (frame.closed)
            continue;
        // ledOn tells recordChange that the event that followed stands for this key, so an
        // unchanged text is not also recorded as Moved or Refused.
        frame.ledOn = true;
        close(frame);
    }
    for (int k = 0; k < fields.size(); ++k) {
        if (!fields[k] || fields[k]->text() == lastSeen[k])
            continue;
        // Every frame was closed in the loop above, so a field with a frame has already been
        // recorded through it.
        if (std::any_of(frames.begin(), frames.end(), [k](const Frame& f) { return f.field == k; }))
            continue;
        // The cursor and anchor before the edit are unknown here and are passed as -1.
        recordChange(nullptr, k, {lastSeen[k], -1, -1}, fieldState(*fields[k]));
    }
}

void KeyRecorder::close(Frame& frame) {
    frame.closed = true;
    // A field destroyed during its own event is left unrecorded.
    if (fields[frame.field])
        recordChange(&frame, frame.field, frame.before, fieldState(*fields[frame.field]));
}

namespace {

// Names the key in portable text, such as "Ctrl+V".
QString keyName(int key, Qt::KeyboardModifiers modifiers) {
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)))
        .toString(QKeySequence::PortableText);
}

// Whether the key pastes (Ctrl+V, Shift+Insert): asked only of a key that changed nothing, since
// the platform's list of paste keys is made afresh at every asking.
bool isPasteKey(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad and group-switch modifiers are dropped, so Insert on the keypad with Shift still
    // compares equal to Shift+Insert.
    const QKeySequence pressed(
        QKeyCombination(modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier), Qt::Key(key)));
    return QKeySequence::keyBindings(QKeySequence::Paste).contains(pressed);
}

bool isBackspace(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // Ctrl+H and a key whose text is "\b" count as Backspace too.
    return key == Qt::Key_Backspace || (key == Qt::Key_H && (modifiers & Qt::ControlModifier)) ||
           text == QLatin1String("\b");
}

} // namespace

void KeyRecorder::recordChange(const Frame* frame, int field, const FieldState& before,
                               const FieldState& after) {
    // lastSeen is updated first, so catchUp does not record the same change a second time.
    lastSeen[field] = after.text;
    const bool isKey = frame && frame->type == QEvent::KeyPress;
    const bool backspace = isKey && isBackspace(frame->key, frame->modifiers, frame->text);
    const bool del = isKey && frame->key == Qt::Key_Delete;
    // Text that a key (or an input method's single character) typed as it is.
    const bool typing =
        frame && ((isKey && !(frame->modifiers & (Qt::ControlModifier | Qt::MetaModifier)) &&
                   isPrintable(frame->text)) ||
                  (frame->type == QEvent::InputMethod && frame->text.size() == 1));

    if (before.text != after.text) {
        // The hint for textChange is the selection that was replaced. With nothing selected,
        // Backspace hints at the character before the cursor (cursor 4 gives at 3, removed 1) and
        // Delete at the one at the cursor.
        int hintAt = before.selectionStart();
        int hintRemoved = before.selectionLength();
        if (hintRemoved == 0 && backspace) {
            hintAt = before.cursor - 1;
            hintRemoved = 1;
        } else if (hintRemoved == 0 && del) {
            hintRemoved = 1;
        }
        const TextChange change = textChange(before.text, after.text, hintAt, hintRemoved);
        if (change.inserted.isEmpty()) {
            // The cause of a removal: no frame gives Menu, Backspace and Delete their names,
            // another key its portable name, and anything else, such as a drop or a mouse drag,
            // gives Mouse.
            QString by = !frame      ? QStringLiteral("Menu")
                         : backspace ? core::kBackspaceKey
                         : del       ? core::kDeleteKey
                         : isKey     ? keyName(frame->key, frame->modifiers)
                                     : QStringLiteral("Mouse");
            add(core::KeyAction::Erased, field, change.at, change.removed, by);
        } else {
            // Typed only when exactly the key's text went in: a "5" key inserting "5" is Typed,
            // and any other insertion is Pasted.
            const bool typed = typing && change.inserted == frame->text;
            add(typed ? core::KeyAction::Typed : core::KeyAction::Pasted, field, change.at,
                change.removed, change.inserted);
        }
        return;
    }
    if (!frame)
        return;
    // A character typed over a selection of that same character leaves the text as it was.
    const int start = before.selectionStart();
    const int length = before.selectionLength();
    // For example, with "3" selected in "1234", typing "3" leaves the text as it was with the
    // cursor at 3, which is recorded as Typed "3" at 2, replacing 1.
    if (typing && length > 0 && before.text.mid(start, length) == frame->text &&
        after.selectionLength() == 0 && after.cursor == start + length) {
        add(core::KeyAction::Typed, field, start, length, frame->text);
        return;
    }
    if (frame->ledOn)
        return; // the key moved the focus on or ended the record: that is its event
    if (after.cursor != before.cursor || after.anchor != before.anchor) {
        // A Moved event keeps the cursor in at and the anchor in removed.
        add(core::KeyAction::Moved, field, after.cursor, after.anchor);
        return;
    }
    // A mouse event that changed nothing is no event.
    if (!isKey)
        return;
    QString refused;
    if (backspace)
        refused = core::kBackspaceKey;
    else if (del)
        refused = core::kDeleteKey;
    else if (frame->key == Qt::Key_Return || frame->key == Qt::Key_Enter)
        refused = core::kEnterKey;
    else if (isPasteKey(frame->key, frame->modifiers))
        refused = keyName(frame->key, frame->modifiers);
    else if (typing)
        refused = frame->text;
    // Other keys that changed nothing, such as Escape, are not recorded.
    if (!refused.isEmpty())
        add(core::KeyAction::Refused, field, before.cursor, 0, refused);
}

// A QPointer to a destroyed field is null and matches nothing.
int KeyRecorder::indexOf(const QObject* field) const {
    if (!field)
        return -1;
    for (int k = 0; k < fields.size(); ++k)
        if (fields[k] == field)
            return k;
    return -1;
}

} // namespace exam
