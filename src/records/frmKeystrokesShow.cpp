// The Keystrokes window: reading the results and showing what their records hold.
#include "records/frmKeystrokes.h"

#include "core/ConnectionString.h"
#include "platform/ProgramFolder.h"
#include "records/KeypadPicture.h"
#include "records/ReplayPanel.h"
#include "store/ReadSource.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Numbers are right-aligned so that their digits line up down a column.
QTableWidgetItem* cell(const QString& text, bool right = false) {
    auto* item = new QTableWidgetItem(text);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// For example, 42 becomes the right-aligned text "42".
QTableWidgetItem* number(qint64 value) {
    return cell(QString::number(value), true);
}

// A space is written as "Space", since a bare space would look like an empty cell.
QString character(QChar c) {
    return c == QLatin1Char(' ') ? QStringLiteral("Space") : QString(c);
}

// The rate is multiplied by 100 and shown with one decimal: 0.125 gives "12.5".
QString percent(double rate) {
    return QString::number(rate * 100, 'f', 1);
}

// "4 ×3, 8 ×1": the characters typed instead, most first.
QString instead(const core::ExpectedKey& key) {
    // Each pair from mostHitInstead becomes "character ×count", and the pairs keep that function's
    // order. A key never mistyped gives an empty string.
    QStringList parts;
    for (const auto& [hit, times] : key.mostHitInstead())
        parts << QStringLiteral("%1 \u00d7%2").arg(character(hit)).arg(times);
    return parts.join(QStringLiteral(", "));
}

// Columns as wide as their titles and the widest text they are likely to hold, measured
// once (measuring a thousand lines would cost more than the rest of the window).
void sizeColumns(QTableWidget& grid, const QStringList& widest) {
    // The header font is measured on its own because it may differ from the cells' font. The width
    // is the wider of the title and the sample text, plus 16 pixels of room: a 40-pixel title with
    // a 55-pixel sample gives 71. Columns beyond the samples given keep their width.
    const QFontMetrics metrics(grid.font());
    for (int c = 0; c < grid.columnCount() && c < widest.size(); ++c) {
        const int title = QFontMetrics(grid.horizontalHeader()->font())
                              .horizontalAdvance(grid.horizontalHeaderItem(c)->text());
        grid.setColumnWidth(c, std::max(title, metrics.horizontalAdvance(widest.at(c))) + 16);
    }
}

// Gives "d1 to d2", "from d1", "up to d2" or "every day", with each date written by
// report::dateText.
QString periodText(const std::optional<QDate>& from, const std::optional<QDate>& to) {
    if (from && to)
        return QStringLiteral("%1 to %2").arg(report::dateText(*from), report::dateText(*to));
    if (from)
        return QStringLiteral("from %1").arg(report::dateText(*from));
    if (to)
        return QStringLiteral("up to %1").arg(report::dateText(*to));
    return QStringLiteral("every day");
}

} // namespace

// A test name, when one is given, comes before the period in the heading, as in "alpha numeric,
// from …".
void frmKeystrokes::showAgent(const QString& agent, std::optional<QDate> from,
                              std::optional<QDate> to, const QString& test) {
    report::Filter filter;
    filter.agent = agent;
    filter.test = test;
    filter.from = from;
    filter.to = to;
    const QString period = periodText(from, to);
    readAndShow(filter, test.isEmpty() ? period : test + QStringLiteral(", ") + period);
}

// Only the key is set in the filter, and the heading reads "result 17" for key 17.
void frmKeystrokes::showResult(qint64 key) {
    report::Filter filter;
    filter.key = key;
    readAndShow(filter, QStringLiteral("result %1").arg(key));
}

// If no source can be chosen, the outcome stays failed and carries the error from
// ReadSource::chosen. The wait cursor covers only the read and is restored before any message box.
// On failure, read is emptied so the list shows just "(all results)" and nothing from an earlier
// read.
void frmKeystrokes::readAndShow(const report::Filter& filter, const QString& period) {
    QString error;
    const QString file = core::connectionStringA(platform::dataFolder()).databaseFile;
    const auto source = store::ReadSource::chosen(file, &error);
    store::Outcome outcome = store::Outcome::failed(error);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (source)
        outcome = records::readKeystrokes(source->access(), filter, &read);
    QApplication::restoreOverrideCursor();
    if (!outcome.ok) {
        read = records::KeystrokeResults{};
        ui::messageBox(ui::Icon::Critical,
                       QStringLiteral("The results could not be read.\n\nError: ") + outcome.error,
                       QStringLiteral("Quil's Data Entry"), this);
    }
    // One result read by its key names its own agent.
    const QString name =
        filter.key && !read.results.isEmpty() ? read.results.first().agent : read.agent;
    agentName->setText(QStringLiteral("Agent: %1 (%2)").arg(name, period));
    // The notes on unreadable dates and records go one per line into a single label, which stays
    // hidden when there are none.
    QStringList notes;
    if (read.unreadableDates.count > 0)
        notes << read.unreadableDates.text();
    if (read.unreadableRecords > 0)
        notes << QStringLiteral("%1 keystroke records cannot be read and are left out (%2).")
                     .arg(read.unreadableRecords)
                     .arg(read.unreadableReason);
    unreadable->setText(notes.join(QLatin1Char('\n')));
    unreadable->setVisible(!notes.isEmpty());
    fillList(filter.key.has_value());
}

// Signals are blocked so that clearing and refilling the table does not call choose for each
// change; choose is called once at the end. There is one more row than there are results, because
// row 0 spans the first three columns and shows the total keystroke count.
void frmKeystrokes::fillList(bool oneResult) {
    const QSignalBlocker quiet(results);
    results->clearContents();
    results->setRowCount(int(read.results.size()) + 1);
    results->setItem(0, 0, cell(QStringLiteral("(all results)")));
    results->setSpan(0, 0, 1, 3);
    results->setItem(0, 3, number(read.analysis.events));
    for (int r = 0; r < read.results.size(); ++r) {
        const records::KeystrokeResult& result = read.results.at(r);
        results->setItem(r + 1, 0, cell(result.date));
        results->setItem(r + 1, 1, cell(result.time));
        results->setItem(r + 1, 2, cell(result.test));
        // A negative count means there is no usable record. The cell reads "none" when nothing was
        // stored and "unreadable" when a stored record gave no count.
        results->setItem(r + 1, 3,
                         result.events >= 0         ? number(result.events)
                         : result.encoded.isEmpty() ? cell(QStringLiteral("none"), true)
                                                    : cell(QStringLiteral("unreadable"), true));
        results->setItem(r + 1, 4, cell(result.accuracy, true));
    }
    // These samples are the widest text each column is expected to hold.
    sizeColumns(*results, {QStringLiteral("30 Sep 2026"), QStringLiteral("00:00"),
                           QStringLiteral("alpha numeric"), QStringLiteral("00000"),
                           QStringLiteral("100.0")});
    // One result read alone is shown alone; else every result together.
    const int chosen = oneResult && read.results.size() == 1 ? 1 : 0;
    // Because signals are still blocked, selectRow does not reach choose, so choose is called
    // directly. A showResult that finds exactly one result selects row 1; finding none selects row
    // 0.
    results->selectRow(chosen);
    choose(chosen);
}

void frmKeystrokes::choose(int row) {
    // Row 0 shows the analysis of every result together. If no result has a record, the reason is
    // shown instead; otherwise the chart is titled after the last result in the list that has a
    // keystroke count.
    if (row <= 0) {
        chosenAnalysis = read.analysis;
        replay->clear(QStringLiteral("Choose one result in the list to replay it."));
        if (read.recorded() == 0) {
            showNothing(read.results.isEmpty()
                            ? QStringLiteral("No results in the period chosen.")
                            : QStringLiteral("No keystroke record: none of these results was "
                                             "stored with one."));
            return;
        }
        const auto last = std::find_if(read.results.crbegin(), read.results.crend(),
                                       [](const auto& result) { return result.events >= 0; });
        showAnalysis(QStringLiteral("The latest result, %1 %2").arg(last->date, last->time));
        return;
    }
    // The row is one past the result's index because row 0 is the summary line.
    const records::KeystrokeResult& result = read.results.at(row - 1);
    if (result.encoded.isEmpty()) {
        replay->clear(QStringLiteral("No keystroke record."));
        showNothing(QStringLiteral("No keystroke record: this result was stored without one."));
        return;
    }
    // A record that cannot be decoded shows the decoder's error text in place of the tabs.
    const auto record = core::decodeKeyRecord(result.encoded);
    if (!record) {
        replay->clear(QStringLiteral("No keystroke record."));
        showNothing(QStringLiteral("The keystroke record of this result cannot be read: ") +
                    record.error());
        return;
    }
    // The analysis is cleared before this one record is added, so only this result is counted.
    chosenAnalysis = core::KeyAnalysis{};
    core::addToAnalysis(chosenAnalysis, *record);
    replay->load(*record);
    showAnalysis(QStringLiteral("%1 %2").arg(result.date, result.time));
}

void frmKeystrokes::showNothing(const QString& why) {
    noRecord->setText(why);
    tabs->hide();
    noRecord->show();
}

void frmKeystrokes::showAnalysis(const QString& chartTitle) {
    noRecord->hide();
    tabs->show();
    fillKeys();
    keypad->showAnalysis(chosenAnalysis);
    fillRhythm(chartTitle);
}

void frmKeystrokes::fillKeys() {
    // The expected characters are sorted with core::keyOrderBefore, the same order the keys table
    // shows.
    QList<QChar> order = chosenAnalysis.keys.keys();
    std::sort(order.begin(), order.end(), core::keyOrderBefore);
    keys->clearContents();
    keys->setRowCount(int(order.size()));
    for (int r = 0; r < order.size(); ++r) {
        const core::ExpectedKey& key = chosenAnalysis.keys[order.at(r)];
        keys->setItem(r, 0, cell(character(key.expected)));
        keys->setItem(r, 1, number(key.typed));
        keys->setItem(r, 2, number(key.wrong));
        keys->setItem(r, 3, cell(percent(key.errorRate()), true));
        keys->setItem(r, 4, cell(instead(key)));
        // The median and the 90th-percentile gap come from the times recorded before each typing
        // of this key.
        const auto [median, ninety] = core::medianAnd90thMs(key.gapsMs);
        keys->setItem(r, 5, number(median));
        keys->setItem(r, 6, number(ninety));
    }
    sizeColumns(*keys,
                {QStringLiteral("Space"), QStringLiteral("00000"), QStringLiteral("0000"),
                 QStringLiteral("100.0"), QStringLiteral("0 \u00d7000, 0 \u00d700, 0 \u00d70"),
                 QStringLiteral("00000"), QStringLiteral("00000")});
}

// The total counts every hesitation, and the field count includes only fields with at least one:
// hesitations of 3, 0 and 2 give 5 in 2 fields.
void frmKeystrokes::fillRhythm(const QString& chartTitle) {
    int total = 0;
    int fields = 0;
    hesitations->clearContents();
    hesitations->setRowCount(int(chosenAnalysis.pauses.size()));
    for (int r = 0; r < int(chosenAnalysis.pauses.size()); ++r) {
        const core::FieldPauses& pauses = chosenAnalysis.pauses.at(r);
        hesitations->setItem(r, 0, cell(QStringLiteral("Field %1").arg(pauses.field + 1)));
        hesitations->setItem(r, 1, number(pauses.hesitations));
        total += pauses.hesitations;
        fields += pauses.hesitations > 0 ? 1 : 0;
    }
    sizeColumns(*hesitations, {QStringLiteral("Field 00"), QStringLiteral("0000")});
    rhythmSummary->setText(
        QStringLiteral("%1 hesitations (gaps of over a second between two keys) in %2 fields, "
                       "over %3 records.")
            .arg(total)
            .arg(fields)
            .arg(chosenAnalysis.records));

    // removeAllSeries deletes the old line, but removeAxis only detaches an axis, so each old axis
    // is deleted here. Otherwise every choice would leave two axes behind.
    QChart* chart = kpm->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(chartTitle);
    auto* minutes = new QValueAxis(chart);
    minutes->setTitleText(QStringLiteral("Minutes from the start"));
    auto* perMinute = new QValueAxis(chart);
    perMinute->setTitleText(QStringLiteral("Keystrokes per minute"));
    perMinute->setLabelFormat(QStringLiteral("%.0f"));
    QList<QPointF> points;
    double most = 0;
    for (const core::KpmPoint& point : chosenAnalysis.kpm) {
        points << QPointF(point.minute, point.kpm);
        most = std::max(most, point.kpm);
    }
    // Whole minutes, or tenths for a test shorter than five.
    const double length = std::max(1.0, points.isEmpty() ? 0.0 : points.last().x());
    minutes->setRange(0, length);
    minutes->setLabelFormat(length < 5 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
    // The y range leaves 15% above the peak, with 10 as its least top: a peak of 200 gives 230
    // before applyNiceNumbers rounds the range.
    perMinute->setRange(0, std::max(10.0, most * 1.15));
    perMinute->applyNiceNumbers();
    chart->addAxis(minutes, Qt::AlignBottom);
    chart->addAxis(perMinute, Qt::AlignLeft);
    // The line is attached to the axes only after both axes and the series have been added to the
    // chart.
    auto* line = new QLineSeries(chart);
    line->setPointsVisible(true);
    line->replace(points);
    chart->addSeries(line);
    line->attachAxis(minutes);
    line->attachAxis(perMinute);
}
