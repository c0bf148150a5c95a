#include "report/TimeAxis.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace report {
namespace {

constexpr qint64 kHour = 3600 * 1000;
constexpr qint64 kDay = 24 * kHour;
constexpr qint64 kTwoDays = 2 * kDay;

enum class Unit { Hour, Day, Month, Year };

// Ticks step units apart, each labelled in format.
struct Scale {
    Unit unit;
    int step;
    const char* format;
};

// Tried in turn, the finest first: the first whose steps fit is taken. Hours only for a span
// under two days; after the months, years in steps that grow until any span fits.
const Scale kHours[] = {{Unit::Hour, 1, "dd MMM HH:mm"},
                        {Unit::Hour, 2, "dd MMM HH:mm"},
                        {Unit::Hour, 3, "dd MMM HH:mm"},
                        {Unit::Hour, 6, "dd MMM HH:mm"},
                        {Unit::Hour, 12, "dd MMM HH:mm"}};
constexpr const char* kYears = "yyyy";
const Scale kLonger[] = {
    {Unit::Day, 1, "dd MMM"},     {Unit::Day, 2, "dd MMM"},     {Unit::Day, 3, "dd MMM"},
    {Unit::Day, 7, "dd MMM"},     {Unit::Day, 14, "dd MMM"},    {Unit::Month, 1, "MMM yyyy"},
    {Unit::Month, 2, "MMM yyyy"}, {Unit::Month, 3, "MMM yyyy"}, {Unit::Month, 6, "MMM yyyy"}};

// The multiple of step at or below value.
qint64 below(qint64 value, int step) {
    return value - ((value % step) + step) % step;
}

// The least room between a result and an end of the axis: an eighth of the unit, about.
qint64 leastRoom(Unit unit) {
    switch (unit) {
    case Unit::Hour:
        return kHour / 8;
    case Unit::Day:
        return kDay / 8;
    case Unit::Month:
        return 4 * kDay;
    case Unit::Year:
        return 45 * kDay;
    }
    return kHour;
}

// A tick by the wall clock: its day and its hour. Counted so, a day is a day and an hour an
// hour also where the clock changes.
struct Wall {
    QDate day;
    int hour = 0;
};

// The moment a wall tick stands for; one in the hour that the clock skips, an hour on.
QDateTime moment(const Wall& wall) {
    const QDateTime exact(wall.day, QTime(wall.hour, 0));
    return exact.isValid() ? exact : QDateTime(wall.day, QTime(wall.hour, 0).addSecs(3600));
}

// The tick at or before moment. Days, weeks (Mondays) and longer steps of days count from a
// fixed day, so that the same results always get the same ticks.
Wall tickAtOrBefore(qint64 moment, const Scale& scale) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(moment);
    const QDate day = local.date();
    switch (scale.unit) {
    case Unit::Hour:
        return {day, int(below(local.time().hour(), scale.step))};
    case Unit::Day:
        return {QDate::fromJulianDay(below(day.toJulianDay(), scale.step))};
    case Unit::Month: {
        const auto month = int(below(day.year() * 12 + day.month() - 1, scale.step));
        return {QDate(month / 12, month % 12 + 1, 1)};
    }
    case Unit::Year:
        // There is no year 0: a step that would reach it starts from the year 1.
        return {QDate(std::max(1, int(below(day.year(), scale.step))), 1, 1)};
    }
    return {day};
}

Wall nextTick(const Wall& tick, const Scale& scale) {
    switch (scale.unit) {
    case Unit::Hour: {
        const int hour = tick.hour + scale.step;
        return {tick.day.addDays(hour / 24), hour % 24};
    }
    case Unit::Day:
        return {tick.day.addDays(scale.step)};
    case Unit::Month:
        return {tick.day.addMonths(scale.step)};
    case Unit::Year:
        return {tick.day.addYears(scale.step)};
    }
    return tick;
}

// The ticks of scale around first to last, or none when more steps than fit would be needed.
QList<QDateTime> ticksOf(qint64 first, qint64 last, const Scale& scale, int steps) {
    const qint64 room = std::max((last - first) / 40, leastRoom(scale.unit));
    Wall wall = tickAtOrBefore(first - room, scale);
    QList<QDateTime> ticks{moment(wall)};
    while (ticks.last().toMSecsSinceEpoch() < last + room) {
        if (ticks.size() > steps)
            return {};
        wall = nextTick(wall, scale);
        ticks << moment(wall);
    }
    return ticks;
}

TimeAxis axisOf(const QList<QDateTime>& ticks, const Scale& scale) {
    TimeAxis axis;
    axis.format = QLatin1String(scale.format);
    const QLocale locale;
    for (const QDateTime& tick : ticks) {
        const TimeTick shown{tick.toMSecsSinceEpoch(), locale.toString(tick, axis.format)};
        if (!axis.ticks.isEmpty() &&
            (shown.at <= axis.ticks.last().at || shown.label == axis.ticks.last().label))
            continue;
        axis.ticks << shown;
    }
    axis.min = axis.ticks.first().at;
    axis.max = axis.ticks.last().at;
    return axis;
}

} // namespace

QStringList timeFormats() {
    QStringList formats;
    const auto add = [&formats](const char* format) {
        if (!formats.contains(QLatin1String(format)))
            formats << QLatin1String(format);
    };
    for (const Scale& scale : kHours)
        add(scale.format);
    for (const Scale& scale : kLonger)
        add(scale.format);
    add(kYears);
    return formats;
}

TimeAxis timeAxisFor(qint64 first, qint64 last, const StepsThatFit& fit) {
    if (last < first)
        std::swap(first, last);
    const auto fits = [&](const Scale& scale) {
        return ticksOf(first, last, scale, std::max(1, fit(QLatin1String(scale.format))));
    };
    if (last - first < kTwoDays) {
        for (const Scale& scale : kHours)
            if (const QList<QDateTime> ticks = fits(scale); !ticks.isEmpty())
                return axisOf(ticks, scale);
    }
    for (const Scale& scale : kLonger)
        if (const QList<QDateTime> ticks = fits(scale); !ticks.isEmpty())
            return axisOf(ticks, scale);
    // Dates run to a few thousand years; a million-year step ends any search.
    for (int step = 1; step <= 1'000'000; step *= 10)
        for (const int times : {1, 2, 5}) {
            const Scale years{Unit::Year, step * times, kYears};
            if (const QList<QDateTime> ticks = fits(years); !ticks.isEmpty())
                return axisOf(ticks, years);
        }
    const Scale ends{Unit::Year, 1, kYears};
    return axisOf({QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last)},
                  ends);
}

} // namespace report
