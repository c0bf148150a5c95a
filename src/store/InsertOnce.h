#pragma once

#include "store/Access.h"

#include <QString>

namespace store::statements {

// INSERT of one column's text unless a row already holds that very text there (the same
// characters in the same case; nothing is added then): whether a row held it already. The
// look and the insert are one step that the same step of another program cannot come
// between: on the file a write transaction begun before the look; on a server a transaction
// that first takes a lock on the text, which every seat takes for the same text. Rows that
// already hold the text twice stay as they are.
Expected<bool> insertUnlessPresent(Access& access, const QString& table, const QString& column,
                                   const QString& value);

} // namespace store::statements
