#include "records/frmProgress.h"

#include "core/ConnectionString.h"
#include "platform/DateText.h"
#include "platform/ProgramFolder.h"
#include "records/Buttons.h"
#include "store/ReadSource.h"
#include "ui/Accessible.h"
#include "ui/Fonts.h"
#include "ui/MessageBox.h"
#include "ui/clsOnTop.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <limits>

namespace {

using Value = std::optional<double> (*)(const report::ProgressPoint&);

std::optional<double> accuracyOf(const report::ProgressPoint& point) {
    return point.accuracy;
}

std::optional<double> kphOf(const report::ProgressPoint& point) {
    return point.kph ? std::optional<double>(double(*point.kph)) : std::nullopt;
}

QPointF at(const report::ProgressPoint& point, double value) {
    return {double(point.when.toMSecsSinceEpoch()), value};
}

// One chart: a line with its points for each test, the best point marked, a time axis with
// the days, and a value axis. False when no point has a value.
bool fill(QChart& chart, const report::Progress& progress, Value value, const QString& title,
          const std::optional<report::ProgressPoint>& best, const QString& bestTest) {
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes())
        chart.removeAxis(axis);
    chart.setTitle(title);
    auto* days = new QDateTimeAxis(&chart);
    days->setFormat(platform::shortDateFormat(QLocale()));
    days->setTickCount(5);
    auto* values = new QValueAxis(&chart);
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart.addAxis(days, Qt::AlignBottom);
    chart.addAxis(values, Qt::AlignLeft);
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::lowest();
    for (const report::ProgressSeries& series : progress.series) {
        QList<QPointF> points;
        points.reserve(series.points.size());
        for (const report::ProgressPoint& point : series.points) {
            const std::optional<double> y = value(point);
            if (!y)
                continue;
            points << at(point, *y);
            low = std::min(low, *y);
            high = std::max(high, *y);
            first = std::min(first, point.when.toMSecsSinceEpoch());
            last = std::max(last, point.when.toMSecsSinceEpoch());
        }
        if (points.isEmpty())
            continue;
        auto* line = new QLineSeries(&chart);
        line->setName(series.test);
        line->setPointsVisible(true);
        line->setMarkerSize(5);
        line->replace(points);
        chart.addSeries(line);
        line->attachAxis(days);
        line->attachAxis(values);
    }
    if (chart.series().isEmpty())
        return false;
    if (best && value(*best)) {
        auto* marked = new QScatterSeries(&chart);
        marked->setName(QStringLiteral("Best (%1)").arg(bestTest));
        marked->setMarkerShape(QScatterSeries::MarkerShapeStar);
        marked->setMarkerSize(18);
        marked->setColor(QColor(200, 30, 30));
        marked->setBorderColor(QColor(200, 30, 30));
        marked->append(at(*best, *value(*best)));
        marked->setPointLabelsVisible(true);
        marked->setPointLabelsFormat(QStringLiteral("@yPoint"));
        chart.addSeries(marked);
        marked->attachAxis(days);
        marked->attachAxis(values);
    }
    // A single day or a single value still gets room on its axis.
    constexpr qint64 kHalfDay = 12 * 3600 * 1000;
    if (last - first < 2 * kHalfDay) {
        first -= kHalfDay;
        last += kHalfDay;
    }
    days->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    const double margin = std::max(1.0, (high - low) * 0.08);
    values->setRange(std::max(0.0, low - margin), high + margin);
    return true;
}

QChartView* chartView(QWidget* parent, const char* name) {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

} // namespace

frmProgress::frmProgress() : QWidget(nullptr, Qt::Dialog) {
    setObjectName(QStringLiteral("frmProgress"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Progress"));
    setFont(tahoma(8.25));
    agentName = new QLabel(this);
    agentName->setObjectName(QStringLiteral("agentName"));
    agentName->setFont(tahoma(11.25));
    empty = new QLabel(this);
    empty->setObjectName(QStringLiteral("empty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    unreadable = new QLabel(this);
    unreadable->setObjectName(QStringLiteral("unreadable"));
    unreadable->setWordWrap(true);
    accuracy = chartView(this, "accuracy");
    speed = chartView(this, "speed");
    closeButton = records::grayButton(this, "close", QStringLiteral("&Close"), {});
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(agentName);
    column->addWidget(empty, 1);
    column->addWidget(accuracy, 1);
    column->addWidget(speed, 1);
    column->addWidget(unreadable);
    column->addLayout(buttons);
    // The window's least size is set once, before it shows; the charts and the words that
    // stand for them come and go within it.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(560, 480);
    resize(760, 640);
    ui::describe({
        {agentName, QStringLiteral("Agent"), QStringLiteral("The agent whose progress is shown")},
        {accuracy, QStringLiteral("Accuracy"),
         QStringLiteral("Accuracy at each result over time, per test")},
        {speed, QStringLiteral("Speed"),
         QStringLiteral("Gross keystrokes per hour at each result over time, per test")},
        {closeButton, QStringLiteral("Close"), QStringLiteral("Closes the Progress window")},
    });
}

QChart* frmProgress::accuracyChart() const {
    return accuracy->chart();
}

QChart* frmProgress::speedChart() const {
    return speed->chart();
}

void frmProgress::Form_Load() {
    onTop().MakeTopMost(this);
}

void frmProgress::showAgent(const QString& agent) {
    QString error;
    const QString file = store::connectionStringA(platform::dataFolder()).databaseFile;
    const auto source = store::ReadSource::chosen(file, &error);
    report::Progress read;
    store::Outcome outcome = store::Outcome::failed(error);
    if (source)
        outcome = report::readProgress(source->access(), agent, &read);
    if (!outcome.ok) {
        read = report::Progress{};
        read.agent = agent;
        ui::messageBox(ui::Icon::Critical,
                       QStringLiteral("The results could not be read.\n\nError: ") + outcome.error,
                       QStringLiteral("Quil's Data Entry"), this);
    }
    draw(read);
}

void frmProgress::draw(const report::Progress& read) {
    progress = read;
    agentName->setText(QStringLiteral("Agent: ") + read.agent);
    const bool anyAccuracy = fill(*accuracy->chart(), read, accuracyOf, QStringLiteral("Accuracy"),
                                  read.bestAccuracy, read.bestAccuracyTest);
    const bool anySpeed = fill(*speed->chart(), read, kphOf, QStringLiteral("Gross KPH"),
                               read.bestKph, read.bestKphTest);
    accuracy->setVisible(anyAccuracy);
    speed->setVisible(anySpeed);
    if (!anyAccuracy)
        empty->setText(QStringLiteral("%1 has no results to draw yet.").arg(read.agent));
    else if (!anySpeed)
        empty->setText(QStringLiteral("None of the results of %1 has its time recorded, so no "
                                      "speed can be drawn.")
                           .arg(read.agent));
    empty->setVisible(!anyAccuracy || !anySpeed);
    unreadable->setText(read.unreadable.text());
    unreadable->setVisible(read.unreadable.count > 0);
}

void frmProgress::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

void frmProgress::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        QWidget::close();
        return;
    }
    if (records::pressDefault(event, closeButton))
        return;
    QWidget::keyPressEvent(event);
}
