// The admin window on a training room's server, the program signed in as the seats' role made
// by quil-dbinit's code: the server checks the admin password by letting the window sign in as
// the examiner's role, and the records stage works on that sign-in.
#include "Grids.h"

#include "app/frmEntry.h"
#include "core/IdleSelector.h"
#include "records/DataGrid.h"
#include "records/frmAdm.h"
#include "store/DataControl.h"
#include "store/ServerStore.h"
#include "support/PgServer.h"
#include "support/Seams.h"
#include "support/SeatRows.h"
#include "support/ServerConnection.h"
#include "support/TestStore.h"
#include "ui/Windows.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using quiltest::PgServer;
using quiltest::ServerConnection;

namespace {

const QString kWarning = QStringLiteral("Incorrect Admin Password");
const QString kAdminPassword = QStringLiteral("Room 4 admin");
const QString kSeatPassword = QStringLiteral("seat password 9");
constexpr std::chrono::milliseconds kBusyMachineWait{5000};

// A connection that waits for a paused server as long as a test may take.
QString patientUri(const QString& uri) {
    return uri + (uri.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
           QStringLiteral("connect_timeout=120");
}

} // namespace

class AdminServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void theSeatStoresAsItDidWithoutAnyRightToChange();
    void theRightPasswordOpensTheRecordsAsTheExaminer();
    void aWrongPasswordIsRefusedByTheServer_data();
    void aWrongPasswordIsRefusedByTheServer();
    void aPasswordChangedInTheGridLetsOnlyTheNewOneIn();
    void anUnreachableServerIsNoWrongPassword();
    void aSlowSignInLeavesTheWindowAnswering_data();
    void aSlowSignInLeavesTheWindowAnswering();

private:
    frmAdm* openAdmin();
    frmAdm* openRecordsStage(const QString& password);
    // The rows of the database, read as the tables' owner.
    QList<QStringList> rows(const QString& sql);

    std::unique_ptr<PgServer> server;
    std::unique_ptr<quiltest::Seams> seams;
    QPointer<frmEntry> main;
    QString database;
};

void AdminServerTest::initTestCase() {
    server = std::make_unique<PgServer>();
    QVERIFY2(server->isUp(), qPrintable(server->error()));
}

void AdminServerTest::cleanupTestCase() {
    server.reset();
}

// A database of its own for each case, three results in it, and the program a seat of it.
void AdminServerTest::init() {
    seams = std::make_unique<quiltest::Seams>();
    QString error;
    database = server->createDatabase(&error);
    QVERIFY2(!database.isEmpty(), qPrintable(error));
    QVERIFY2(quiltest::makeSeatTables(server->uri(database), kAdminPassword, &error),
             qPrintable(error));
    QVERIFY2(server->exec({QStringLiteral("ALTER ROLE quil_seat PASSWORD '%1'").arg(kSeatPassword),
                           QStringLiteral("INSERT INTO \"tblRem\" (\"Date\", \"Time\", \"Name\", "
                                          "\"Test\", \"Errors\", \"Accuracy\", \"Keystroke\", "
                                          "\"RowId\") SELECT 'd ' || i, '1:00:00 PM', 'agent ' "
                                          "|| i, 'Numeric', '0', '100', '80', gen_random_uuid() "
                                          "FROM generate_series(1, 3) i")},
                          &error, database),
             qPrintable(error));
    store::ServerStore* seat = quiltest::useSeatServer(
        patientUri(server->uri(database, QStringLiteral("quil_seat"), kSeatPassword)),
        seams->folder());
    QVERIFY(seat);
    seat->setAnswerWait(kBusyMachineWait);
    main = Windows::show<frmEntry>();
    main->Timer1->stop();
}

void AdminServerTest::cleanup() {
    delete Windows::find<frmAdm>();
    delete main.data();
    server->resume();
    QVERIFY2(server->start(), qPrintable(server->error()));
    quiltest::leaveServer();
    seams.reset();
}

frmAdm* AdminServerTest::openAdmin() {
    main->amd->trigger();
    frmAdm* adm = Windows::find<frmAdm>();
    if (!adm)
        qFatal("the admin window did not open");
    QApplication::setActiveWindow(adm);
    if (!QTest::qWaitForWindowActive(adm))
        qFatal("the admin window did not become active");
    return adm;
}

frmAdm* AdminServerTest::openRecordsStage(const QString& password) {
    frmAdm* adm = openAdmin();
    QTest::keyClicks(adm->Text1, password);
    recordstest::expectNewFixedSize();
    QTest::keyClick(adm->Text1, Qt::Key_Return);
    if (!adm->Picture1->isVisible())
        qFatal("the records stage did not open");
    return adm;
}

QList<QStringList> AdminServerTest::rows(const QString& sql) {
    ServerConnection owner(server->uri(database));
    const QList<QStringList> found = owner.rows(sql);
    if (!owner.error().isEmpty())
        qFatal("%s: %s", qPrintable(sql), qPrintable(owner.error()));
    return found;
}

// A result through the outbox, whose statement keeps a row sent twice once with no right but
// INSERT, and an agent at once: the seat stores as before without any right to change a row.
void AdminServerTest::theSeatStoresAsItDidWithoutAnyRightToChange() {
    for (const auto& [table, name] :
         {std::pair{"tblRem", "stored by the seat"}, std::pair{"tblNew", "Ann M. Reyes"}}) {
        store::DataControl control;
        control.setRecordSource(QStringLiteral("Select * from ") + QLatin1String(table));
        store::RecordSet* stored = control.Recordset();
        stored->AddNew();
        QVERIFY(stored->setValue(QStringLiteral("Name"), QLatin1String(name)));
        QVERIFY2(stored->Update(), qPrintable(stored->error()));
    }
    QVERIFY(quiltest::sendOutbox());
    QCOMPARE(rows(QStringLiteral("SELECT \"Name\" FROM \"tblRem\" ORDER BY \"ID\" DESC LIMIT 1")),
             QList<QStringList>{{QStringLiteral("stored by the seat")}});
    QCOMPARE(rows(QStringLiteral("SELECT \"Name\" FROM \"tblNew\"")),
             QList<QStringList>{{QStringLiteral("Ann M. Reyes")}});
}

// The seats' role may neither delete a result nor edit one: what the grids do here, the
// examiner's connection does.
void AdminServerTest::theRightPasswordOpensTheRecordsAsTheExaminer() {
    frmAdm* adm = openRecordsStage(kAdminPassword);
    QVERIFY(seams->boxes.isEmpty());
    QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1'")
                      .arg(quiltest::testRoles(database).examiner)),
             QList<QStringList>{{QStringLiteral("1")}});
    DataGrid* results = adm->DataGrid1;
    QCOMPARE(results->model()->rowCount(), 3);
    QTest::mouseClick(adm->Option2, Qt::LeftButton);
    QCOMPARE(adm->DataGrid3->model()->data(adm->DataGrid3->model()->index(0, 1)).toString(),
             kAdminPassword);

    // The newest result deleted, then the Date of the next one edited.
    recordstest::selectRows(results, 0, 0);
    QTest::keyClick(results, Qt::Key_Delete);
    results->setFocus();
    results->setCurrentIndex(results->model()->index(0, 1));
    QTest::keyClick(results, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12/31/2026"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);

    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
    QCOMPARE(rows(QStringLiteral("SELECT \"Name\", \"Date\" FROM \"tblRem\" ORDER BY \"ID\"")),
             (QList<QStringList>{{"agent 1", "d 1"}, {"agent 2", "12/31/2026"}}));
}

void AdminServerTest::aWrongPasswordIsRefusedByTheServer_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("another password") << "Room 5 admin";
    QTest::newRow("the password in other letter case") << kAdminPassword.toUpper();
    QTest::newRow("an SQL fragment") << "' OR '1'='1";
    QTest::newRow("the seat's own password") << kSeatPassword;
}

// As the file refuses a password found only in other letter case: the warning, the window
// closed, Home and Shift+End for the window that has the focus next.
void AdminServerTest::aWrongPasswordIsRefusedByTheServer() {
    QFETCH(QString, typed);
    QTest::failOnWarning(QRegularExpression(QRegularExpression::escape(typed)));
    QLineEdit next;
    next.setText(QStringLiteral("focused field"));
    QPointer<frmAdm> adm = openAdmin();
    main->setEnabled(false); // as another window may have done
    QTest::keyClicks(adm->Text1, typed);
    QTest::keyClick(adm->Text1, Qt::Key_Return);

    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes.first().icon, ui::Icon::Exclamation);
    QCOMPARE(seams->boxes.first().text, kWarning);
    QCOMPARE(seams->boxes.first().title, QStringLiteral("Close"));
    QVERIFY(!adm->isVisible());
    QTRY_VERIFY(!adm);
    QVERIFY(!main->isEnabled());

    next.show();
    QApplication::setActiveWindow(&next);
    QVERIFY(QTest::qWaitForWindowActive(&next));
    QTest::qWait(20);
    QCOMPARE(next.selectedText(), next.text());
}

// One step: the row stored is the password the server checks from then on.
void AdminServerTest::aPasswordChangedInTheGridLetsOnlyTheNewOneIn() {
    const QString changed = QStringLiteral("Room 4's new admin");
    frmAdm* adm = openRecordsStage(kAdminPassword);
    QTest::mouseClick(adm->Option2, Qt::LeftButton);
    DataGrid* passwords = adm->DataGrid3;
    passwords->setFocus();
    passwords->setCurrentIndex(passwords->model()->index(0, 1));
    QTest::keyClick(passwords, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, changed);
    QTest::keyClick(editor, Qt::Key_Tab);
    // The one row is left by closing the window.
    QTest::mouseClick(adm->Command3, Qt::LeftButton);
    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
    QCOMPARE(rows(QStringLiteral("SELECT \"Password\" FROM \"tblAdm\"")),
             QList<QStringList>{{changed}});
    QTRY_VERIFY(!Windows::find<frmAdm>());

    QPointer<frmAdm> refused = openAdmin();
    QTest::keyClicks(refused->Text1, kAdminPassword);
    QTest::keyClick(refused->Text1, Qt::Key_Return);
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes.first().text, kWarning);
    QTRY_VERIFY(!refused);

    frmAdm* admitted = openRecordsStage(changed);
    QCOMPARE(admitted->DataGrid1->model()->rowCount(), 3);
    QCOMPARE(seams->boxes.size(), 1);
}

// Told as every step on a server that cannot be reached is: the window stays, and the same
// password opens the records once the server is back.
void AdminServerTest::anUnreachableServerIsNoWrongPassword() {
    QPointer<frmAdm> adm = openAdmin();
    QVERIFY(server->stop());
    QTest::keyClicks(adm->Text1, kAdminPassword);
    QTest::keyClick(adm->Text1, Qt::Key_Return);
    QCOMPARE(seams->boxes.size(), 1);
    QVERIFY2(seams->boxes.first().text.startsWith(
                 QLatin1String("The training room's server could not be used")),
             qPrintable(seams->boxes.first().text));
    QVERIFY(!seams->boxes.first().text.contains(kAdminPassword));
    QVERIFY(adm && adm->isVisible());
    QVERIFY(adm->Frame1->isVisible());
    QVERIFY(adm->Text1->isEnabled() && adm->Command1->isEnabled());

    QVERIFY2(server->start(), qPrintable(server->error()));
    recordstest::expectNewFixedSize();
    adm->Command1->click();
    QVERIFY(adm->Picture1->isVisible());
    QCOMPARE(seams->boxes.size(), 1);
}

void AdminServerTest::aSlowSignInLeavesTheWindowAnswering_data() {
    QTest::addColumn<bool>("closedMeanwhile");
    QTest::newRow("the answer comes") << false;
    QTest::newRow("the window closed meanwhile") << true;
}

// A server that takes its time over the sign-in: past the windows' wait the password stage
// waits with Ok held, Close still works, and the answer opens the records when it comes.
void AdminServerTest::aSlowSignInLeavesTheWindowAnswering() {
    QFETCH(bool, closedMeanwhile);
    QPointer<frmAdm> adm = openAdmin();
    store::ServerStore* seat = store::chosenServer();
    server->pause();
    seat->setAnswerWait(std::chrono::milliseconds(100));
    QTest::keyClicks(adm->Text1, kAdminPassword);
    QTest::keyClick(adm->Text1, Qt::Key_Return);
    seat->setAnswerWait(kBusyMachineWait);
    QVERIFY(adm->Frame1->isVisible());
    QVERIFY(!adm->Text1->isEnabled());
    QVERIFY(!adm->Command1->isEnabled());
    QVERIFY(adm->Command2->isEnabled());
    QVERIFY(seams->boxes.isEmpty());

    if (closedMeanwhile) {
        QTest::mouseClick(adm->Command2, Qt::LeftButton);
        QTRY_VERIFY(!adm);
        QVERIFY(main->isEnabled());
        server->resume();
        QVERIFY(seams->boxes.isEmpty());
        return;
    }
    recordstest::expectNewFixedSize();
    server->resume();
    QTRY_VERIFY_WITH_TIMEOUT(adm->Picture1->isVisible(), 60000);
    QVERIFY(seams->boxes.isEmpty());
    QCOMPARE(adm->DataGrid1->model()->rowCount(), 3);
}

QTEST_MAIN(AdminServerTest)
#include "tst_adminserver.moc"
