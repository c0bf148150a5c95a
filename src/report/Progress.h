#pragma once

// One agent's progress over time, as the Progress window draws it: per test, accuracy and
// gross KPH at each result, and the agent's best.

#include "report/ReportRows.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace report {

struct ProgressPoint {
    QDateTime when; // the result's day and time of day (midnight where the time cannot be read)
    qint64 at = 0;  // the same moment in milliseconds since the epoch, for the time axis
    std::optional<double> accuracy;
    std::optional<qint64> kph; // gross
    qint64 key = 0;
};

// One test kind's results, in time order (stored order within the same moment).
struct ProgressSeries {
    QString test;
    QList<ProgressPoint> points;
};

struct Progress {
    QString agent;
    QList<ProgressSeries> series; // by test name
    qint64 results = 0;           // placed on the time axis
    // The agent's best: the highest accuracy and the highest KPH, the first reached on a tie.
    std::optional<ProgressPoint> bestAccuracy;
    QString bestAccuracyTest;
    std::optional<ProgressPoint> bestKph;
    QString bestKphTest;
    Unreadable unreadable; // left out: a point needs its day
};

// Reads the agent's results (every test) into points.
store::Outcome readProgress(store::Access& access, const QString& agent, Progress* progress);

} // namespace report
