// Two seats of one training room register the same name at the same moment, each as the seats'
// role on a connection of its own to a PostgreSQL server of the test's own: one name, one row.
#include "store/InsertOnce.h"
#include "store/ServerStore.h"
#include "support/PgServer.h"
#include "support/SeatRows.h"
#include "support/ServerConnection.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kSeatPassword = QStringLiteral("seat password 4");
const QString kName = QStringLiteral("Maria L. Santos");

// The test's own lock, which holds every insert into tblNew until the test lets it go.
const QString kHold = QStringLiteral("pg_advisory_lock(7, 7)");
const QString kLetGo = QStringLiteral("SELECT pg_advisory_unlock(7, 7)");

} // namespace

class NewAgentTest : public QObject {
    Q_OBJECT
private slots:
    void twoSeatsAddingOneNameAtOnceStoreItOnce();
};

void NewAgentTest::twoSeatsAddingOneNameAtOnceStoreItOnce() {
    quiltest::PgServer server;
    QVERIFY2(server.isUp(), qPrintable(server.error()));
    QString error;
    QVERIFY2(server.exec({QStringLiteral("CREATE DATABASE room")}, &error), qPrintable(error));
    QVERIFY2(quiltest::makeSeatTables(server.uri(QStringLiteral("room")), QStringLiteral("unused"),
                                      &error),
             qPrintable(error));
    // Each insert waits for the test's lock in a trigger: both seats are under way together,
    // each past whatever it does before its insert, when the test lets them go on.
    QVERIFY2(server.exec({QStringLiteral("ALTER ROLE quil_seat PASSWORD '%1'").arg(kSeatPassword),
                          QStringLiteral("CREATE FUNCTION hold() RETURNS trigger LANGUAGE plpgsql "
                                         "AS $$ BEGIN PERFORM %1; PERFORM pg_advisory_unlock(7, "
                                         "7); RETURN NEW; END $$")
                              .arg(kHold),
                          QStringLiteral("CREATE TRIGGER hold BEFORE INSERT ON \"tblNew\" FOR "
                                         "EACH ROW EXECUTE FUNCTION hold()")},
                         &error, QStringLiteral("room")),
             qPrintable(error));
    quiltest::ServerConnection test(server.uri(QStringLiteral("room")));
    QVERIFY2(test.exec(QStringLiteral("SELECT ") + kHold), qPrintable(test.error()));

    QTemporaryDir folder;
    const auto uri = core::parseServerUri(
        server.uri(QStringLiteral("room"), QStringLiteral("quil_seat"), kSeatPassword));
    QVERIFY2(uri, qPrintable(uri.error_or(QString())));
    std::unique_ptr<store::ServerStore> seats[2];
    std::future<store::Expected<bool>> adding[2];
    for (int seat = 0; seat < 2; ++seat) {
        seats[seat] = std::make_unique<store::ServerStore>(
            *uri, folder.filePath(QStringLiteral("outbox%1.sqlite").arg(seat)));
        seats[seat]->setAnswerWait(120s);
        std::shared_ptr<store::Access> access = seats[seat]->access();
        adding[seat] = std::async(std::launch::async, [access] {
            return store::statements::insertUnlessPresent(*access, QStringLiteral("tblNew"),
                                                          QStringLiteral("Name"), kName);
        });
    }
    const QString waiting = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                           "wait_event_type = 'Lock' AND usename = 'quil_seat'");
    QTRY_COMPARE_WITH_TIMEOUT(test.rows(waiting), QList<QStringList>{{"2"}}, 60000);
    QVERIFY2(test.exec(kLetGo), qPrintable(test.error()));

    int present = 0;
    for (int seat = 0; seat < 2; ++seat) {
        const store::Expected<bool> outcome = adding[seat].get();
        QVERIFY2(outcome, qPrintable(outcome.error_or(store::Failure{}).text));
        present += int(*outcome);
    }
    QCOMPARE(present, 1);
    QCOMPARE(test.rows(QStringLiteral("SELECT \"Name\" FROM \"tblNew\"")),
             QList<QStringList>{{kName}});
}

QTEST_GUILESS_MAIN(NewAgentTest)
#include "tst_newagent.moc"
