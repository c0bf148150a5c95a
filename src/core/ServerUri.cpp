#include "core/ServerUri.h"

#include "core/ServerTransport.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>
#include <libpq-fe.h>

#include <cctype>
#include <memory>

namespace core {
namespace {

const QString kScheme = QStringLiteral("postgresql://");
const QString kShortScheme = QStringLiteral("postgres://");

using Values = QList<std::pair<QString, QByteArray>>;

// The parameters libpq reads from text, in libpq's order; nullopt when libpq refuses it. libpq's
// message is never asked for: it quotes the piece it refuses, which may be the password.
std::optional<Values> libpqValues(const QByteArray& text) {
    // PQconninfoParse returns null on any refusal; the unique_ptr frees the option array on every
    // return path.
    const std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> parsed(
        PQconninfoParse(text.constData(), nullptr), PQconninfoFree);
    if (!parsed)
        return std::nullopt;
    Values values;
    // libpq's array ends with an entry whose keyword is null; entries without a value are
    // parameters the text did not set.
    for (const PQconninfoOption* option = parsed.get(); option->keyword; ++option) {
        if (option->val)
            values.append({QString::fromLatin1(option->keyword), QByteArray(option->val)});
    }
    return values;
}

// The parameter that one piece of a query ("sslmode=verify-full", "ssl=true") sets, as libpq
// names it; a null string when libpq refuses the piece.
QString keywordOf(QStringView piece) {
    // Parsed alone behind an empty authority, the piece yields its own parameter as the first
    // value, so an alias such as "ssl" comes back under the keyword libpq stores it as.
    const std::optional<Values> values = libpqValues("postgresql://?" + piece.toUtf8());
    return values && !values->isEmpty() ? values->first().first : QString();
}

// The index of the first character from stops at or after from, or the text's size when there is
// none.
qsizetype firstOf(QStringView text, QStringView stops, qsizetype from = 0) {
    for (qsizetype i = from; i < text.size(); ++i) {
        if (stops.contains(text[i]))
            return i;
    }
    return text.size();
}

// The URI's pieces as written (null: not there), cut where libpq cuts them: the user name and
// password end at the first '@' before any '/', a host at ':', '/', '?' or ',' (an IPv6 address
// at its ']'), the port at '/', '?' or ',', the database name at '?'. They name what libpq
// refused, and say in which order the query gave its parameters.
struct Pieces {
    QStringView user, password, host, port, database;
    QStringView beforeQuery;
    QList<QStringView> query;
    QString bracketFault;
};

// at is just after the host (at ':', '/', '?', ',' or the end). Example: for
// "u:p@h:5432/db?sslmode=verify-full&", at points at ':', giving port "5432", database "db",
// beforeQuery up to '?' and the single query piece "sslmode=verify-full".
void cutRest(QStringView rest, qsizetype at, Pieces& pieces) {
    const qsizetype question = rest.indexOf(QLatin1Char('?'), at);
    const QStringView tail = rest.mid(at, question < 0 ? -1 : question - at);
    const qsizetype slash = tail.indexOf(QLatin1Char('/'));
    const QStringView hostTail = tail.left(slash);
    if (hostTail.startsWith(QLatin1Char(':')))
        pieces.port = hostTail.mid(1).left(hostTail.mid(1).indexOf(QLatin1Char(',')));
    if (slash >= 0)
        pieces.database = tail.mid(slash + 1);
    pieces.beforeQuery = rest.left(question);
    if (question < 0)
        return;
    pieces.query = rest.mid(question + 1).split(QLatin1Char('&'));
    // libpq ignores a last '&', not an empty parameter between two.
    if (pieces.query.last().isEmpty())
        pieces.query.removeLast();
}

// Only an '@' before any '/' ends the user information; a later '@' stays in the host, where
// setParts refuses it.
Pieces cut(QStringView rest) {
    Pieces pieces;
    const qsizetype end = firstOf(rest, u"@/");
    qsizetype at = 0;
    if (end < rest.size() && rest[end] == QLatin1Char('@')) {
        const QStringView info = rest.left(end);
        const qsizetype colon = info.indexOf(QLatin1Char(':'));
        pieces.user = info.left(colon);
        if (colon >= 0)
            pieces.password = info.mid(colon + 1);
        at = end + 1;
    }
    if (!rest.mid(at).startsWith(QLatin1Char('['))) {
        const qsizetype hostEnd = firstOf(rest, u":/?,", at);
        pieces.host = rest.mid(at, hostEnd - at);
        cutRest(rest, hostEnd, pieces);
        return pieces;
    }
    // A bracketed host is kept only when it is closed, not empty and followed by a delimiter or
    // the end; otherwise the fault is recorded and the host stays null.
    const qsizetype close = rest.indexOf(QLatin1Char(']'), at);
    if (close < 0)
        pieces.bracketFault = QStringLiteral("an IPv6 address lacks its closing ']'");
    else if (close == at + 1)
        pieces.bracketFault = QStringLiteral("the brackets hold no IPv6 address");
    else if (close + 1 < rest.size() && !QStringView(u":/?,").contains(rest[close + 1]))
        pieces.bracketFault = QStringLiteral("only a ':' and a port may follow an IPv6 address "
                                             "in brackets");
    else {
        pieces.host = rest.mid(at + 1, close - at - 1);
        cutRest(rest, close + 1, pieces);
    }
    return pieces;
}

// The URI's own parts, as messages name them; a null string for another parameter.
QString partName(const QString& keyword) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("user"), QStringLiteral("the user name")},
        {QStringLiteral("password"), QStringLiteral("the password")},
        {QStringLiteral("host"), QStringLiteral("the host")},
        {QStringLiteral("port"), QStringLiteral("the port")},
        {QStringLiteral("dbname"), QStringLiteral("the database name")},
    };
    return names.value(keyword);
}

// Why libpq's percent-decoding refuses a piece, or a null string.
QString escapeFault(QStringView piece) {
    // The ASCII test keeps std::isxdigit within the range it accepts.
    const auto hex = [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); };
    // Each step skips the '%' and its two digits, so "%25" is checked as one escape and its digits
    // are not read as a new one.
    for (qsizetype i = piece.indexOf(QLatin1Char('%')); i >= 0;
         i = piece.indexOf(QLatin1Char('%'), i + 3)) {
        const QStringView code = piece.mid(i + 1, 2);
        if (code.size() < 2 || !hex(code[0]) || !hex(code[1]))
            return QStringLiteral(" holds a '%' that is not followed by two hex digits (write a "
                                  "'%' itself as %25)");
        if (code == u"00")
            return QStringLiteral(" holds %00, which libpq refuses");
    }
    return {};
}

// Why libpq refuses one parameter of the query, or a null string.
QString parameterFault(QStringView piece) {
    const qsizetype equals = piece.indexOf(QLatin1Char('='));
    if (equals < 0)
        return QStringLiteral("a parameter of the query has no '=' and value");
    // A second '=' is refused because it would leave the name and value ambiguous.
    if (piece.indexOf(QLatin1Char('='), equals + 1) >= 0)
        return QStringLiteral("a parameter of the query holds a second '=': write an '=' in a "
                              "value as %3D");
    QString fault = escapeFault(piece.left(equals));
    if (!fault.isNull())
        return QStringLiteral("a parameter's name") + fault;
    // The name is decoded only after its escapes passed, so the message quotes a readable name.
    const QString name = QUrl::fromPercentEncoding(piece.left(equals).toUtf8());
    fault = escapeFault(piece.mid(equals + 1));
    if (!fault.isNull())
        return QStringLiteral("the value of parameter \"%1\"").arg(name) + fault;
    if (!keywordOf(piece).isNull())
        return {};
    if (name == QLatin1String("ssl"))
        return QStringLiteral("parameter \"ssl\" takes only the value true");
    return QStringLiteral("unknown parameter \"%1\": not a libpq connection parameter").arg(name);
}

// The program's own words for what libpq refused: libpq's would quote the piece.
QString whyRefused(const Pieces& pieces) {
    // The URI's own parts are checked first, then a bracket fault, then each query parameter in
    // order, so the first fault in that order is reported.
    const std::pair<QString, QStringView> parts[] = {{QStringLiteral("user"), pieces.user},
                                                     {QStringLiteral("password"), pieces.password},
                                                     {QStringLiteral("host"), pieces.host},
                                                     {QStringLiteral("port"), pieces.port},
                                                     {QStringLiteral("dbname"), pieces.database}};
    for (const auto& [keyword, piece] : parts) {
        const QString fault = escapeFault(piece);
        if (!fault.isNull())
            return partName(keyword) + fault;
    }
    if (!pieces.bracketFault.isNull())
        return pieces.bracketFault;
    for (const QStringView piece : pieces.query) {
        const QString fault = parameterFault(piece);
        if (!fault.isNull())
            return fault;
    }
    // Reached when none of the hand-made checks explains libpq's refusal.
    return QStringLiteral("libpq does not read it as a connection URI");
}

// Every value as text, as libpq decoded it: given, though empty, is never a null string.
Expected<void> decode(const Values& values, QHash<QString, QString>& texts) {
    for (const auto& [keyword, bytes] : values) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError()) {
            const QString what = partName(keyword);
            return Unexpected((what.isNull()
                                   ? QStringLiteral("the value of parameter \"%1\"").arg(keyword)
                                   : what) +
                              QStringLiteral(" is not UTF-8 text once decoded"));
        }
        // A value libpq decodes to nothing becomes an empty, non-null string, so texts.value still
        // returns null only for a parameter that was never given.
        texts.insert(keyword, text.isNull() ? QStringLiteral("") : text);
    }
    return {};
}

Expected<void> setPort(const Pieces& pieces, const QString& text, ServerUri& server) {
    // A port piece that exists but is empty means "host:" with nothing after it.
    if (!pieces.port.isNull() && pieces.port.isEmpty())
        return Unexpected(QStringLiteral("a ':' after the host needs a port"));
    if (text.isNull())
        return {};
    bool ok = false;
    const int port = text.toInt(&ok);
    // toInt alone would accept a sign, and isDigit takes other scripts' digits, so each character
    // must also be an ASCII digit; "+80" is refused, as is "0" by the range.
    for (const QChar c : text)
        ok = ok && c.isDigit() && c.unicode() < 128;
    if (!ok || port < 1 || port > 65535)
        return Unexpected(QStringLiteral("the port is not a number from 1 to 65535"));
    server.port = port;
    return {};
}

// The URI's own parts, which libpq would take as lists of several servers.
Expected<void> setParts(const Pieces& pieces, const QHash<QString, QString>& texts,
                        ServerUri& server) {
    if (pieces.host.contains(QLatin1Char('@')))
        return Unexpected(QStringLiteral("more than one '@' before the host: write an '@' in "
                                         "the user name or password as %40"));
    const QString host = texts.value(QStringLiteral("host"));
    const QString port = texts.value(QStringLiteral("port"));
    // libpq reads commas in the host or port as a list of servers; only one server is allowed.
    if (host.contains(QLatin1Char(',')) || port.contains(QLatin1Char(',')))
        return Unexpected(QStringLiteral("several hosts are given (a ','): name one server"));
    server.user = texts.value(QStringLiteral("user"));
    server.password = texts.value(QStringLiteral("password"));
    server.host = host;
    server.databaseName = texts.value(QStringLiteral("dbname"));
    return setPort(pieces, port, server);
}

// The query's other parameters in the order it gives them; each given once.
Expected<void> setOptions(const Pieces& pieces, const QHash<QString, QString>& texts,
                          ServerUri& server) {
    // Parsing the URI without its query gives the parameters its own parts set, so a query
    // parameter naming one of them counts as given twice.
    const std::optional<Values> before =
        libpqValues(kScheme.toUtf8() + pieces.beforeQuery.toUtf8());
    QSet<QString> given;
    for (const auto& value : before.value_or(Values()))
        given.insert(value.first);
    for (const QStringView piece : pieces.query) {
        const QString key = keywordOf(piece);
        // Because keywordOf maps aliases, "ssl=true&sslmode=verify-full" is caught as sslmode
        // given twice.
        if (given.contains(key))
            return Unexpected(partName(key).isNull()
                                  ? QStringLiteral("parameter \"%1\" is given twice").arg(key)
                                  : QStringLiteral("the %1 is given twice: in the URI and as "
                                                   "?%1=")
                                        .arg(key));
        given.insert(key);
        // A query parameter for one of the URI's own parts was already taken by setParts and is
        // not kept among the options.
        if (!partName(key).isNull())
            continue;
        // Qt's PostgreSQL driver turns every ';' of its connection options into a blank.
        if (texts.value(key).contains(QLatin1Char(';')))
            return Unexpected(QStringLiteral("the value of parameter \"%1\" holds a ';', which "
                                             "Qt's PostgreSQL driver cannot pass on")
                                  .arg(key));
        // As each key is given once, libpq's decoded value for it is this piece's value.
        server.options.append({key, texts.value(key)});
    }
    return {};
}

} // namespace

Expected<ServerUri> parseServerUri(const QString& text) {
    const qsizetype scheme = text.startsWith(kScheme)        ? kScheme.size()
                             : text.startsWith(kShortScheme) ? kShortScheme.size()
                                                             : -1;
    if (scheme < 0)
        return Unexpected(QStringLiteral("a server is named by a URI that starts with "
                                         "postgresql:// (or postgres://)"));
    // libpq reads C strings: it would end the URI at a NUL and take what came before it.
    if (text.contains(QChar(0)))
        return Unexpected(QStringLiteral("the URI holds a NUL character"));
    // The pieces are only used to explain refusals and to keep the query's order; the values
    // themselves come from libpq.
    const Pieces pieces = cut(QStringView(text).mid(scheme));
    const std::optional<Values> values = libpqValues(text.toUtf8());
    if (!values)
        return Unexpected(whyRefused(pieces));
    ServerUri server;
    QHash<QString, QString> texts;
    // Decoding comes first because setParts and setOptions read the decoded texts.
    if (const Expected<void> decoded = decode(*values, texts); !decoded)
        return Unexpected(decoded.error());
    if (const Expected<void> parts = setParts(pieces, texts, server); !parts)
        return Unexpected(parts.error());
    if (const Expected<void> options = setOptions(pieces, texts, server); !options)
        return Unexpected(options.error());
    // Only a URI that passed every earlier step reaches the transport check.
    if (const Expected<void> guarded = checkTransport(server); !guarded)
        return Unexpected(guarded.error());
    return server;
}

// The password and options never appear in this text.
QString displayText(const ServerUri& server) {
    QString text = kScheme;
    if (!server.user.isEmpty())
        text += server.user + QLatin1Char('@');
    // A socket folder is a path, which cannot sit where the host goes, so it is written as ?host=
    // at the end instead.
    const bool socketFolder = server.host.startsWith(QLatin1Char('/'));
    if (!socketFolder) {
        // A host with ':' is taken as an IPv6 address and bracketed, so its colons are not read as
        // a port.
        if (server.host.contains(QLatin1Char(':')))
            text += QLatin1Char('[') + server.host + QLatin1Char(']');
        else
            text += server.host;
    }
    // -1 is taken as no port, which is then left out.
    if (server.port != -1)
        text += QLatin1Char(':') + QString::number(server.port);
    if (!server.databaseName.isEmpty())
        text += QLatin1Char('/') + server.databaseName;
    if (socketFolder)
        text += QStringLiteral("?host=") + server.host;
    return text;
}

QString connectOptions(const ServerUri& server) {
    QStringList pairs;
    for (const auto& [name, value] : server.options) {
        QString quoted = value;
        // Backslashes are doubled before quotes are escaped, so the backslash added before a quote
        // is not doubled again. Example: a'b becomes 'a\'b'.
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        quoted.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        pairs << name + QStringLiteral("='") + quoted + QLatin1Char('\'');
    }
    return pairs.join(QLatin1Char(' '));
}

// The first option with that name, or a null string when there is none, so a caller can tell a
// missing option from one given empty.
QString option(const ServerUri& server, const QString& name) {
    for (const auto& [key, value] : server.options) {
        if (key == name)
            return value;
    }
    return {};
}

} // namespace core
