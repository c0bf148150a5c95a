#pragma once

#include "report/Report.h"

#include <QWidget>
#include <memory>

namespace store {
class Access;
}

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The Reports window, opened from the admin window's records stage: the results chosen by
// agent, test and period (the days read from the stored date texts; a result whose date
// cannot be read is counted and named), each agent's best and average per test, and the ways
// the results leave the program: Export CSV, Report PDF (a page per agent or one summary
// page), Print with a preview, Progress and Keystrokes for the agent chosen, and the certificate of
// a passing result of an examiner's test. Each step reads the store afresh (the file, or the
// training room's server) and keeps nothing open.
class frmReports : public QWidget {
    Q_OBJECT
public:
    frmReports();

    QComboBox* agent; // "(every agent)" first
    QComboBox* test;  // "(every test)" first
    QCheckBox* fromGiven;
    QDateEdit* from;
    QCheckBox* toGiven;
    QDateEdit* to;
    QPushButton* showChosen;
    QTableWidget* summary; // one row per agent and test
    QLabel* count;
    QPlainTextEdit* unreadable; // shown while some date cannot be read
    QRadioButton* pagePerAgent;
    QRadioButton* summaryPage;
    QPushButton* exportCsv;
    QPushButton* reportPdf;
    QPushButton* print;
    QPushButton* progress;
    QPushButton* keystrokes;  // for the agent chosen, or the agent and test of the summary's row
    QPushButton* certificate; // for an examiner's test's row of the summary
    QPushButton* closeButton;

    // The filter the controls set.
    report::Filter filter() const;
    report::Layout layout() const;

    // On a training room's server, the admin window's connection as the examiner: the one that
    // may read the secret a certificate is sealed with. nullptr: the file.
    void useExaminer(std::shared_ptr<store::Access> access);

signals:
    void closed();

public slots:
    // Fills the agent and test lists, then shows every result.
    void Form_Load();
    void showResults();
    void exportCsv_Click();
    void reportPdf_Click();
    void print_Click();
    void progress_Click();
    // The Keystrokes window for the summary's row chosen (its agent and test), else for the
    // agent chosen; within the period chosen.
    void keystrokes_Click();
    // The certificate of the latest passing result of the agent and test of the summary's row
    // chosen, within the period chosen.
    void certificate_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void describeControls();
    // False, with the failure told, when the store cannot be read.
    bool fillLists();
    // False, with the failure told, when the store cannot be read.
    bool collect(report::Layout chosen, report::ReportContent* content);
    void fail(const QString& what, const QString& error);
    void showUnreadable(const report::Unreadable& rows);
    QString databaseFile() const;
    QString suggestedPath(const QString& extension) const;
    // The summary's row chosen, when it is of an examiner's test.
    const report::TestSummary* chosenOwnTest() const;
    const report::TestSummary* chosenRow() const;
    void enableAgentButtons();

    QList<report::TestSummary> shown; // the summary's rows
    std::shared_ptr<store::Access> examiner;
};
