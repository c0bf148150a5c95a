#pragma once

#include "core/TestDefinition.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace records {

// The columns of the Tests window's list.
QStringList testColumnTitles();
// A test's row in that list; records is the size of its pool, nothing when it could not be
// read.
QStringList testRowTexts(const core::TestDefinition& test, std::optional<int> records);

// The words of the editor's lists and of the list's cells.
QString durationText(int seconds); // "5 min", "1 min 30 s", "45 s"
QString modeText(core::Mode mode);
QString feedbackText(core::Feedback feedback);
QString acceptsText(core::Accepts accepts);

} // namespace records
