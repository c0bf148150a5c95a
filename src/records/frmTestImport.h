#pragma once

#include "core/Expected.h"
#include "core/PoolCsv.h"
#include "core/TestDefinition.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The preview of a CSV file before its records are imported: the file judged for the test
// chosen to take it (by that test's form) or for a new test (by the form its header and values
// suggest), its first records in a table and every line refused. Save is offered only for a
// file with no line refused; it hands the records to the window's step, and the preview closes
// once that step has done.
class frmTestImport : public QDialog {
    Q_OBJECT
public:
    // into: the test chosen, or nothing for a new one. Stores the records, then tells told
    // whether they were stored, or why not (at once, or later for a large pool).
    using Store = std::function<void(const std::optional<core::TestDefinition>& into,
                                     const core::ImportedPool& pool,
                                     const std::function<void(const core::Expected<void>&)>& told)>;

    // The records shown first; the rest are only counted.
    static constexpr int kPreviewRecords = 20;

    // bytes: the file's, read already. tests: those the file may be imported into; chosen: the
    // one chosen first (nothing: a new test).
    frmTestImport(QByteArray bytes, const QString& fileName, QList<core::TestDefinition> tests,
                  const std::optional<QString>& chosen, Store store, QWidget* parent);

    QComboBox* into; // "(a new test)", then each test
    QLabel* summary;
    QTableWidget* preview;
    QPlainTextEdit* refusals;
    QPushButton* saveButton;
    QPushButton* cancelButton;

public slots:
    // Judges the file again for the test chosen in into; a large file off the event thread,
    // a busy box showing meanwhile, whose Cancel closes the preview.
    void judge();
    void save_Click();

private:
    std::optional<core::TestDefinition> chosenTest() const;
    void showRecords();
    void showJudged(const core::Expected<core::ImportedPool, QList<core::CsvRefusal>>& read);

    const QByteArray bytes;
    const QString fileName;
    const QList<core::TestDefinition> tests;
    Store store;
    std::optional<core::ImportedPool> accepted; // the file's records, when none is refused
};
