/*
 * Makes the training room's tables on a PostgreSQL server over one named Qt SQL connection, and
 * builds the text printed afterwards. serverFromArgument parses the URI and refuses one that
 * carries a password. createOnServer runs create, which takes these steps in order: it opens the
 * connection, asks the server its database name, has store::createServerTables make the roles and
 * tables, and turns the outcome into SQL comment lines through scriptText, commented, seatRoleLine
 * and serverNeeds. Both functions use kConnection; createOnServer closes and removes it after
 * create has returned, whether or not create succeeded.
 */
#include "dbinit/ServerInit.h"

#include "dbinit/ServerNeeds.h"
#include "store/Server.h"
#include "store/ServerRoles.h"
#include "store/ServerSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace dbinit {
namespace {

// One name for the connection this tool opens, so create can open it and createOnServer can later
// close and remove it by name.
const QString kConnection = QStringLiteral("quil-dbinit-server");

// The server, not the URI, says which database the session is in, so a URI without a /dbname still
// yields the name that the GRANT lines and pg_hba.conf lines need. Fails when the query fails or
// returns no row.
core::Expected<QString> currentDatabase(const QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT current_database()")) || !query.next())
        return core::Unexpected(store::serverErrorText(query.lastError()));
    return query.value(0).toString();
}

// Each statement S becomes the line "--   S", so the GRANTs show, indented, inside the comment
// block.
QStringList commented(const QStringList& statements) {
    QStringList lines;
    for (const QString& statement : statements)
        lines << QStringLiteral("--   ") + statement;
    return lines;
}

// A seat role made now has no password yet, so its line names the psql command that sets one.
QString seatRoleLine(const store::ServerRoles& roles, const store::ServerMade& made) {
    return made.seatRoleMade
               ? QStringLiteral("-- It was made now, without a password: give it one before the "
                                "seats start (psql: \\password %1).")
                     .arg(roles.seat)
               : QStringLiteral("-- It stood already, and keeps its password.");
}

// Every line begins with "--", so the whole text is a run of SQL comments. The admin password is
// among them only when it was generated, and the joined text ends with a line end.
QString scriptText(const QString& shown, const QString& database, const QString& adminPassword,
                   bool passwordGenerated, const store::ServerRoles& roles,
                   const store::ServerMade& made) {
    QStringList lines{QStringLiteral("-- Created the four tables of Quil's Data Entry on ") +
                      shown};
    if (passwordGenerated)
        lines << QStringLiteral("-- Admin password: ") + adminPassword;
    lines << QStringLiteral("--")
          << QStringLiteral("-- The seats sign in as %1: they read the agents, the results and "
                            "the usage")
                 .arg(roles.seat)
          << QStringLiteral("-- records and add to them; they change and remove nothing, and "
                            "never read the")
          << QStringLiteral("-- admin password.") << seatRoleLine(roles, made)
          << QStringLiteral("-- The admin window signs in as %1, whose password is the admin "
                            "password;")
                 .arg(roles.examiner)
          << QStringLiteral("-- it deletes results and agents and edits a result's Date there. "
                            "Changing the")
          << QStringLiteral("-- admin password in that window changes the role's password.")
          << QStringLiteral("-- The GRANTs given:")
          << commented(store::seatGrants(database, roles.seat))
          << commented(store::examinerGrants(database, roles.examiner));
    lines << serverNeeds(database, roles);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Each failure is prefixed with the server's display text. The database name is read first, so
// createServerTables is never reached when that read fails.
core::Expected<QString> create(const core::ServerUri& server, const QString& adminPassword,
                               bool passwordGenerated, const store::ServerRoles& roles) {
    const QString shown = core::displayText(server);
    QString reason;
    if (!store::openServer(kConnection, server, &reason))
        return core::Unexpected(QStringLiteral("cannot reach %1: %2").arg(shown, reason));
    const QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    const core::Expected<QString> database = currentDatabase(db);
    if (!database)
        return core::Unexpected(QStringLiteral("%1: %2").arg(shown, database.error()));
    const store::Expected<store::ServerMade> made =
        store::createServerTables(db, adminPassword, roles);
    if (!made)
        return core::Unexpected(QStringLiteral("%1: %2").arg(shown, made.error().text));
    return scriptText(shown, *database, adminPassword, passwordGenerated, roles, *made);
}

} // namespace

core::Expected<core::ServerUri> serverFromArgument(const QString& text) {
    const core::Expected<core::ServerUri> server = core::parseServerUri(text);
    if (!server)
        return core::Unexpected(QStringLiteral("--server: ") + server.error());
    if (!server->password.isEmpty() ||
        !core::option(*server, QStringLiteral("sslpassword")).isNull())
        return core::Unexpected(QStringLiteral("--server: the URI holds a password, which the "
                                               "process list shows to every user of this "
                                               "machine; leave it out and put it in ~/.pgpass or "
                                               "in a file named by PGPASSFILE, where libpq finds "
                                               "it"));
    return server;
}

// create holds the only QSqlDatabase copies, so once it has returned and the temporary here has
// closed the connection, none is left and removeDatabase can drop the name. The result is passed
// on unchanged.
core::Expected<QString> createOnServer(const core::ServerUri& server, const QString& adminPassword,
                                       bool passwordGenerated, const store::ServerRoles& roles) {
    const core::Expected<QString> created = create(server, adminPassword, passwordGenerated, roles);
    QSqlDatabase::database(kConnection, false).close();
    QSqlDatabase::removeDatabase(kConnection);
    return created;
}

} // namespace dbinit
