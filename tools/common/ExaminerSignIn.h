#pragma once

#include "core/Expected.h"
#include "core/ServerUri.h"
#include "store/Access.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tools {

// The admin password a tool signs in with: the first line of fileName ("-" for standard
// input), or, when no file is named, asked at the terminal with echo off.
std::function<core::Expected<QString>()> adminPassword(const std::optional<QString>& fileName);

// The examiner's role, named by the server to the seat, signed in with the admin password that
// password() gives (asked only then), on a thread of its own named who, each step waiting at
// most answerMs. Fails, saying why, when the role cannot be asked or no password is given;
// a refused password shows at the first step.
core::Expected<std::shared_ptr<store::Access>>
examinerAccess(core::ServerUri server, store::Access& seat,
               const std::function<core::Expected<QString>()>& password, const QString& who,
               int answerMs);

} // namespace tools
