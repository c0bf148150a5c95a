#include "core/ServerTransport.h"

#include <QStringList>

namespace core {
namespace {

// Where libpq would find no file: below a device, which is no folder (ENOTDIR). libpq then goes
// on without a client certificate or a revocation list, and never looks in the user's home.
const QString kNoFile = QStringLiteral("/dev/null/none");

// The parameters that name a file libpq reads.
const QStringList kFileParameters = {
    QStringLiteral("sslrootcert"), QStringLiteral("sslcert"),   QStringLiteral("sslkey"),
    QStringLiteral("sslcrl"),      QStringLiteral("sslcrldir"), QStringLiteral("passfile"),
};

bool given(const ServerUri& server, const QString& name) {
    return !option(server, name).isNull();
}

// A parameter that, over TCP, may hold only the one value the program uses anyway.
struct Required {
    QString name;
    QString value;
    QString why;
};

const QList<Required>& tcpRequirements() {
    static const QList<Required> list = {
        {QStringLiteral("sslmode"), QStringLiteral("verify-full"),
         QStringLiteral("parameter \"sslmode\" (or \"ssl\") may only be verify-full for a "
                        "server reached over TCP: the server must prove with its certificate "
                        "that it is the host named before it is given the password; leave the "
                        "parameter out")},
        {QStringLiteral("channel_binding"), QStringLiteral("require"),
         QStringLiteral("parameter \"channel_binding\" may only be require for a server reached "
                        "over TCP: without it the server may ask for the password in clear text "
                        "or as MD5; leave the parameter out")},
        {QStringLiteral("gssencmode"), QStringLiteral("disable"),
         QStringLiteral("parameter \"gssencmode\" may only be disable for a server reached over "
                        "TCP: the connection is encrypted by TLS, which the channel binding "
                        "needs; leave the parameter out")},
    };
    return list;
}

Expected<void> checkTcp(const ServerUri& server) {
    for (const Required& required : tcpRequirements()) {
        if (given(server, required.name) && option(server, required.name) != required.value)
            return Unexpected(required.why);
    }
    const QString lowest = option(server, QStringLiteral("ssl_min_protocol_version"));
    if (!lowest.isNull() && lowest != QLatin1String("TLSv1.2") &&
        lowest != QLatin1String("TLSv1.3"))
        return Unexpected(QStringLiteral("parameter \"ssl_min_protocol_version\" may only be "
                                         "TLSv1.2 or TLSv1.3; leave it out for TLSv1.2"));
    return {};
}

} // namespace

bool reachedOverSocket(const ServerUri& server) {
    return server.host.isEmpty() || server.host.startsWith(QLatin1Char('/'));
}

Expected<void> checkTransport(const ServerUri& server) {
    if (server.host.startsWith(QLatin1Char('@')))
        return Unexpected(QStringLiteral("the host names an abstract socket (\"@...\"), which "
                                         "any program on this machine may take: name a socket "
                                         "folder or a host reached over TCP"));
    for (const QString& name : kFileParameters) {
        if (given(server, name) && !option(server, name).startsWith(QLatin1Char('/')))
            return Unexpected(QStringLiteral("parameter \"%1\" must name a file by its "
                                             "absolute path, starting with /: libpq would look "
                                             "for any other in the folder the program was "
                                             "started in, or in the user's home")
                                  .arg(name) +
                              (name == QLatin1String("sslrootcert")
                                   ? QStringLiteral(" (libpq 15 knows no \"system\": "
                                                    "name the file, such as %1)")
                                         .arg(kSystemRootCertificates)
                                   : QString()));
    }
    if (given(server, QStringLiteral("service")))
        return Unexpected(QStringLiteral("parameter \"service\" is not taken: a service file, "
                                         "also one in the user's home, could name another "
                                         "server; name the server in the URI itself"));
    if (!option(server, QStringLiteral("hostaddr")).isEmpty() && reachedOverSocket(server))
        return Unexpected(QStringLiteral("parameter \"hostaddr\" needs a host name, not a "
                                         "socket folder: libpq would connect over TCP, and "
                                         "checks the server's certificate against the host "
                                         "name"));
    if (reachedOverSocket(server))
        return {};
    return checkTcp(server);
}

ServerUri guarded(const ServerUri& server) {
    ServerUri out = server;
    const auto pin = [&out](const QString& name, const QString& value) {
        if (!given(out, name))
            out.options.append({name, value});
    };
    if (reachedOverSocket(server)) {
        // Empty is libpq's "not given", and holds off its environment and a service file.
        pin(QStringLiteral("hostaddr"), QStringLiteral(""));
        if (server.host.isEmpty())
            pin(QStringLiteral("host"), QStringLiteral(""));
        return out;
    }
    // Channel binding rather than client certificates: libpq then answers only SCRAM-SHA-256-PLUS,
    // which never sends the password and proves that the server knows it, bound to the TLS
    // connection whose certificate was checked. Client certificates would need a key on every
    // seat readable with the program's group, and leave the examiner's typed password unguarded.
    for (const Required& required : tcpRequirements())
        pin(required.name, required.value);
    pin(QStringLiteral("sslrootcert"), kSystemRootCertificates);
    pin(QStringLiteral("sslcert"), kNoFile);
    pin(QStringLiteral("sslkey"), kNoFile);
    if (!given(out, QStringLiteral("sslcrldir")))
        pin(QStringLiteral("sslcrl"), kNoFile);
    return out;
}

} // namespace core
