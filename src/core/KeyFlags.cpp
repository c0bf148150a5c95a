#include "core/KeyFlags.h"

namespace core {

// Placeholder until the flags land.
QList<KeyFlag> keyFlags(const KeyRecord&, const FlagRules&) {
    return {};
}
QList<KeyFlag> storedKeyFlags(const QString&, bool, const FlagRules&) {
    return {};
}
QString flagReason(KeyFlag) {
    return {};
}
QString flagReasons(const QList<KeyFlag>&) {
    return {};
}

} // namespace core
