/*
 * Imports a pool of records from CSV bytes and reports every problem found instead of stopping at
 * the first. readPool refuses empty input and non-UTF-8 text, naming the offending lines, then
 * drops trailing line ends and hands the text to PoolReader. PoolReader reads the header and the
 * records through CsvReader and collects all refusals in Refusals; any refusal fails the whole
 * import. Values are judged against a given form, or against the widest field when there is no
 * form or the header does not match it. suggestedForm derives fields from an imported pool,
 * poolCsv writes a pool back out, and refusalText turns refusals into lines.
 */
#include "core/PoolCsv.h"

#include "core/Csv.h"
#include "core/CsvReader.h"

#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace core {
namespace {

// Only the first hundred refusals are listed; the rest are reported as "and N more".
constexpr int kMaxListed = 100;
static_assert(kMaxPoolRecords == 100000, "the refusal of too many records names the figure");

// The refusals found: the first kMaxListed listed, the rest counted, and those of the whole
// file (line 0) before them.
class Refusals {
public:
    // A refusal past the cap is only counted, so a file that is wrong on every line still gives a
    // short list.
    void add(int line, const QString& reason) {
        if (listed.size() < kMaxListed)
            listed.append({line, reason});
        else
            ++more;
    }
    // Refusals of the whole file are not capped and always come first.
    void addWhole(const QString& reason) { whole.append({0, reason}); }
    bool any() const { return !listed.isEmpty() || !whole.isEmpty(); }
    QList<CsvRefusal> all() const {
        QList<CsvRefusal> refusals = whole + listed;
        if (more > 0)
            refusals.append({0, QStringLiteral("and %1 more").arg(more)});
        return refusals;
    }

private:
    QList<CsvRefusal> whole;
    QList<CsvRefusal> listed;
    int more = 0;
};

// Stateless: a decoder that keeps state between calls keeps a sequence cut off at the end of
// its bytes for a next call that never comes, and drops it with no error.
constexpr QStringDecoder::Flag kWholeBytes = QStringDecoder::Flag::Stateless;

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, kWholeBytes);
    const QString text = decoder.decode(bytes); // decoded as it becomes a QString
    Q_UNUSED(text);
    return !decoder.hasError();
}

Expected<QString, QList<CsvRefusal>> decoded(const QByteArray& bytes) {
    // A byte-order mark is refused rather than skipped, since it could otherwise end up in the
    // first column's name.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Unexpected(QList<CsvRefusal>{
            {1, QStringLiteral("the file starts with a byte-order mark (BOM); save it as CSV in "
                               "UTF-8 without one")}});
    QStringDecoder decoder(QStringDecoder::Utf8, kWholeBytes);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    // An LF byte is never inside a UTF-8 sequence: the file's lines can be decoded one by one
    // to name those that are not UTF-8.
    Refusals refusals;
    // Line numbers count from 1. A CR left at the end of a line is ASCII and decodes without
    // error.
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!isUtf8(lines.at(i)))
            refusals.add(int(i + 1), QStringLiteral("bytes that are not UTF-8; save the file as "
                                                    "CSV in UTF-8"));
    return Unexpected(refusals.all());
}

// The text without the line ends after its last record: a blank last line is no record.
QString withoutTrailingLineEnds(QString text) {
    qsizetype end = text.size();
    // Example: "a,b\r\n\r\n" becomes "a,b", so trailing blank lines are not read as empty records.
    while (end > 0 &&
           (text.at(end - 1) == QLatin1Char('\n') || text.at(end - 1) == QLatin1Char('\r')))
        --end;
    text.truncate(end);
    return text;
}

QString nameFault(const QString& name, const QSet<QString>& seen) {
    // Only the first fault found is reported, in this order of checks.
    if (name.isEmpty())
        return QStringLiteral("has no name");
    if (!std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); }))
        return QStringLiteral("has no letter in its name; the first line must name the fields");
    if (name.length() > kMaxCaptionLength)
        return QStringLiteral("has a name longer than %1 characters").arg(kMaxCaptionLength);
    if (!acceptsAll(Accepts::Anything, name))
        return QStringLiteral("has a name with a character that is not printable");
    if (startsFormula(name))
        return QStringLiteral("has a name that starts as a spreadsheet formula does");
    // Names are compared case-folded, so "Name" and "NAME" clash.
    if (seen.contains(name.toCaseFolded()))
        return QStringLiteral("has the name of another column");
    return {};
}

// The header's names, trimmed, and what is wrong with them (only the format's faults when it
// breaks the format, as its names cannot be trusted then).
QStringList readHeader(const CsvReader::Record& record, Refusals& refusals) {
    for (const QString& fault : record.faults)
        refusals.add(record.line, fault);
    QStringList header;
    QSet<QString> seen;
    for (const QString& value : record.values) {
        const QString name = value.trimmed();
        const QString fault = nameFault(name, seen);
        // When the header itself breaks the CSV format, only the format's faults are reported.
        if (!fault.isEmpty() && record.faults.isEmpty())
            refusals.add(record.line, QStringLiteral("the header's column %1 (\"%2\") %3")
                                          .arg(header.size() + 1)
                                          .arg(name.left(kMaxCaptionLength), fault));
        // Faulty names are still recorded and kept, so a later duplicate is still found and
        // columns keep their positions.
        seen.insert(name.toCaseFolded());
        header.append(name);
    }
    if (header.size() > kMaxFields)
        refusals.add(record.line,
                     QStringLiteral("the header names %1 fields; a test has at most %2")
                         .arg(header.size())
                         .arg(kMaxFields));
    return header;
}

QString counted(qsizetype count, const char* one, const char* many) {
    // Example: count 1 gives "1 field", and count 3 gives "3 fields".
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

QString kindText(Accepts kind) {
    switch (kind) {
    case Accepts::Digits:
        return QStringLiteral("digits only");
    case Accepts::DigitsAndMarks:
        return QStringLiteral("digits and . - / only");
    case Accepts::Letters:
        return QStringLiteral("letters and spaces only");
    case Accepts::Anything:
        break;
    }
    // Accepts::Anything and any value not listed in the switch fall through to here.
    return QStringLiteral("printable characters only");
}

// What is wrong with a value for its field, or nothing. A pool read without a form is judged
// against the widest field that takes anything, so that its suggested form takes it.
QString valueFault(const QString& value, const FormField& field) {
    // The checks run in a fixed order, and only the first fault found is reported.
    if (startsFormula(value))
        return QStringLiteral("starts as a spreadsheet formula does (=, +, @, a tab, a line "
                              "break, or - without a digit after it)");
    const auto refused = std::find_if(value.begin(), value.end(),
                                      [&field](QChar c) { return !accepts(field.accepts, c); });
    if (refused != value.end() && (*refused == QLatin1Char('\n') || *refused == QLatin1Char('\r')))
        return QStringLiteral("holds a line break, which a field cannot take");
    if (value.length() > field.limit)
        return QStringLiteral("has %1 characters; its field takes at most %2")
            .arg(value.length())
            .arg(field.limit);
    // The refused character is shown as itself when it is printable, and otherwise as a four-digit
    // hex code such as "U+0007".
    if (refused != value.end())
        return QStringLiteral("holds \"%1\"; its field takes %2")
            .arg(accepts(Accepts::Anything, *refused)
                     ? QString(*refused)
                     : QStringLiteral("U+%1").arg(refused->unicode(), 4, 16, QLatin1Char('0')),
                 kindText(field.accepts));
    return {};
}

class PoolReader {
public:
    PoolReader(const QString& text, const QList<FormField>* form) : reader(text), form(form) {}

    Expected<ImportedPool, QList<CsvRefusal>> read() {
        CsvReader::Record record;
        if (!reader.next(record))
            return Unexpected(QList<CsvRefusal>{{0, QStringLiteral("the file is empty")}});
        pool.header = readHeader(record, refusals);
        checkForm(record.line);
        // take counts every record, so the loop stops after reading one record past the limit,
        // just enough to know the file is too large.
        while (count <= kMaxPoolRecords && reader.next(record))
            take(record);
        if (count == 0)
            refusals.addWhole(QStringLiteral("the file has a header but no records"));
        if (count > kMaxPoolRecords)
            refusals.addWhole(QStringLiteral(
                "the file holds more than 100,000 records; a pool takes at most 100,000"));
        if (refusals.any())
            return Unexpected(refusals.all());
        return std::move(pool);
    }

private:
    void checkForm(int line) {
        if (!form)
            return;
        if (form->size() != pool.header.size()) {
            refusals.add(line, QStringLiteral("the header names %1 where the test has %2")
                                   .arg(counted(pool.header.size(), "field", "fields"),
                                        QString::number(form->size())));
            // Once the header and the form disagree, values are judged against kWidest instead.
            form = nullptr; // the values cannot be matched to the fields
        }
    }

    // A record the format breaks has values that cannot be trusted: its faults alone are told.
    void take(const CsvReader::Record& record) {
        // Records past the limit are counted but not checked.
        if (++count > kMaxPoolRecords)
            return;
        for (const QString& fault : record.faults)
            refusals.add(record.line, fault);
        if (!record.faults.isEmpty())
            return;
        if (record.values.size() != pool.header.size())
            refusals.add(record.line, QStringLiteral("%1 where the header names %2")
                                          .arg(counted(record.values.size(), "value", "values"),
                                               counted(pool.header.size(), "field", "fields")));
        checkValues(record);
        // Records stop being added at the first refusal of any kind, as a pool with refusals is
        // never returned.
        if (!refusals.any())
            pool.records.append(record.values);
    }

    void checkValues(const CsvReader::Record& record) {
        // Only the columns both the record and the header have are checked; a record with a wrong
        // number of values has already been reported.
        const qsizetype columns = std::min(record.values.size(), pool.header.size());
        for (qsizetype i = 0; i < columns; ++i) {
            const FormField& field = form ? form->at(i) : kWidest;
            const QString fault = valueFault(record.values.at(i), field);
            if (!fault.isEmpty())
                refusals.add(
                    record.line,
                    QStringLiteral("the value of \"%1\" %2").arg(pool.header.at(i), fault));
        }
    }

    static inline const FormField kWidest = {QString(), kMaxFieldLimit, Accepts::Anything};
    CsvReader reader;
    const QList<FormField>* form;
    ImportedPool pool;
    Refusals refusals;
    int count = 0;
};

Accepts narrowestKind(const QList<QStringList>& records, qsizetype column) {
    // The kinds are tried from narrowest to widest, and the first that takes every value in the
    // column wins. Records too short to have the column are ignored.
    for (Accepts kind :
         {Accepts::Digits, Accepts::DigitsAndMarks, Accepts::Letters, Accepts::Anything}) {
        const bool all = std::all_of(records.begin(), records.end(), [&](const QStringList& r) {
            return column >= r.size() || acceptsAll(kind, r.at(column));
        });
        if (all)
            return kind;
    }
    return Accepts::Anything;
}

} // namespace

Expected<ImportedPool, QList<CsvRefusal>> readPool(const QByteArray& bytes,
                                                   const QList<FormField>* form) {
    // Empty input is refused before decoding, with the same message PoolReader gives for an empty
    // text.
    if (bytes.isEmpty())
        return Unexpected(QList<CsvRefusal>{{0, QStringLiteral("the file is empty")}});
    Expected<QString, QList<CsvRefusal>> text = decoded(bytes);
    if (!text)
        return Unexpected(std::move(text).error());
    const QString records = withoutTrailingLineEnds(std::move(*text));
    return PoolReader(records, form).read();
}

QList<FormField> suggestedForm(const ImportedPool& pool) {
    QList<FormField> form;
    for (qsizetype column = 0; column < pool.header.size(); ++column) {
        // Starting at 1 gives an all-empty column a limit of 1, not 0. The limit is capped at
        // kMaxFieldLimit and counts UTF-16 units.
        qsizetype longest = 1;
        for (const QStringList& record : pool.records)
            if (column < record.size())
                longest = std::max(longest, record.at(column).length());
        form.append({pool.header.at(column), int(std::min<qsizetype>(longest, kMaxFieldLimit)),
                     narrowestKind(pool.records, column)});
    }
    return form;
}

QByteArray poolCsv(const QStringList& header, const QList<QStringList>& records) {
    QString text = csvRecord(header);
    for (const QStringList& record : records)
        text += csvRecord(record);
    // toUtf8 writes no byte-order mark, so the result is one that readPool accepts.
    return text.toUtf8();
}

QString refusalText(const QList<CsvRefusal>& refusals) {
    QStringList lines;
    for (const CsvRefusal& refusal : refusals)
        lines.append(
            refusal.line > 0
                ? QStringLiteral("line %1: %2").arg(QString::number(refusal.line), refusal.reason)
                : refusal.reason);
    return lines.join(QLatin1Char('\n'));
}

} // namespace core
