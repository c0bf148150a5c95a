#include "records/frmProgress.h"

#include "core/ConnectionString.h"
#include "platform/ProgramFolder.h"
#include "records/Buttons.h"
#include "records/TimeTicks.h"
#include "store/ReadSource.h"
#include "ui/Accessible.h"
#include "ui/Fonts.h"
#include "ui/MessageBox.h"
#include "ui/Zoom.h"
#include "ui/Zoomed.h"
#include "ui/clsOnTop.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using report::Measure;

const QList<Measure> kAccuracyMeasures{Measure::Credits, Measure::AccuracyPercent,
                                       Measure::FieldsRight};
const QList<Measure> kSpeedMeasures{Measure::GrossKph, Measure::NetKph};

QComboBox* measureChoice(QWidget* parent, const char* name, const QList<Measure>& measures) {
    auto* choice = new QComboBox(parent);
    choice->setObjectName(QLatin1String(name));
    for (const Measure measure : measures)
        choice->addItem(report::measureTitle(measure), int(measure));
    return choice;
}

Measure chosen(const QComboBox& choice) {
    return Measure(choice.currentData().toInt());
}

// A result's point: a small disc in the line's colour, drawn once as a picture and stamped at
// every point (ten thousand points are drawn in milliseconds, not traced one by one).
constexpr int kDisc = 6; // pixels at 100 percent
QImage disc(const QColor& colour, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, size, size));
    return image;
}

// The chart's title and the best point's label in the theme's faces, and the points, at the
// windows' zoom; the axes and the legend follow the program's font by themselves.
int zoomed(int pixels) {
    return qRound(pixels * ui::zoom().factor());
}

QFont zoomed(QFont font) {
    return ui::zoomedFont(font, ui::zoom().percent());
}

const QFont& themeTitleFont() {
    static const QFont font = QChart().titleFont();
    return font;
}

// 1, 2 or 5 times a power of ten, at least 1: the step between two ticks near span.
double roundStep(double span) {
    if (span <= 1)
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(span)));
    const double leading = span / power;
    return (leading < 1.5 ? 1 : leading < 3.5 ? 2 : leading < 7.5 ? 5 : 10) * power;
}

// Before the charts are laid out they have no plot area yet: the width they have at the
// window's first size, about, until they say.
constexpr qreal kFirstPlotWidth = 540;

QPointF at(const report::ProgressPoint& point, double value) {
    return {double(point.at), value};
}

// One chart: a line with its points for each test, the best point marked, a time axis with
// the days, and a value axis. False when no point has a value.
// The lines' colours, one per test, in the order of the tests' names.
const QList<QColor>& lineColours() {
    static const QList<QColor> colours{QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53),
                                       QColor(0xf6, 0xa6, 0x25), QColor(0x6d, 0x5f, 0xd5),
                                       QColor(0xbf, 0x59, 0x3e)};
    return colours;
}

// One chart: a line with its points for each test, the best point marked, a time axis (its
// ticks placed by the window) and a value axis. The span of the points drawn, none when no
// point has a value. The axes get their ranges before any series joins them, and each series
// is whole before it joins the chart: the chart lays its points out once.
std::optional<frmProgress::TimeSpan> fill(QChart& chart, const report::Progress& progress,
                                          Measure measure) {
    const auto value = [measure](const report::ProgressPoint& point) {
        return report::valueOf(point, measure);
    };
    const std::optional<report::Best> best = report::bestOf(progress, measure);
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setTitle(report::measureTitle(measure));
    chart.setTitleFont(zoomed(themeTitleFont()));
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::lowest();
    struct Line {
        QString name;
        QList<QPointF> points;
        bool practice = false;
    };
    QList<Line> lines;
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
            first = std::min(first, point.at);
            last = std::max(last, point.at);
        }
        if (!points.isEmpty())
            lines << Line{series.test, points, series.practice};
    }
    if (lines.isEmpty())
        return std::nullopt;

    // Each tick says its own hour, day, month or year; the first and the last point (with the
    // best's label) stand clear of the chart's edges.
    QCategoryAxis* times = records::timeAxis(&chart);
    auto* values = new QValueAxis(&chart);
    values->setLabelFormat(QStringLiteral("%.0f"));
    // Whole numbers at round steps, from a tick at or below the lowest value to one above the
    // highest, with room for the best's label.
    const double margin = std::max(1.0, (high - low) * 0.12);
    const double step = roundStep((high - low + 2 * margin) / 5);
    const double bottom = std::max(0.0, std::floor((low - margin) / step) * step);
    double top = std::ceil((high + margin) / step) * step;
    if (top - high < (top - bottom) / 10)
        top += step;
    values->setRange(bottom, top);
    // Cut short, a value would read as "..." in a narrow window.
    values->setTruncateLabels(false);
    values->setTickType(QValueAxis::TicksDynamic);
    values->setTickAnchor(bottom);
    values->setTickInterval(step);
    chart.addAxis(times, Qt::AlignBottom);
    chart.addAxis(values, Qt::AlignLeft);
    // In the labels' font, which the chart gives the axis.
    records::placeTimeTicks(*times, kFirstPlotWidth, first, last);
    // The time axis's first label stands centred on the axis's start: room for half the
    // longest, whatever the value axis beside it takes.
    QMargins margins = chart.margins();
    margins.setLeft(std::max(margins.left(), records::longestTimeLabel(times->labelsFont()) / 2));
    chart.setMargins(margins);

    const auto join = [&](QXYSeries* series) {
        chart.addSeries(series);
        series->attachAxis(times);
        series->attachAxis(values);
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto* line = new QLineSeries(&chart);
        const QColor colour = lineColours().at(i % lineColours().size());
        line->setName(lines.at(i).name);
        line->setColor(colour);
        // Practice is drawn dashed: it is no result.
        if (lines.at(i).practice) {
            QPen pen = line->pen();
            pen.setStyle(Qt::DashLine);
            line->setPen(pen);
        }
        line->setLightMarker(disc(colour, zoomed(kDisc)));
        line->setMarkerSize(zoomed(kDisc));
        line->setPointsVisible(true);
        line->replace(lines.at(i).points);
        join(line);
    }
    if (best) {
        auto* marked = new QScatterSeries(&chart);
        marked->setName(QStringLiteral("Best (%1)").arg(best->test));
        marked->setMarkerShape(QScatterSeries::MarkerShapeStar);
        marked->setMarkerSize(zoomed(18));
        marked->setColor(QColor(200, 30, 30));
        marked->setBorderColor(QColor(200, 30, 30));
        marked->append(at(best->point, *value(best->point)));
        marked->setPointLabelsVisible(true);
        marked->setPointLabelsFont(zoomed(marked->pointLabelsFont()));
        marked->setPointLabelsFormat(QStringLiteral("@yPoint"));
        join(marked);
    }
    return frmProgress::TimeSpan{first, last};
}

QCategoryAxis* timeAxisOf(const QChart& chart) {
    return qobject_cast<QCategoryAxis*>(chart.axes(Qt::Horizontal).value(0));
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
    ui::useFont(*this, tahoma(8.25));
    agentName = new QLabel(this);
    agentName->setObjectName(QStringLiteral("agentName"));
    ui::useFont(*agentName, tahoma(11.25));
    empty = new QLabel(this);
    empty->setObjectName(QStringLiteral("empty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    unreadable = new QLabel(this);
    unreadable->setObjectName(QStringLiteral("unreadable"));
    unreadable->setWordWrap(true);
    accuracyMeasure = measureChoice(this, "accuracyMeasure", kAccuracyMeasures);
    speedMeasure = measureChoice(this, "speedMeasure", kSpeedMeasures);
    accuracy = chartView(this, "accuracy");
    speed = chartView(this, "speed");
    closeButton = records::grayButton(this, "close", QStringLiteral("&Close"), {});
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* accuracyCaption = new QLabel(QStringLiteral("&Accuracy"), this);
    accuracyCaption->setBuddy(accuracyMeasure);
    auto* speedCaption = new QLabel(QStringLiteral("S&peed"), this);
    speedCaption->setBuddy(speedMeasure);
    auto* choices = new QHBoxLayout;
    choices->addWidget(agentName);
    choices->addStretch();
    for (QWidget* widget :
         {static_cast<QWidget*>(accuracyCaption), static_cast<QWidget*>(accuracyMeasure),
          static_cast<QWidget*>(speedCaption), static_cast<QWidget*>(speedMeasure)})
        choices->addWidget(widget);
    auto* column = new QVBoxLayout(this);
    column->addLayout(choices);
    column->addWidget(empty, 1);
    column->addWidget(accuracy, 1);
    column->addWidget(speed, 1);
    column->addWidget(unreadable);
    column->addLayout(buttons);
    // The window's least size is set once, before it shows; the charts and the words that
    // stand for them come and go within it.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    ui::sizeFreely(*this, QSize(560, 480), QSize(760, 640));
    // The charts are drawn again at a new zoom.
    connect(&ui::zoom(), &ui::Zoom::changed, this, [this] {
        if (!progress.agent.isEmpty())
            draw(progress);
    });
    for (QChartView* view : {accuracy, speed})
        connect(view->chart(), &QChart::plotAreaChanged, this, &frmProgress::placeTimeTicks);
    for (QComboBox* choice : {accuracyMeasure, speedMeasure})
        connect(choice, &QComboBox::activated, this, &frmProgress::drawCharts);
    ui::describe({
        {agentName, QStringLiteral("Agent"), QStringLiteral("The agent whose progress is shown")},
        {accuracyMeasure, QStringLiteral("Accuracy measure"),
         QStringLiteral("What the upper chart draws: the system's tests' accuracy in credits (a "
                        "sum per field, not a percentage), an examiner's test's accuracy as a "
                        "percentage, or the fields typed exactly right as a percentage")},
        {speedMeasure, QStringLiteral("Speed measure"),
         QStringLiteral("What the lower chart draws: gross keystrokes per hour, or net (only "
                        "the fields typed exactly right)")},
        {accuracy, QStringLiteral("Accuracy"),
         QStringLiteral("Accuracy at each result over time, per test")},
        {speed, QStringLiteral("Speed"),
         QStringLiteral("Keystrokes per hour at each result over time, per test")},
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
    const QString file = core::connectionStringA(platform::dataFolder()).databaseFile;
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
    // Another agent: the accuracy of the kind the agent's results have, credits first.
    if (read.agent != progress.agent) {
        const bool credits = report::bestOf(read, Measure::Credits).has_value();
        const bool percent = report::bestOf(read, Measure::AccuracyPercent).has_value();
        accuracyMeasure->setCurrentIndex(int(kAccuracyMeasures.indexOf(
            !credits && percent ? Measure::AccuracyPercent : Measure::Credits)));
    }
    progress = read;
    agentName->setText(QStringLiteral("Agent: ") + read.agent);
    drawCharts();
}

void frmProgress::drawCharts() {
    const Measure upper = chosen(*accuracyMeasure);
    accuracySpan = fill(*accuracy->chart(), progress, upper);
    speedSpan = fill(*speed->chart(), progress, chosen(*speedMeasure));
    const bool anyAccuracy = accuracySpan.has_value();
    const bool anySpeed = speedSpan.has_value();
    const bool any = progress.results > 0;
    accuracy->setVisible(anyAccuracy);
    speed->setVisible(anySpeed);
    accuracyMeasure->setEnabled(any);
    speedMeasure->setEnabled(any);
    if (!any)
        empty->setText(QStringLiteral("%1 has no results to draw yet.").arg(progress.agent));
    else if (!anyAccuracy)
        empty->setText(QStringLiteral("None of the results of %1 has a figure of %2.")
                           .arg(progress.agent, report::measureTitle(upper)));
    else if (!anySpeed)
        empty->setText(QStringLiteral("None of the results of %1 has its time recorded, so no "
                                      "speed can be drawn.")
                           .arg(progress.agent));
    empty->setVisible(!anyAccuracy || !anySpeed);
    unreadable->setText(progress.unreadable.text());
    unreadable->setVisible(progress.unreadable.count > 0);
    // Laid out already (a window drawn again), the charts say no more of their widths.
    placeTimeTicks();
}

// Both charts get the ticks that fit the narrower of them, so that they read alike.
void frmProgress::placeTimeTicks() {
    qreal width = std::numeric_limits<qreal>::max();
    for (const QChartView* view : {accuracy, speed})
        if (!view->isHidden() && view->chart()->plotArea().width() >= 1)
            width = std::min(width, view->chart()->plotArea().width());
    if (width == std::numeric_limits<qreal>::max())
        return;
    const std::pair<QChartView*, const std::optional<TimeSpan>*> charts[] = {
        {accuracy, &accuracySpan}, {speed, &speedSpan}};
    for (const auto& [view, span] : charts)
        if (QCategoryAxis* axis = timeAxisOf(*view->chart()); axis && *span)
            records::placeTimeTicks(*axis, width, (*span)->first, (*span)->last);
}

void frmProgress::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

void frmProgress::keyPressEvent(QKeyEvent* event) {
    if (records::closeOrPressDefault(*this, event, closeButton))
        return;
    QWidget::keyPressEvent(event);
}
