#pragma once

#include "core/Expected.h"
#include "core/TestDefinition.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace core {

// Why a line of a CSV file was refused; line 0 for the whole file (empty, too many records).
struct CsvRefusal {
    int line = 0; // 1-based, as an editor numbers the file's lines
    QString reason;
};

// A pool as a CSV file brings it: the header's field names and the records, each as many values
// as the header has names.
struct ImportedPool {
    QStringList header;
    QList<QStringList> records;
};

// Reads a pool from a CSV file's bytes: UTF-8 without a byte-order mark, RFC 4180 (quoted
// values may hold commas, quotes doubled and line breaks; CR LF or LF ends a record; blank lines
// at the end are no records), a header row naming the fields (1 to 30 names, trimmed, each
// non-empty, with a letter, at most 40 characters, printable, not a formula start, unique in
// any case), then 1 to 100,000 records. Each record has as many values as the header; a value
// must not start a formula in a spreadsheet (startsFormula: "=", "+", "@", a tab or a CR, or
// "-" not followed by a digit). When a form is given, its fields must be as many as the
// header's, and each value must fit its field's limit and what it accepts; without one, each
// value must fit the widest field (64 printable characters of one line), so that the pool fits
// its suggested form. A line break inside quotes is read as RFC 4180 has it, and refused as a
// value no field takes. A record that breaks the format (a quote never closed, a stray quote, a
// CR without an LF outside quotes) is refused for that alone. Refused with every line that
// breaks a rule, the line a record starts on: those of the whole file (line 0) first, then the
// first 100 others, then, when there are more, one last refusal "and N more" (line 0). Invalid
// UTF-8 is refused by line, without reading further; reading stops at the 100,001st record.
Expected<ImportedPool, QList<CsvRefusal>> readPool(const QByteArray& bytes,
                                                   const QList<FormField>* form = nullptr);

// The form a pool suggests when none is given: a field per header name, its limit the longest
// value (at least 1, at most 64) and what it accepts the narrowest kind all its values fit.
QList<FormField> suggestedForm(const ImportedPool& pool);

// The pool written back as CSV: the header, then the records, UTF-8, CR LF.
QByteArray poolCsv(const QStringList& header, const QList<QStringList>& records);

// Refusals as the program tells them, one line each: "line 12: ...", or the reason alone for
// line 0.
QString refusalText(const QList<CsvRefusal>& refusals);

} // namespace core
