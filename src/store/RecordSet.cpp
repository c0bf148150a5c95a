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

bool RecordSet::fail(const QString& text) {
    lastError = text;
    lastUnreachable = false;
    return false;
}

bool RecordSet::fail(const Outcome& outcome) {
    lastError = outcome.error;
    lastUnreachable = outcome.unreachable;
    return false;
}

bool RecordSet::loadColumns() {
    if (!columns.isEmpty())
        return true;
    if (!access || table.isEmpty())
        return fail(QStringLiteral("the data control has not been refreshed"));
    const Outcome outcome = statements::columns(*access, table, &columns);
    return outcome.ok || fail(outcome);
}

QString RecordSet::columnName(const QString& field) {
    if (!loadColumns())
        return {};
    for (const QString& column : std::as_const(columns)) {
        if (column.compare(field, Qt::CaseInsensitive) == 0)
            return column;
    }
    lastError = QStringLiteral("Item cannot be found in the collection corresponding to the "
                               "requested name or ordinal: %1")
                    .arg(field);
    lastUnreachable = false;
    return {};
}

bool RecordSet::hasField(const QString& field) {
    if (!loadColumns())
        return false;
    for (const QString& column : std::as_const(columns))
        if (column.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool RecordSet::fetchRow(const QString& condition, const QVariantList& values) {
    if (!loadColumns())
        return false;
    QList<statements::KeyedRow> read;
    const Outcome outcome =
        statements::rows(*access, table, columns, condition, values, Qt::AscendingOrder, 1, &read);
    if (!outcome.ok)
        return fail(outcome);
    if (read.isEmpty()) {
        eof = true;
        current = QSqlRecord();
        return true;
    }
    currentKey = read.first().key;
    current = read.first().record;
    eof = false;
    return true;
}

bool RecordSet::MoveFirst() {
    adding = false;
    clearPending();
    return fetchRow({}, {});
}

bool RecordSet::MoveNext() {
    adding = false;
    clearPending();
    if (eof)
        return fail(QStringLiteral("there is no current row to move on from"));
    return fetchRow(QStringLiteral("{key} > ?"), {currentKey});
}

QVariant RecordSet::Value(const QString& field) const {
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

bool RecordSet::setValue(const QString& field, const QString& text) {
    if (!adding && eof)
        return fail(QStringLiteral("there is no current row to change"));
    const QString column = columnName(field);
    if (column.isEmpty())
        return false;
    const qsizetype known = pendingNames.indexOf(column);
    if (known >= 0) {
        pendingValues[known] = asText(text);
    } else {
        pendingNames << column;
        pendingValues << asText(text);
    }
    return true;
}

void RecordSet::AddNew() {
    clearPending();
    adding = true;
}

bool RecordSet::Update() {
    if (adding)
        return throughOutbox ? sendThroughOutbox() : insertPending();
    if (pendingNames.isEmpty())
        return true;
    if (eof)
        return fail(QStringLiteral("there is no current row to change"));
    return updatePending();
}

bool RecordSet::AddUnlessPresent(const QString& field, const QString& text, bool* present) {
    adding = false;
    clearPending();
    const QString column = columnName(field);
    if (column.isEmpty())
        return false;
    const Outcome outcome =
        statements::insertUnlessPresent(*access, table, column, asText(text), present);
    eof = true;
    current = QSqlRecord();
    return outcome.ok || fail(outcome);
}

bool RecordSet::insertPending() {
    if (!loadColumns())
        return false;
    QVariant key;
    const Outcome outcome =
        statements::insert(*access, table, pendingNames,
                           QVariantList(pendingValues.cbegin(), pendingValues.cend()), &key);
    if (!outcome.ok)
        return fail(outcome);
    adding = false;
    clearPending();
    // The row is stored: a failing look at it must not send the caller to store it again.
    if (!key.isValid() || !fetchRow(QStringLiteral("{key} = ?"), {key})) {
        eof = true;
        current = QSqlRecord();
    }
    return true;
}

bool RecordSet::sendThroughOutbox() {
    ServerStore* server = chosenServer();
    if (!server)
        return fail(QStringLiteral("no training room's server is chosen"));
    QString id;
    QString error;
    if (!server->outbox().put(table, pendingNames, pendingValues, &id, &error))
        return fail(error);
    outboxRow = id;
    adding = false;
    clearPending();
    // The row waits on the seat; the server gives it its key when it arrives.
    eof = true;
    current = QSqlRecord();
    return true;
}

bool RecordSet::updatePending() {
    int changed = 0;
    const Outcome outcome =
        statements::update(*access, table, currentKey, pendingNames,
                           QVariantList(pendingValues.cbegin(), pendingValues.cend()), &changed);
    if (!outcome.ok)
        return fail(outcome);
    clearPending();
    if (changed != 1)
        return fail(QStringLiteral("the current row no longer exists"));
    return fetchRow(QStringLiteral("{key} = ?"), {currentKey});
}

bool RecordSet::Find(const QString& field, const QString& value) {
    adding = false;
    clearPending();
    const QString column = columnName(field);
    if (column.isEmpty())
        return false;
    if (eof)
        return true;
    // "=" on a text column compares exactly and case-sensitively (SQLite's BINARY collation;
    // on a server, the text's own bytes).
    return fetchRow(QStringLiteral("{key} >= ? AND ") + sqlite::quoted(column) +
                        QStringLiteral(" = ?"),
                    {currentKey, asText(value)});
}

void RecordSet::clearPending() {
    pendingNames.clear();
    pendingValues.clear();
}

} // namespace store
