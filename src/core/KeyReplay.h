#pragma once

#include "core/KeyRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace core {

// The test's fields as the agent saw them at one moment of a record.
struct ReplayField {
    QString text;
    bool red = false; // coloured as the system colours it on leaving
    int cursor = 0;
    int anchor = 0;
    bool operator==(const ReplayField&) const = default;
};

struct ReplayState {
    int record = 0;         // index into KeyRecord::records
    QStringList references; // the record's references
    QList<ReplayField> fields;
    int focused = 0;      // the field with the focus
    bool away = false;    // the focus outside the program
    qint64 ms = 0;        // the moment shown
    std::size_t next = 0; // the first event not yet applied
    bool operator==(const ReplayState&) const = default;
};

// Steps through a record: each moment is reached from the last by the events in between, so a
// replay's frame costs only the keys since the frame before. The record must outlive the replay.
// An event naming a field the record shown lacks changes no field; `at` and `removed` are kept
// within the field's text.
class KeyReplay {
public:
    explicit KeyReplay(const KeyRecord& record);

    // Every event at or before ms applied (back to the start first when ms is earlier).
    const ReplayState& advanceTo(qint64 ms);
    // The next event applied, the moment shown moved to its time; false when none is left.
    bool step();
    const ReplayState& state() const { return current; }
    qint64 lastMs() const; // the time of the last event, 0 for none

private:
    void apply(const KeyEvent& event);
    void restart();

    const KeyRecord& record;
    ReplayState current;
};

// The fields at one moment, from the start.
ReplayState replayAt(const KeyRecord& record, qint64 ms);

} // namespace core
