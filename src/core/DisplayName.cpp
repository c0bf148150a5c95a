/*
 * Joins the parts as typed, with no trimming: ("Lee", "Ann", "B") gives "Ann B. Lee".
 */
#include "core/DisplayName.h"

namespace core {

QString displayName(const QString& lastName, const QString& firstName, const QString& middle) {
    return firstName + QLatin1Char(' ') + middle + QStringLiteral(". ") + lastName;
}

} // namespace core
