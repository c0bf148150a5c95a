#include "report/Progress.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace report {
namespace {

std::optional<double> accuracyOf(const QString& text) {
    bool number = false;
    const double value = text.trimmed().toDouble(&number);
    if (!number || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool earlier(const ProgressPoint& a, const ProgressPoint& b) {
    return a.when < b.when || (a.when == b.when && a.key < b.key);
}

} // namespace

store::Outcome readProgress(store::Access& access, const QString& agent, Progress* progress) {
    *progress = Progress{};
    progress->agent = agent;
    Filter filter;
    filter.agent = agent;
    QMap<QString, QList<ProgressPoint>> byTest;
    Unreadable unreadable;
    // A point needs its day: the rows without one are named, not drawn.
    const store::Outcome outcome = readRows(
        access, filter,
        [&](const Row& row) {
            if (!row.date)
                return true;
            const ProgressPoint point{QDateTime(*row.date, row.time.value_or(QTime(0, 0))),
                                      accuracyOf(row.stored.accuracy), row.speed.gross,
                                      row.stored.key};
            byTest[row.stored.test] << point;
            return true;
        },
        &unreadable);
    if (!outcome.ok)
        return outcome;
    unreadable.leftOut = true;
    progress->unreadable = unreadable;
    for (auto it = byTest.begin(); it != byTest.end(); ++it) {
        QList<ProgressPoint>& points = it.value();
        std::stable_sort(points.begin(), points.end(), earlier);
        progress->results += points.size();
        for (const ProgressPoint& point : std::as_const(points)) {
            const auto beats = [&](const std::optional<ProgressPoint>& best, auto value) {
                return (point.*value) &&
                       (!best || *(point.*value) > *((*best).*value) ||
                        (*(point.*value) == *((*best).*value) && earlier(point, *best)));
            };
            if (beats(progress->bestAccuracy, &ProgressPoint::accuracy)) {
                progress->bestAccuracy = point;
                progress->bestAccuracyTest = it.key();
            }
            if (beats(progress->bestKph, &ProgressPoint::kph)) {
                progress->bestKph = point;
                progress->bestKphTest = it.key();
            }
        }
        progress->series << ProgressSeries{it.key(), points};
    }
    return {};
}

} // namespace report
