// Fake servers at the server's address, as one put on its port while it is down: a seat's
// connection gives none of them the password, and says why it ended.
#include "core/ServerUri.h"
#include "store/Server.h"
#include "support/FakeServer.h"
#include "support/TestCertificates.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

using quiltest::FakeServer;

namespace {

const QString kPassword = QStringLiteral("Seat-Secret-7");

// What the fake offers before it asks for the password.
enum class Offers { NoTls, OtherRootsCertificate, SeatRootsCertificate };

} // namespace

// Registering both enums lets QTest data columns hold them, so each row can carry what the fake
// offers and how it asks for the password.
Q_DECLARE_METATYPE(Offers)
Q_DECLARE_METATYPE(FakeServer::Asks)

class FakeServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aSeatGivesItNoPassword_data();
    void aSeatGivesItNoPassword();
    void anUnguardedConnectionWouldGiveIt_data();
    void anUnguardedConnectionWouldGiveIt();
    void aServerPutTogetherByHandMeetsTheSameRules();

private:
    // Builds a fake that asks for the password as given: NoTls gives it no certificate, and the
    // other two give it the certificate and key of the chosen root.
    std::unique_ptr<FakeServer> fake(Offers offers, FakeServer::Asks asks) const;
    QString seatRoot() const { return seatCertificates->root; }

    // Holds the other root's certificate files made in initTestCase; it lives as long as the test
    // object, so those paths stay valid for every row.
    QTemporaryDir dir;
    quiltest::Certificates other;
    // Null until initTestCase sets it; seatRoot and fake dereference it, so they rely on
    // initTestCase having passed first.
    const quiltest::Certificates* seatCertificates = nullptr;
};

// Both sets of certificates must exist before any data function runs, since
// anUnguardedConnectionWouldGiveIt_data already reads seatRoot().
void FakeServerTest::initTestCase() {
    QString error;
    seatCertificates = quiltest::testCertificates(&error);
    QVERIFY2(seatCertificates, qPrintable(error));
    QVERIFY2(quiltest::makeCertificates(dir.path(), QStringLiteral("Another root"), &other, &error),
             qPrintable(error));
}

// The seat-root case breaks out to the return after the switch, so every path through the function
// returns a fake.
std::unique_ptr<FakeServer> FakeServerTest::fake(Offers offers, FakeServer::Asks asks) const {
    switch (offers) {
    case Offers::NoTls:
        return std::make_unique<FakeServer>(asks);
    case Offers::OtherRootsCertificate:
        return std::make_unique<FakeServer>(asks, other.server, other.key);
    case Offers::SeatRootsCertificate:
        break;
    }
    return std::make_unique<FakeServer>(asks, seatCertificates->server, seatCertificates->key);
}

void FakeServerTest::aSeatGivesItNoPassword_data() {
    QTest::addColumn<Offers>("offers");
    QTest::addColumn<FakeServer::Asks>("asks");
    // Fragments that must be found in the error in this order, so the program's own sentence must
    // come before the driver's details.
    QTest::addColumn<QStringList>("says");
    // The program's words first, the driver's after them.
    const QStringList noTls{QStringLiteral("The program at that address does not offer TLS, so "
                                           "it was not given the password."),
                            QStringLiteral("\nDetails: "),
                            QStringLiteral("server does not support SSL, but SSL was required")};
    const QStringList notProven{QStringLiteral("The server did not prove that it is the one named"),
                                QStringLiteral("\nDetails: "),
                                QStringLiteral("certificate verify failed")};
    const QStringList givesAway{
        QStringLiteral("The server asked for the password in a way that would give it away"),
        QStringLiteral("\nDetails: "),
        QStringLiteral("channel binding required but not supported by server's authentication "
                       "request")};
    using Asks = FakeServer::Asks;
    // Each offer is paired with both ways of asking, so the refusal is shown not to depend on how
    // the password is asked for.
    QTest::newRow("no TLS, clear text") << Offers::NoTls << Asks::ClearText << noTls;
    QTest::newRow("no TLS, MD5") << Offers::NoTls << Asks::Md5 << noTls;
    QTest::newRow("another root's certificate, clear text")
        << Offers::OtherRootsCertificate << Asks::ClearText << notProven;
    QTest::newRow("another root's certificate, MD5")
        << Offers::OtherRootsCertificate << Asks::Md5 << notProven;
    // Even a server whose certificate checks out is not given the password in a way it could
    // read or replay.
    QTest::newRow("the seat root's certificate, clear text")
        << Offers::SeatRootsCertificate << Asks::ClearText << givesAway;
    QTest::newRow("the seat root's certificate, MD5")
        << Offers::SeatRootsCertificate << Asks::Md5 << givesAway;
}

// Through the program's own connection code, with the settings a seat has.
void FakeServerTest::aSeatGivesItNoPassword() {
    QFETCH(Offers, offers);
    QFETCH(FakeServer::Asks, asks);
    QFETCH(QStringList, says);
    // A port of zero or less means the fake could not listen, and error() then says why.
    const std::unique_ptr<FakeServer> server = fake(offers, asks);
    QVERIFY2(server->port() > 0, qPrintable(server->error()));
    QString error;
    // The root's path is percent-encoded so that characters in the temporary path cannot break the
    // URI's query.
    const core::Expected<core::ServerUri> uri = core::parseServerUri(
        QStringLiteral("postgresql://quil_seat:%1@127.0.0.1:%2/quil?sslrootcert=%3")
            .arg(kPassword)
            .arg(server->port())
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(seatRoot()))));
    QVERIFY2(uri, qPrintable(uri.error_or(QString())));

    // The connection must fail; removing the name "seat" afterwards lets the next data row add it
    // again.
    QVERIFY(!store::openServer(QStringLiteral("seat"), *uri, &error));
    QSqlDatabase::removeDatabase(QStringLiteral("seat"));
    // Each part is searched from where the previous one was found, so for example "\nDetails: "
    // counts only at or after the start of the program's sentence.
    qsizetype from = 0;
    for (const QString& part : says) {
        from = error.indexOf(part, from);
        QVERIFY2(from >= 0, qPrintable(error));
    }
    QVERIFY2(!error.contains(kPassword), qPrintable(error));
    // At least one connection together with no recorded password shows that the fake was reached
    // and still got nothing, rather than being refused before any connection.
    QVERIFY(server->connections() > 0);
    QCOMPARE(server->passwords(), QList<QByteArray>());
}

void FakeServerTest::anUnguardedConnectionWouldGiveIt_data() {
    QTest::addColumn<Offers>("offers");
    QTest::addColumn<FakeServer::Asks>("asks");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QByteArray>("given");
    using Asks = FakeServer::Asks;
    // The clear-text password as the fake records it: the UTF-8 bytes followed by a zero byte,
    // which startsWith compares as well.
    const QByteArray clear = kPassword.toUtf8() + '\0';
    QTest::newRow("without TLS") << Offers::NoTls << Asks::ClearText << "sslmode=disable" << clear;
    // The root path cannot exist, so libpq in require mode finds no root file and does not check
    // the fake's certificate.
    QTest::newRow("TLS whose certificate is not checked")
        << Offers::OtherRootsCertificate << Asks::ClearText
        << "sslmode=require sslrootcert=/dev/null/none" << clear;
    QTest::newRow("a checked certificate, without channel binding, clear text")
        << Offers::SeatRootsCertificate << Asks::ClearText
        << "sslmode=verify-full sslrootcert=" + seatRoot() << clear;
    // With MD5 only the leading "md5" is compared, since the rest depends on a hash.
    QTest::newRow("a checked certificate, without channel binding, MD5")
        << Offers::SeatRootsCertificate << Asks::Md5
        << "sslmode=verify-full sslrootcert=" + seatRoot() << QByteArray("md5");
}

// The fakes do catch a password that libpq gives with less than the program asks for: it is
// the program's own parameters that withhold it above.
void FakeServerTest::anUnguardedConnectionWouldGiveIt() {
    QFETCH(Offers, offers);
    QFETCH(FakeServer::Asks, asks);
    QFETCH(QString, options);
    QFETCH(QByteArray, given);
    const std::unique_ptr<FakeServer> server = fake(offers, asks);
    QVERIFY2(server->port() > 0, qPrintable(server->error()));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(store::kServerDriver, "unguarded");
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(server->port());
        db.setDatabaseName(QStringLiteral("quil"));
        db.setUserName(QStringLiteral("quil_seat"));
        db.setPassword(kPassword);
        db.setConnectOptions(options);
        QVERIFY(!db.open());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("unguarded"));
    const QList<QByteArray> passwords = server->passwords();
    // Exactly one password is expected: the driver connects once and the fake records what it was
    // sent.
    QCOMPARE(passwords.size(), 1);
    QVERIFY2(passwords.first().startsWith(given), passwords.first().constData());
}

// Not read from a URI, so never checked there: the connection code refuses it all the same,
// before it connects.
void FakeServerTest::aServerPutTogetherByHandMeetsTheSameRules() {
    // A fake without TLS that asks in clear text, which sslmode=disable would otherwise let
    // through.
    const FakeServer server(FakeServer::Asks::ClearText);
    QVERIFY2(server.port() > 0, qPrintable(server.error()));
    core::ServerUri uri;
    uri.user = QStringLiteral("quil_seat");
    uri.password = kPassword;
    uri.host = QStringLiteral("127.0.0.1");
    uri.port = server.port();
    uri.databaseName = QStringLiteral("quil");
    // sslmode=disable is set directly in the options, so parseServerUri never sees it.
    uri.options = {{QStringLiteral("sslmode"), QStringLiteral("disable")}};
    QString error;
    QVERIFY(!store::openServer(QStringLiteral("by hand"), uri, &error));
    QSqlDatabase::removeDatabase(QStringLiteral("by hand"));
    // The error names the sslmode parameter, and zero connections show the refusal came before any
    // connection was made.
    QVERIFY2(error.contains(QLatin1String("parameter \"sslmode\"")), qPrintable(error));
    QCOMPARE(server.connections(), 0);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(FakeServerTest)
#include "tst_fakeserver.moc"
