#pragma once

#include "core/Expected.h"
#include "core/PoolCsv.h"
#include "core/TestDefinition.h"
#include "records/TestSaving.h"
#include "records/TestShelf.h"

#include <QList>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

// The examiner's own tests, opened from the admin window's records stage: a row per test (its
// form, content, duration, mode, feedback, marks and attempts) and the ways to make, change,
// fill, copy out and remove them. New and Edit open the test's editor over the window, Import
// CSV a preview of the file chosen; every step reads the shelf afresh and shows what it holds.
class frmTests : public QWidget {
    Q_OBJECT
public:
    frmTests();

    QLabel* note;
    QTableWidget* list;
    QPushButton* newButton;
    QPushButton* editButton;
    QPushButton* importButton;
    QPushButton* exportButton;
    QPushButton* removeButton;
    QPushButton* closeButton;

    // Works on shelf from now on, and shows its tests.
    void useShelf(records::TestShelf shelf);
    // The test of the row chosen.
    std::optional<core::TestDefinition> chosenTest() const;

signals:
    void closed();

public slots:
    void Form_Load();
    // Reads the tests afresh; false, with the failure told, when they cannot be read.
    bool showTests();
    void newTest();
    void editTest();
    void importCsv();
    void exportCsv();
    void removeTest();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void describeControls();
    void enableChoices();
    void fail(const QString& what, const QString& error);
    QStringList namesBut(const QString& name) const;
    std::optional<int> chosenRow() const;
    void openEditor(const QString& title, const core::TestDefinition& test,
                    const QString& replacing, int records,
                    const std::optional<records::PoolRecords>& pool);
    void storeImport(const std::optional<core::TestDefinition>& into,
                     const core::ImportedPool& pool, const QString& fileName,
                     const records::Told& told);
    // Stores the test, then shows it and tells told; a large pool off the event thread.
    void storeTest(const records::Saving& saving, int records, const records::Told& told);
    void showAfterStoring(const QString& name);

    records::TestShelf shelf;
    QList<core::TestDefinition> tests;
    QList<std::optional<int>> sizes; // each test's records; nothing when unread
};
