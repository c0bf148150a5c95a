/*
 * Sizes and places the labelled ticks of the Progress charts' time axis. Label widths are measured
 * over every month's name in the given font, so each step has room for its widest label.
 * report::timeAxisFor chooses the ticks from how many steps of a format fit the width, and
 * placeTimeTicks swaps them into the QCategoryAxis.
 */
#include "records/TimeTicks.h"

#include "report/TimeAxis.h"

#include <QCategoryAxis>
#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <algorithm>

namespace records {
namespace {

// The widest label of format, over the months' names.
int widestLabel(const QFontMetrics& metrics, const QString& format) {
    const QLocale locale;
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, metrics.horizontalAdvance(locale.toString(
                                      QDateTime(QDate(2026, month, 28), QTime(23, 59)), format)));
    return widest;
}

// A step takes a label and a gap of two characters.
int stepWidth(const QFontMetrics& metrics, const QString& format) {
    // The widest label plus two average character widths.
    return widestLabel(metrics, format) + 2 * metrics.averageCharWidth();
}

} // namespace

int longestTimeLabel(const QFont& font) {
    const QFontMetrics metrics(font);
    int longest = 0;
    for (const QString& format : report::timeFormats())
        longest = std::max(longest, widestLabel(metrics, format));
    return longest;
}

QCategoryAxis* timeAxis(QObject* owner) {
    auto* axis = new QCategoryAxis(owner);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Each label is chosen to fit whole; cut short, two would read alike.
    axis->setTruncateLabels(false);
    return axis;
}

void placeTimeTicks(QCategoryAxis& axis, qreal width, qint64 first, qint64 last) {
    const QFontMetrics metrics(axis.labelsFont());
    const report::TimeAxis ticks = report::timeAxisFor(first, last, [&](const QString& format) {
        // The steps of this format that fit: width 600 with 120-pixel steps gives 5.
        return int(width / stepWidth(metrics, format));
    });
    QStringList labels;
    for (const report::TimeTick& tick : ticks.ticks)
        labels << tick.label;
    // The same labels leave the axis as it is, so a resize that gives the same ticks changes
    // nothing.
    if (labels == axis.categoriesLabels())
        return;
    for (const QString& label : axis.categoriesLabels())
        axis.remove(label);
    // The old categories are removed by label before the new ones are appended from the new start.
    axis.setStartValue(double(ticks.min));
    for (const report::TimeTick& tick : ticks.ticks)
        axis.append(tick.label, double(tick.at));
    axis.setRange(double(ticks.min), double(ticks.max));
}

} // namespace records
