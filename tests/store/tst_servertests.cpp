// The examiner's tests on a training room's server: only the examiner's role changes them, a
// seat draws from them, and a room made before them is upgraded.
#include "store/Access.h"
#include "store/DataControl.h"
#include "store/Practice.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/SealTable.h"
#include "store/Server.h"
#include "store/ServerLater.h"
#include "store/ServerSchema.h"
#include "store/ServerStore.h"
#include "store/ServerThread.h"
#include "store/TestLibrary.h"
#include "support/PgServer.h"
#include "support/SeatRows.h"
#include "support/ServerConnection.h"

#include <QSet>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using quiltest::PgServer;
using quiltest::ServerConnection;

namespace {

// kAdminPassword goes to makeSeatTables and to every examiner URI, and kSeatPassword is the one
// initTestCase gives the seat role and every seat URI uses, so each must match what its role was
// made with or that role cannot log in.
const QString kAdminPassword = QStringLiteral("examiner's secret 9");
const QString kSeatPassword = QStringLiteral("seat password 3");

// A test of two fields that accept anything, eight and twenty characters long; every save below
// stores it, and draws and removals name it by the same string.
core::TestDefinition clerk() {
    core::TestDefinition made;
    made.name = QStringLiteral("Clerk");
    made.fields = {{QStringLiteral("Code"), 8, core::Accepts::Anything},
                   {QStringLiteral("Town"), 20, core::Accepts::Anything}};
    return made;
}

// Three pool rows, one value per field of clerk(); three draws are expected to return all three,
// joined with '|'.
const store::PoolRows kRecords = {{"A1", "Leeds"}, {"B2", "York"}, {"C3", "Hull"}};

// Turns a result into text for QVERIFY2: empty on success, the failure's text otherwise, so one
// call serves either outcome.
template <class T> QString why(const store::Expected<T>& got) {
    return got ? QString() : got.error().text;
}

} // namespace

// One server serves the whole run; each slot makes its own database through preparedDatabase, so
// rows and grants left by one slot never reach another.
class ServerTestsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlyTheExaminerChangesTestsAndSeatsDraw();
    void upgradeAddsTheTestsAndColumnsToAnOlderRoom();
    void onlyTheExaminerReadsTheSecret();

private:
    QString preparedDatabase();
    // The database as that role, on a thread of its own.
    std::shared_ptr<store::Access> accessAs(const QString& database, bool examiner);
    // A library on the database as that role, on a thread of its own.
    std::unique_ptr<store::TestLibrary> libraryAs(const QString& database, bool examiner);

    std::unique_ptr<PgServer> server;
    // Every thread accessAs starts is kept here for the rest of the run, so an Access or
    // TestLibrary built on it keeps a live thread however long a slot holds it.
    QList<std::shared_ptr<store::ServerThread>> threads;
};

// The seat role is made once for the whole run, before any database exists, so every database
// preparedDatabase makes later can grant it rights and log it in.
void ServerTestsTest::initTestCase() {
    server = std::make_unique<PgServer>();
    QVERIFY2(server->isUp(), qPrintable(server->error()));
    QString error;
    QVERIFY2(server->exec({QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                               .arg(store::kSeatRole, kSeatPassword)},
                          &error),
             qPrintable(error));
}

// The list's hold on the threads is dropped before the server is reset, so connections the threads
// hold can close while the server still answers.
void ServerTestsTest::cleanupTestCase() {
    threads.clear();
    server.reset();
}

// A function that returns a value cannot use QVERIFY, which returns nothing, so a database that
// cannot be made stops the whole run with qFatal instead.
QString ServerTestsTest::preparedDatabase() {
    QString error;
    const QString database = server->createDatabase(&error);
    if (database.isEmpty() ||
        !quiltest::makeSeatTables(server->uri(database), kAdminPassword, &error))
        qFatal("%s", qPrintable(error));
    return database;
}

// Builds the URI for the examiner or the seat role that testRoles names for this database, each
// with its own password; an unparsable URI stops the run, as no slot could go on.
std::shared_ptr<store::Access> ServerTestsTest::accessAs(const QString& database, bool examiner) {
    const store::ServerRoles roles = quiltest::testRoles(database);
    const core::Expected<core::ServerUri> uri =
        core::parseServerUri(examiner ? server->uri(database, roles.examiner, kAdminPassword)
                                      : server->uri(database, roles.seat, kSeatPassword));
    if (!uri)
        qFatal("%s", qPrintable(uri.error()));
    threads << std::make_shared<store::ServerThread>(*uri, QStringLiteral("tests"));
    // A bound that no machine reaches: nothing here is timed.
    return store::serverAccess(threads.last(), std::make_shared<std::atomic<int>>(30'000));
}

std::unique_ptr<store::TestLibrary> ServerTestsTest::libraryAs(const QString& database,
                                                               bool examiner) {
    return std::make_unique<store::TestLibrary>(accessAs(database, examiner));
}

// A seat that read the secret could seal a result of its own making: the server refuses it
// the table, and the examiner reads it.
void ServerTestsTest::onlyTheExaminerReadsTheSecret() {
    const QString database = preparedDatabase();
    const store::Expected<QByteArray> examiner = store::readSealSecret(*accessAs(database, true));
    QVERIFY2(examiner, qPrintable(why(examiner)));
    QCOMPARE(examiner->size(), 32);
    const store::Expected<QByteArray> seat = store::readSealSecret(*accessAs(database, false));
    QVERIFY(!seat);
    QVERIFY2(seat.error().text.contains(QLatin1String("permission denied")),
             qPrintable(seat.error().text));
    // A raw connection as the seat, past the store's helpers: the server refuses both replacing
    // the secret and adding a second row, so a seat can neither change it nor plant one it knows.
    ServerConnection seatConnection(server->uri(database, store::kSeatRole, kSeatPassword));
    QVERIFY(!seatConnection.exec(QStringLiteral("UPDATE \"tblSeal\" SET \"Secret\" = 'ab'")));
    QVERIFY(
        !seatConnection.exec(QStringLiteral("INSERT INTO \"tblSeal\" (\"Secret\") VALUES ('ab')")));
    // Each room has a secret of its own.
    const store::Expected<QByteArray> another =
        store::readSealSecret(*accessAs(preparedDatabase(), true));
    // A second database gets a different secret, so secrets are made per room, not fixed.
    QVERIFY2(another, qPrintable(why(another)));
    QVERIFY(*another != *examiner);
}

void ServerTestsTest::onlyTheExaminerChangesTestsAndSeatsDraw() {
    const QString database = preparedDatabase();
    const auto seat = libraryAs(database, false);
    const auto examiner = libraryAs(database, true);

    // The seat's save is refused by the server, with its permission error passed through.
    const store::Expected<void> bySeat = seat->save(clerk(), kRecords);
    QVERIFY(!bySeat);
    QVERIFY2(bySeat.error().text.contains(QLatin1String("permission denied")),
             qPrintable(bySeat.error().text));
    const store::Expected<void> saved = examiner->save(clerk(), kRecords);
    QVERIFY2(saved, qPrintable(why(saved)));
    QVERIFY(!seat->remove(QStringLiteral("Clerk")));

    const store::Expected<QList<core::TestDefinition>> listed = seat->list();
    QVERIFY2(listed && listed->size() == 1, qPrintable(why(listed)));
    QSet<QString> drawn;
    // Three draws for one agent must give the three pool rows, none twice: drawn is a set, so any
    // repeat would leave it with fewer than three members and the comparison below fails.
    for (int i = 0; i < 3; ++i) {
        const store::Expected<QStringList> record = seat->drawRecord("Clerk", "Ann");
        QVERIFY2(record, qPrintable(why(record)));
        drawn << record->join('|');
    }
    QCOMPARE(drawn, (QSet<QString>{"A1|Leeds", "B2|York", "C3|Hull"}));
    // Drawing counts no attempt; value_or(-1) keeps a failed call apart from a count of zero.
    QCOMPARE(seat->attemptsOn("Clerk", "Ann", "12/10/2026").value_or(-1), 0);

    const store::Expected<void> removed = examiner->remove(QStringLiteral("Clerk"));
    QVERIFY2(removed, qPrintable(why(removed)));
    // The default of one empty definition makes a failed list give size 1, so only a real empty
    // list passes after the examiner's removal.
    QCOMPARE(seat->list().value_or(QList<core::TestDefinition>{{}}).size(), 0);
}

// A room as quil-dbinit made it before the examiner's tests: without their tables, without the
// later columns of a result, with a result stored.
void ServerTestsTest::upgradeAddsTheTestsAndColumnsToAnOlderRoom() {
    const QString database = preparedDatabase();
    // Drops the five tables of later rooms and stores one result row; the loop below drops eight
    // later result columns, leaving tblRem as an older room had it.
    QStringList older{QStringLiteral("DROP TABLE \"tblTest\", \"tblPool\", \"tblDraw\", "
                                     "\"tblSeal\", \"tblPractice\""),
                      QStringLiteral("INSERT INTO \"tblRem\" (\"Name\", \"RowId\") VALUES "
                                     "('Ann', gen_random_uuid())")};
    for (const char* column : {"Verdict", "PassKph", "PassAccuracy", "Abandoned", "FocusLost",
                               "Records", "FieldsRight", "KeyRecord"})
        older << QStringLiteral("ALTER TABLE \"tblRem\" DROP COLUMN \"%1\"").arg(column);
    QString error;
    QVERIFY2(server->exec(older, &error, database), qPrintable(error));
    QCOMPARE(libraryAs(database, false)->list().value_or(QList<core::TestDefinition>{{}}).size(),
             0);
    {
        // A seat reads the older results, and a row it kept while the server could not be
        // asked, with a later column, reaches the room without it.
        QTemporaryDir seatFolder;
        store::ServerStore* seatStore = quiltest::useSeatServer(
            server->uri(database, store::kSeatRole, kSeatPassword), seatFolder.path());
        QVERIFY(seatStore);
        seatStore->setAnswerWait(std::chrono::seconds(30));
        store::DataControl results;
        results.setRecordSource(QStringLiteral("Select * from tblRem"));
        const store::Expected<void> read = results.Refresh();
        QVERIFY2(read, qPrintable(why(read)));
        QVERIFY(!results.Recordset()->hasField(QStringLiteral("Verdict")));
        // The outbox row carries Verdict, a column the older room lacks; the rows read after the
        // upgrade show it arrived with that value empty.
        QVERIFY(seatStore->outbox().put(store::kResultTable, {"Name", "Verdict"}, {"Cy", "PASS"}));
        seatStore->sendSoon();
        const bool sent = seatStore->awaitEmpty(std::chrono::seconds(30));
        // The server is unchosen before QVERIFY(sent), which returns at once on failure and would
        // otherwise leave the seat's server chosen for what follows.
        store::chooseServer(nullptr);
        QVERIFY(sent);
    }

    const core::Expected<core::ServerUri> uri = core::parseServerUri(server->uri(database));
    QVERIFY(uri);
    const QString name = QStringLiteral("tests-upgrade");
    QVERIFY2(store::openServer(name, *uri, &error), qPrintable(error));
    // Runs the upgrade twice on one connection: the first run must report each column and table it
    // added, the second must report nothing, so an upgraded room is left with nothing to add.
    const store::Expected<QStringList> done =
        store::upgradeServerTables(QSqlDatabase::database(name, false));
    const store::Expected<QStringList> again =
        store::upgradeServerTables(QSqlDatabase::database(name, false));
    // The named connection is closed and removed before any check, so a failing QVERIFY cannot
    // leave it registered.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    QVERIFY2(done, qPrintable(why(done)));
    for (const char* line :
         {"added the column tblRem.Verdict", "added the column tblRem.FieldsRight",
          "added the column tblRem.KeyRecord", "added the table tblDraw (the examiner's tests)",
          "added the table tblPractice (the agents' practice)",
          "added the table tblSeal (the certificates' secret)",
          "gave the seats' role quil_seat its rights on them"})
        QVERIFY2(done->contains(QLatin1String(line)), qPrintable(done->join('\n')));
    QCOMPARE(again.value_or(QStringList{QStringLiteral("failed")}), QStringList());

    // The seat adds a result with the new columns, and draws from a test the examiner made.
    ServerConnection seatConnection(server->uri(database, store::kSeatRole, kSeatPassword));
    QVERIFY2(
        seatConnection.exec(QStringLiteral(
            "INSERT INTO \"tblRem\" (\"Name\", \"Verdict\", \"FieldsRight\", "
            "\"KeyRecord\", \"RowId\") VALUES ('Bo', 'PASS', '12', 'K1:', gen_random_uuid())")),
        qPrintable(seatConnection.error()));
    // Rows in ID order: the older row and the outbox row both read back a null Verdict, and only
    // the row inserted after the upgrade keeps its value.
    QCOMPARE(seatConnection.rows(
                 QStringLiteral("SELECT \"Name\", \"Verdict\" FROM \"tblRem\" ORDER BY \"ID\"")),
             (QList<QStringList>{{"Ann", QString()}, {"Cy", QString()}, {"Bo", "PASS"}}));
    QVERIFY(libraryAs(database, true)->save(clerk(), kRecords));
    QVERIFY(libraryAs(database, false)->drawRecord("Clerk", "Bo"));
    // The secret added is the examiner's alone.
    QVERIFY(store::readSealSecret(*accessAs(database, true)));
    QVERIFY(!store::readSealSecret(*accessAs(database, false)));

    // A seat's practice reaches the room through its outbox; the examiner reads it.
    {
        QTemporaryDir seatFolder;
        store::ServerStore* seatStore = quiltest::useSeatServer(
            server->uri(database, store::kSeatRole, kSeatPassword), seatFolder.path());
        QVERIFY(seatStore);
        seatStore->setAnswerWait(std::chrono::seconds(30));
        QCOMPARE(store::keepsPractice(QString()).value_or(false), true);
        store::PracticeRow row;
        row.date = QStringLiteral("12/10/2026");
        row.agent = QStringLiteral("Bo");
        row.accuracy = QStringLiteral("100");
        const store::Written kept = store::addPractice(QString(), row);
        // The row is kept in the seat's local store first, as keptOnSeat reports; sendSoon and
        // awaitEmpty then carry it to the server.
        QVERIFY2(kept && kept->keptOnSeat(), qPrintable(kept ? QString() : why(kept)));
        seatStore->sendSoon();
        const bool sent = seatStore->awaitEmpty(std::chrono::seconds(30));
        store::chooseServer(nullptr);
        QVERIFY(sent);
    }
    QStringList practised;
    // The examiner reads that agent's practice back through the callback, one call per row;
    // exactly one row with the accuracy given must arrive.
    QVERIFY(store::readPractice(*accessAs(database, true), QStringLiteral("Bo"),
                                [&](const store::PracticeRow& row) {
                                    practised << row.agent + QLatin1Char(' ') + row.accuracy;
                                }));
    QCOMPARE(practised, QStringList{QStringLiteral("Bo 100")});
}

QTEST_GUILESS_MAIN(ServerTestsTest)
#include "tst_servertests.moc"
