#pragma once

#include "core/TestDefinition.h"

#include <QString>

namespace testsadmin {

// A test as `show` prints it: one line per part, the fields one per line, for a person to read.
QString definitionText(const core::TestDefinition& test, int poolSize);

// A line per test as `list` prints it: its name, fields, content, duration and mode.
QString listLine(const core::TestDefinition& test, int poolSize);

} // namespace testsadmin
