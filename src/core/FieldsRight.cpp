/*
 * Turns a stored result row's texts into the percentage of fields typed right. A system test's
 * field count comes from its form, found by test name, and its errors are taken from that count.
 * An examiner's test sums its own stored right and wrong counts.
 */
#include "core/FieldsRight.h"

#include "core/NumericContent.h"
#include "core/WordContent.h"
#include "core/WordTestKind.h"

namespace core {
namespace {

// A count as a row stores it: a whole number of at least zero.
std::optional<int> count(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

std::optional<double> percent(qint64 right, qint64 fields) {
    // This also rejects a form whose errors exceed its fields, where fields minus errors goes
    // negative.
    if (fields <= 0 || right < 0 || right > fields)
        return std::nullopt;
    return 100.0 * double(right) / double(fields);
}

} // namespace

std::optional<int> systemTestFields(const QString& storedTest) {
    if (storedTest == QLatin1String("Numeric"))
        return kNumericFields;
    if (storedTest == kAlphaTest.testName || storedTest == kAlphaNumericTest.testName)
        return kWordSlots;
    return std::nullopt;
}

std::optional<double> fieldsRightPercent(const QString& storedTest, const QString& errors,
                                         const QString& fieldsRight) {
    const std::optional<int> wrong = count(errors);
    if (!wrong)
        return std::nullopt;
    if (const std::optional<int> fields = systemTestFields(storedTest))
        return percent(*fields - *wrong, *fields);
    const std::optional<int> right = count(fieldsRight);
    if (!right)
        return std::nullopt;
    // Example: an examiner's row with 6 right and 2 errors gives 6 of 8, or 75.0. A row with 0 and
    // 0 gives nothing.
    return percent(*right, qint64(*right) + *wrong);
}

} // namespace core
