#pragma once

#include "core/Expected.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace core {

// A result's seal: an HMAC-SHA256, under the store's secret, of the row's key and its stored
// texts (in the order the store reads them). Each text goes in with its length before it, after
// a tag and their count, so that no two rows give the same bytes ("ab","c" against "a","bc").
// A stored NULL (a null QString) is told from an empty text.
QByteArray resultSeal(const QByteArray& secret, qint64 key, const QStringList& texts);

// The seal as a code a person can read out and type: its first 100 bits as 20 characters of
// Crockford's base 32 (digits and capitals without I, L, O and U), in five groups of four joined
// by "-".
QString sealCode(const QByteArray& seal);

// A code read back (readSealCode) in its groups again.
QString groupedCode(const QString& code);

// A typed code as its 20 characters, upper case, without the spaces and dashes it may have; O
// is read as 0, I and L as 1. Fails, saying why, for anything else.
Expected<QString, QString> readSealCode(const QString& typed);

// Whether two codes read back (readSealCode) are the same, in a time that does not depend on
// where they differ: a guesser learns nothing from how long a refusal takes.
bool sameCode(const QString& a, const QString& b);

} // namespace core
