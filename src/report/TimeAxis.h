#pragma once

// The time axis of the Progress charts: where its ticks stand and what they say, chosen from
// the span of the results so that no two ticks say the same.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace report {

struct TimeTick {
    qint64 at = 0; // milliseconds since the epoch
    QString label;
};

struct TimeAxis {
    qint64 min = 0; // the axis's range: the first tick and the last
    qint64 max = 0;
    QString format; // of every label, for QLocale::toString
    QList<TimeTick> ticks;
};

// Every format that the labels may have.
QStringList timeFormats();

// How many steps between ticks fit along the axis, their labels in format side by side.
using StepsThatFit = std::function<int(const QString& format)>;

// The axis for results from first to last (milliseconds since the epoch), in local time:
// ticks at whole hours for a span under two days ("dd MMM HH:mm"), at the starts of days
// ("dd MMM"), of months ("MMM yyyy") or of years ("yyyy"), a whole number of those apart: the
// finest whose steps fit. The range holds every result clear of its ends. No label is given
// twice: a tick that would repeat the one before it (a clock change) is left out.
TimeAxis timeAxisFor(qint64 first, qint64 last, const StepsThatFit& fit);

} // namespace report
