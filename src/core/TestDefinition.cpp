#include "core/TestDefinition.h"

// Not written yet.

namespace core {
bool accepts(Accepts, QChar) { return true; }
bool acceptsAll(Accepts, const QString&) { return true; }
QString acceptsWord(Accepts) { return {}; }
std::optional<Accepts> acceptsFromWord(const QString&) { return {}; }
bool isSystemTestName(const QString&) { return false; }
Expected<void> validate(const TestDefinition&) { return {}; }
QByteArray definitionText(const TestDefinition&) { return {}; }
Expected<TestDefinition> definitionFromText(const QByteArray&) { return TestDefinition{}; }
} // namespace core
