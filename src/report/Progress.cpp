/*
 * Builds one agent's progress chart data. Every stored result with a readable day becomes a point,
 * grouped by test name, and the agent's practice drills follow as a separate series. Each point
 * carries its local moment in milliseconds from Moments, which caches each day's midnight so that
 * repeated days skip the time-zone lookup. Points are sorted by moment and then by key. valueOf
 * picks a point's figure for a measure, keeping credit and percentage accuracy apart, and bestOf
 * scans the non-practice series for the highest figure, preferring the earliest point on a tie.
 */
#include "report/Progress.h"

#include "core/FieldsRight.h"
#include "platform/DateText.h"
#include "store/Practice.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>

namespace report {
namespace {

// Surrounding spaces are ignored, and text that is not a number, or is infinite or NaN, gives no
// accuracy: " 97.5 " gives 97.5, and "" gives nothing.
std::optional<double> accuracyOf(const QString& text) {
    bool number = false;
    const double value = text.trimmed().toDouble(&number);
    if (!number || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool earlier(const ProgressPoint& a, const ProgressPoint& b) {
    // At the same moment the lower key comes first, so points order the same way on every read.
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
            // Midnight of the day and midnight of the next, so that a clock change shows up as a
            // day that is not 24 hours long.
            const qint64 start = QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
            const qint64 next = QDateTime(day.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
            // A 24-hour day caches its midnight; a 23- or 25-hour day caches -1, so its moments
            // are converted one by one.
            found = starts.insert(day, next - start == kDay ? start : -1);
        }
        // On an ordinary day, 09:30 is the cached midnight plus 34,200,000 ms. On a clock-change
        // day, adding to midnight would be off by the shift, hence the full conversion.
        return found.value() >= 0 ? found.value() + when.time().msecsSinceStartOfDay()
                                  : when.toMSecsSinceEpoch();
    }

private:
    static constexpr qint64 kDay = 24 * 3600 * 1000;
    QHash<QDate, qint64> starts; // -1: a day of a clock change
};

// The agent's practice drills as points, in time order. A drill is shaped as the Numeric test:
// its fields right are counted as that test's.
store::Outcome readPractice(store::Access& access, const QString& agent, Moments& moments,
                            QList<ProgressPoint>* points) {
    platform::DateTextReader texts;
    const store::Expected<void> read =
        store::readPractice(access, agent, [&](const store::PracticeRow& row) {
            // A drill whose day cannot be read is dropped; a missing or unreadable time counts as
            // midnight.
            const std::optional<QDate> day = texts.date(row.date);
            if (!day)
                return;
            const QDateTime when(*day, texts.time(row.time).value_or(QTime(0, 0)));
            const core::Speed speed =
                core::speedOf(row.keystrokes, row.rightCharacters, row.milliseconds);
            *points << ProgressPoint{
                when,
                moments.at(when),
                accuracyOf(row.accuracy),
                speed.gross,
                row.key,
                true,
                core::fieldsRightPercent(QStringLiteral("Numeric"), row.errors, QString()),
                speed.net};
        });
    // Drills arrive in the store's order and are sorted here by moment, then by key.
    std::stable_sort(points->begin(), points->end(), earlier);
    return read;
}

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
            // Returning true skips a dateless row but keeps the reading going.
            if (!row.date)
                return true;
            const QDateTime when(*row.date, row.time.value_or(QTime(0, 0)));
            const ProgressPoint point{when,
                                      moments.at(when),
                                      accuracyOf(row.stored.accuracy),
                                      row.speed.gross,
                                      row.stored.key,
                                      row.systemTest,
                                      row.fieldsRight,
                                      row.speed.net};
            // QMap keeps the tests in name order, which becomes the order of the series.
            byTest[row.stored.test] << point;
            return true;
        },
        &unreadable);
    if (!outcome.ok)
        return outcome;
    // Reached only after a full read; a failed read returns first, with progress holding just the
    // agent.
    unreadable.leftOut = true;
    progress->unreadable = unreadable;
    for (auto it = byTest.begin(); it != byTest.end(); ++it) {
        QList<ProgressPoint>& points = it.value();
        std::stable_sort(points.begin(), points.end(), earlier);
        // results counts only the points placed, since dateless rows never reach byTest.
        progress->results += points.size();
        progress->series << ProgressSeries{it.key(), points};
    }
    QList<ProgressPoint> practice;
    // The same Moments cache serves both reads, so a day shared by results and drills is looked up
    // once. A failed practice read returns its error, with the tests' series already in progress.
    if (const store::Outcome read = readPractice(access, agent, moments, &practice); !read.ok)
        return read;
    if (!practice.isEmpty()) {
        progress->results += practice.size();
        progress->series << ProgressSeries{kPracticeSeries, practice, true};
    }
    return {};
}

std::optional<double> valueOf(const ProgressPoint& point, Measure measure) {
    const auto whole = [](std::optional<qint64> value) {
        return value ? std::optional<double>(double(*value)) : std::nullopt;
    };
    switch (measure) {
    case Measure::Credits:
        // Credits come only from the system's tests and a percentage only from an examiner's, so
        // one chart never mixes the two kinds.
        return point.systemTest ? point.accuracy : std::nullopt;
    case Measure::AccuracyPercent:
        return point.systemTest ? std::nullopt : point.accuracy;
    case Measure::FieldsRight:
        return point.fieldsRight;
    case Measure::GrossKph:
        return whole(point.kph);
    case Measure::NetKph:
        return whole(point.netKph);
    }
    // Reached only for a value outside the listed measures.
    return std::nullopt;
}

QString measureTitle(Measure measure) {
    switch (measure) {
    case Measure::Credits:
        return QStringLiteral("Accuracy (credits)");
    case Measure::AccuracyPercent:
        return QStringLiteral("Accuracy %");
    case Measure::FieldsRight:
        return QStringLiteral("Fields right %");
    case Measure::GrossKph:
        return QStringLiteral("Gross KPH");
    case Measure::NetKph:
        return QStringLiteral("Net KPH");
    }
    return {};
}

std::optional<Best> bestOf(const Progress& progress, Measure measure) {
    std::optional<Best> best;
    std::optional<double> highest;
    for (const ProgressSeries& series : progress.series) {
        // Practice drills never count toward a best.
        if (series.practice)
            continue;
        for (const ProgressPoint& point : series.points) {
            const std::optional<double> value = valueOf(point, measure);
            // Only a strictly higher figure replaces the best; an equal one does only if it is
            // earlier, so 90 reached twice keeps the earlier point. highest and best are set
            // together, so best->point exists whenever the tie is checked.
            if (value && (!highest || *value > *highest ||
                          (*value == *highest && earlier(point, best->point)))) {
                best = Best{point, series.test};
                highest = value;
            }
        }
    }
    return best;
}

} // namespace report
