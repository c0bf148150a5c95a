#pragma once

#include <QString>
#include <QStringList>

namespace core {

// Reads RFC 4180 text one record at a time, keeping the line each record starts on. A record
// ends at LF or CR LF; a quoted value may hold commas, doubled quotes and line breaks. What the
// format does not allow (a quote never closed, a quote inside a value that is not quoted, text
// after a closing quote, a CR without an LF outside quotes) is told as a fault of the record,
// and reading goes on with the next one.
class CsvReader {
public:
    struct Record {
        int line = 0; // 1-based line the record starts on
        QStringList values;
        QStringList faults; // in the program's words, without the line
    };

    // The text is kept by reference: it must outlive the reader.
    explicit CsvReader(const QString& text);

    // The next record, or false at the end of the text.
    bool next(Record& record);

private:
    QString value(Record& record);
    QString quotedValue(Record& record);
    QString unquotedValue(Record& record);
    bool atRecordEnd() const;

    const QString& text;
    qsizetype position = 0;
    int line = 1;
};

} // namespace core
