#include "store/Server.h"

#include "core/ServerTransport.h"
#include "store/ServerThread.h"
#include "store/Sqlite.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

namespace store {
namespace {

// libpq's words when the program at the address answers, but not as a PostgreSQL server.
bool soundsLikeAnotherProgram(const QString& text) {
    return text.contains(QLatin1String("invalid response to SSL negotiation")) ||
           text.contains(QLatin1String("expected authentication request from server")) ||
           text.contains(QLatin1String("server closed the connection unexpectedly")) ||
           text.contains(QLatin1String("received invalid response"));
}

// libpq's words when the server did not prove itself, or asked for the password in a way
// that would give it away: the program's own words after them say that it was not given.
QString withheldPassword(const QString& text) {
    if (text.contains(QLatin1String("server does not support SSL")))
        return QStringLiteral("The program at that address does not offer TLS, so it was not "
                              "given the password. A training room's server needs ssl = on, as "
                              "quil-dbinit --server prints.");
    if (text.contains(QLatin1String("root certificate file")))
        return QStringLiteral("The root certificate that the server's certificate is checked "
                              "against cannot be read, so the server was not given the password. "
                              "Name the one that signed it with sslrootcert= in the server's "
                              "URI.");
    if (text.contains(QLatin1String("certificate verify failed")) ||
        text.contains(QLatin1String("does not match host name")) ||
        text.contains(QLatin1String("from server certificate")))
        return QStringLiteral("The server did not prove that it is the one named: its "
                              "certificate is not signed by the root certificate the settings "
                              "name, or not for that host name. It was not given the password.");
    if (text.contains(QLatin1String("channel binding")))
        return QStringLiteral("The server asked for the password in a way that would give it "
                              "away (in clear text, as MD5, or without channel binding), so it "
                              "was not given. The server must keep its passwords as "
                              "scram-sha-256.");
    return {};
}

QString explained(const QString& text, const core::ServerUri& server) {
    const QString withheld = withheldPassword(text);
    if (!withheld.isEmpty())
        return text + QStringLiteral("\n(") + withheld + QLatin1Char(')');
    if (soundsLikeAnotherProgram(text))
        return text + QStringLiteral("\n(The program at that address and port does not answer "
                                     "as a PostgreSQL server does: check the host and port.)");
    if (text.contains(QLatin1String("timeout expired")))
        return text + QStringLiteral("\n(No answer within %1 s.)")
                          .arg(core::option(server, QStringLiteral("connect_timeout")).isNull()
                                   ? QString::number(kConnectSeconds)
                                   : core::option(server, QStringLiteral("connect_timeout")));
    return text;
}

} // namespace

void configureServer(QSqlDatabase& db, const core::ServerUri& uri) {
    const core::ServerUri server = core::guarded(uri);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(server.databaseName);
    db.setUserName(server.user);
    db.setPassword(server.password);
    QString options = core::connectOptions(server);
    if (core::option(server, QStringLiteral("connect_timeout")).isNull())
        options += (options.isEmpty() ? QString() : QStringLiteral(" ")) +
                   QStringLiteral("connect_timeout='%1'").arg(kConnectSeconds);
    // The audit trail names each change's connection by its application: the program's or the
    // tool's file name, unless the URI names one.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]{1,63}$"));
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (plain.match(program).hasMatch())
        options += (options.isEmpty() ? QString() : QStringLiteral(" ")) +
                   QStringLiteral("fallback_application_name='%1'").arg(program);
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
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(kServerDriver, connectionName);
    configureServer(db, server);
    if (db.open())
        return true;
    *error = explained(serverErrorText(db.lastError()), server);
    db.close();
    return false;
}

QString serverErrorText(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        line = line.trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines.isEmpty() ? QStringLiteral("(no error text)") : lines.join(QLatin1Char('\n'));
}

core::Unexpected<Failure> serverFailure(const QSqlError& error, const QSqlDatabase& db) {
    const QString text = serverErrorText(error);
    if (connectionLost(error.nativeErrorCode(),
                       db.isOpen() &&
                           !text.contains(QLatin1String("server closed the connection"))))
        return unreachable(text);
    return refused(text);
}

} // namespace store
