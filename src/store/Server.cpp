/*
 * Connects Qt's SQL layer to a PostgreSQL server and turns the server's failures into short
 * readable text and Failure values. openServer checks that the driver is installed and that the
 * server meets the transport rules, then reuses or adds the named connection, applies
 * configureServer's settings and opens it. serverErrorText cleans the driver's message, and
 * serverFailure and upgradeInTransaction both build their refusals on it. upgradeInTransaction
 * runs a caller's steps in one transaction and commits only when the steps succeed and the commit
 * itself works.
 */
#include "store/Server.h"

#include "core/ServerTransport.h"
#include "store/ServerThread.h"
#include "store/ServerWords.h"
#include "store/Sqlite.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

namespace store {

void configureServer(QSqlDatabase& db, const core::ServerUri& uri) {
    // Every setting below is read from the guarded copy, not from uri as passed, so the
    // password-guarding parameters always apply.
    const core::ServerUri server = core::guarded(uri);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(server.databaseName);
    db.setUserName(server.user);
    db.setPassword(server.password);
    QString options = core::connectOptions(server);
    // A timeout is appended only when the URI sets none; with options a='b' the result is a='b'
    // connect_timeout='10', and with no options there is no leading space.
    if (core::option(server, QStringLiteral("connect_timeout")).isNull())
        options += (options.isEmpty() ? QString() : QStringLiteral(" ")) +
                   QStringLiteral("connect_timeout='%1'").arg(kConnectSeconds);
    // The audit trail names each change's connection by its application: the program's or the
    // tool's file name, unless the URI names one.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]{1,63}$"));
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Only a name of 1 to 63 letters, digits, dots, underscores or hyphens is added, so it sits
    // inside the quotes unescaped; any other name sends no fallback, and an application_name from
    // the URI still wins over a fallback.
    if (plain.match(program).hasMatch())
        options += (options.isEmpty() ? QString() : QStringLiteral(" ")) +
                   QStringLiteral("fallback_application_name='%1'").arg(program);
    // The options must be set before open() for libpq to see them.
    db.setConnectOptions(options);
}

bool openServer(const QString& connectionName, const core::ServerUri& server, QString* error) {
    if (!QSqlDatabase::isDriverAvailable(kServerDriver)) {
        *error = QStringLiteral("Qt's PostgreSQL driver (QPSQL) is not installed; on Debian it "
                                "comes with the package libqt6sql6-psql");
        return false;
    }
    // A server put together by hand, not read from a URI, meets the same rules.
    if (const core::Expected<void> guarded = core::checkTransport(server); !guarded) {
        *error = guarded.error();
        return false;
    }
    // An existing connection is fetched without opening it and reconfigured, so calling again with
    // the same name reuses that connection rather than adding a second one.
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(kServerDriver, connectionName);
    configureServer(db, server);
    if (db.open())
        return true;
    *error = connectionFailure(serverErrorText(db.lastError()), server);
    // Closed explicitly so the caller always finds the connection closed after a failure.
    db.close();
    return false;
}

QString serverErrorText(const QSqlError& error) {
    // The server's own message is preferred; the driver's generic text is used only when the
    // server gave none.
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // Qt's driver ends the server's words with the error's code in parentheses, empty when
    // there is none; the code says nothing to a reader.
    static const QRegularExpression code(QStringLiteral("\\([0-9A-Z]{0,5}\\)\\s*$"));
    // For example, "duplicate key (23505)" becomes "duplicate key"; an empty "()" at the end is
    // removed too.
    text.remove(code);
    // The statement the server quotes is the driver's prepared form, not one anybody wrote.
    static const QRegularExpression prepared(QStringLiteral("^(LINE \\d+: PREPARE |\\s*\\^\\s*$)"));
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL):\\s+"));
    QStringList lines;
    // Each line has tabs turned into spaces, is skipped when it echoes the PREPARE statement or is
    // only a caret marker, and loses a leading ERROR: or FATAL: before empty lines are dropped.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (prepared.match(line).hasMatch())
            continue;
        line = line.trimmed().remove(severity);
        if (!line.isEmpty())
            lines << line;
    }
    // A fixed placeholder stands in when every line was filtered out, so callers never show an
    // empty reason.
    return lines.isEmpty() ? QStringLiteral("(no error text)") : lines.join(QLatin1Char('\n'));
}

core::Unexpected<Failure> serverFailure(const QSqlError& error, const QSqlDatabase& db) {
    const QString text = serverErrorText(error);
    // The second argument is false when the connection is already closed or the server said it
    // closed it; whether the failure counts as lost decides between unreachable and refused below.
    const bool lost = connectionLost(
        error.nativeErrorCode(),
        db.isOpen() && !text.contains(QLatin1String("server closed the connection")));
    const QString words =
        statementFailure(text, error.nativeErrorCode(), lost, db.databaseName(), db.userName());
    if (lost)
        return unreachable(words);
    return refused(words);
}

Expected<QStringList>
upgradeInTransaction(const QSqlDatabase& db,
                     const std::function<Expected<QStringList>(const QSqlDatabase&)>& steps) {
    // The copy refers to the same connection, so the transaction started here covers the
    // statements that steps runs through db.
    QSqlDatabase connection = db;
    if (!connection.transaction())
        return refused(serverErrorText(connection.lastError()));
    const Expected<QStringList> done = steps(db);
    if (done && connection.commit())
        return done;
    // A failure in the steps reports their own text; a failed commit reports the connection's last
    // error. The rollback runs in both cases.
    const QString error = done ? serverErrorText(connection.lastError()) : done.error().text;
    connection.rollback();
    return refused(error);
}

} // namespace store
