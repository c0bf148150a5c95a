/*
 * A cursor over one table through an Access. It reads the table's column names once, on first
 * need, and fetches one row at a time by key, keeping only the current record and its key between
 * calls. setValue gathers pending names and values. Update then inserts them, sends them to the
 * chosen server's outbox, or applies them to the current row, and reports where the row went. Each
 * failure is routed through fail, which records its text for error().
 */
#include "store/RecordSet.h"

#include "store/InsertOnce.h"
#include "store/Outbox.h"
#include "store/Schema.h"
#include "store/ServerStore.h"
#include "store/Sqlite.h"
#include "store/Statements.h"

namespace store {
namespace {

// Every value the program writes is text: a null string is stored as an empty text, never
// as Null.
QString asText(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

RecordSet::RecordSet(std::shared_ptr<Access> given, QString tableName, bool viaOutbox)
    : access(std::move(given)), table(std::move(tableName)), throughOutbox(viaOutbox) {}

core::Unexpected<Failure> RecordSet::fail(const QString& text) {
    return fail(Failure{Failure::Kind::Refused, text});
}

// Failures route through here, which records their text for error().
core::Unexpected<Failure> RecordSet::fail(const Failure& failure) {
    lastError = failure.text;
    return core::Unexpected(failure);
}

Expected<void> RecordSet::loadColumns() {
    // Read at most once while the list is non-empty: later calls reuse it, so a column added to
    // the table during the set's life is not seen.
    if (!columns.isEmpty())
        return {};
    if (!access || table.isEmpty())
        return fail(QStringLiteral("the data control has not been refreshed"));
    const Expected<QStringList> read = statements::columns(*access, table);
    if (!read)
        return fail(read.error());
    columns = *read;
    return {};
}

// Matches case-insensitively and returns the table's own spelling: asked for "agent", it returns
// "Agent" when the table spells it so.
Expected<QString> RecordSet::columnName(const QString& field) {
    if (const Expected<void> loaded = loadColumns(); !loaded)
        return core::Unexpected(loaded.error());
    for (const QString& column : std::as_const(columns)) {
        if (column.compare(field, Qt::CaseInsensitive) == 0)
            return column;
    }
    return fail(QStringLiteral("Item cannot be found in the collection corresponding to the "
                               "requested name or ordinal: %1")
                    .arg(field));
}

bool RecordSet::hasField(const QString& field) {
    if (!loadColumns())
        return false;
    for (const QString& column : std::as_const(columns))
        if (column.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Asks for at most one row in ascending key order. No row sets EOF and clears the record but
// leaves currentKey as it was.
Expected<void> RecordSet::fetchRow(const QString& condition, const QVariantList& values) {
    if (const Expected<void> loaded = loadColumns(); !loaded)
        return loaded;
    const Expected<QList<statements::KeyedRow>> read =
        statements::rows(*access, table, columns, condition, values, Qt::AscendingOrder, 1);
    if (!read)
        return fail(read.error());
    if (read->isEmpty()) {
        eof = true;
        current = QSqlRecord();
        return {};
    }
    currentKey = read->first().key;
    current = read->first().record;
    eof = false;
    return {};
}

Expected<void> RecordSet::MoveFirst() {
    adding = false;
    clearPending();
    return fetchRow({}, {});
}

// Needs a current row: at EOF it is refused rather than starting over. From key 7, the condition
// fetches the smallest key above 7.
Expected<void> RecordSet::MoveNext() {
    adding = false;
    clearPending();
    if (eof)
        return fail(QStringLiteral("there is no current row to move on from"));
    return fetchRow(QStringLiteral("{key} > ?"), {currentKey});
}

QVariant RecordSet::Value(const QString& field) const {
    // In add mode only the pending values are seen, never the current row's.
    if (adding) {
        for (qsizetype i = 0; i < pendingNames.size(); ++i) {
            if (pendingNames.at(i).compare(field, Qt::CaseInsensitive) == 0)
                return pendingValues.at(i);
        }
        return {};
    }
    if (eof)
        return {};
    const int index = current.indexOf(field);
    return index < 0 ? QVariant() : current.value(index);
}

Expected<void> RecordSet::setValue(const QString& field, const QString& text) {
    if (!adding && eof)
        return fail(QStringLiteral("there is no current row to change"));
    const Expected<QString> column = columnName(field);
    if (!column)
        return core::Unexpected(column.error());
    // Looked up by the table's spelling, so "name" and "NAME" share one slot and the last text set
    // wins.
    const qsizetype known = pendingNames.indexOf(*column);
    if (known >= 0) {
        pendingValues[known] = asText(text);
    } else {
        pendingNames << *column;
        pendingValues << asText(text);
    }
    return {};
}

void RecordSet::AddNew() {
    clearPending();
    adding = true;
}

Written RecordSet::Update() {
    // In add mode the pending row is inserted, or kept on the seat for a table sent through the
    // outbox. Outside add mode, with nothing changed, nothing is written, yet the caller is still
    // told where the row lives.
    if (adding)
        return throughOutbox ? sendThroughOutbox() : insertPending();
    if (pendingNames.isEmpty())
        return stored();
    if (eof)
        return fail(QStringLiteral("there is no current row to change"));
    return updatePending();
}

Stored RecordSet::stored() const {
    return {access && access->isServer() ? Stored::Where::OnServer : Stored::Where::InFile, {}, {}};
}

Expected<RecordSet::Adding> RecordSet::AddUnlessPresent(const QString& field, const QString& text) {
    adding = false;
    clearPending();
    const Expected<QString> column = columnName(field);
    if (!column)
        return core::Unexpected(column.error());
    const Expected<bool> present =
        statements::insertUnlessPresent(*access, table, *column, asText(text));
    // EOF whatever the outcome, even on failure, so a caller must move again before reading a row.
    eof = true;
    current = QSqlRecord();
    if (!present)
        return fail(present.error());
    return *present ? Adding::AlreadyPresent : Adding::Added;
}

Written RecordSet::insertPending() {
    if (const Expected<void> loaded = loadColumns(); !loaded)
        return core::Unexpected(loaded.error());
    const Expected<QVariant> key = statements::insert(
        *access, table, pendingNames, QVariantList(pendingValues.cbegin(), pendingValues.cend()));
    if (!key)
        return fail(key.error());
    // Add mode and the pending values survive a failed insert, so Update can be called again. A
    // failed read-back below still records its text in error() while the insert counts as done.
    adding = false;
    clearPending();
    // The row is stored: a failing look at it must not send the caller to store it again.
    if (!key->isValid() || !fetchRow(QStringLiteral("{key} = ?"), {*key})) {
        eof = true;
        current = QSqlRecord();
    }
    return stored();
}

Written RecordSet::sendThroughOutbox() {
    ServerStore* server = chosenServer();
    if (!server)
        return fail(QStringLiteral("no training room's server is chosen"));
    const Expected<QString> id = server->outbox().put(table, pendingNames, pendingValues);
    if (!id)
        return fail(id.error());
    // A failed put above leaves add mode and the pending values untouched, so the row can be sent
    // again.
    adding = false;
    clearPending();
    // The row waits on the seat; the server gives it its key when it arrives.
    eof = true;
    current = QSqlRecord();
    return Stored{Stored::Where::OnSeat, *id, {}};
}

Written RecordSet::updatePending() {
    const Expected<int> changed =
        statements::update(*access, table, currentKey, pendingNames,
                           QVariantList(pendingValues.cbegin(), pendingValues.cend()));
    // A failed update keeps the pending values. Exactly one changed row is required: 0 means the
    // row at currentKey is gone. On success the row is read back, so Value shows what the store
    // holds.
    if (!changed)
        return fail(changed.error());
    clearPending();
    if (*changed != 1)
        return fail(QStringLiteral("the current row no longer exists"));
    if (const Expected<void> read = fetchRow(QStringLiteral("{key} = ?"), {currentKey}); !read)
        return core::Unexpected(read.error());
    return stored();
}

// The field is checked first, even at EOF. At EOF nothing is searched and the set stays there;
// otherwise the search starts at the current row itself ({key} >= currentKey), so a current row
// that already matches stays current.
Expected<void> RecordSet::Find(const QString& field, const QString& value) {
    adding = false;
    clearPending();
    const Expected<QString> column = columnName(field);
    if (!column)
        return core::Unexpected(column.error());
    if (eof)
        return {};
    // "=" on a text column compares exactly and case-sensitively (SQLite's BINARY collation;
    // on a server, the text's own bytes).
    return fetchRow(QStringLiteral("{key} >= ? AND ") + sqlite::quoted(*column) +
                        QStringLiteral(" = ?"),
                    {currentKey, asText(value)});
}

void RecordSet::clearPending() {
    pendingNames.clear();
    pendingValues.clear();
}

} // namespace store
