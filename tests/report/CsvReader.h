#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace reporttest {

// A strict reader of RFC 4180 text, written apart from the writer: records end with CR LF, a
// field in double quotes may hold anything with its quotes doubled, a field without quotes may
// hold no quote, CR or LF. nullopt for text that breaks the rules.
inline std::optional<QList<QStringList>> readCsv(const QString& text) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        field.clear();
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt; // an open quote at the end
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char('\r')) {
                if (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\n'))
                    return std::nullopt;
                field += text.at(i++);
            }
        }
        record << field;
        if (i < n && text.at(i) == QLatin1Char(',')) {
            ++i;
            if (i == n)
                return std::nullopt;
            continue;
        }
        if (i + 1 < n && text.at(i) == QLatin1Char('\r') && text.at(i + 1) == QLatin1Char('\n')) {
            i += 2;
            records << record;
            record.clear();
            continue;
        }
        return std::nullopt; // a record not ended by CR LF, or text after a closing quote
    }
    if (!record.isEmpty())
        return std::nullopt;
    return records;
}

} // namespace reporttest
