/*
 * Lets the window tests use one PostgreSQL server per process in place of the database file.
 * prepare starts that server and creates its database on first use, caching success or failure in
 * shared state; makeTables drops what an earlier case left and recreates the schema; useServer
 * then makes the server the program's store, and leaveServer hands the program back to the file.
 * The reading helpers send the outbox first so the server holds every row, and forServer and the
 * statement builders turn file-oriented SQL into the server's form.
 */
#include "support/TestStore.h"

#include "core/ServerUri.h"
#include "store/Audit.h"
#include "store/Schema.h"
#include "store/SealTable.h"
#include "store/Server.h"
#include "store/ServerSchema.h"
#include "store/ServerStore.h"
#include "store/TestTables.h"
#include "support/PgServer.h"
#include "support/SeatRows.h"
#include "support/ServerConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace quiltest {
namespace {

const QString kDatabase = QStringLiteral("quil_windows");
constexpr std::chrono::milliseconds kBusyMachineWait{5000};

// State shared by every case in the process: the server, whether its database was created, and the
// reason when it was not.
struct Shared {
    std::unique_ptr<PgServer> server;
    bool made = false;
    QString failure;
};

Shared& shared() {
    static Shared instance;
    return instance;
}

// The four tables and the tables beside them.
QString quotedTables() {
    QStringList names;
    for (const store::TableSchema& table : store::schema())
        names << store::quotedIdentifier(table.name);
    names << store::quotedIdentifier(store::kAuditTable);
    for (const QString& table : store::testTableNames())
        names << store::quotedIdentifier(table);
    names << store::quotedIdentifier(store::kSealTable);
    return names.join(QStringLiteral(", "));
}

// Made once per process.
bool prepare(QString* error) {
    Shared& s = shared();
    // Only the first call starts anything; later calls return the first outcome, so a server that
    // failed to start is not tried again.
    if (!s.server) {
        s.server = std::make_unique<PgServer>();
        // Stopped while the application still stands: the stopping runs programs of its own.
        qAddPostRoutine([] { shared().server.reset(); });
        if (!s.server->isUp())
            s.failure = s.server->error();
        else if (!s.server->exec({QStringLiteral("CREATE DATABASE ") + kDatabase}, &s.failure))
            s.failure = QStringLiteral("cannot create the database: ") + s.failure;
        else
            s.made = true;
    }
    if (!s.made)
        *error = s.failure;
    return s.made;
}

// What the case before made, its examiner's role included, which only a new database's tables
// may make.
QStringList dropStatements(const store::ServerRoles& roles) {
    // CASCADE drops the tables whatever references run between them. The DO block drops the
    // examiner role only when it exists, and drops what it owns first, since PostgreSQL refuses to
    // drop a role that still owns objects; the shared seat role is left in place.
    return {QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE").arg(quotedTables()),
            QStringLiteral("DROP FUNCTION IF EXISTS public.quil_examiner_password(), "
                           "public.quil_examiner_role()"),
            QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') "
                           "THEN DROP OWNED BY %1; DROP ROLE %1; END IF; END $$")
                .arg(roles.examiner)};
}

// The four tables and the roles made afresh by the schema code of quil-dbinit, whatever the
// case before dropped or changed; the admin password in tblAdm.
bool makeTables(const QString& uri, const QString& adminPassword, QString* error) {
    const QString name = QStringLiteral("quiltest-tables");
    const core::Expected<core::ServerUri> server = core::parseServerUri(uri);
    if (!server) {
        *error = server.error();
        return false;
    }
    if (!store::openServer(name, *server, error))
        return false;
    const store::ServerRoles roles = testRoles(server->databaseName);
    bool made = true;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery query(db);
        // Each statement runs only while made is still true, so the first failure's text is the
        // one kept in *error.
        for (const QString& statement : dropStatements(roles)) {
            if (made && !query.exec(statement)) {
                *error = store::serverErrorText(query.lastError());
                made = false;
            }
        }
        if (made) {
            const store::Expected<store::ServerMade> tables =
                store::createServerTables(db, adminPassword, roles);
            if (!tables) {
                *error = tables.error().text;
                made = false;
            }
        }
        // The tests add rows of other seats as the file's tests do, without a row id.
        for (const char* table : {"tblRem", "tblSystem"}) {
            if (made && !query.exec(QStringLiteral("ALTER TABLE \"%1\" ALTER COLUMN \"RowId\" "
                                                   "SET DEFAULT gen_random_uuid()")
                                        .arg(QLatin1String(table)))) {
                *error = store::serverErrorText(query.lastError());
                made = false;
            }
        }
    }
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    return made;
}

// The program's tables and columns as the server spells them: created quoted, in their case.
QString canonicalName(const QString& word) {
    // ID and the row id column are tried first, then each table name and each of its columns in
    // schema order, case-insensitively, the first match winning; a word matching nothing gives an
    // empty text.
    if (word.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ID");
    if (word.compare(store::kRowIdColumn, Qt::CaseInsensitive) == 0)
        return store::kRowIdColumn;
    for (const store::TableSchema& table : store::schema()) {
        if (table.name.compare(word, Qt::CaseInsensitive) == 0)
            return table.name;
        for (const QString& column : table.columns)
            if (column.compare(word, Qt::CaseInsensitive) == 0)
                return column;
    }
    return {};
}

// A test's statement written for the file, for the server: bare names of the program's tables
// and columns quoted (the server would fold them to lower case); texts and quoted names kept.
QString forServer(const QString& statement) {
    QString out;
    for (qsizetype i = 0; i < statement.size();) {
        const QChar c = statement.at(i);
        // A text or quoted name is copied whole. A doubled quote inside it is an escaped quote: in
        // 'it''s', at the quote after it the next character is a quote too, so end steps over both
        // and the scan stops only at the final quote. An unclosed one runs to the end of the
        // statement.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = i + 1;
            while (end < statement.size() &&
                   (statement.at(end) != c ||
                    (end + 1 < statement.size() && statement.at(end + 1) == c && ++end)))
                ++end;
            out += statement.mid(i, end + 1 - i);
            i = end + 1;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype end = i;
            while (end < statement.size() &&
                   (statement.at(end).isLetterOrNumber() || statement.at(end) == QLatin1Char('_')))
                ++end;
            const QString word = statement.mid(i, end - i);
            const QString name = canonicalName(word);
            out += name.isEmpty() ? word : store::quotedIdentifier(name);
            i = end;
        } else {
            // Everything else, digits and punctuation included, passes through one character at a
            // time.
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

bool onServer() {
    // Only the exact value server chooses the server; unset or any other value keeps the file.
    return qEnvironmentVariable("QUIL_TEST_STORE") == QLatin1String("server");
}

QString serverUri(QString* error) {
    if (!prepare(error))
        return {};
    return shared().server->uri(kDatabase);
}

bool makeServerTables(const QString& adminPassword, QString* error) {
    const QString uri = serverUri(error);
    // An empty URI means prepare failed and has already set *error.
    return !uri.isEmpty() && makeTables(uri, adminPassword, error);
}

PgServer* testServer() {
    QString error;
    // The reason for a failure is dropped; callers see only nullptr.
    return prepare(&error) ? shared().server.get() : nullptr;
}

bool useServer(const QString& folder, const QString& adminPassword, QString* error) {
    const QString uri = serverUri(error);
    if (uri.isEmpty())
        return false;
    if (!makeTables(uri, adminPassword, error))
        return false;
    const core::Expected<core::ServerUri> server = core::parseServerUri(uri);
    if (!server) {
        *error = server.error();
        return false;
    }
    // The outbox file lives in the case's folder, so each case starts with its own.
    auto chosen = std::make_unique<store::ServerStore>(
        *server, QDir(folder).filePath(QStringLiteral("outbox.sqlite")));
    // A busy machine answers late now and then; the tests of the bound set their own.
    chosen->setAnswerWait(kBusyMachineWait);
    // The store takes ownership of the ServerStore.
    store::chooseServer(std::move(chosen));
    return true;
}

void leaveServer() {
    // Gives the outbox up to five seconds to drain before the store is dropped; whether it emptied
    // is not checked.
    if (store::ServerStore* server = store::chosenServer())
        server->awaitEmpty(std::chrono::seconds(5));
    store::chooseServer(nullptr);
}

bool sendOutbox() {
    store::ServerStore* server = store::chosenServer();
    // With the file as the store there is no outbox, so there is nothing to wait for.
    if (!server)
        return true;
    server->sendSoon();
    // A connection begun while the server went down may wait out its connect timeout first.
    return server->awaitEmpty(std::chrono::seconds(30));
}

QList<QStringList> serverRows(const QString& table) {
    if (!sendOutbox())
        qWarning("the outbox still keeps rows");
    QString error;
    ServerConnection connection(serverUri(&error));
    const store::TableSchema* known = nullptr;
    for (const store::TableSchema& schemaTable : store::schema())
        if (schemaTable.name.compare(table, Qt::CaseInsensitive) == 0)
            known = &schemaTable;
    // The name was matched case-insensitively, so a test may spell it as the file allows; a table
    // the schema lacks ends the test process.
    if (!known)
        qFatal("no table %s in the schema", qPrintable(table));
    QStringList columns;
    // Only the columns shownInGrids accepts are read, while the rows are still ordered by ID.
    for (const QString& column : known->columns)
        if (store::shownInGrids(known->name, column))
            columns << store::quotedIdentifier(column);
    const QList<QStringList> found = connection.rows(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY \"ID\"")
            .arg(columns.join(QStringLiteral(", ")), store::quotedIdentifier(known->name)));
    // A failed query ends the process here, so an empty result always means the table has no rows.
    if (!connection.error().isEmpty())
        qFatal("cannot read %s: %s", qPrintable(table), qPrintable(connection.error()));
    return found;
}

QList<QStringList> serverMeasures() {
    if (!sendOutbox())
        qWarning("the outbox still keeps rows");
    QString error;
    ServerConnection connection(serverUri(&error));
    const QList<QStringList> found = connection.rows(QStringLiteral(
        "SELECT \"Milliseconds\", \"NetKeystrokes\" FROM \"tblRem\" ORDER BY \"ID\""));
    if (!connection.error().isEmpty())
        qFatal("cannot read the measures: %s", qPrintable(connection.error()));
    return found;
}

void serverExecute(const QString& statement) {
    QString error;
    ServerConnection connection(serverUri(&error));
    // The statement is rewritten by forServer, and the rewritten form is also what the failure
    // message shows.
    if (!connection.exec(forServer(statement)))
        qFatal("cannot run \"%s\" on the server: %s", qPrintable(forServer(statement)),
               qPrintable(connection.error()));
}

QString refuseStatement(const QString& table, const QString& event, const QString& message) {
    // The file form is a SQLite trigger raising ABORT with the message; the server needs a plpgsql
    // function first, which CREATE OR REPLACE lets a later case make again. In both, %1 takes the
    // event, %2 the table and %3 the message, which goes inside a quoted text as given.
    if (!onServer())
        return QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                              "'%3'); END")
            .arg(event, table, message);
    return QStringLiteral("CREATE OR REPLACE FUNCTION quiltest_refuse() RETURNS trigger "
                          "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '%3'; END $$; "
                          "CREATE TRIGGER refuse BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION "
                          "quiltest_refuse()")
        .arg(event, table, message);
}

QString allowStatement(const QString& table) {
    // PostgreSQL names a trigger within its table, so the server form needs ON table while the
    // file form does not.
    return onServer() ? QStringLiteral("DROP TRIGGER refuse ON %1").arg(table)
                      : QStringLiteral("DROP TRIGGER refuse");
}

QString missingTableWords(const QString& table) {
    // On the server the table is named in the program's spelling, looked up through canonicalName.
    return onServer() ? QStringLiteral("has no table \"%1\"").arg(canonicalName(table))
                      : QStringLiteral("no such table");
}

} // namespace quiltest
