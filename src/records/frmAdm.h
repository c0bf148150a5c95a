#pragma once

#include "records/TestShelf.h"

#include <QList>
#include <QWidget>
#include <chrono>
#include <memory>

class DataGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace store {
class DataControl;
class ExaminerSignIn;
} // namespace store
namespace records {
enum class PasswordCheck;
}

// The admin window "Admin". It opens small, with a password box; the admin password from
// tblAdm opens the records stage, three grids in which results, agents and admin passwords are
// deleted with Del (and the Date of a result or a password edited in place), each change on
// the audit trail, which the stage opens in a window of its own, as it opens Reports and the
// examiner's tests. A wrong password
// closes the window with a warning. The main window stays enabled meanwhile; the Close
// buttons and a blank password give it back enabled even when another window had disabled it.
//
// On a training room's server the server checks the password: Ok signs in as the examiner's
// role with it, on a connection of the window's own, and the records stage reads and writes
// through that connection. The seat itself never reads the passwords.
class frmAdm : public QWidget {
    Q_OBJECT
public:
    frmAdm();
    ~frmAdm() override;

    // Password stage.
    QGroupBox* Frame1;
    QLineEdit* Text1;
    QPushButton* Command1; // Ok
    QPushButton* Command2; // Close

    // Records stage.
    QWidget* Picture1;
    DataGrid* DataGrid1; // results, tblRem
    DataGrid* DataGrid2; // agents, tblNew
    DataGrid* DataGrid3; // admin passwords, tblAdm
    QLabel* Label1;
    QRadioButton* Option1; // Hide Password
    QRadioButton* Option2; // Show Password
    QPushButton* Command3; // &Close
    QPushButton* Command4; // &Reports: in the stage's free corner, beside the system's controls
    QPushButton* Command5; // &Trail: the audit trail, in the room left of Reports
    QPushButton* Command6; // T&ests: the examiner's tests, in the free room above Reports

    store::DataControl* adosearch; // tblAdm
    store::DataControl* adolog;    // tblRem
    store::DataControl* adolog1;   // tblNew
    store::DataControl* adotrail;  // tblAudit, read when the trail is asked for
    // Where the Tests window keeps the examiner's tests: made over the store the records stage
    // works on when the window first opens, unless given before.
    records::TestShelf testShelf;

signals:
    // A Close button or a blank password has closed the window.
    void closedToTheMainWindow();

public slots:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    // Opens the Reports window over this one.
    void Command4_Click();
    // Opens the audit trail over this one.
    void Command5_Click();
    // Opens the examiner's tests over this one.
    void Command6_Click();
    void Option1_Click();
    void Option2_Click();
    // The column treatment of the records stage: hidden and locked columns, and the window on
    // top. Applied when the records stage is shown and whenever a grid is built anew.
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createPasswordStage();
    void createRecordsStage();
    void describeControls(); // for screen readers, both stages
    store::DataControl* dataControl(const char* name);
    void openTable(store::DataControl* control, const QString& table);
    void bindGrid(DataGrid* grid, store::DataControl* control);
    void showRecordsStage();
    void refuse(records::PasswordCheck check);
    void closeToTheMainWindow();
    void deleteRows(DataGrid* grid, const QList<int>& rows);
    void reportStoreFailure(DataGrid* grid);
    records::TestShelf makeTestShelf() const;

    // Where the store judges the password itself (frmAdmExaminer.cpp).
    bool lookUpExaminer();
    void signInAsExaminer();
    void awaitSignIn(std::chrono::milliseconds bound);
    void showSigningIn(bool signingIn);
    void openRecordsAsExaminer();

    std::unique_ptr<store::ExaminerSignIn> examiner; // nullptr: the window checks the password
    QTimer* signInWait; // looks again while the server has not answered the sign-in
};
