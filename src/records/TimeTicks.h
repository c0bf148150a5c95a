#pragma once

#include <QtGlobal>

class QCategoryAxis;
class QFont;
class QObject;

namespace records {

// A time axis for the Progress charts: its labels stand on its ticks, whole.
QCategoryAxis* timeAxis(QObject* owner);

// The width of the longest label a time axis in font can have.
int longestTimeLabel(const QFont& font);

// Places on axis the ticks for results from first to last: at each whole hour, day, month or
// year that the span asks for, each labelled once (report::timeAxisFor), as many as their
// labels (in the axis's font) fit side by side along width pixels.
void placeTimeTicks(QCategoryAxis& axis, qreal width, qint64 first, qint64 last);

} // namespace records
