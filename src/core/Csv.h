#pragma once

#include <QString>
#include <QStringList>

namespace core {

// One field as RFC 4180 writes it: as it is, or, when it holds a comma, a double quote, a
// carriage return or a line feed, in double quotes with each double quote doubled.
QString csvField(const QString& text);

// One record: its fields so written, joined by commas, ended by CR LF.
QString csvRecord(const QStringList& fields);

// A spreadsheet runs a cell that begins with "=", "+", "-" or "@" (or a tab or carriage return
// before one) as a formula, with the rights of whoever opens the file. A text of the database
// that an agent chose (a name typed at registration) is written with a leading "'" when it
// begins so, which spreadsheets show and never run; any other text is written as it is.
QString inertText(const QString& text);

} // namespace core
