#pragma once

// One agent's progress over time, as the Progress window draws it: per test, each result's
// accuracy, fields right and speed, and the agent's best in each.

#include "report/ReportRows.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace report {

struct ProgressPoint {
    QDateTime when; // the result's day and time of day (midnight where the time cannot be read)
    qint64 at = 0;  // the same moment in milliseconds since the epoch, for the time axis
    std::optional<double> accuracy; // as stored: credits, or an examiner's test's percentage
    std::optional<qint64> kph;      // gross
    qint64 key = 0;
    bool systemTest = true;
    std::optional<double> fieldsRight; // a percentage
    std::optional<qint64> netKph;
};

// What a chart of progress draws. The system's tests' accuracy is a sum of credits and an
// examiner's test's a percentage: each is drawn only with its own kind.
enum class Measure { Credits, AccuracyPercent, FieldsRight, GrossKph, NetKph };

// The point's figure of that measure; nothing where it has none (or the other kind).
std::optional<double> valueOf(const ProgressPoint& point, Measure measure);
// Its name as a chart's title: "Accuracy (credits)", "Accuracy %", "Fields right %", "Gross
// KPH", "Net KPH".
QString measureTitle(Measure measure);

// One test kind's results, in time order (stored order within the same moment); or the agent's
// practice drills, a series of their own named "Practice", which no best counts.
struct ProgressSeries {
    QString test;
    QList<ProgressPoint> points;
    bool practice = false;
};

struct Progress {
    QString agent;
    QList<ProgressSeries> series; // by test name, then the practice's (where there is any)
    qint64 results = 0;           // placed on the time axis, practice drills too
    Unreadable unreadable;        // left out: a point needs its day
};

// The agent's best in a measure: the highest figure, the first reached on a tie, and its test;
// practice is not counted.
struct Best {
    ProgressPoint point;
    QString test;
};
std::optional<Best> bestOf(const Progress& progress, Measure measure);

// The name of the practice drills' series.
inline const QString kPracticeSeries = QStringLiteral("Practice");

// Reads the agent's results (every test) into points, then the agent's practice drills where
// the store keeps them (those whose day cannot be read are left out).
store::Outcome readProgress(store::Access& access, const QString& agent, Progress* progress);

} // namespace report
