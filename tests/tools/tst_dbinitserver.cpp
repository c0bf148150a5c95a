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
// A user that owns its room's database and may create tables there, but not roles.
const QString kOwner = QStringLiteral("room_owner");
const QString kOwnerPassword = QStringLiteral("owner password 3");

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

// The roles the tool names on a database of the test's: the examiner's is the database's own,
// since every database of the test shares the server.
QString examinerOf(const QString& database) {
    return QStringLiteral("quil_examiner_") + database;
}

// Whether a role of that name stands on the server.
bool roleStands(ServerConnection& db, const QString& role) {
    return !db.rows(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = '%1'").arg(role))
                .isEmpty();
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
    void aSeatAddsAndReadsAndChangesNothing_data();
    void aSeatAddsAndReadsAndChangesNothing();
    void theExaminerDoesWhatTheAdminWindowDoes_data();
    void theExaminerDoesWhatTheAdminWindowDoes();
    void theAdminPasswordIsTheExaminersPassword_data();
    void theAdminPasswordIsTheExaminersPassword();
    void refusesRolesItCannotMake_data();
    void refusesRolesItCannotMake();
    void aSeatsRoleItMakesHasNoPassword();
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
    QString toolUri(const QString& database, const QString& user = PgServer::kSuperuser) const;
    // --server on the database, with an examiner's role of the database's own.
    QStringList onServer(const QString& database) const;
    QString freshDatabase();

    std::unique_ptr<PgServer> server;
    QTemporaryDir dir;
    QString grantedDatabase; // set up once by the tool, with the default roles
};

void DbInitServerTest::initTestCase() {
    server = std::make_unique<PgServer>();
    QVERIFY2(server->isUp(), qPrintable(server->error()));
    QFile admin(dir.filePath(QStringLiteral("admin")));
    QVERIFY(admin.open(QIODevice::WriteOnly));
    admin.write(kAdminPassword.toUtf8() + '\n');
    admin.close();

    // The seats' role stands already, with its password, as it does for a second room.
    QString error;
    QVERIFY2(server->exec(
                 {QStringLiteral("CREATE ROLE quil_seat LOGIN PASSWORD '%1'").arg(kSeatPassword),
                  QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB PASSWORD '%2'")
                      .arg(kOwner, kOwnerPassword)},
                 &error),
             qPrintable(error));
    grantedDatabase = freshDatabase();
    const ToolRun run = runTool({QStringLiteral("--server"), toolUri(grantedDatabase),
                                 QStringLiteral("--admin-password-file"), admin.fileName()});
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QVERIFY2(run.out.contains(QLatin1String("-- The seats sign in as quil_seat")) &&
                 run.out.contains(QLatin1String("-- It stood already, and keeps its password.")) &&
                 run.out.contains(QLatin1String("-- The admin window signs in as quil_examiner")),
             qPrintable(run.out));
    // Nothing is left to run: the script's lines are comments.
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith(QLatin1String("--")), qPrintable(line));
}

void DbInitServerTest::cleanupTestCase() {
    server.reset();
}

ToolRun DbInitServerTest::runTool(const QStringList& arguments, const QString& superuserPassword) {
    QFile pgpass(dir.filePath(QStringLiteral("pgpass")));
    pgpass.open(QIODevice::WriteOnly);
    for (const auto& [user, password] :
         {std::pair{PgServer::kSuperuser, superuserPassword}, std::pair{kOwner, kOwnerPassword}})
        pgpass.write(QStringLiteral("127.0.0.1:%1:*:%2:%3\n")
                         .arg(server->port())
                         .arg(user, password)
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

QString DbInitServerTest::toolUri(const QString& database, const QString& user) const {
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslrootcert=%4")
        .arg(user)
        .arg(server->port())
        .arg(database, QString::fromLatin1(QUrl::toPercentEncoding(server->rootCertificate())));
}

QStringList DbInitServerTest::onServer(const QString& database) const {
    return {QStringLiteral("--server"), toolUri(database), QStringLiteral("--examiner-role"),
            examinerOf(database)};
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
    const ToolRun run = runTool(onServer(database));
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QVERIFY2(run.out.startsWith(QStringLiteral("-- Created the four tables of Quil's Data Entry on "
                                               "postgresql://quil_admin@127.0.0.1:%1/%2\n")
                                    .arg(server->port())
                                    .arg(database)),
             qPrintable(run.all()));
    QVERIFY(!run.all().contains(PgServer::kPassword));

    const QString file = dir.filePath(database + QStringLiteral(".mdb"));
    QString error;
    const store::Expected<void> created = store::createDatabase(file, QStringLiteral("admin"));
    QVERIFY2(created, qPrintable(created.error_or(store::Failure{}).text));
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
        QCOMPARE(runTool(onServer(database) +
                         QStringList{QStringLiteral("--admin-password"), kAdminPassword})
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
        runTool(onServer(database) + QStringList{QStringLiteral("--admin-password"),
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

namespace {

// A statement of the table, and whether the role may run it.
void statementRow(const char* what, const char* sql, bool allowed) {
    QTest::newRow(what) << QString::fromUtf8(sql) << allowed;
}

// Runs the statement as the role on the database the tool made; a refusal must be the
// server's word on rights, not another failure.
void runAs(const QString& uri, const QString& statement, bool allowed) {
    ServerConnection role(uri);
    QVERIFY2(role.isOpen(), qPrintable(role.error()));
    const bool done = role.exec(statement);
    QVERIFY2(done == allowed, qPrintable(role.error()));
    if (!allowed)
        QVERIFY2(role.error().contains(QLatin1String("permission denied")) ||
                     role.error().contains(QLatin1String("must be owner")),
                 qPrintable(role.error()));
}

} // namespace

void DbInitServerTest::aSeatAddsAndReadsAndChangesNothing_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("allowed");
    const auto does = [](const char* what, const char* sql) { statementRow(what, sql, true); };
    const auto mayNot = [](const char* what, const char* sql) { statementRow(what, sql, false); };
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

    mayNot("read the admin password", "SELECT * FROM \"tblAdm\"");
    mayNot("count the admin passwords", "SELECT count(*) FROM \"tblAdm\"");
    mayNot("change the admin password", "UPDATE \"tblAdm\" SET \"Password\" = 'mine now'");
    mayNot("delete the admin password", "DELETE FROM \"tblAdm\"");
    mayNot("empty the admin table", "TRUNCATE \"tblAdm\"");
    mayNot("add a password", "INSERT INTO \"tblAdm\" (\"Password\") VALUES ('x')");
    mayNot("take the examiner's role", "ALTER ROLE quil_examiner PASSWORD 'mine now'");
    mayNot("rewrite every result's Date", "UPDATE \"tblRem\" SET \"Date\" = '1/2/2020'");
    mayNot("edit a score", "UPDATE \"tblRem\" SET \"Accuracy\" = '100'");
    mayNot("rewrite a result through its row id",
           "INSERT INTO \"tblRem\" (\"Date\", \"RowId\") VALUES ('1/2/2020', "
           "'0b5e4a52-93a4-4c1b-9f3c-6c1d2e3f4a5b') ON CONFLICT (\"RowId\") DO UPDATE SET "
           "\"Date\" = EXCLUDED.\"Date\"");
    mayNot("rewrite a row id", "UPDATE \"tblRem\" SET \"RowId\" = gen_random_uuid()");
    mayNot("delete a result", "DELETE FROM \"tblRem\"");
    mayNot("empty the results", "TRUNCATE \"tblRem\"");
    mayNot("edit an agent", "UPDATE \"tblNew\" SET \"Name\" = 'x'");
    mayNot("delete an agent", "DELETE FROM \"tblNew\"");
    mayNot("empty the agents", "TRUNCATE \"tblNew\"");
    mayNot("edit the usage record", "UPDATE \"tblSystem\" SET \"Elapsed\" = 'x'");
    mayNot("delete the usage record", "DELETE FROM \"tblSystem\"");
    mayNot("empty the usage records", "TRUNCATE \"tblSystem\"");
    mayNot("write a key", "INSERT INTO \"tblNew\" (\"ID\", \"Name\") VALUES (99, 'x')");
    mayNot("drop a table", "DROP TABLE \"tblRem\"");
    mayNot("alter a table", "ALTER TABLE \"tblNew\" ADD COLUMN x text");
    mayNot("make a table", "CREATE TABLE public.extra (x int)");
}

// In order, as the seats' role, on the database the tool made with the default roles.
void DbInitServerTest::aSeatAddsAndReadsAndChangesNothing() {
    QFETCH(QString, statement);
    QFETCH(bool, allowed);
    runAs(server->uri(grantedDatabase, QStringLiteral("quil_seat"), kSeatPassword), statement,
          allowed);
}

void DbInitServerTest::theExaminerDoesWhatTheAdminWindowDoes_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("allowed");
    const auto does = [](const char* what, const char* sql) { statementRow(what, sql, true); };
    const auto mayNot = [](const char* what, const char* sql) { statementRow(what, sql, false); };
    does("the results grid reads a page", "SELECT * FROM \"tblRem\" ORDER BY \"ID\" DESC LIMIT 65");
    does("the agents grid reads a page", "SELECT * FROM \"tblNew\" ORDER BY \"ID\" DESC LIMIT 65");
    does("the password grid reads", "SELECT * FROM \"tblAdm\"");
    does("a result's Date edited", "UPDATE \"tblRem\" SET \"Date\" = '1/2/2027' WHERE \"ID\" = 1");
    does("a result deleted", "DELETE FROM \"tblRem\" WHERE \"ID\" = -1");
    does("an agent deleted", "DELETE FROM \"tblNew\" WHERE \"ID\" = -1");
    does("the password edited (to itself)",
         "UPDATE \"tblAdm\" SET \"Password\" = 'admin of room 4' WHERE \"ID\" = 1");

    mayNot("read the usage records", "SELECT * FROM \"tblSystem\"");
    mayNot("add a result",
           "INSERT INTO \"tblRem\" (\"Date\", \"RowId\") VALUES ('x', gen_random_uuid())");
    mayNot("add an agent", "INSERT INTO \"tblNew\" (\"Name\") VALUES ('x')");
    mayNot("add a password", "INSERT INTO \"tblAdm\" (\"Password\") VALUES ('x')");
    mayNot("edit a score", "UPDATE \"tblRem\" SET \"Accuracy\" = '100'");
    mayNot("edit a result's agent", "UPDATE \"tblRem\" SET \"Name\" = 'x'");
    mayNot("edit an agent", "UPDATE \"tblNew\" SET \"Name\" = 'x'");
    mayNot("delete the password", "DELETE FROM \"tblAdm\"");
    mayNot("delete the usage records", "DELETE FROM \"tblSystem\"");
    mayNot("empty the results", "TRUNCATE \"tblRem\"");
    mayNot("drop a table", "DROP TABLE \"tblNew\"");
    mayNot("make a table", "CREATE TABLE public.extra (x int)");
}

// In order, as the examiner's role with the admin password.
void DbInitServerTest::theExaminerDoesWhatTheAdminWindowDoes() {
    QFETCH(QString, statement);
    QFETCH(bool, allowed);
    runAs(server->uri(grantedDatabase, QStringLiteral("quil_examiner"), kAdminPassword), statement,
          allowed);
}

void DbInitServerTest::theAdminPasswordIsTheExaminersPassword_data() {
    QTest::addColumn<bool>("asOwner"); // else as the examiner
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("refusal"); // empty: done
    QTest::addColumn<QString>("signsIn"); // afterwards
    QTest::addColumn<QString>("refused"); // afterwards; empty: none to try
    QTest::newRow("edited in the password grid")
        << false << "UPDATE \"tblAdm\" SET \"Password\" = 'a new one 8'"
        << ""
        << "a new one 8" << kAdminPassword;
    QTest::newRow("quotes and a backslash")
        << false << "UPDATE \"tblAdm\" SET \"Password\" = 'it''s \\ 9'"
        << ""
        << "it's \\ 9" << kAdminPassword;
    QTest::newRow("set by the tables' owner")
        << true << "UPDATE \"tblAdm\" SET \"Password\" = 'by hand 6'"
        << ""
        << "by hand 6" << kAdminPassword;
    QTest::newRow("blank") << false << "UPDATE \"tblAdm\" SET \"Password\" = '  '"
                           << "cannot be empty or blank" << kAdminPassword << "";
    QTest::newRow("as the server writes an MD5 hash")
        << false << "UPDATE \"tblAdm\" SET \"Password\" = 'md50123456789abcdef0123456789abcdef'"
        << "as the server writes a stored password" << kAdminPassword
        << "md50123456789abcdef0123456789abcdef";
    QTest::newRow("as the server writes a SCRAM secret")
        << false << "UPDATE \"tblAdm\" SET \"Password\" = 'SCRAM-SHA-256$4096:c2FsdA==$a:b'"
        << "as the server writes a stored password" << kAdminPassword << "";
    QTest::newRow("a second password")
        << true << "INSERT INTO \"tblAdm\" (\"Password\") VALUES ('second one 5')"
        << "tblAdm_one_password" << kAdminPassword << "second one 5";
    QTest::newRow("deleted") << false << "DELETE FROM \"tblAdm\""
                             << "permission denied" << kAdminPassword << "";
}

// The server keeps the password of tblAdm's one row as the examiner's, hashed as SCRAM,
// whoever changes it, and refuses a change that would lock the examiner out.
void DbInitServerTest::theAdminPasswordIsTheExaminersPassword() {
    QFETCH(bool, asOwner);
    QFETCH(QString, statement);
    QFETCH(QString, refusal);
    QFETCH(QString, signsIn);
    QFETCH(QString, refused);
    const QString database = freshDatabase();
    const QString examiner = examinerOf(database);
    const ToolRun run = runTool(onServer(database) +
                                QStringList{QStringLiteral("--admin-password"), kAdminPassword});
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));

    ServerConnection changer(asOwner ? server->uri(database)
                                     : server->uri(database, examiner, kAdminPassword));
    QVERIFY2(changer.isOpen(), qPrintable(changer.error()));
    QCOMPARE(changer.exec(statement), refusal.isEmpty());
    QVERIFY2(changer.error().contains(refusal), qPrintable(changer.error()));
    QVERIFY2(!changer.error().contains(QLatin1String("ALTER ROLE")), qPrintable(changer.error()));

    ServerConnection in(server->uri(database, examiner, signsIn));
    QVERIFY2(in.isOpen(), qPrintable(in.error()));
    QCOMPARE(in.rows(QStringLiteral("SELECT \"Password\" FROM \"tblAdm\"")),
             QList<QStringList>{{signsIn}});
    if (!refused.isEmpty()) {
        ServerConnection out(server->uri(database, examiner, refused));
        QVERIFY(!out.isOpen());
        QVERIFY2(out.error().contains(QLatin1String("The server refused the password")),
                 qPrintable(out.error()));
    }
    ServerConnection owner(server->uri(database));
    QCOMPARE(owner.rows(QStringLiteral("SELECT rolpassword LIKE 'SCRAM-SHA-256$%' FROM pg_authid "
                                       "WHERE rolname = '%1'")
                            .arg(examiner)),
             QList<QStringList>{{QStringLiteral("true")}});
}

void DbInitServerTest::refusesRolesItCannotMake_data() {
    QTest::addColumn<QString>("before"); // as the superuser; <db> and <examiner> stand for them
    QTest::addColumn<QString>("user");   // the tool's
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    const QString superuser = PgServer::kSuperuser;
    const QStringList examiner{QStringLiteral("--examiner-role"), QStringLiteral("<examiner>")};
    QTest::newRow("the examiner's role stands")
        << "CREATE ROLE <examiner> LOGIN" << superuser << examiner
        << "the role <examiner> already exists: it may be the examiner of another database";
    QTest::newRow("a user that may not create roles")
        << "ALTER DATABASE <db> OWNER TO room_owner" << kOwner << examiner
        << "the user room_owner may not create roles (CREATEROLE)";
    QTest::newRow("a superuser as the seats' role")
        << "" << superuser << examiner + QStringList{"--seat-role", "quil_admin"}
        << "the role quil_admin is a superuser or the tables' owner";
    QTest::newRow("one role for both")
        << "" << superuser << examiner + QStringList{"--seat-role", "<examiner>"}
        << "the seats and the examiner need two roles";
    QTest::newRow("a name the server would fold")
        << "" << superuser << QStringList{"--examiner-role", "Room_Examiner"}
        << "\"Room_Examiner\" is no plain role name";
    QTest::newRow("a name of the server's own")
        << "" << superuser << QStringList{"--examiner-role", "pg_examiner"} << "starts with pg_";
}

// Refused before anything is made, or with everything undone: no table, no role.
void DbInitServerTest::refusesRolesItCannotMake() {
    QFETCH(QString, before);
    QFETCH(QString, user);
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    const QString database = freshDatabase();
    const auto filled = [&](QString text) {
        return text.replace(QLatin1String("<examiner>"), examinerOf(database))
            .replace(QLatin1String("<db>"), database);
    };
    QString error;
    if (!before.isEmpty())
        QVERIFY2(server->exec({filled(before)}, &error), qPrintable(error));
    for (QString& argument : arguments)
        argument = filled(argument);
    const ToolRun run = runTool(QStringList{QStringLiteral("--server"), toolUri(database, user),
                                            QStringLiteral("--admin-password"), kAdminPassword} +
                                arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(filled(says)), qPrintable(run.all()));
    QVERIFY(run.out.isEmpty());
    ServerConnection db(server->uri(database));
    QCOMPARE(db.rows(QStringLiteral("SELECT count(*) FROM pg_class WHERE relnamespace = "
                                    "'public'::regnamespace")),
             QList<QStringList>{{QStringLiteral("0")}});
    QCOMPARE(roleStands(db, examinerOf(database)), before.startsWith(QLatin1String("CREATE")));
}

// Made to sign in, with no password until the administrator gives it one; it may read the
// results, and not the admin password.
void DbInitServerTest::aSeatsRoleItMakesHasNoPassword() {
    const QString database = freshDatabase();
    const QString seat = QStringLiteral("seat_of_") + database;
    const ToolRun run =
        runTool(onServer(database) + QStringList{QStringLiteral("--seat-role"), seat});
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    QVERIFY2(run.out.contains(QStringLiteral("-- It was made now, without a password: give it one "
                                             "before the seats start (psql: \\password %1).")
                                  .arg(seat)),
             qPrintable(run.out));
    ServerConnection db(server->uri(database));
    QCOMPARE(db.rows(QStringLiteral("SELECT rolcanlogin, rolsuper, rolpassword IS NULL FROM "
                                    "pg_authid WHERE rolname = '%1'")
                         .arg(seat)),
             (QList<QStringList>{{"true", "false", "true"}}));
    QCOMPARE(db.rows(QStringLiteral("SELECT has_table_privilege('%1', 'public.\"tblRem\"', "
                                    "'SELECT'), has_any_column_privilege('%1', "
                                    "'public.\"tblRem\"', 'INSERT'), has_table_privilege('%1', "
                                    "'public.\"tblAdm\"', 'SELECT')")
                         .arg(seat)),
             (QList<QStringList>{{"true", "true", "false"}}));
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
                                    << "The server refused the password of the role \"quil_admin\"";
    QTest::newRow("unknown database")
        << "nope" << PgServer::kPassword << "The server has no database \"nope\"";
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
    const ToolRun run =
        runTool(onServer(database) << QStringLiteral("--admin-password") << kAdminPassword);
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
    QVERIFY2(rules.contains(QStringLiteral("hostssl %1 quil_seat,%2 0.0.0.0/0 "
                                           "scram-sha-256")
                                .arg(database, examinerOf(database))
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
