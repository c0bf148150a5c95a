// A server named by a libpq connection URI.
#include "core/ServerTransport.h"
#include "core/ServerUri.h"

#include <QTest>

class ServerUriTest : public QObject {
    Q_OBJECT
private slots:
    void readsEachPart_data();
    void readsEachPart();
    void refusesWithoutShowingThePassword_data();
    void refusesWithoutShowingThePassword();
    void guardsEveryConnection_data();
    void guardsEveryConnection();
};

void ServerUriTest::readsEachPart_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("shown");

    QTest::newRow("every part") << "postgresql://agent:pw@db.example:5432/quil"
                                << "agent"
                                << "pw"
                                << "db.example" << 5432 << "quil"
                                << ""
                                << "postgresql://agent@db.example:5432/quil";
    QTest::newRow("short scheme, escaped password")
        << "postgres://agent:s%40cr%3Aet%2F%25@db.example/quil"
        << "agent"
        << "s@cr:et/%"
        << "db.example" << -1 << "quil"
        << ""
        << "postgresql://agent@db.example/quil";
    QTest::newRow("nothing but the scheme: libpq's defaults") << "postgresql://"
                                                              << ""
                                                              << ""
                                                              << "" << -1 << ""
                                                              << ""
                                                              << "postgresql://";
    QTest::newRow("empty password: looked up in .pgpass") << "postgresql://agent:@db/quil"
                                                          << "agent"
                                                          << ""
                                                          << "db" << -1 << "quil"
                                                          << ""
                                                          << "postgresql://agent@db/quil";
    QTest::newRow("socket folder as ?host=") << "postgresql:///quil?host=/run/quil%20db"
                                             << ""
                                             << ""
                                             << "/run/quil db" << -1 << "quil"
                                             << ""
                                             << "postgresql:///quil?host=/run/quil db";
    QTest::newRow("IPv6 loopback") << "postgresql://[::1]:6543/quil"
                                   << ""
                                   << ""
                                   << "::1" << 6543 << "quil"
                                   << ""
                                   << "postgresql://[::1]:6543/quil";
    QTest::newRow("IPv6 without port") << "postgresql://agent@[2001:db8::7]/quil"
                                       << "agent"
                                       << ""
                                       << "2001:db8::7" << -1 << "quil"
                                       << ""
                                       << "postgresql://agent@[2001:db8::7]/quil";
    QTest::newRow("parameters pass through in order")
        << "postgresql://agent@db/quil?sslmode=verify-full&connect_timeout=5&"
           "application_name=seat%2012&"
        << "agent"
        << ""
        << "db" << -1 << "quil"
        << "sslmode='verify-full' connect_timeout='5' application_name='seat 12'"
        << "postgresql://agent@db/quil";
    QTest::newRow("quotes and backslashes escaped for libpq")
        << "postgresql://db/quil?options=-c%20search_path%3D'a'%5Cb"
        << ""
        << ""
        << "db" << -1 << "quil"
        << "options='-c search_path=\\'a\\'\\\\b'"
        << "postgresql://db/quil";
    // Through a socket folder libpq uses no TLS, and the program asks for none.
    QTest::newRow("ssl=true is sslmode=require") << "postgresql:///quil?host=/run/quil&ssl=true"
                                                 << ""
                                                 << ""
                                                 << "/run/quil" << -1 << "quil"
                                                 << "sslmode='require'"
                                                 << "postgresql:///quil?host=/run/quil";
    QTest::newRow("all the guards said over TCP")
        << "postgresql://db/quil?sslmode=verify-full&channel_binding=require&gssencmode=disable&"
           "sslrootcert=/etc/quil/root.crt&ssl_min_protocol_version=TLSv1.3"
        << ""
        << ""
        << "db" << -1 << "quil"
        << "sslmode='verify-full' channel_binding='require' gssencmode='disable' "
           "sslrootcert='/etc/quil/root.crt' ssl_min_protocol_version='TLSv1.3'"
        << "postgresql://db/quil";
    QTest::newRow("parts as parameters")
        << "postgresql://db?user=agent&password=pw&dbname=quil&port=5433"
        << "agent"
        << "pw"
        << "db" << 5433 << "quil"
        << ""
        << "postgresql://agent@db:5433/quil";
    QTest::newRow("UTF-8 escapes") << "postgresql://ag%C3%A9nt@db/d%C3%A9p%C3%B4t"
                                   << "agént"
                                   << ""
                                   << "db" << -1 << "dépôt"
                                   << ""
                                   << "postgresql://agént@db/dépôt";
    // libpq ends the user information at the first '@', so a '?' before it is the password's.
    QTest::newRow("a '?' in the password") << "postgresql://agent:pa?ss@db/quil?connect_timeout=5"
                                           << "agent"
                                           << "pa?ss"
                                           << "db" << -1 << "quil"
                                           << "connect_timeout='5'"
                                           << "postgresql://agent@db/quil";
    QTest::newRow("a '#' belongs to the name") << "postgresql://db/quil#2"
                                               << ""
                                               << ""
                                               << "db" << -1 << "quil#2"
                                               << ""
                                               << "postgresql://db/quil#2";
}

void ServerUriTest::readsEachPart() {
    QFETCH(QString, uri);
    const core::Expected<core::ServerUri> server = core::parseServerUri(uri);
    QVERIFY2(server, qPrintable(server.error_or(QString())));
    QTEST(server->user, "user");
    QTEST(server->password, "password");
    QTEST(server->host, "host");
    QTEST(server->port, "port");
    QTEST(server->databaseName, "database");
    QTEST(core::connectOptions(*server), "options");
    QTEST(core::displayText(*server), "shown");
}

void ServerUriTest::refusesWithoutShowingThePassword_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("reason");
    QTest::newRow("another scheme") << "mysql://agent:hunter2@db/quil"
                                    << "starts with postgresql://";
    QTest::newRow("a key=value string") << "host=db password=hunter2"
                                        << "starts with postgresql://";
    QTest::newRow("two '@'") << "postgresql://agent:hun@ter2@db/quil"
                             << "more than one '@'";
    QTest::newRow("bad escape in the password") << "postgresql://agent:hunter2%zz@db/quil"
                                                << "the password holds a '%'";
    QTest::newRow("escape cut short") << "postgresql://agent:hunter2@db/quil%4"
                                      << "the database name holds a '%'";
    QTest::newRow("%00") << "postgresql://agent:hunter2@db/qu%00il"
                         << "%00";
    QTest::newRow("not UTF-8") << "postgresql://agent:hunter2@db/qu%FFil"
                               << "not UTF-8";
    QTest::newRow("port not a number") << "postgresql://agent:hunter2@db:port/quil"
                                       << "port is not a number";
    QTest::newRow("port with a sign") << "postgresql://db:+5432/quil"
                                      << "port is not a number";
    QTest::newRow("port 0") << "postgresql://db:0/quil"
                            << "from 1 to 65535";
    QTest::newRow("port too large") << "postgresql://db:65536/quil"
                                    << "from 1 to 65535";
    QTest::newRow("':' without port") << "postgresql://db:/quil"
                                      << "needs a port";
    QTest::newRow("password where the host goes") << "postgresql://agent@hunter2:db/quil"
                                                  << "port is not a number";
    QTest::newRow("IPv6 unclosed") << "postgresql://[::1/quil"
                                   << "closing ']'";
    QTest::newRow("after IPv6") << "postgresql://[::1]x/quil"
                                << "only a ':'";
    QTest::newRow("several hosts") << "postgresql://h1:5432,h2:5433/quil"
                                   << "several hosts";
    QTest::newRow("several hosts as a parameter") << "postgresql:///quil?host=h1,h2"
                                                  << "several hosts";
    QTest::newRow("parameter without value") << "postgresql://db/quil?sslmode"
                                             << "has no '='";
    QTest::newRow("unknown parameter")
        << "postgresql://db/quil?sslmod=require"
        << "unknown parameter \"sslmod\": not a libpq connection parameter";
    QTest::newRow("an empty parameter between two") << "postgresql://db/quil?sslmode=verify-full&&"
                                                       "connect_timeout=5"
                                                    << "has no '='";
    QTest::newRow("a second '=' in a parameter") << "postgresql://db/quil?options=-c%20a=b"
                                                 << "holds a second '='";
    QTest::newRow("bad escape in a value")
        << "postgresql://db/quil?application_name=hunter2%g1"
        << "the value of parameter \"application_name\" holds a '%'";
    QTest::newRow("a NUL, where libpq would end the URI")
        << QStringLiteral("postgresql://agent:hunter2@db/quil") + QChar(0) +
               QStringLiteral("?sslmode=disable")
        << "holds a NUL";
    QTest::newRow("parameter twice") << "postgresql://db/quil?sslmode=require&sslmode=disable"
                                     << "parameter \"sslmode\" is given twice";
    QTest::newRow("host twice") << "postgresql://db/quil?host=other"
                                << "the host is given twice";
    QTest::newRow("password twice") << "postgresql://agent:hunter2@db/quil?password=x"
                                    << "the password is given twice";
    QTest::newRow("';' the driver would turn into a blank")
        << "postgresql://db/quil?application_name=a;b"
        << "holds a ';'";
    QTest::newRow("ssl=false") << "postgresql://db/quil?ssl=false"
                               << "only the value true";
    QTest::newRow("port parameter out of range") << "postgresql://db/quil?port=99999"
                                                 << "from 1 to 65535";

    // Over TCP, what would give the password to a server that did not prove itself, or in a
    // way that shows it.
    const QString sslmode = QStringLiteral("parameter \"sslmode\" (or \"ssl\") may only be "
                                           "verify-full for a server reached over TCP");
    const QString binding = QStringLiteral("parameter \"channel_binding\" may only be require");
    const QString tcp = QStringLiteral("postgresql://seat:hunter2@db.example/quil?");
    for (const char* mode : {"disable", "allow", "prefer", "require", "verify-ca", "hunter2"})
        QTest::addRow("sslmode=%s", mode) << tcp + "sslmode=" + mode << sslmode;
    QTest::newRow("ssl=true over TCP") << tcp + "ssl=true" << sslmode;
    // libpq's older name for sslmode, which it turns into sslmode=require or prefer.
    for (const char* value : {"1", "0"})
        QTest::addRow("requiressl=%s over TCP", value) << tcp + "requiressl=" + value << sslmode;
    QTest::newRow("sslmode over TCP to an IPv6 address")
        << "postgresql://seat:hunter2@[::1]/quil?sslmode=require" << sslmode;
    for (const char* mode : {"disable", "prefer", "hunter2"})
        QTest::addRow("channel_binding=%s", mode) << tcp + "channel_binding=" + mode << binding;
    QTest::newRow("GSSAPI encryption instead of TLS")
        << tcp + "gssencmode=prefer"
        << "parameter \"gssencmode\" may only be disable";
    QTest::newRow("TLS 1.1") << tcp + "ssl_min_protocol_version=TLSv1.1"
                             << "parameter \"ssl_min_protocol_version\" may only be TLSv1.2 or "
                                "TLSv1.3";
    // Files libpq would look for in the folder the program was started in, or the home.
    QTest::newRow("sslrootcert=system, which libpq 15 takes as a file name")
        << tcp + "sslrootcert=system"
        << "parameter \"sslrootcert\" must name a file by its absolute path, starting with /: "
           "libpq would look for any other in the folder the program was started in, or in the "
           "user's home (libpq 15 knows no \"system\": name the file, such as "
           "/etc/ssl/certs/ca-certificates.crt)";
    QTest::newRow("an empty sslrootcert: the home's root.crt")
        << tcp + "sslrootcert="
        << "parameter \"sslrootcert\" must name a file";
    QTest::newRow("a client key in the current folder") << tcp + "sslkey=seat.key"
                                                        << "parameter \"sslkey\" must name a file";
    QTest::newRow("a password file by a relative path, also through a socket")
        << "postgresql:///quil?host=/run/quil&passfile=hunter2"
        << "parameter \"passfile\" must name a file";
    QTest::newRow("a service, which a file in the home may define")
        << tcp + "service=room"
        << "parameter \"service\" is not taken";
    // A socket folder and a TCP host at once, which would pass as a socket.
    QTest::newRow("a socket folder with a hostaddr")
        << "postgresql://seat:hunter2@/quil?host=/run/quil&hostaddr=10.0.0.9"
        << "parameter \"hostaddr\" needs a host name, not a socket folder";
    QTest::newRow("a hostaddr without a host")
        << "postgresql://seat:hunter2@/quil?hostaddr=10.0.0.9"
        << "parameter \"hostaddr\" needs a host name";
    QTest::newRow("a socket folder and a host name")
        << "postgresql://seat:hunter2@db.example/quil?host=/run/quil"
        << "the host is given twice";
    QTest::newRow("a socket folder and a host name in one list")
        << "postgresql://seat:hunter2@/quil?host=/run/quil,db.example"
        << "several hosts";
    QTest::newRow("an abstract socket") << "postgresql://seat:hunter2@/quil?host=%40quil"
                                        << "abstract socket";
}

void ServerUriTest::refusesWithoutShowingThePassword() {
    QFETCH(QString, uri);
    QFETCH(QString, reason);
    const core::Expected<core::ServerUri> server = core::parseServerUri(uri);
    QVERIFY(!server);
    const QString error = server.error();
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(!error.contains(QLatin1String("hunter2")), qPrintable(error));
}

void ServerUriTest::guardsEveryConnection_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("options");
    const QString none = QStringLiteral("'/dev/null/none'");
    QTest::newRow("over TCP, nothing said")
        << "postgresql://seat@db.example/quil"
        << "sslmode='verify-full' channel_binding='require' gssencmode='disable' "
           "sslrootcert='/etc/ssl/certs/ca-certificates.crt' sslcert=" +
               none + " sslkey=" + none + " sslcrl=" + none;
    QTest::newRow("over TCP, the room's root and revocation folder named")
        << "postgresql://seat@10.1.2.3:5433/quil?sslrootcert=/etc/quil/root.crt&"
           "sslcrldir=/etc/quil/crl&application_name=seat"
        << "sslrootcert='/etc/quil/root.crt' sslcrldir='/etc/quil/crl' application_name='seat' "
           "sslmode='verify-full' channel_binding='require' gssencmode='disable' sslcert=" +
               none + " sslkey=" + none;
    QTest::newRow("over TCP, a client certificate named")
        << "postgresql://seat@db.example/quil?sslcert=/etc/quil/seat.crt&"
           "sslkey=/etc/quil/seat.key&sslcrl=/etc/quil/root.crl&channel_binding=require"
        << "sslcert='/etc/quil/seat.crt' sslkey='/etc/quil/seat.key' sslcrl='/etc/quil/root.crl' "
           "channel_binding='require' sslmode='verify-full' gssencmode='disable' "
           "sslrootcert='/etc/ssl/certs/ca-certificates.crt'";
    // libpq cannot use TLS there; the folder's rights guard it. Neither the environment nor a
    // service file may turn it into a TCP connection.
    QTest::newRow("a socket folder") << "postgresql://seat@/quil?host=/run/quil&sslmode=disable"
                                     << "sslmode='disable' hostaddr=''";
    QTest::newRow("libpq's own socket folder") << "postgresql:///quil"
                                               << "hostaddr='' host=''";
}

// Every parameter that guards the password is given to libpq, the URI's own first.
void ServerUriTest::guardsEveryConnection() {
    QFETCH(QString, uri);
    const core::Expected<core::ServerUri> server = core::parseServerUri(uri);
    QVERIFY2(server, qPrintable(server.error_or(QString())));
    QTEST(core::connectOptions(core::guarded(*server)), "options");
}

QTEST_GUILESS_MAIN(ServerUriTest)
#include "tst_serveruri.moc"
