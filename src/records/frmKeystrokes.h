#pragma once

#include "records/KeystrokeResults.h"

#include <QDate>
#include <QWidget>
#include <optional>

class QChartView;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;

namespace records {
class KeypadPicture;
class ReplayPanel;
} // namespace records

// The Keystrokes window: what the records of an agent's keys show. The agent's results in a
// period are listed, "(all results)" first; the chosen line's records give the table of
// expected against typed characters (digits first, then letters) with the keys hit instead and
// the time before each key, a keypad coloured by error rate, the hesitations per field and
// the keystrokes per minute through the test, and a replay of one result at real speed or
// faster. A result stored without a record says so instead. Opened from the Reports window
// and from the main window's Menu.
class frmKeystrokes : public QWidget {
    Q_OBJECT
public:
    frmKeystrokes();

    QLabel* agentName;
    QTableWidget* results; // "(all results)", then one line per result
    QTabWidget* tabs;      // Keys, Rhythm, Replay
    QTableWidget* keys;
    records::KeypadPicture* keypad;
    QLabel* rhythmSummary;
    QTableWidget* hesitations;
    QChartView* kpm;
    records::ReplayPanel* replay;
    QLabel* noRecord; // shown instead of the tabs when there is nothing to show
    QLabel* unreadable;
    QPushButton* closeButton;

    // Reads the agent's results (of one test, when given) within the days given, and shows
    // every record together; a failure to read is told.
    void showAgent(const QString& agent, std::optional<QDate> from = {},
                   std::optional<QDate> to = {}, const QString& test = {});
    // Reads one result and shows it alone.
    void showResult(qint64 key);
    const records::KeystrokeResults& shown() const { return read; }
    // The analysis the tabs show now.
    const core::KeyAnalysis& analysis() const { return chosenAnalysis; }

signals:
    void closed();

public slots:
    void Form_Load();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    QWidget* keysPage();
    QWidget* rhythmPage();
    void describeControls();
    void readAndShow(const report::Filter& filter, const QString& period);
    void fillList(bool oneResult);
    void choose(int row);
    void showAnalysis(const QString& chartTitle);
    void fillKeys();
    void fillRhythm(const QString& chartTitle);
    void showNothing(const QString& why);

    records::KeystrokeResults read;
    core::KeyAnalysis chosenAnalysis;
};
