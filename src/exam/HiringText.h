#pragma once

#include "exam/ResultRecord.h"

#include <QList>
#include <QString>

namespace exam {

// The texts of an examiner's test's result: its row, its summary box and what a failed store
// reports. The figures become text here and nowhere else.

// The row: the system's columns (Errors the fields wrong, Accuracy the percentage to one decimal,
// Keystroke the characters typed), then the measures: the time used, the characters of the
// fields typed right, the verdict, the marks it was judged against, whether it was abandoned,
// the focus lost (empty outside an exam), the records keyed and the fields right.
QList<StoredText> hiringStoredTexts(const Result& result, const HiringFigures& figures);

// The summary box: records keyed, fields right and wrong, accuracy, gross and net KPH, the time
// used, the verdict with its marks and, in an exam, the times the focus was lost.
QString hiringSummaryText(const QString& firstLine, const QString& currentDate,
                          const Result& result);

QString hiringUnsavedText(const Result& result, const HiringFigures& figures);

// Whole seconds as minutes and seconds: "0:09", "4:05", "15:00".
QString minutesAndSeconds(qint64 seconds);

} // namespace exam
