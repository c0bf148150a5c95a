#pragma once

#include "core/Expected.h"
#include "core/TestDefinition.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

// One field of the editor's form: its caption, its limit and what it accepts.
struct TestFieldRow {
    QLabel* number;
    QLineEdit* caption;
    QSpinBox* limit;
    QComboBox* accepts;
};

// The editor of an examiner's test, opened over the Tests window for New and Edit (and after an
// import into a new test). OK judges the definition by the core's rules and names the first
// one broken; a definition that passes is handed to the window's store step, and the editor
// closes only once it has been stored.
class frmTestEditor : public QDialog {
    Q_OBJECT
public:
    // Stores the definition, then tells told whether it was stored, or why not (at once, or
    // later for a large pool).
    using Store = std::function<void(const core::TestDefinition&,
                                     const std::function<void(const core::Expected<void>&)>& told)>;

    // test: shown first. records: the records its pool holds; with none, its content can only
    // be generated. takenNames: the names of the other tests, which its name must be none of.
    frmTestEditor(const core::TestDefinition& test, int records, QStringList takenNames,
                  Store store, QWidget* parent);

    // The definition the controls hold now.
    core::TestDefinition definition() const;

    QLineEdit* name;
    QSpinBox* fieldCount;
    QList<TestFieldRow> fieldRows; // all 30; the first fieldCount shown
    QRadioButton* imported;
    QRadioButton* generated;
    QSpinBox* digits;
    QSpinBox* decimals;
    QCheckBox* sign;
    QTimeEdit* duration;
    QComboBox* mode;
    QComboBox* feedback;
    QCheckBox* kphGiven;
    QSpinBox* kph;
    QCheckBox* accuracyGiven;
    QDoubleSpinBox* accuracy;
    QCheckBox* attemptsGiven;
    QSpinBox* attempts;
    QCheckBox* practice;
    QPushButton* okButton;
    QPushButton* cancelButton;

public slots:
    void ok_Click();

private:
    QWidget* createForm();
    QWidget* createContent(int records);
    QWidget* createRun();
    QWidget* createMarks();
    void describeControls();
    void showTest(const core::TestDefinition& test);
    void showFieldCount(int count);
    void refuse(const QString& why);

    QStringList takenNames;
    Store store;
};
