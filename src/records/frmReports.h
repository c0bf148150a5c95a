#pragma once

#include "report/Report.h"

#include <QWidget>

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
// page), Print with a preview, and Progress for the agent chosen. Each step reads the store
// afresh (the file, or the training room's server) and keeps nothing open.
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
    QPushButton* closeButton;

    // The filter the controls set.
    report::Filter filter() const;
    report::Layout layout() const;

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
};
