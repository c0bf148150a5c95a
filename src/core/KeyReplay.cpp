/*
 * Rebuilds the fields' text, cursors, colours and focus at any moment of a KeyRecord by applying
 * its events in order to a ReplayState. advanceTo moves forward from the current state and
 * restarts from the first record whenever asked for an earlier moment. step applies just the next
 * event. apply turns each event's action into changes to the shown fields, so the state depends
 * only on which events have been applied so far.
 */
#include "core/KeyReplay.h"

#include <algorithm>

namespace core {

KeyReplay::KeyReplay(const KeyRecord& record) : record(record) {
    restart();
}

void KeyReplay::restart() {
    current = {};
    // value(0) gives an empty list for a record with no records, so the replay then has no fields.
    current.references = record.records.value(0);
    for (qsizetype f = 0; f < current.references.size(); ++f)
        current.fields.append(ReplayField{});
}

const ReplayState& KeyReplay::advanceTo(qint64 ms) {
    ms = std::max<qint64>(ms, 0);
    // Events cannot be undone, so an earlier moment is reached by replaying from the start.
    if (ms < current.ms)
        restart();
    // This stops at the first event after `ms`, which relies on events being in time order, as the
    // decoder's non-negative gaps make them.
    while (current.next < record.events.size() && record.events[current.next].ms <= ms)
        apply(record.events[current.next++]);
    current.ms = ms;
    return current;
}

bool KeyReplay::step() {
    if (current.next >= record.events.size())
        return false;
    const KeyEvent& event = record.events[current.next++];
    apply(event);
    // The max keeps the moment from going back when an earlier advanceTo already went past this
    // event's time.
    current.ms = std::max(current.ms, event.ms);
    return true;
}

qint64 KeyReplay::lastMs() const {
    return record.events.empty() ? 0 : record.events.back().ms;
}

namespace {

// The text changed as the event says, with `at` and `removed` kept inside the text: a record
// made elsewhere may name places a field does not have.
void replaceText(ReplayField& field, int at, int removed, const QString& text) {
    // Example: in "abc", `at` 5 with `removed` 2 gives `from` 3 and `count` 0, so the text is
    // appended. The cursor and anchor then end up after the inserted text.
    const qsizetype from = std::clamp<qsizetype>(at, 0, field.text.size());
    const qsizetype count = std::clamp<qsizetype>(removed, 0, field.text.size() - from);
    field.text.replace(from, count, text);
    field.cursor = field.anchor = int(from + text.size());
}

int inside(const ReplayField& field, int at) {
    return int(std::clamp<qsizetype>(at, 0, field.text.size()));
}

} // namespace

void KeyReplay::apply(const KeyEvent& event) {
    const bool known = event.field >= 0 && event.field < current.fields.size();
    switch (event.action) {
    case KeyAction::Typed:
    case KeyAction::Pasted:
        if (known)
            replaceText(current.fields[event.field], event.at, event.removed, event.text);
        break;
    case KeyAction::Erased:
        if (known)
            replaceText(current.fields[event.field], event.at, event.removed, {});
        break;
    case KeyAction::Moved:
        if (known) {
            ReplayField& field = current.fields[event.field];
            // For a move, `at` is the cursor and `removed` holds the anchor.
            field.cursor = inside(field, event.at);
            field.anchor = inside(field, event.removed);
        }
        break;
    case KeyAction::Refused:
        break;
    case KeyAction::Field:
        // The field left is coloured as the system colours it when the focus moves on by a key
        // or a click; leaving the program colours nothing.
        if (event.field != current.focused && current.focused >= 0 &&
            current.focused < current.fields.size()) {
            ReplayField& left = current.fields[current.focused];
            left.red =
                record.redOnLeaving && left.text != current.references.value(current.focused);
        }
        current.focused = event.field;
        break;
    case KeyAction::Away:
        current.away = true;
        break;
    case KeyAction::Back:
        current.away = false;
        current.focused = event.field;
        break;
    case KeyAction::Record:
        current.record = event.at;
        current.references = record.records.value(event.at);
        // value() gives an empty list for an index outside the records, so the state then has no
        // fields.
        current.fields = QList<ReplayField>(current.references.size());
        current.focused = event.field;
        break;
    }
}

ReplayState replayAt(const KeyRecord& record, qint64 ms) {
    KeyReplay replay(record);
    return replay.advanceTo(ms);
}

} // namespace core
