#pragma once

// The passing results of the examiner's tests as a certificate seals them: the row's key and
// its stored texts, read as they stand.
#include "store/Access.h"
#include "store/ResultRows.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace store {

// The columns of a result a seal covers, in its order: the system's seven and every later one.
QStringList sealedColumns();

// A result whose Verdict is "PASS": its key and its texts in sealedColumns() order (a NULL as
// a null QString).
struct SealedResult {
    qint64 key = 0;
    QStringList texts;
    QString text(const QString& column) const;
};

// Hands each passing result selected to take, in key order, until take returns false; read a
// page of rows by key at a time, as the reports read the results. Refused when the table lacks
// one of the columns (a file made before them: quil-dbinit --upgrade adds them).
Expected<void> readPassingResults(Access& access, const ResultSelection& selection,
                                  const std::function<bool(const SealedResult&)>& take,
                                  int pageRows = 2000);

} // namespace store
