#include "report/Progress.h"

#include <QHash>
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
    return a.at < b.at || (a.at == b.at && a.key < b.key);
}

// A moment of local time in milliseconds since the epoch. The time zone is asked once a day
// (results repeat their days), and again only on a day that is not 24 hours long.
class Moments {
public:
    qint64 at(const QDateTime& when) {
        const QDate day = when.date();
        auto found = starts.constFind(day);
        if (found == starts.constEnd()) {
            const qint64 start = QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
            const qint64 next = QDateTime(day.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
            found = starts.insert(day, next - start == kDay ? start : -1);
        }
        return found.value() >= 0 ? found.value() + when.time().msecsSinceStartOfDay()
                                  : when.toMSecsSinceEpoch();
    }

private:
    static constexpr qint64 kDay = 24 * 3600 * 1000;
    QHash<QDate, qint64> starts; // -1: a day of a clock change
};

} // namespace

store::Outcome readProgress(store::Access& access, const QString& agent, Progress* progress) {
    *progress = Progress{};
    progress->agent = agent;
    Filter filter;
    filter.agent = agent;
    QMap<QString, QList<ProgressPoint>> byTest;
    Unreadable unreadable;
    Moments moments;
    // A point needs its day: the rows without one are named, not drawn.
    const store::Outcome outcome = readRows(
        access, filter,
        [&](const Row& row) {
            if (!row.date)
                return true;
            const QDateTime when(*row.date, row.time.value_or(QTime(0, 0)));
            const ProgressPoint point{when, moments.at(when), accuracyOf(row.stored.accuracy),
                                      row.speed.gross, row.stored.key};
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
