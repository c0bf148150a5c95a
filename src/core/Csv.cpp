/*
 * Writes CSV text: csvRecord joins fields that csvField quotes as needed, and inertText marks text
 * that a spreadsheet would otherwise run as a formula.
 */
#include "core/Csv.h"

namespace core {

QString csvField(const QString& text) {
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quoted)
        return text;
    QString doubled = text;
    // Example: the text 5" wide holds a quote, so its quote is doubled to 5"" wide and the whole
    // is wrapped in quotes.
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString csvRecord(const QStringList& fields) {
    QString record;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            record += QLatin1Char(',');
        record += csvField(fields.at(i));
    }
    return record + QLatin1String("\r\n");
}

QString inertText(const QString& text) {
    if (text.isEmpty())
        return text;
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    // Only the first character matters: "-5" becomes "'-5", while "5-" is kept as it is.
    return kFormulaStarts.contains(text.front()) ? QLatin1Char('\'') + text : text;
}

} // namespace core
