// A training room's seat storing into a PostgreSQL server of the test's own, when the server
// works, stops, hangs, or answers slowly: no finished result is lost, none is stored twice, the
// window never waits on the server for longer than its bound, and the agent is told once when
// a result waits on the seat.
#include "app/frmEntry.h"
#include "core/ServerUri.h"
#include "records/frmRemarks.h"
#include "store/DataControl.h"
#include "store/ServerStore.h"
#include "support/MainWindow.h"
#include "support/PgServer.h"
#include "support/Rows.h"
#include "support/ServerConnection.h"
#include "support/TestStore.h"
#include "ui/Windows.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QStringList kSet0{"8642", "1085", "6284", "3200", "1400", "9692", "2324",
                        "7714", "8957", "1637", "5080", "1700", "1935", "6895",
                        "1524", "7480", "3375", "9694", "3257", "1230"};

// Bounds a check allows: the program's own (0.25 s, 2 s) and what a busy machine adds.
constexpr qint64 kWindowBoundMs = 250 + 750;
constexpr qint64 kExitBoundMs = 2000 + 1000;

bool keptOnTheSeat(const quiltest::Box& box) {
    return box.text.startsWith(QLatin1String("The result is kept on this seat"));
}

QList<QStringList> serverRows(const QString& sql) {
    QString error;
    quiltest::ServerConnection connection(quiltest::serverUri(&error));
    return connection.rows(sql);
}

int waitingInOutbox(const QString& folder) {
    const QString name = QStringLiteral("trainingroom-outbox");
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(folder).filePath(QStringLiteral("outbox.sqlite")));
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("SELECT count(*) FROM waiting")) && query.next())
            count = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

} // namespace

class TrainingRoomTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aSecondSeatSeesTheFirstSeatsResult();
    void aStoppedServerGetsTheResultOnceWhenBack();
    void aResultTheServerHasAlreadyIsNotStoredTwice();
    void aServerThatStopsAnsweringCostsTheAgentNothing();
    void slowAnswersKeepTheWindowResponsive();
    void exitWaitsAtMostTwoSecondsAndTheNextStartSends();
    void anOutboxThatCannotKeepTheRowOffersTheRescue();

private:
    void finishANumericTest(const QString& agent);
    store::ServerStore* server() { return store::chosenServer(); }

    std::unique_ptr<quiltest::MainWindow> main;
    quiltest::Seams* seams = nullptr;
    frmEntry* window = nullptr;
};

void TrainingRoomTest::init() {
    main = std::make_unique<quiltest::MainWindow>();
    seams = &main->seams;
    window = main->window.get();
    QVERIFY(server());
    // The window's own bound: these tests are about it.
    server()->setAnswerWait(std::chrono::milliseconds(store::kServerAnswerMs));
}

void TrainingRoomTest::cleanup() {
    if (quiltest::PgServer* pg = quiltest::testServer()) {
        pg->resume();
        QVERIFY(pg->start());
    }
    main.reset();
}

void TrainingRoomTest::finishANumericTest(const QString& agent) {
    window->Label21->setText(agent);
    seams->random->values = {0.5 / 7};
    window->number->trigger();
    quiltest::MainWindow::type(window->numericFields, kSet0);
    window->Command1->click();
}

// The first seat stores through its outbox; a second seat, with an outbox and connections of
// its own, lists the result in its results window.
void TrainingRoomTest::aSecondSeatSeesTheFirstSeatsResult() {
    server()->setAnswerWait(5s); // a healthy server on a busy machine
    finishANumericTest(QStringLiteral("Ana M. Reyes"));
    QCOMPARE(seams->boxes.size(), 2); // the description and the summary: nothing waits
    QVERIFY(quiltest::sendOutbox());
    QCOMPARE(waitingInOutbox(seams->folder()), 0);

    QTemporaryDir otherSeat;
    QString error;
    const auto uri = core::parseServerUri(quiltest::serverUri(&error));
    QVERIFY2(uri, qPrintable(uri.error_or(error)));
    store::chooseServer(std::make_unique<store::ServerStore>(
        *uri, QDir(otherSeat.path()).filePath(QStringLiteral("outbox.sqlite"))));
    window->result->trigger();
    frmRemarks* results = Windows::find<frmRemarks>();
    QVERIFY(results);
    QAbstractItemModel* listed = results->MSHFlexGrid1->model();
    QCOMPARE(listed->rowCount(), 1);
    QCOMPARE(listed->data(listed->index(0, 3)).toString(), QStringLiteral("Ana M. Reyes"));
    QCOMPARE(listed->data(listed->index(0, 7)).toString(), QStringLiteral("80"));
    results->close();
}

void TrainingRoomTest::aStoppedServerGetsTheResultOnceWhenBack() {
    quiltest::PgServer* pg = quiltest::testServer();
    QVERIFY(pg->stopImmediately());
    finishANumericTest(QStringLiteral("Bo K. Lind"));

    // One box says the result waits on the seat; the program goes on.
    QCOMPARE(seams->boxes.size(), 3);
    QVERIFY2(keptOnTheSeat(seams->boxes[2]), qPrintable(seams->boxes[2].text));
    QVERIFY2(seams->boxes[2].text.contains(server()->name()), qPrintable(seams->boxes[2].text));
    QVERIFY(seams->endCodes.isEmpty());
    QVERIFY(window->Test->isEnabled());
    QCOMPARE(waitingInOutbox(seams->folder()), 1);
    QTimer* retry = server()->findChild<QTimer*>(QStringLiteral("outboxRetry"));
    QVERIFY(retry && retry->isActive());
    QCOMPARE(retry->interval(), 30000);

    QVERIFY(pg->start());
    QMetaObject::invokeMethod(retry, "timeout"); // the 30 s are up
    QVERIFY(quiltest::sendOutbox());
    QCOMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblRem")).size(), 1);
    QCOMPARE(waitingInOutbox(seams->folder()), 0);
    // With nothing waiting, the next look stops the timer: nothing wakes the program.
    QMetaObject::invokeMethod(retry, "timeout");
    QTRY_VERIFY(!retry->isActive());
}

// The server stored the row, but its answer was lost: the seat sends the row again, and the
// row's id keeps it from being stored twice.
void TrainingRoomTest::aResultTheServerHasAlreadyIsNotStoredTwice() {
    quiltest::PgServer* pg = quiltest::testServer();
    QVERIFY(pg->stopImmediately());
    finishANumericTest(QStringLiteral("Cy D. Moss"));
    QCOMPARE(waitingInOutbox(seams->folder()), 1);
    QVERIFY(pg->start());

    // The server has the row, as if its answer had not come back.
    const QString name = QStringLiteral("trainingroom-copy");
    QString id;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(seams->folder()).filePath(QStringLiteral("outbox.sqlite")));
        QSqlQuery query(db);
        QVERIFY(db.open() && query.exec(QStringLiteral("SELECT id FROM waiting")) && query.next());
        id = query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(name);
    quiltest::serverExecute(QStringLiteral("INSERT INTO tblRem (Name, RowId) VALUES ('Cy D. "
                                           "Moss', '%1')")
                                .arg(id));

    QVERIFY(quiltest::sendOutbox());
    QCOMPARE(serverRows(QStringLiteral("SELECT count(*) FROM \"tblRem\"")),
             (QList<QStringList>{{"1"}}));
    QCOMPARE(waitingInOutbox(seams->folder()), 0);
}

// The server hangs mid-test: the countdown keeps its second, the summary shows, the agent is
// told within the bound, and the results window says the server cannot be reached instead of
// waiting.
void TrainingRoomTest::aServerThatStopsAnsweringCostsTheAgentNothing() {
    quiltest::PgServer* pg = quiltest::testServer();
    window->Label21->setText(QStringLiteral("Di E. Park"));
    seams->random->values = {0.5 / 7};
    window->number->trigger();
    pg->pause();
    quiltest::MainWindow::type(window->numericFields, kSet0);
    window->Timer2_Timer();
    QCOMPARE(window->quilr->text(), QStringLiteral("Timer: 24 sec"));

    QElapsedTimer clock;
    clock.start();
    window->Command1->click();
    QVERIFY2(clock.elapsed() < kWindowBoundMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(seams->boxes.size(), 3);
    QVERIFY(keptOnTheSeat(seams->boxes[2]));

    clock.restart();
    window->result->trigger();
    QVERIFY2(clock.elapsed() < 2 * kWindowBoundMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(seams->boxes.size(), 4);
    QVERIFY2(seams->boxes[3].text.startsWith(
                 QLatin1String("The training room's server could not be used")),
             qPrintable(seams->boxes[3].text));
    QVERIFY(seams->endCodes.isEmpty());
    if (frmRemarks* results = Windows::find<frmRemarks>())
        results->close();

    pg->resume();
    server()->setAnswerWait(5s);
    QTRY_VERIFY_WITH_TIMEOUT(quiltest::sendOutbox(), 20000);
    QCOMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblRem")).size(), 1);
}

// Every row the server stores takes it two seconds: the window does not wait for it.
void TrainingRoomTest::slowAnswersKeepTheWindowResponsive() {
    quiltest::serverExecute(QStringLiteral(
        "CREATE FUNCTION slow() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM "
        "pg_sleep(2); RETURN NEW; END $$; CREATE TRIGGER slow BEFORE INSERT ON tblRem FOR EACH "
        "ROW EXECUTE FUNCTION slow()"));
    QElapsedTimer clock;
    clock.start();
    finishANumericTest(QStringLiteral("Ed F. Quinn"));
    QVERIFY2(clock.elapsed() < kWindowBoundMs + 500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(seams->boxes.size(), 3);
    QVERIFY(keptOnTheSeat(seams->boxes[2]));
    QVERIFY2(seams->boxes[2].text.contains(QLatin1String("did not answer within 0.25 s")),
             qPrintable(seams->boxes[2].text));
    // The row arrives once the server is done with it, once.
    server()->setAnswerWait(10s);
    QTRY_COMPARE_WITH_TIMEOUT(waitingInOutbox(seams->folder()), 0, 10000);
    QCOMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblRem")).size(), 1);
}

void TrainingRoomTest::exitWaitsAtMostTwoSecondsAndTheNextStartSends() {
    quiltest::PgServer* pg = quiltest::testServer();
    window->Label21->setText(QStringLiteral("Fay G. Ruiz"));
    pg->pause();
    QElapsedTimer clock;
    clock.start();
    window->exit_Click();
    QVERIFY2(clock.elapsed() < kExitBoundMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(seams->endCodes, QList<int>{0});
    QVERIFY(seams->boxes.isEmpty());
    QCOMPARE(waitingInOutbox(seams->folder()), 1);

    pg->resume();
    // The next start of the program on this seat sends what the last one kept.
    QString error;
    const auto uri = core::parseServerUri(quiltest::serverUri(&error));
    QVERIFY(uri);
    auto next = std::make_unique<store::ServerStore>(
        *uri, QDir(seams->folder()).filePath(QStringLiteral("outbox.sqlite")));
    QVERIFY(next->awaitEmpty(20s));
    const QList<QStringList> usage =
        serverRows(QStringLiteral("SELECT \"LastAgent\" FROM \"tblSystem\""));
    QCOMPARE(usage, (QList<QStringList>{{"Fay G. Ruiz"}}));
}

// A seat that cannot keep the row (its data folder cannot be written) offers the same rescue
// as a file that cannot store it: Retry, then a file of the user's choice.
void TrainingRoomTest::anOutboxThatCannotKeepTheRowOffersTheRescue() {
    QString error;
    const auto uri = core::parseServerUri(quiltest::serverUri(&error));
    QVERIFY(uri);
    store::chooseServer(std::make_unique<store::ServerStore>(
        *uri, QStringLiteral("/dev/null/quil-data-entry/outbox.sqlite")));
    finishANumericTest(QStringLiteral("Gus H. Sato"));
    QCOMPARE(seams->boxes.size(), 4); // the description, the summary, Retry?, the end
    QVERIFY(seams->boxes[2].question);
    QVERIFY2(seams->boxes[2].text.contains(QLatin1String("could not be kept on this seat")),
             qPrintable(seams->boxes[2].text));
    QCOMPARE(seams->offeredFiles.size(), 1);
    QCOMPARE(seams->endCodes, QList<int>{1});
}

QTEST_MAIN(TrainingRoomTest)
#include "tst_trainingroom.moc"
