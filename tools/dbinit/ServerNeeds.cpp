/*
 * Builds the closing block of the printed script: SQL comment lines telling the server's
 * administrator how to set up TLS, SCRAM and pg_hba.conf for this database and its two roles.
 * hbaField turns the database name into a pg_hba.conf field. serverNeeds puts that field, with the
 * seat and examiner roles joined by a comma, into a local line and into hostssl lines for every
 * IPv4 and every IPv6 address.
 */
#include "dbinit/ServerNeeds.h"

#include "core/ServerTransport.h"

#include <QRegularExpression>

namespace dbinit {
namespace {

// The database as a pg_hba.conf field: quoted unless plain, and never one of the field's
// keywords.
QString hbaField(const QString& database) {
    // Static, so the pattern and the list are built once. A name of lowercase letters, digits and
    // underscores stays bare, as "quil_room". A name with other characters, as "Quil", or a
    // keyword, as "all", is put in double quotes.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9_]+$"));
    static const QStringList keywords = {QStringLiteral("all"), QStringLiteral("sameuser"),
                                         QStringLiteral("samerole"), QStringLiteral("samegroup"),
                                         QStringLiteral("replication")};
    if (plain.match(database).hasMatch() && !keywords.contains(database))
        return database;
    return QLatin1Char('"') + database + QLatin1Char('"');
}

} // namespace

QStringList serverNeeds(const QString& database, const store::ServerRoles& names) {
    const QString db = hbaField(database);
    // For seat s and examiner e this gives "s,e", one field naming both roles.
    const QString roles = names.seat + QLatin1Char(',') + names.examiner;
    return {
        QStringLiteral("--"),
        QStringLiteral("-- What the server needs. A seat reaches a server over TCP with TLS "
                       "alone, checks its"),
        QStringLiteral("-- certificate and host name against the root certificate its URI "
                       "names as sslrootcert="),
        QStringLiteral("-- (else %1), and signs in with").arg(core::kSystemRootCertificates),
        QStringLiteral("-- SCRAM and channel binding, never with a password in clear text or "
                       "MD5. In postgresql.conf:"),
        QStringLiteral("--   ssl = on"),
        QStringLiteral("--   ssl_cert_file = 'server.crt'  # for the host name in the seats' "
                       "URI; RSA or ECDSA, not Ed25519"),
        QStringLiteral("--   ssl_key_file = 'server.key'   # the server's user's alone (mode "
                       "0600)"),
        QStringLiteral("--   password_encryption = scram-sha-256  # before the roles' passwords "
                       "are set"),
        QStringLiteral("-- In pg_hba.conf, as its first lines, and no host line that takes "
                       "these roles without TLS:"),
        QStringLiteral("--   local   %1 %2           scram-sha-256").arg(db, roles),
        QStringLiteral("--   hostssl %1 %2 0.0.0.0/0 scram-sha-256").arg(db, roles),
        QStringLiteral("--   hostssl %1 %2 ::/0      scram-sha-256").arg(db, roles),
        QStringLiteral("-- then: SELECT pg_reload_conf();"),
    };
}

} // namespace dbinit
