// quil-dbinit --server against a PostgreSQL server of the test's own.
#include "store/Audit.h"
#include "store/Schema.h"
#include "support/PgServer.h"
#include "support/ServerConnection.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

using quiltest::PgServer;
using quiltest::ServerConnection;

namespace {

const QString kSeatPassword = QStringLiteral("seat password 9");
const QString kAdminPassword = QStringLiteral("admin of room 4");

using quiltest::ToolRun;

// The columns of the table on the server, in their order, each with its type.
QStringList serverColumns(ServerConnection& db, const QString& table) {
    QStringList columns;
    const QList<QStringList> rows = db.rows(
        QStringLiteral("SELECT column_name, data_type FROM information_schema.columns WHERE "
                       "table_schema = 'public' AND table_name = '%1' ORDER BY ordinal_position")
            .arg(table));
    for (const QStringList& row : rows)
        columns << row.join(QLatin1Char(' '));
    return columns;
}

// The columns of the table in a file made by the same schema code, in their order.
QStringList fileColumns(const QString& path, const QString& table) {
    QStringList columns;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "file-columns");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        while (query.next())
            columns << query.value(1).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("file-columns"));
    return columns;
}

// The statements of the tool's script, its comments left out.
QStringList statements(const QString& script) {
    QStringList found;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.startsWith(QLatin1String("--")))
            found << line;
    }
    return found;
}

} // namespace

class DbInitServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void createsTheTablesOfTheFile();
    void refusesADatabaseThatHoldsATable_data();
    void refusesADatabaseThatHoldsATable();
    void grantsLetASeatDoItsWorkAndNothingMore_data();
    void grantsLetASeatDoItsWorkAndNothingMore();
    void refusesAPasswordOnTheCommandLine_data();
    void refusesAPasswordOnTheCommandLine();
    void failuresSayWhy_data();
    void failuresSayWhy();
    void printsWhatTheServerNeeds();
    void upgradeAddsTheTrailToAnOlderServer();

private:
    ToolRun runTool(const QStringList& arguments,
                    const QString& superuserPassword = PgServer::kPassword);
    // The server's URI for the tool: no password, which ~/.pgpass holds.
    QString toolUri(const QString& database) const;
    QString freshDatabase();

    std::unique_ptr<PgServer> server;
    QTemporaryDir dir;
    QString grantedDatabase; // set up once: the tool's tables and the printed GRANTs
};

void DbInitServerTest::initTestCase() {
    server = std::make_unique<PgServer>();
    QVERIFY2(server->isUp(), qPrintable(server->error()));
    QFile admin(dir.filePath(QStringLiteral("admin")));
    QVERIFY(admin.open(QIODevice::WriteOnly));
    admin.write(kAdminPassword.toUtf8() + '\n');
    admin.close();

    QString error;
    QVERIFY2(server->exec(
                 {QStringLiteral("CREATE ROLE quil_seat LOGIN PASSWORD '%1'").arg(kSeatPassword)},
                 &error),
             qPrintable(error));
    grantedDatabase = freshDatabase();
    const ToolRun run = runTool({QStringLiteral("--server"), toolUri(grantedDatabase),
                                 QStringLiteral("--admin-password-file"), admin.fileName()});
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    // The script runs as the tables' owner, line by line.
    QVERIFY2(server->exec(statements(run.out), &error, grantedDatabase), qPrintable(error));
}

void DbInitServerTest::cleanupTestCase() {
    server.reset();
}

ToolRun DbInitServerTest::runTool(const QStringList& arguments, const QString& superuserPassword) {
    QFile pgpass(dir.filePath(QStringLiteral("pgpass")));
    pgpass.open(QIODevice::WriteOnly);
    pgpass.write(QStringLiteral("127.0.0.1:%1:*:%2:%3\n")
                     .arg(server->port())
                     .arg(PgServer::kSuperuser, superuserPassword)
                     .toUtf8());
    pgpass.close();
    // libpq passes over a password file that others may read.
    pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSFILE"), pgpass.fileName());
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(
        QDir(qEnvironmentVariable("QUIL_BIN_DIR")).filePath(QStringLiteral("quil-dbinit")),
        arguments);
    return quiltest::finished(process);
}

QString DbInitServerTest::toolUri(const QString& database) const {
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslrootcert=%4")
        .arg(PgServer::kSuperuser)
        .arg(server->port())
        .arg(database, QString::fromLatin1(QUrl::toPercentEncoding(server->rootCertificate())));
}

QString DbInitServerTest::freshDatabase() {
    QString error;
    const QString name = server->createDatabase(&error);
    if (name.isEmpty())
        qFatal("%s", qPrintable(error));
    return name;
}

// The same columns in the same order as a file made by the same schema code, and the row id
// after them where rows come through the outbox.
void DbInitServerTest::createsTheTablesOfTheFile() {
    const QString database = freshDatabase();
    const ToolRun run = runTool({QStringLiteral("--server"), toolUri(database)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QVERIFY2(run.out.startsWith(QStringLiteral("-- Created the four tables of Quil's Data Entry on "
                                               "postgresql://quil_admin@127.0.0.1:%1/%2\n")
                                    .arg(server->port())
                                    .arg(database)),
             qPrintable(run.all()));
    QVERIFY(!run.all().contains(PgServer::kPassword));

    const QString file = dir.filePath(database + QStringLiteral(".mdb"));
    QString error;
    QVERIFY2(store::createDatabase(file, QStringLiteral("admin"), &error), qPrintable(error));
    ServerConnection db(server->uri(database));
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    // The audit trail too, beside the four tables.
    for (const store::TableSchema& table : store::schema() + QList{store::auditTable()}) {
        QStringList expected;
        for (const QString& column : fileColumns(file, table.name))
            expected << column + (column == QLatin1String("ID") ? QStringLiteral(" bigint")
                                                                : QStringLiteral(" text"));
        if (table.name == QLatin1String("tblRem") || table.name == QLatin1String("tblSystem"))
            expected << QStringLiteral("RowId uuid");
        QCOMPARE(serverColumns(db, table.name), expected);
    }
    // No password option and no terminal: one made up, printed in the script's comments.
    const QString generated =
        run.out.section(QStringLiteral("-- Admin password: "), 1).section('\n', 0, 0);
    QCOMPARE(generated.size(), 12);
    QCOMPARE(db.rows(QStringLiteral("SELECT \"Password\" FROM \"tblAdm\"")),
             QList<QStringList>{{generated}});
}

void DbInitServerTest::refusesADatabaseThatHoldsATable_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("holds");
    QTest::newRow("its own tables, made before") << ""
                                                 << "tblNew, tblRem, tblSystem, tblAdm";
    QTest::newRow("one table of that name") << "CREATE TABLE public.\"tblSystem\" (x int)"
                                            << "tblSystem";
    QTest::newRow("a view of that name") << "CREATE VIEW public.\"tblAdm\" AS SELECT 1 AS x"
                                         << "tblAdm";
}

void DbInitServerTest::refusesADatabaseThatHoldsATable() {
    QFETCH(QString, before);
    QFETCH(QString, holds);
    const QString database = freshDatabase();
    QString error;
    if (before.isEmpty())
        QCOMPARE(runTool({QStringLiteral("--server"), toolUri(database),
                          QStringLiteral("--admin-password"), kAdminPassword})
                     .exitCode,
                 0);
    else
        QVERIFY2(server->exec({before}, &error, database), qPrintable(error));
    ServerConnection db(server->uri(database));
    const QString tables = QStringLiteral("SELECT relname FROM pg_class c JOIN pg_namespace n ON "
                                          "n.oid = c.relnamespace WHERE nspname = 'public' ORDER "
                                          "BY relname");
    const QList<QStringList> standing = db.rows(tables);

    const ToolRun run =
        runTool({QStringLiteral("--server"), toolUri(database), QStringLiteral("--admin-password"),
                 QStringLiteral("another password")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(
        run.err.contains(QStringLiteral("quil-dbinit: postgresql://quil_admin@127.0.0.1:%1/%2: the "
                                        "database already holds %3; it is left as it is")
                             .arg(server->port())
                             .arg(database, holds)),
        qPrintable(run.all()));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(db.rows(tables), standing);
    if (before.isEmpty())
        QCOMPARE(db.rows(QStringLiteral("SELECT \"Password\" FROM \"tblAdm\"")),
                 QList<QStringList>{{kAdminPassword}});
}

void DbInitServerTest::grantsLetASeatDoItsWorkAndNothingMore_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("allowed");
    const auto does = [](const char* what, const char* sql) {
        QTest::newRow(what) << QString::fromUtf8(sql) << true;
    };
    const auto mayNot = [](const char* what, const char* sql) {
        QTest::newRow(what) << QString::fromUtf8(sql) << false;
    };
    does("sign-in lists the agents", "SELECT * FROM \"tblNew\"");
    does("registration adds an agent", "INSERT INTO \"tblNew\" (\"Name\") VALUES ('Ann M. Reyes')");
    does("a result goes in",
         "INSERT INTO \"tblRem\" (\"Date\", \"Time\", \"Name\", \"Test\", \"Errors\", "
         "\"Accuracy\", \"Keystroke\", \"RowId\") VALUES ('12/10/2026', '1:52:44 PM', 'Ann M. "
         "Reyes', 'Numeric', '2', '91.7', '80', '0b5e4a52-93a4-4c1b-9f3c-6c1d2e3f4a5b')");
    does("the same result sent again is not stored twice",
         "INSERT INTO \"tblRem\" (\"Date\", \"Time\", \"Name\", \"Test\", \"Errors\", "
         "\"Accuracy\", \"Keystroke\", \"RowId\") VALUES ('12/10/2026', '1:52:44 PM', 'Ann M. "
         "Reyes', 'Numeric', '2', '91.7', '80', '0b5e4a52-93a4-4c1b-9f3c-6c1d2e3f4a5b') ON "
         "CONFLICT (\"RowId\") DO NOTHING");
    does("the usage row at Exit",
         "INSERT INTO \"tblSystem\" (\"Date\", \"Time\", \"Elapsed\", \"LastAgent\", \"RowId\") "
         "VALUES ('12/10/2026', '2:00:01 PM', 'SD: 0 hr 7 min 17 sec', 'Ann M. Reyes', "
         "gen_random_uuid())");
    does("the results window reads a page by key",
         "SELECT * FROM \"tblRem\" WHERE \"ID\" < 1000000 ORDER BY \"ID\" DESC LIMIT 256");
    does("the usage window reads a page by key",
         "SELECT * FROM \"tblSystem\" ORDER BY \"ID\" DESC LIMIT 256");
    does("the admin window checks the password", "SELECT * FROM \"tblAdm\"");
    does("the admin window edits a result's date",
         "UPDATE \"tblRem\" SET \"Date\" = '1/2/2027' WHERE \"ID\" = 1");
    does("the admin window edits the password",
         "UPDATE \"tblAdm\" SET \"Password\" = 'admin of room 5' WHERE \"ID\" = 1");
    does("the admin window deletes a result", "DELETE FROM \"tblRem\" WHERE \"ID\" = 1");
    does("the admin window deletes an agent", "DELETE FROM \"tblNew\" WHERE \"ID\" = 1");
    does("the admin window deletes a password", "DELETE FROM \"tblAdm\" WHERE \"ID\" = -1");

    mayNot("drop a table", "DROP TABLE \"tblRem\"");
    mayNot("alter a table", "ALTER TABLE \"tblNew\" ADD COLUMN x text");
    mayNot("empty a table", "TRUNCATE \"tblSystem\"");
    mayNot("make a table", "CREATE TABLE public.extra (x int)");
    mayNot("write a key", "INSERT INTO \"tblNew\" (\"ID\", \"Name\") VALUES (99, 'x')");
    mayNot("edit a score", "UPDATE \"tblRem\" SET \"Accuracy\" = '100'");
    mayNot("rewrite a row id", "UPDATE \"tblRem\" SET \"RowId\" = gen_random_uuid()");
    mayNot("edit an agent", "UPDATE \"tblNew\" SET \"Name\" = 'x'");
    mayNot("edit the usage record", "UPDATE \"tblSystem\" SET \"Elapsed\" = 'x'");
    mayNot("delete the usage record", "DELETE FROM \"tblSystem\"");
    mayNot("add a password", "INSERT INTO \"tblAdm\" (\"Password\") VALUES ('x')");
}

// ToolRun in order on the database the tool made, after the GRANTs it printed.
void DbInitServerTest::grantsLetASeatDoItsWorkAndNothingMore() {
    QFETCH(QString, statement);
    QFETCH(bool, allowed);
    ServerConnection seat(server->uri(grantedDatabase, QStringLiteral("quil_seat"), kSeatPassword));
    QVERIFY2(seat.isOpen(), qPrintable(seat.error()));
    const bool done = seat.exec(statement);
    QVERIFY2(done == allowed, qPrintable(seat.error()));
    if (!allowed)
        QVERIFY2(seat.error().contains(QLatin1String("permission denied")) ||
                     seat.error().contains(QLatin1String("must be owner")),
                 qPrintable(seat.error()));
}

void DbInitServerTest::refusesAPasswordOnTheCommandLine_data() {
    QTest::addColumn<QString>("uri");
    QTest::newRow("user:password@") << "postgresql://quil_admin:hunter2@127.0.0.1/quil";
    QTest::newRow("?password=") << "postgresql://quil_admin@127.0.0.1/quil?password=hunter2";
    QTest::newRow("?sslpassword=") << "postgresql://quil_admin@127.0.0.1/quil?sslpassword=hunter2";
}

void DbInitServerTest::refusesAPasswordOnTheCommandLine() {
    QFETCH(QString, uri);
    const ToolRun run = runTool({QStringLiteral("--server"), uri});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String("the URI holds a password, which the process list "
                                            "shows")),
             qPrintable(run.all()));
    QVERIFY(!run.all().contains(QLatin1String("hunter2")));
}

void DbInitServerTest::failuresSayWhy_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("superuserPassword");
    QTest::addColumn<QString>("says");
    QTest::newRow("wrong password") << "postgres"
                                    << "hunter2"
                                    << "password authentication failed for user \"quil_admin\"";
    QTest::newRow("unknown database")
        << "nope" << PgServer::kPassword << "database \"nope\" does not exist";
}

void DbInitServerTest::failuresSayWhy() {
    QFETCH(QString, database);
    QFETCH(QString, superuserPassword);
    QFETCH(QString, says);
    const ToolRun run = runTool({QStringLiteral("--server"), toolUri(database),
                                 QStringLiteral("--admin-password"), kAdminPassword},
                                superuserPassword);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("quil-dbinit: cannot reach "
                                               "postgresql://quil_admin@127.0.0.1:%1/%2: ")
                                    .arg(server->port())
                                    .arg(database)),
             qPrintable(run.all()));
    QVERIFY2(run.err.contains(says), qPrintable(run.all()));
    QVERIFY(!run.all().contains(superuserPassword));
}

// The settings a server needs are printed, and the pg_hba.conf lines given to a server take
// the seat over TLS and through the socket, and make the server itself refuse it over plain TCP.
void DbInitServerTest::printsWhatTheServerNeeds() {
    const QString database = freshDatabase();
    const ToolRun run = runTool({QStringLiteral("--server"), toolUri(database),
                                 QStringLiteral("--admin-password"), kAdminPassword});
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    for (const char* line :
         {"--   ssl = on\n", "--   ssl_cert_file = 'server.crt'",
          "--   ssl_key_file = 'server.key'", "--   password_encryption = scram-sha-256"})
        QVERIFY2(run.out.contains(QLatin1String(line)), qPrintable(run.out));
    QByteArray rules;
    for (const QString& line : run.out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("--   local ")) ||
            line.startsWith(QLatin1String("--   hostssl ")))
            rules += line.mid(5).toUtf8() + '\n';
    }
    QCOMPARE(rules.count('\n'), 3);
    QVERIFY2(rules.contains(QStringLiteral("hostssl %1 quil_seat,quil_examiner 0.0.0.0/0 "
                                           "scram-sha-256")
                                .arg(database)
                                .toUtf8()),
             rules.constData());
    // The fixture's superuser keeps its own way in.
    QVERIFY2(server->setAccessRules(rules + "local all quil_admin scram-sha-256\n"
                                            "hostssl all quil_admin 127.0.0.1/32 scram-sha-256\n"),
             qPrintable(server->error()));
    const auto restore = qScopeGuard([this] { server->setAccessRules({}); });
    {
        ServerConnection overTls(server->uri(database, QStringLiteral("quil_seat"), kSeatPassword));
        QVERIFY2(overTls.isOpen(), qPrintable(overTls.error()));
        ServerConnection overSocket(
            server->socketUri(database, QStringLiteral("quil_seat"), kSeatPassword));
        QVERIFY2(overSocket.isOpen(), qPrintable(overSocket.error()));
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "plain");
        plain.setHostName(QStringLiteral("127.0.0.1"));
        plain.setPort(server->port());
        plain.setDatabaseName(database);
        plain.setUserName(QStringLiteral("quil_seat"));
        plain.setPassword(kSeatPassword);
        plain.setConnectOptions(QStringLiteral("sslmode=disable"));
        QVERIFY(!plain.open());
        QVERIFY2(plain.lastError().text().contains(QLatin1String("no encryption")),
                 qPrintable(plain.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
}

// A database made before the trail: the four tables alone. The tool adds the trail once, says
// what it added, and then finds nothing lacking; a database without the tables is refused.
void DbInitServerTest::upgradeAddsTheTrailToAnOlderServer() {
    const QString database = freshDatabase();
    QStringList tables;
    for (const store::TableSchema& table : store::schema())
        tables << store::createTableSql(table, store::Engine::Server);
    QString error;
    QVERIFY2(server->exec(tables, &error, database), qPrintable(error));
    const QString shown =
        QStringLiteral("postgresql://quil_admin@127.0.0.1:%1/%2").arg(server->port()).arg(database);

    const ToolRun upgraded =
        runTool({QStringLiteral("--server"), toolUri(database), QStringLiteral("--upgrade")});
    QVERIFY2(upgraded.exitCode == 0, qPrintable(upgraded.all()));
    QVERIFY2(upgraded.out.startsWith(shown + QStringLiteral(": added the table tblAudit (the "
                                                            "audit trail)\n")),
             qPrintable(upgraded.out));
    QVERIFY2(upgraded.out.contains(shown + QStringLiteral(": added the trigger quil_audit on "
                                                          "tblRem\n")),
             qPrintable(upgraded.out));
    const ToolRun again =
        runTool({QStringLiteral("--server"), toolUri(database), QStringLiteral("--upgrade")});
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(again.out, shown + QStringLiteral(" lacks nothing; it is left as it is\n"));
    ServerConnection db(server->uri(database));
    QVERIFY2(db.exec(QStringLiteral("INSERT INTO \"tblNew\" (\"Name\") VALUES ('Ann')")) &&
                 db.exec(QStringLiteral("DELETE FROM \"tblNew\"")),
             qPrintable(db.error()));
    QCOMPARE(db.rows(QStringLiteral("SELECT \"TableName\", \"Action\" FROM \"tblAudit\"")),
             (QList<QStringList>{{"tblNew", "DELETE"}}));

    const QString empty = freshDatabase();
    const ToolRun refused =
        runTool({QStringLiteral("--server"), toolUri(empty), QStringLiteral("--upgrade")});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QLatin1String("the database lacks tblNew, tblRem, tblSystem, "
                                                "tblAdm")),
             qPrintable(refused.all()));
}

QTEST_GUILESS_MAIN(DbInitServerTest)
#include "tst_dbinitserver.moc"
