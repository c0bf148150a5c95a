/*
 * Builds the JSON text that the audit trail stores for a row. traceText walks the columns in order
 * and passes each value through jsonValue. jsonValue writes integers bare, Null as null and
 * anything else as an escaped string. The admin password column first goes through mark, so only
 * one of the three marks can reach the text.
 */
#include "store/Audit.h"

namespace store {
namespace {

// As the server's row_to_json writes a string, so that both stores' trails read alike.
QString jsonString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\b':
            out += QStringLiteral("\\b");
            break;
        case '\f':
            out += QStringLiteral("\\f");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

QString jsonValue(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    // Only integer types are written bare; a double or a bool goes through toString and is quoted,
    // e.g. 2.5 becomes "2.5".
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    default:
        return jsonString(value.toString());
    }
}

// A secret's mark; Null stays Null, for it tells nothing.
QVariant mark(const QVariant& value, const QVariantList* previous, qsizetype index) {
    if (!value.isValid() || value.isNull())
        return {};
    // Without the earlier row there is no change to judge, so any non-null password is just set.
    if (!previous)
        return kPasswordSet;
    // Past the list's end value() gives an invalid QVariant, which counts as not the same and so
    // yields the changed mark.
    const QVariant before = previous->value(index);
    const bool same = before.isValid() && !before.isNull() && before.toString() == value.toString();
    return same ? kPasswordUnchanged : kPasswordChanged;
}

} // namespace

const TableSchema& auditTable() {
    // Built on the first call and shared by reference from then on.
    static const TableSchema table{kAuditTable,
                                   {QStringLiteral("At"), QStringLiteral("Who"),
                                    QStringLiteral("TableName"), QStringLiteral("Action"),
                                    QStringLiteral("Before"), QStringLiteral("After")},
                                   false,
                                   {},
                                   {}};
    return table;
}

bool isSecretColumn(const QString& table, const QString& column) {
    return table.compare(kSecretTable, Qt::CaseInsensitive) == 0 &&
           column.compare(kSecretColumn, Qt::CaseInsensitive) == 0;
}

QString traceText(const QString& table, const QStringList& columns, const QVariantList& values,
                  const QVariantList* previous) {
    QStringList members;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // When values is shorter than columns, this is an invalid QVariant, written as null.
        const QVariant value = values.value(i);
        const QVariant shown =
            isSecretColumn(table, columns.at(i)) ? mark(value, previous, i) : value;
        members << jsonString(columns.at(i)) + QLatin1Char(':') + jsonValue(shown);
    }
    // Joined with no spaces, e.g. columns A and B holding 1 and Null give {"A":1,"B":null}.
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace store
