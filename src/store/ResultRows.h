#pragma once

// The results table as the reports read it: every row, page by page, on the file or a server.

#include "store/Access.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

namespace store {

// A stored result: the system's columns as texts, and its measures (empty where the row, or
// the table of a file made before them, has none): the time used, the characters of the fields
// typed right, and the fields typed right (kept by an examiner's test alone).
struct ResultRow {
    qint64 key = 0;
    QString date, time, agent, test, errors, accuracy, keystrokes;
    QString milliseconds, rightCharacters, fieldsRight;
    QString keyRecord; // read only when the selection asks for it; empty where none is kept
};

// The rows of one agent and one test (each exactly as stored), or of every one where empty.
struct ResultSelection {
    QString agent;
    QString test;
    std::optional<qint64> key = {}; // that one result alone
    bool keyRecords = false; // with each row's record of its keys (where the table keeps one)
};

// Hands each selected row to take, in key order, until take returns false. The table is read
// in pages of at most pageRows by key, each page one statement read to its end: nothing stays
// open between two pages, a writer elsewhere never waits for the reading, and no more than a
// page is held, whatever the size of the table. On a server each page is one request within
// the access's bound.
Expected<void> readResults(Access& access, const ResultSelection& selection,
                           const std::function<bool(const ResultRow&)>& take, int pageRows = 2000);

// The different texts of a column of the results table ("Name", "Test"), sorted. The reports'
// window takes the older shape.
// Runs one page's statement on the store's connection with its values bound, and gives read
// each row in turn; a failure in the engine's words (unreachable on a server that went away).
Expected<void> readPage(QSqlDatabase& db, bool server, const QString& sql,
                        const QVariantList& values,
                        const std::function<void(const QSqlQuery& row)>& read);

// The least key of a result that has a record of its keys: a result after it without one lacks
// a record that was expected. None when no result has one, or the table keeps none.
Expected<std::optional<qint64>> firstRecordedKey(Access& access);

Outcome distinctResultTexts(Access& access, const QString& column, QStringList* texts);

} // namespace store
