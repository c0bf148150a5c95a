/*
 * Makes random numeric records by a NumberRule, drawing each sign and digit from the caller's
 * bounded source. It also gives the width that the rule's longest number takes.
 */
#include "core/GeneratedRecord.h"

namespace core {
namespace {

QChar digit(quint32 value) {
    return QChar(QLatin1Char(char('0' + value)));
}

// One number of the rule. A zero is never signed: "-0" would be a reference no one types.
QString generatedNumber(const NumberRule& rule, const std::function<quint32(quint32 n)>& bounded) {
    // The sign is drawn before the digits, so a signed rule takes one draw more per number.
    const bool negative = rule.sign && bounded(2) == 1;
    QString number;
    number.reserve(generatedWidth(rule));
    bool zero = true;
    for (int i = 0; i < rule.digits; ++i) {
        // The leading digit of a number with several digits is 1 to 9, so 3 digits give 100 to
        // 999. A one-digit number may be 0.
        const quint32 value = (i == 0 && rule.digits > 1) ? 1 + bounded(9) : bounded(10);
        zero = zero && value == 0;
        number += digit(value);
    }
    if (rule.decimals > 0)
        number += QLatin1Char('.');
    for (int i = 0; i < rule.decimals; ++i) {
        const quint32 value = bounded(10);
        zero = zero && value == 0;
        number += digit(value);
    }
    // zero stays true only when every digit drawn was 0, as in 0.00, which then keeps no sign.
    return negative && !zero ? QLatin1Char('-') + number : number;
}

} // namespace

QStringList generatedRecord(const NumberRule& rule, int fields,
                            const std::function<quint32(quint32 n)>& bounded) {
    QStringList record;
    record.reserve(fields);
    for (int i = 0; i < fields; ++i)
        record.append(generatedNumber(rule, bounded));
    return record;
}

int generatedWidth(const NumberRule& rule) {
    // Example: 3 digits, 2 decimals and a sign give 3 + 3 + 1 = 7 characters, as in -123.45.
    return rule.digits + (rule.decimals > 0 ? 1 + rule.decimals : 0) + (rule.sign ? 1 : 0);
}

} // namespace core
