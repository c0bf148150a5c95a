/*
 * Turns each result's decoded key record into CSV rows, one per key event, and writes them for
 * every result the filter selects. keystrokeRows repeats the result's own columns on every event
 * row, then adds the event's field, time, expected reference characters and a worded action from
 * actionText. exportKeystrokes reads rows through readRows with key records requested. It counts
 * results without a record and those whose record cannot be decoded, and writes each remaining
 * result's rows in one write. The file is committed only after every row is written; a read or
 * write failure cancels the writing instead.
 */
#include "report/KeystrokeCsv.h"

#include "core/Csv.h"
#include "platform/ChosenFile.h"
#include "report/Columns.h"

namespace report {
namespace {

// Singular only for exactly one: 1 gives "1 character", while 3 gives "3 characters".
QString characters(int count) {
    return count == 1 ? QStringLiteral("1 character") : QStringLiteral("%1 characters").arg(count);
}

// A key's name as the words write it: "backspace", or the character itself.
QString keyWord(const QString& key) {
    // Only a one-character key is kept as it is, so "A" stays "A" while a named key such as
    // "Backspace" becomes "backspace".
    return key.size() > 1 ? key.toLower() : key;
}

// A suffix only when the event replaced a selection: removed 3 gives " (over 3 characters)", and
// removed 0 gives nothing.
QString over(const core::KeyEvent& event) {
    return event.removed > 0 ? QStringLiteral(" (over %1)").arg(characters(event.removed))
                             : QString();
}

// What the event did, in the words of the export.
QString actionText(const core::KeyEvent& event) {
    using core::KeyAction;
    switch (event.action) {
    case KeyAction::Typed:
        // Typed "ab" over a selection of 2 reads "ab (over 2 characters)".
        return event.text + over(event);
    case KeyAction::Erased:
        // A single erased character gets no count; removed 4 on "Delete" reads "delete (4
        // characters)".
        return keyWord(event.text) + (event.removed == 1
                                          ? QString()
                                          : QStringLiteral(" (%1)").arg(characters(event.removed)));
    case KeyAction::Refused:
        return QStringLiteral("refused ") + keyWord(event.text);
    case KeyAction::Moved:
        // Equal removed and at mean a caret with no selection: 5 and 5 give "moved to 5", while 2
        // and 7 give "selected 2 to 7".
        return event.removed == event.at
                   ? QStringLiteral("moved to %1").arg(event.at)
                   : QStringLiteral("selected %1 to %2").arg(event.removed).arg(event.at);
    case KeyAction::Pasted:
        return QStringLiteral("paste: ") + event.text + over(event);
    case KeyAction::Field:
        // Fields and records are counted from 0 in the event and from 1 in the words, so field 0
        // reads "field 1".
        return QStringLiteral("field %1").arg(event.field + 1);
    case KeyAction::Away:
        return QStringLiteral("away");
    case KeyAction::Back:
        return QStringLiteral("back");
    case KeyAction::Record:
        return QStringLiteral("record %1").arg(event.at + 1);
    }
    // Reached only for a value outside the listed actions, which yields an empty text.
    return {};
}

// The reference's characters where the event put text, empty for any other event.
QString expectedText(const core::KeyEvent& event, const QStringList& references) {
    if (event.action != core::KeyAction::Typed && event.action != core::KeyAction::Pasted)
        return {};
    // value() gives an empty reference for a field the list lacks, and mid() clips at the end:
    // with reference "12345", at 2 and text "34" give "34", and at 4 gives "5".
    return references.value(event.field).mid(event.at, event.text.size());
}

} // namespace

QStringList keystrokeHeader() {
    return {QStringLiteral("Result"),       QStringLiteral("Agent"),    QStringLiteral("Test"),
            QStringLiteral("Date"),         QStringLiteral("Time"),     QStringLiteral("Field"),
            QStringLiteral("Milliseconds"), QStringLiteral("Expected"), QStringLiteral("Typed")};
}

QList<QStringList> keystrokeRows(const Row& row, const core::KeyRecord& record) {
    // The result's own columns, repeated at the head of every event row; the agent's and test's
    // names are chosen text and so are made inert.
    const QStringList result{QString::number(row.stored.key), core::inertText(row.stored.agent),
                             core::inertText(row.stored.test), csvDate(row), csvTime(row)};
    QList<QStringList> rows;
    rows.reserve(qsizetype(record.events.size()));
    qsizetype shown = 0; // the record of the test on the screen
    for (const core::KeyEvent& event : record.events) {
        // A Record event switches the references that later events are compared with; events
        // before any Record use record 0.
        if (event.action == core::KeyAction::Record)
            shown = event.at;
        rows << result +
                    QStringList{QString::number(event.field + 1), QString::number(event.ms),
                                core::inertText(expectedText(event, record.records.value(shown))),
                                core::inertText(actionText(event))};
    }
    return rows;
}

QString KeystrokesExported::unreadableText() const {
    if (unreadableRecords == 0)
        return {};
    QStringList keys;
    for (const qint64 key : unreadableNamed)
        keys << QString::number(key);
    // For example, 3 unreadable records with keys 4 and 9 named give "3 results have ... left out:
    // results 4, 9 and 1 more."
    QString text = unreadableRecords == 1
                       ? QStringLiteral("1 result has a record of its keys that cannot be read "
                                        "and is left out: result ")
                       : QStringLiteral("%1 results have a record of their keys that cannot be "
                                        "read and are left out: results ")
                             .arg(unreadableRecords);
    text += keys.join(QStringLiteral(", "));
    // Only the first Unreadable::kNamed keys are kept, so any further ones are given as a count.
    if (unreadableRecords > unreadableNamed.size())
        text += QStringLiteral(" and %1 more").arg(unreadableRecords - unreadableNamed.size());
    return text + QLatin1Char('.');
}

bool exportKeystrokes(store::Access& access, const Filter& filter, platform::ChosenFile& file,
                      KeystrokesExported* exported, QString* error) {
    *exported = KeystrokesExported{};
    const QString path = file.path();
    if (!file.isOpen() && !file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    bool written = file.write(core::csvRecord(keystrokeHeader()).toUtf8()) >= 0;
    Filter withRecords = filter;
    // Asks readRows to carry each result's key record; the caller's filter is left untouched.
    withRecords.keyRecords = true;
    const store::Outcome outcome = readRows(
        access, withRecords,
        [&](const Row& row) {
            // A result with no record is counted and skipped; returning true lets the reading go
            // on.
            if (row.stored.keyRecord.isEmpty()) {
                ++exported->unrecorded;
                return true;
            }
            const core::Expected<core::KeyRecord, QString> record =
                core::decodeKeyRecord(row.stored.keyRecord);
            if (!record) {
                // Every unreadable record is counted, but only the first Unreadable::kNamed keys
                // are kept for unreadableText.
                if (++exported->unreadableRecords <= Unreadable::kNamed)
                    exported->unreadableNamed << row.stored.key;
                return true;
            }
            // One result's events written at once.
            QString text;
            const QList<QStringList> rows = keystrokeRows(row, *record);
            for (const QStringList& fields : rows)
                text += core::csvRecord(fields);
            // One write for all of a result's rows; its success is what the callback hands back to
            // readRows.
            written = file.write(text.toUtf8()) >= 0;
            ++exported->results;
            exported->events += rows.size();
            return written;
        },
        &exported->unreadable);
    if (!outcome.ok || !written) {
        // A store failure is reported in its own words; only a write failure is prefixed with the
        // path.
        const QString reason = !outcome.ok ? outcome.error : file.errorString();
        // Drops what was written, so the chosen file is left as it was.
        file.cancelWriting();
        *error = outcome.ok ? QStringLiteral("%1 cannot be written: %2").arg(path, reason) : reason;
        return false;
    }
    // The file is replaced only now, once every row has been written.
    if (!file.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace report
