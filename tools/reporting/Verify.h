#pragma once

#include "core/Expected.h"
#include "report/Certificate.h"

#include <QString>
#include <functional>
#include <optional>

namespace reporttool {

// The passing result whose certificate has code (as core::readSealCode gives it), stored
// unchanged, in the store of folder (reporttool::openStore); none when no result has it. On a
// server the secret is read as the examiner's role, signed in with the admin password that
// password() gives. Fails, saying why, when the store cannot be read or holds no secret.
core::Expected<std::optional<report::Certificate>>
verifiedResult(const QString& folder, const QString& code,
               const std::function<core::Expected<QString>()>& password);

} // namespace reporttool
