#include "core/PoolCsv.h"

// Not written yet.

namespace core {
Expected<ImportedPool, QList<CsvRefusal>> readPool(const QByteArray&, const QList<FormField>*) {
    return ImportedPool{};
}
QList<FormField> suggestedForm(const ImportedPool&) { return {}; }
QByteArray poolCsv(const QStringList&, const QList<QStringList>&) { return {}; }
QString refusalText(const QList<CsvRefusal>&) { return {}; }
} // namespace core
