#pragma once

#include "report/Progress.h"

#include <QWidget>
#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;

// The Progress window: one agent's accuracy and speed at each result over time, one series per
// test (and the agent's practice drills, dashed, a series of their own that no best counts), the
// days on the time axis, and the agent's best marked. Each chart draws the measure chosen above it:
// accuracy in credits (the system's tests), as a percentage (an examiner's) or the fields right;
// gross or net KPH. Opened from the main window's Menu for the agent signed in, and from the
// Reports window for any agent. With no results it says so instead of showing empty axes.
class frmProgress : public QWidget {
    Q_OBJECT
public:
    frmProgress();

    QLabel* agentName;
    QLabel* empty;      // the words shown instead of the charts, when there is nothing to draw
    QLabel* unreadable; // the results left out: their day cannot be read
    QComboBox* accuracyMeasure; // Accuracy (credits), Accuracy %, Fields right %
    QComboBox* speedMeasure;    // Gross KPH, Net KPH
    QChartView* accuracy;
    QChartView* speed;
    QPushButton* closeButton;

    // The charts as drawn for the agent shown last.
    QChart* accuracyChart() const;
    QChart* speedChart() const;
    const report::Progress& shown() const { return progress; }

    // Reads the agent's results and draws them; a failure to read is told.
    void showAgent(const QString& agent);
    // Draws what was read (the benchmark's way in, without a store).
    void draw(const report::Progress& read);

    // The first and the last moment a chart draws.
    struct TimeSpan {
        qint64 first = 0;
        qint64 last = 0;
    };

signals:
    void closed();

public slots:
    void Form_Load();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeTimeTicks();
    void drawCharts();

    report::Progress progress;
    std::optional<TimeSpan> accuracySpan;
    std::optional<TimeSpan> speedSpan;
};
