#include "core/CsvReader.h"

namespace core {
namespace {

constexpr QChar kQuote = QLatin1Char('"');
constexpr QChar kComma = QLatin1Char(',');
constexpr QChar kCr = QLatin1Char('\r');
constexpr QChar kLf = QLatin1Char('\n');

} // namespace

CsvReader::CsvReader(const QString& text) : text(text) {}

bool CsvReader::next(Record& record) {
    if (position >= text.size())
        return false;
    record.line = line;
    // A new list, as the last one may be kept by the caller; as long as the last, to grow once.
    const qsizetype expected = record.values.size();
    record.values = QStringList();
    record.values.reserve(expected);
    record.faults.clear();
    for (;;) {
        record.values.append(value(record));
        if (position >= text.size())
            return true;
        const QChar separator = text.at(position++);
        if (separator == kComma)
            continue;
        if (separator == kCr) // CR LF: value() stops at a CR only when an LF follows it
            ++position;
        ++line;
        return true;
    }
}

QString CsvReader::value(Record& record) {
    if (position < text.size() && text.at(position) == kQuote)
        return quotedValue(record);
    return unquotedValue(record);
}

// From the opening quote to the closing one, each doubled quote made one; then, if anything
// but a comma or the record's end follows, that too, as a fault.
QString CsvReader::quotedValue(Record& record) {
    QString result;
    ++position;
    for (;;) {
        const qsizetype quote = text.indexOf(kQuote, position);
        const qsizetype end = quote < 0 ? text.size() : quote;
        const QStringView part = QStringView(text).mid(position, end - position);
        line += int(part.count(kLf));
        result += part;
        position = end;
        if (quote < 0) {
            record.faults.append(QStringLiteral("a quoted value is never closed"));
            return result;
        }
        if (quote + 1 < text.size() && text.at(quote + 1) == kQuote) {
            result += kQuote;
            position = quote + 2;
            continue;
        }
        position = quote + 1;
        break;
    }
    if (!atRecordEnd() && text.at(position) != kComma) {
        record.faults.append(QStringLiteral("text follows a quoted value's closing quote; put "
                                            "the whole value in quotes"));
        result += unquotedValue(record);
    }
    return result;
}

QString CsvReader::unquotedValue(Record& record) {
    const qsizetype start = position;
    bool quoteFault = false;
    bool crFault = false;
    while (position < text.size()) {
        const QChar character = text.at(position);
        if (character == kComma || character == kLf || atRecordEnd())
            break;
        quoteFault = quoteFault || character == kQuote;
        crFault = crFault || character == kCr;
        ++position;
    }
    if (quoteFault)
        record.faults.append(QStringLiteral(
            "a double quote in a value that is not quoted; quote the value and double the quote"));
    if (crFault)
        record.faults.append(QStringLiteral("a carriage return without a line feed; a value "
                                            "cannot hold a line break"));
    return text.mid(start, position - start);
}

// At the end of the text, an LF, or a CR that an LF follows.
bool CsvReader::atRecordEnd() const {
    if (position >= text.size() || text.at(position) == kLf)
        return true;
    return text.at(position) == kCr && position + 1 < text.size() && text.at(position + 1) == kLf;
}

} // namespace core
