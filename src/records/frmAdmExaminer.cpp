// The admin window on a training room's server: the server checks the password, by letting the
// window sign in as the examiner's role with it, and the records stage works on that sign-in.
#include "records/frmAdm.h"

#include "records/AdminPassword.h"
#include "store/DataControl.h"
#include "store/ExaminerSession.h"
#include "ui/ErrorPolicy.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// A server that cannot be asked has been told; the window asks again at Ok.
bool frmAdm::lookUpExaminer() {
    return ui::passedOver(examiner->lookUp(), *adosearch);
}

void frmAdm::signInAsExaminer() {
    const QString typed = Text1->text();
    if (typed.isEmpty()) {
        refuse(records::PasswordCheck::Empty);
        return;
    }
    // Neither right nor wrong while the server cannot be asked.
    if (!lookUpExaminer())
        return;
    examiner->begin(typed);
    awaitSignIn(examiner->answerWait());
}

// Waits no longer than the seat's windows wait for the server; past that the window waits for
// the answer without stopping, and only Close still works meanwhile.
void frmAdm::awaitSignIn(std::chrono::milliseconds bound) {
    if (!examiner || !examiner->underWay())
        return;
    const std::optional<store::Expected<void>> answer = examiner->answer(bound);
    if (!answer) {
        showSigningIn(true);
        return;
    }
    showSigningIn(false);
    if (*answer) {
        openRecordsAsExaminer();
        return;
    }
    // A server that could not be reached is told; one that answered refused the password.
    ui::passedOver(*answer, *adosearch);
    if (!answer->error().unreachable())
        refuse(records::PasswordCheck::RefusedByServer);
}

void frmAdm::showSigningIn(bool signingIn) {
    if (signingIn == signInWait->isActive())
        return;
    Text1->setEnabled(!signingIn);
    Command1->setEnabled(!signingIn);
    if (signingIn) {
        signInWait->start();
        return;
    }
    signInWait->stop();
    Text1->setFocus();
}

void frmAdm::openRecordsAsExaminer() {
    // The trail too: on a server only the examiner's role may read it.
    for (store::DataControl* control : {adosearch, adolog, adolog1, adotrail})
        control->useServerAccess(examiner->access());
    openTable(adosearch, QStringLiteral("tblAdm"));
    openTable(adolog, QStringLiteral("tblRem"));
    openTable(adolog1, QStringLiteral("tblNew"));
    showRecordsStage();
}
