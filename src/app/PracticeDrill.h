#pragma once

#include "core/Expected.h"
#include "core/KeyAnalysis.h"

#include <QString>

namespace app {

// What the agent's keys show, for a practice drill: the records of the agent's most recent
// results that keep one (at most recent of them), read from the store chosen at start-up (the
// server, else the file at databaseFile) and analysed together. A record that does not read back
// is passed over; an agent with none gets an empty analysis. Fails, with the reason, when the
// results cannot be read.
core::Expected<core::KeyAnalysis> recentKeyAnalysis(const QString& databaseFile,
                                                    const QString& agent, int recent = 50);

} // namespace app
