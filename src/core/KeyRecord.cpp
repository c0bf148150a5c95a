#include "core/KeyRecord.h"

namespace core {

// Placeholder: packed and read back in the next commits.
QString encodeKeyRecord(const KeyRecord&) {
    return {};
}

Expected<KeyRecord, QString> decodeKeyRecord(const QString&) {
    return Unexpected(QStringLiteral("not yet read"));
}

} // namespace core
