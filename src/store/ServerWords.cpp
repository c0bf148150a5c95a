/*
 * Turns the texts of libpq and of the server into the program's sentences for the user.
 * connectionFailure tries its matchers in a fixed order: the password withheld, a program that is
 * no PostgreSQL server, a refusal by a server that answered, and nothing reached. Each matcher
 * returns an empty string when none of its wordings occurs, and the next one is then tried. A text
 * that no matcher knows gets a general sentence with the driver's text as details.
 * statementFailure does the same for a failed statement, choosing by the lost flag first, then by
 * the SQLSTATE. All of it is plain substring matching on the driver's English wording.
 */
#include "store/ServerWords.h"

#include "store/Server.h"

#include <QRegularExpression>

namespace store {
namespace {

// After a trouble that may pass: the window that tells it says what to do meanwhile.
const QString kIfItGoesOn = QStringLiteral("If it goes on, tell the room's administrator.");
// For faults the seat cannot mend itself (settings, roles, the server's setup); kIfItGoesOn is for
// troubles that may pass on their own.
const QString kTellAdministrator = QStringLiteral("Tell the room's administrator.");

// The driver's text goes on a line of its own after the program's words, e.g. "Nothing answers
// ...\nDetails: could not connect ...".
QString withDetails(const QString& words, const QString& driverText) {
    return words + QStringLiteral("\nDetails: ") + driverText;
}

// The server's words without where in its own functions it failed.
QString withoutContext(const QString& driverText) {
    // Every line that starts with "CONTEXT:" is dropped and the others keep their order, so
    // "ERROR: permission denied\nCONTEXT: PL/pgSQL function f()" becomes its first line alone.
    QStringList lines = driverText.split(QLatin1Char('\n'));
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("CONTEXT:")); });
    return lines.join(QLatin1Char('\n'));
}

// Where the program looked for the server, as the settings name it.
QString place(const core::ServerUri& server) {
    // A port of -1 means the URI names none, and PostgreSQL's default port 5432 is shown. A host
    // that starts with '/' is a socket folder, not a host name.
    const int port = server.port == -1 ? 5432 : server.port;
    if (server.host.startsWith(QLatin1Char('/')))
        return QStringLiteral("the socket folder %1 (port %2)").arg(server.host).arg(port);
    // An empty host is shown as localhost.
    const QString host = server.host.isEmpty() ? QStringLiteral("localhost") : server.host;
    return QStringLiteral("%1, port %2").arg(host).arg(port);
}

// With no user in the URI there is no role name to quote, so the sentence says where the role's
// name comes from instead.
QString role(const core::ServerUri& server) {
    return server.user.isEmpty() ? QStringLiteral("named after this computer's user")
                                 : QLatin1Char('"') + server.user + QLatin1Char('"');
}

// The first text in double quotes after marker in libpq's or the server's words.
QString quotedAfter(const QString& text, const QString& marker) {
    // escape() makes the marker match literally, \s* allows spaces before the quote, and the
    // capture ends at the next quote. With the marker "database", the text `database "quil" does
    // not exist` gives quil. When nothing matches, captured(1) is empty, which callers take as not
    // found.
    const QRegularExpression pattern(QRegularExpression::escape(marker) +
                                     QStringLiteral(R"re(\s*"([^"]*)")re"));
    return pattern.match(text).captured(1);
}

// libpq's words when the server did not prove itself, or asked for the password in a way that
// would give it away; the program's words for them, or nothing.
QString withheldPassword(const QString& text) {
    // The first wording that matches decides, so a text with two of them gets the earlier
    // sentence.
    if (text.contains(QLatin1String("server does not support SSL")))
        return QStringLiteral("The program at that address does not offer TLS, so it was not "
                              "given the password. A training room's server needs ssl = on, as "
                              "quil-dbinit --server prints: tell the room's administrator.");
    if (text.contains(QLatin1String("root certificate file")))
        return QStringLiteral("The root certificate that the server's certificate is checked "
                              "against cannot be read, so the server was not given the password. "
                              "The settings file's server URI must name the one that signed it "
                              "with sslrootcert=: tell the room's administrator.");
    // Any of three libpq wordings for a certificate that fails its check, or that names another
    // host, leads to the same sentence.
    if (text.contains(QLatin1String("certificate verify failed")) ||
        text.contains(QLatin1String("does not match host name")) ||
        text.contains(QLatin1String("from server certificate")))
        return QStringLiteral("The server did not prove that it is the one named: its "
                              "certificate is not signed by the root certificate the settings "
                              "name, or not for that host name. It was not given the password. "
                              "Tell the room's administrator.");
    if (text.contains(QLatin1String("channel binding")))
        return QStringLiteral("The server asked for the password in a way that would give it "
                              "away (in clear text, as MD5, or without channel binding), so it "
                              "was not given. The server must keep its passwords as "
                              "scram-sha-256: tell the room's administrator.");
    return {};
}

// libpq's words when the program at the address answers, but not as a PostgreSQL server.
bool anotherProgram(const QString& text) {
    // connectionFailure asks this only after withheldPassword, so a server without TLS is reported
    // as such and not as another program.
    return text.contains(QLatin1String("invalid response to SSL negotiation")) ||
           text.contains(QLatin1String("expected authentication request from server")) ||
           text.contains(QLatin1String("server closed the connection unexpectedly")) ||
           text.contains(QLatin1String("received invalid response"));
}

// A server that answered and refused: the password, the database, the role, a full house.
QString refusal(const QString& text, const core::ServerUri& server) {
    // role() fills %1 with the quoted user, or with the description when the URI names none;
    // kTellAdministrator fills %2.
    if (text.contains(QLatin1String("password authentication failed")))
        return QStringLiteral("The server refused the password of the role %1: the settings "
                              "file (or ~/.pgpass) holds another password than the server "
                              "keeps. %2")
            .arg(role(server), kTellAdministrator);
    if (text.contains(QLatin1String("no password supplied")))
        return QStringLiteral("The server asks for the password of the role %1, and this seat "
                              "has none: neither the settings file's server URI nor ~/.pgpass "
                              "holds it. %2")
            .arg(role(server), kTellAdministrator);
    // This refusal alone among the refusals keeps the driver's text as details.
    if (text.contains(QLatin1String("no pg_hba.conf entry")))
        return withDetails(QStringLiteral("The server does not let the role %1 sign in from this "
                                          "seat: no line of its pg_hba.conf allows it. %2")
                               .arg(role(server), kTellAdministrator),
                           text);
    // Both are needed: a name quoted after "database", and "does not exist". The name shown is the
    // one the server quoted, not the one in the URI.
    if (const QString name = quotedAfter(text, QStringLiteral("database"));
        !name.isEmpty() && text.contains(QLatin1String("does not exist")))
        return QStringLiteral("The server has no database \"%1\": the settings file names "
                              "another one than the training room's. %2")
            .arg(name, kTellAdministrator);
    // Either wording means that every connection slot is taken; kIfItGoesOn because it may pass
    // once other seats disconnect.
    if (text.contains(QLatin1String("too many clients")) ||
        text.contains(QLatin1String("connection slots are reserved")))
        return QStringLiteral("The server takes no more connections now: as many seats are "
                              "connected as it is set up for. %1")
            .arg(kIfItGoesOn);
    if (text.contains(QLatin1String("the database system is")))
        return QStringLiteral("The server is starting or stopping. %1").arg(kIfItGoesOn);
    return {};
}

// Nothing reached, or nothing answered in time.
QString notReached(const QString& text, const core::ServerUri& server) {
    if (text.contains(QLatin1String("Connection refused")))
        return QStringLiteral("Nothing answers at %1: the server is stopped, or the settings "
                              "file names the wrong host or port. %2")
            .arg(place(server), kIfItGoesOn);
    if (text.contains(QLatin1String("could not translate host name")))
        return QStringLiteral("The host name %1 is not known on this network: the settings "
                              "file names the wrong host, or the network's name service does "
                              "not answer. %2")
            .arg(server.host, kIfItGoesOn);
    // The bound shown is the one the URI set. isNull tells an absent option from an empty one:
    // with connect_timeout=5 the sentence says "within 5 s", and with no option it shows
    // kConnectSeconds.
    if (text.contains(QLatin1String("timeout expired"))) {
        const QString seconds = core::option(server, QStringLiteral("connect_timeout"));
        return QStringLiteral("Nothing answered at %1 within %2 s: the server or the network is "
                              "down or very slow. %3")
            .arg(place(server), seconds.isNull() ? QString::number(kConnectSeconds) : seconds,
                 kIfItGoesOn);
    }
    // The driver's text is kept as details for these operating-system errors.
    if (text.contains(QLatin1String("No route to host")) ||
        text.contains(QLatin1String("Network is unreachable")) ||
        text.contains(QLatin1String("Connection timed out")))
        return withDetails(QStringLiteral("%1 cannot be reached from this seat: the network or "
                                          "the server is down. %2")
                               .arg(place(server), kIfItGoesOn),
                           text);
    return {};
}

} // namespace

// The order of the tests decides which sentence a text that matches several wordings gets.
QString connectionFailure(const QString& driverText, const core::ServerUri& server) {
    if (const QString withheld = withheldPassword(driverText); !withheld.isEmpty())
        return withDetails(withheld, driverText);
    if (anotherProgram(driverText))
        return QStringLiteral("The program that answers at %1 is not a PostgreSQL server, so it "
                              "was not given the password: the settings file names the wrong "
                              "host or port, or another program took the server's port. %2")
            .arg(place(server), kTellAdministrator);
    if (const QString refused = refusal(driverText, server); !refused.isEmpty())
        return refused;
    if (const QString unreached = notReached(driverText, server); !unreached.isEmpty())
        return unreached;
    // No matcher knew the text: a general sentence, with the driver's own words as details.
    return withDetails(QStringLiteral("The server at %1 could not be connected to. %2")
                           .arg(place(server), kIfItGoesOn),
                       driverText);
}

// When lost is true, code, database and role are not looked at.
QString statementFailure(const QString& driverText, const QString& code, bool lost,
                         const QString& database, const QString& role) {
    if (lost) {
        const QString words = QStringLiteral("The connection to the server was lost: the server "
                                             "stopped or restarted, or the network broke. %1")
                                  .arg(kIfItGoesOn);
        // The server's own reason (shut down by its administrator, say) tells more.
        return driverText.contains(QLatin1String("terminating connection"))
                   ? withDetails(words, driverText)
                   : words;
    }
    // 42P01 is the SQLSTATE for a table that does not exist. The table's name is read from
    // `relation "..."` in the driver's text, and is empty if it is not there.
    if (code == QLatin1String("42P01"))
        return QStringLiteral("The server's database \"%1\" has no table \"%2\": a training "
                              "room's tables are made with quil-dbinit --server. %3")
            .arg(database, quotedAfter(driverText, QStringLiteral("relation")), kTellAdministrator);
    // 42501 is the SQLSTATE for missing privileges; the details keep the server's text without its
    // CONTEXT lines.
    if (code == QLatin1String("42501"))
        return withDetails(
            QStringLiteral("The server does not let the role \"%1\" do this step. %2")
                .arg(role, kTellAdministrator),
            withoutContext(driverText));
    return withDetails(QStringLiteral("The server refused this step. %1").arg(kIfItGoesOn),
                       withoutContext(driverText));
}

// arg(double) uses the 'g' format, so 2.5 shows as "2.5" and 10.0 as "10".
QString noAnswerWithin(double seconds) {
    return QStringLiteral("The server did not answer within %1 s. %2")
        .arg(seconds)
        .arg(kIfItGoesOn);
}

} // namespace store
