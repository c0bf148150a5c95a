// The audit trail on a server: every change of a result, an agent or a password leaves its row,
// written by the server's triggers whoever made the change, and nobody but the triggers writes
// the trail.
#include "store/Audit.h"
#include "store/Schema.h"
#include "store/Server.h"
#include "store/ServerAudit.h"
#include "store/ServerSchema.h"
#include "support/PgServer.h"
#include "support/ServerConnection.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTest>
#include <memory>

using quiltest::PgServer;
using quiltest::ServerConnection;

namespace {

const QString kAdminPassword = QStringLiteral("first admin secret");
const QString kNewPassword = QStringLiteral("second admin secret");
const QString kRolePassword = QStringLiteral("role password 5");
const QString kTrail = QStringLiteral(
    "SELECT \"At\", \"Who\", \"TableName\", \"Action\", \"Before\", \"After\" FROM \"tblAudit\" "
    "ORDER BY \"ID\"");

// Roles belong to the whole server: each test database has an examiner's role of its own,
// whose password is that database's admin password.
QString examinerFor(const QString& database) {
    return store::kExaminerRole + QLatin1Char('_') + database;
}

// The URI with the connection's application name.
QString named(const QString& uri, const QString& application) {
    return uri + (uri.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
           QStringLiteral("application_name=") + application;
}

} // namespace

class ServerAuditTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void changesByTheExaminerLeaveTheirRows();
    void aRoleActedAsIsNamed();
    void rolesCannotWriteTheTrail_data();
    void rolesCannotWriteTheTrail();
    void theOwnerCannotRewriteItEither_data();
    void theOwnerCannotRewriteItEither();
    void truncatingATableLeavesItsRow();
    void upgradeAddsTheTrailToAnOlderDatabase();
    void upgradeNeedsTheFourTables();

private:
    // A database with the tables made by quil-dbinit's code, two results, an agent, and the
    // grants of the seats and the examiner.
    QString preparedDatabase();
    QString roleUri(const QString& database, const QString& role) const;

    std::unique_ptr<PgServer> server;
};

void ServerAuditTest::initTestCase() {
    server = std::make_unique<PgServer>();
    QVERIFY2(server->isUp(), qPrintable(server->error()));
    QString error;
    QVERIFY2(server->exec({QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                               .arg(store::kSeatRole, kRolePassword)},
                          &error),
             qPrintable(error));
}

void ServerAuditTest::cleanupTestCase() {
    server.reset();
}

QString ServerAuditTest::roleUri(const QString& database, const QString& role) const {
    if (role == store::kExaminerRole)
        return server->uri(database, examinerFor(database), kAdminPassword);
    return server->uri(database, role, kRolePassword);
}

QString ServerAuditTest::preparedDatabase() {
    QString error;
    const QString database = server->createDatabase(&error);
    if (database.isEmpty())
        qFatal("%s", qPrintable(error));
    {
        const core::Expected<core::ServerUri> uri = core::parseServerUri(server->uri(database));
        error = uri.error_or(error);
        const QString name = QStringLiteral("audit-tables");
        bool made = uri && store::openServer(name, *uri, &error);
        if (made) {
            const store::Expected<store::ServerMade> tables = store::createServerTables(
                QSqlDatabase::database(name, false), kAdminPassword,
                store::ServerRoles{store::kSeatRole, examinerFor(database)});
            error = tables ? error : tables.error().text;
            made = tables.has_value();
        }
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
        if (!made)
            qFatal("%s", qPrintable(error));
    }
    QStringList statements;
    statements << QStringLiteral(
                      "INSERT INTO \"tblRem\" (\"Date\", \"Time\", \"Name\", \"Test\", \"Errors\", "
                      "\"Accuracy\", \"Keystroke\", \"RowId\") VALUES ('12/10/2026', '1:52:44 "
                      "PM', 'Ann M. Reyes', 'Numeric', '2', '91.7', '80', "
                      "'0b5e4a52-93a4-4c1b-9f3c-6c1d2e3f4a5b'), ('12/10/2026', '1:58:02 PM', "
                      "'Bo \"Q\" Li', 'alpha', '0', '100', '120', "
                      "'1c6f5b63-a4b5-4d2c-8a4d-7d2e3f4a5b6c')")
               << QStringLiteral("INSERT INTO \"tblNew\" (\"Name\") VALUES ('Ann M. Reyes')");
    if (!server->exec(statements, &error, database))
        qFatal("%s", qPrintable(error));
    return database;
}

// A delete and an edit by hand, with the examiner's role: each a row naming the role and the
// connection's application, the server's time, the row before and after; the password as a
// mark. The admin password made by quil-dbinit is on the trail from the start.
void ServerAuditTest::changesByTheExaminerLeaveTheirRows() {
    const QString database = preparedDatabase();
    ServerConnection examiner(
        named(roleUri(database, store::kExaminerRole), QStringLiteral("hand-made")));
    QVERIFY2(examiner.isOpen(), qPrintable(examiner.error()));
    for (const QString& statement :
         {QStringLiteral("DELETE FROM \"tblRem\" WHERE \"Name\" = 'Bo \"Q\" Li'"),
          QStringLiteral("UPDATE \"tblRem\" SET \"Date\" = '1/1/2020' WHERE \"ID\" = 1"),
          QStringLiteral("UPDATE \"tblAdm\" SET \"Password\" = '%1'").arg(kNewPassword),
          QStringLiteral("UPDATE \"tblAdm\" SET \"Password\" = '%1'").arg(kNewPassword),
          QStringLiteral("DELETE FROM \"tblNew\"")})
        QVERIFY2(examiner.exec(statement), qPrintable(examiner.error()));

    const QList<QStringList> trail = examiner.rows(kTrail);
    QVERIFY2(examiner.error().isEmpty(), qPrintable(examiner.error()));
    const QString who = QStringLiteral("%1 (hand-made)").arg(examinerFor(database));
    const QList<QStringList> expected{
        {QStringLiteral("quil_admin (tst_serveraudit)"), "tblAdm", "INSERT", QString(),
         R"j({"ID":1,"Password":"(set)"})j"},
        {who, "tblRem", "DELETE",
         R"j({"ID":2,"Date":"12/10/2026","Time":"1:58:02 PM","Name":"Bo \"Q\" Li",)j"
         R"j("Test":"alpha","Errors":"0","Accuracy":"100","Keystroke":"120",)j"
         R"j("Milliseconds":null,"NetKeystrokes":null,"Verdict":null,"PassKph":null,)j"
         R"j("PassAccuracy":null,"Abandoned":null,"FocusLost":null,"Records":null,)j"
         R"j("FieldsRight":null,"KeyRecord":null,)j"
         R"j("RowId":"1c6f5b63-a4b5-4d2c-8a4d-7d2e3f4a5b6c"})j",
         QString()},
        {who, "tblRem", "UPDATE",
         R"j({"ID":1,"Date":"12/10/2026","Time":"1:52:44 PM","Name":"Ann M. Reyes",)j"
         R"j("Test":"Numeric","Errors":"2","Accuracy":"91.7","Keystroke":"80",)j"
         R"j("Milliseconds":null,"NetKeystrokes":null,"Verdict":null,"PassKph":null,)j"
         R"j("PassAccuracy":null,"Abandoned":null,"FocusLost":null,"Records":null,)j"
         R"j("FieldsRight":null,"KeyRecord":null,)j"
         R"j("RowId":"0b5e4a52-93a4-4c1b-9f3c-6c1d2e3f4a5b"})j",
         R"j({"ID":1,"Date":"1/1/2020","Time":"1:52:44 PM","Name":"Ann M. Reyes",)j"
         R"j("Test":"Numeric","Errors":"2","Accuracy":"91.7","Keystroke":"80",)j"
         R"j("Milliseconds":null,"NetKeystrokes":null,"Verdict":null,"PassKph":null,)j"
         R"j("PassAccuracy":null,"Abandoned":null,"FocusLost":null,"Records":null,)j"
         R"j("FieldsRight":null,"KeyRecord":null,)j"
         R"j("RowId":"0b5e4a52-93a4-4c1b-9f3c-6c1d2e3f4a5b"})j"},
        {who, "tblAdm", "UPDATE", R"j({"ID":1,"Password":"(set)"})j",
         R"j({"ID":1,"Password":"(changed)"})j"},
        {who, "tblAdm", "UPDATE", R"j({"ID":1,"Password":"(set)"})j",
         R"j({"ID":1,"Password":"(unchanged)"})j"},
        {who, "tblNew", "DELETE", R"j({"ID":1,"Name":"Ann M. Reyes"})j", QString()},
    };
    QCOMPARE(trail.size(), expected.size());
    const QRegularExpression iso8601(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?[+-]\d\d:\d\d$)"));
    for (qsizetype i = 0; i < trail.size(); ++i) {
        QVERIFY2(iso8601.match(trail.at(i).at(0)).hasMatch(), qPrintable(trail.at(i).at(0)));
        QCOMPARE(trail.at(i).mid(1), expected.at(i));
        for (const QString& password : {kAdminPassword, kNewPassword})
            QVERIFY(!trail.at(i).join(QLatin1Char('|')).contains(password));
    }
}

// Inside the trail's function the current role is its owner: the role that signed in is named,
// and the one it acts as.
void ServerAuditTest::aRoleActedAsIsNamed() {
    const QString database = preparedDatabase();
    ServerConnection owner(named(server->uri(database), QStringLiteral("psql")));
    QVERIFY2(owner.exec(QStringLiteral("SET ROLE %1").arg(examinerFor(database))) &&
                 owner.exec(QStringLiteral("DELETE FROM \"tblRem\" WHERE \"ID\" = 1")),
             qPrintable(owner.error()));
    QCOMPARE(
        owner.rows(QStringLiteral("SELECT \"Who\" FROM \"tblAudit\" WHERE \"Action\" = "
                                  "'DELETE'")),
        QList<QStringList>{{QStringLiteral("quil_admin as %1 (psql)").arg(examinerFor(database))}});
}

void ServerAuditTest::rolesCannotWriteTheTrail_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("statement");
    const QStringList statements{
        QStringLiteral("UPDATE \"tblAudit\" SET \"Who\" = 'nobody'"),
        QStringLiteral("DELETE FROM \"tblAudit\""),
        QStringLiteral("TRUNCATE \"tblAudit\""),
        QStringLiteral("INSERT INTO \"tblAudit\" (\"Who\") VALUES ('nobody')"),
        QStringLiteral("ALTER TABLE \"tblAudit\" DISABLE TRIGGER USER"),
        QStringLiteral("DROP TRIGGER quil_audit ON \"tblRem\""),
        QStringLiteral("SELECT public.quil_audit_trace()"),
    };
    for (const QString& role : {store::kSeatRole, store::kExaminerRole})
        for (const QString& statement : statements)
            QTest::addRow("%s: %s", qPrintable(role), qPrintable(statement)) << role << statement;
    QTest::newRow("the seat reads it") << store::kSeatRole << "SELECT * FROM \"tblAudit\"";
}

void ServerAuditTest::rolesCannotWriteTheTrail() {
    QFETCH(QString, role);
    QFETCH(QString, statement);
    static const QString database = preparedDatabase();
    ServerConnection owner(server->uri(database));
    QVERIFY2(owner.exec(QStringLiteral("DELETE FROM \"tblNew\"")), qPrintable(owner.error()));
    const QList<QStringList> before = owner.rows(kTrail);

    ServerConnection connection(roleUri(database, role));
    QVERIFY2(connection.isOpen(), qPrintable(connection.error()));
    QVERIFY(!connection.exec(statement));
    QVERIFY2(connection.error().contains(QLatin1String("permission denied")) ||
                 connection.error().contains(QLatin1String("must be owner")),
             qPrintable(connection.error()));
    QCOMPARE(owner.rows(kTrail), before);
}

void ServerAuditTest::theOwnerCannotRewriteItEither_data() {
    QTest::addColumn<QString>("statement");
    QTest::newRow("UPDATE") << "UPDATE \"tblAudit\" SET \"Who\" = 'nobody'";
    QTest::newRow("DELETE") << "DELETE FROM \"tblAudit\"";
    QTest::newRow("TRUNCATE") << "TRUNCATE \"tblAudit\"";
}

void ServerAuditTest::theOwnerCannotRewriteItEither() {
    QFETCH(QString, statement);
    static const QString database = preparedDatabase();
    ServerConnection owner(server->uri(database));
    const QList<QStringList> before = owner.rows(kTrail);
    QVERIFY(!before.isEmpty());
    QVERIFY(!owner.exec(statement));
    QVERIFY2(owner.error().contains(QLatin1String("the audit trail only takes new rows")),
             qPrintable(owner.error()));
    QCOMPARE(owner.rows(kTrail), before);
}

void ServerAuditTest::truncatingATableLeavesItsRow() {
    const QString database = preparedDatabase();
    ServerConnection owner(server->uri(database));
    QVERIFY2(owner.exec(QStringLiteral("TRUNCATE \"tblRem\", \"tblSystem\"")),
             qPrintable(owner.error()));
    QCOMPARE(owner.rows(QStringLiteral("SELECT \"TableName\", \"Action\", \"Before\", \"After\" "
                                       "FROM \"tblAudit\" WHERE \"Action\" = 'TRUNCATE' ORDER BY "
                                       "\"TableName\"")),
             (QList<QStringList>{{"tblRem", "TRUNCATE", R"j({"Rows":2})j", QString()},
                                 {"tblSystem", "TRUNCATE", R"j({"Rows":0})j", QString()}}));
}

// A database made before the trail: the four tables alone, as quil-dbinit made them then.
void ServerAuditTest::upgradeAddsTheTrailToAnOlderDatabase() {
    QString error;
    const QString database = server->createDatabase(&error);
    QVERIFY2(!database.isEmpty(), qPrintable(error));
    QStringList tables;
    for (const store::TableSchema& table : store::schema())
        tables << store::createTableSql(table, store::Engine::Server);
    QVERIFY2(server->exec(tables, &error, database), qPrintable(error));

    const core::Expected<core::ServerUri> uri = core::parseServerUri(server->uri(database));
    QVERIFY(uri);
    const QString name = QStringLiteral("audit-upgrade");
    QVERIFY2(store::openServer(name, *uri, &error), qPrintable(error));
    const store::Expected<QStringList> done =
        store::upgradeServerAudit(QSqlDatabase::database(name, false));
    const store::Expected<QStringList> again =
        store::upgradeServerAudit(QSqlDatabase::database(name, false));
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    QVERIFY2(done && again,
             qPrintable(done ? again.error_or(store::Failure{}).text : done.error().text));
    QVERIFY2(done->startsWith(QStringLiteral("added the table tblAudit (the audit trail)")),
             qPrintable(done->join('\n')));
    QVERIFY2(done->contains(QStringLiteral("added the trigger quil_audit on tblRem")),
             qPrintable(done->join('\n')));
    QCOMPARE(*again, QStringList());

    ServerConnection owner(server->uri(database));
    QVERIFY2(owner.exec(QStringLiteral("INSERT INTO \"tblNew\" (\"Name\") VALUES ('Ann')")) &&
                 owner.exec(QStringLiteral("DELETE FROM \"tblNew\"")),
             qPrintable(owner.error()));
    QCOMPARE(owner.rows(QStringLiteral("SELECT \"Action\", \"Before\" FROM \"tblAudit\"")),
             (QList<QStringList>{{"DELETE", R"j({"ID":1,"Name":"Ann"})j"}}));
}

void ServerAuditTest::upgradeNeedsTheFourTables() {
    QString error;
    const QString database = server->createDatabase(&error);
    QVERIFY2(!database.isEmpty(), qPrintable(error));
    const core::Expected<core::ServerUri> uri = core::parseServerUri(server->uri(database));
    QVERIFY(uri);
    const QString name = QStringLiteral("audit-upgrade-empty");
    QVERIFY2(store::openServer(name, *uri, &error), qPrintable(error));
    const store::Expected<QStringList> done =
        store::upgradeServerAudit(QSqlDatabase::database(name, false));
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    QVERIFY(!done);
    QCOMPARE(done.error().text,
             QStringLiteral("the database lacks tblNew, tblRem, tblSystem, tblAdm: "
                            "quil-dbinit --server makes the tables"));
    ServerConnection owner(server->uri(database));
    QCOMPARE(owner.rows(QStringLiteral("SELECT to_regclass('public.\"tblAudit\"') IS NULL")),
             QList<QStringList>{{QStringLiteral("true")}});
}

QTEST_MAIN(ServerAuditTest)
#include "tst_serveraudit.moc"
