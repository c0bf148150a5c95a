// A PostgreSQL server of the tests' own, and what a connection to a server says when it fails.
#include "store/Server.h"
#include "support/NotPostgres.h"
#include "support/PgServer.h"
#include "support/Ports.h"
#include "support/ServerConnection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <memory>

using quiltest::PgServer;

namespace {

bool isAlive(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Connects and asks the server one thing; false with the reason.
bool connects(const QString& uri, QString* error) {
    quiltest::ServerConnection connection(uri);
    const bool ok = connection.isOpen() &&
                    connection.rows(QStringLiteral("SELECT 1")) == QList<QStringList>{{"1"}};
    *error = connection.error();
    return ok;
}

} // namespace

class ServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fixtureServesAndLeavesNothing();
    void aDeadTestProcessLeavesNoServer();
    void stopsAndStartsAgain();
    void failuresSayWhy_data();
    void failuresSayWhy();

private:
    std::unique_ptr<PgServer> shared;
};

void ServerTest::initTestCase() {
    shared = std::make_unique<PgServer>();
    QVERIFY2(shared->isUp(), qPrintable(shared->error()));
    QString error;
    // A role whose password holds what URIs and libpq's connection strings treat specially.
    QVERIFY2(shared->exec({QStringLiteral("CREATE ROLE seat LOGIN PASSWORD 'p@ss:w/rd%;'' \"x'")},
                          &error),
             qPrintable(error));
}

void ServerTest::cleanupTestCase() {
    shared.reset();
}

// Over TCP and through its socket; afterwards its processes and its folder are gone.
void ServerTest::fixtureServesAndLeavesNothing() {
    QString folder;
    qint64 pid = 0;
    QString uri;
    {
        PgServer server;
        QVERIFY2(server.isUp(), qPrintable(server.error()));
        folder = server.folder();
        pid = server.processId();
        uri = server.uri();
        QString error;
        QVERIFY2(connects(server.uri(), &error), qPrintable(error));
        QVERIFY2(connects(server.socketUri(), &error), qPrintable(error));
        QVERIFY(QFileInfo::exists(folder));
    }
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!isAlive(pid));
    QString error;
    QVERIFY(!connects(uri, &error));
}

// The kernel ends the server of a test process that dies, and the next fixture removes the
// folder it left. The helper makes its server in a temporary folder of this test's own: a
// fixture of another test process running beside this one sweeps the common one, and would
// remove the folder before this test has seen it left.
void ServerTest::aDeadTestProcessLeavesNoServer() {
    QTemporaryDir own;
    QVERIFY2(own.isValid(), qPrintable(own.errorString()));
    // The server's own user passes through it to its folder.
    QVERIFY(QFile::setPermissions(own.path(), QFile::permissions(own.path()) | QFile::ExeGroup |
                                                  QFile::ExeOther));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), own.path());
    QProcess abandoning;
    abandoning.setProcessEnvironment(environment);
    abandoning.start(
        QDir(qEnvironmentVariable("QUIL_BIN_DIR")).filePath(QStringLiteral("pg_abandon")));
    QVERIFY(abandoning.waitForFinished(120000));
    QCOMPARE(abandoning.exitStatus(), QProcess::CrashExit);
    const QStringList printed = QString::fromLocal8Bit(abandoning.readAllStandardOutput())
                                    .trimmed()
                                    .split(QLatin1Char(' '));
    QVERIFY2(printed.size() == 2, abandoning.readAllStandardError().constData());
    const qint64 pid = printed.at(0).toLongLong();
    const QString folder = printed.at(1);
    QCOMPARE(QFileInfo(folder).absolutePath(), own.path());

    const QDeadlineTimer deadline(10000);
    while (isAlive(pid) && !deadline.hasExpired())
        QThread::msleep(50);
    QVERIFY2(!isAlive(pid), "the abandoned server still runs");
    QVERIFY(QFileInfo::exists(folder));
    quiltest::sweepAbandonedServers(own.path());
    QVERIFY(!QFileInfo::exists(folder));
}

// The controls later fault tests use: stopped, killed, started again, with the data kept.
void ServerTest::stopsAndStartsAgain() {
    QString error;
    const QString database = shared->createDatabase(&error);
    QVERIFY2(!database.isEmpty(), qPrintable(error));
    QVERIFY2(shared->exec({QStringLiteral("CREATE TABLE kept (n int)"),
                           QStringLiteral("INSERT INTO kept VALUES (7)")},
                          &error, database),
             qPrintable(error));
    QVERIFY(shared->stop());
    QVERIFY(!connects(shared->uri(database), &error));
    QVERIFY2(shared->start(), qPrintable(shared->error()));
    QVERIFY2(connects(shared->uri(database), &error), qPrintable(error));
    shared->kill();
    QVERIFY(!connects(shared->uri(database), &error));
    QVERIFY2(shared->start(), qPrintable(shared->error()));
    QVERIFY(shared->stopImmediately());
    QVERIFY2(shared->start(), qPrintable(shared->error()));
    QVERIFY2(shared->exec({QStringLiteral("DELETE FROM kept WHERE n = 7")}, &error, database),
             qPrintable(error));
}

void ServerTest::failuresSayWhy_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("says"); // empty: connects

    const QString seatPassword = QStringLiteral("p%40ss%3Aw%2Frd%25%3B'%20%22x");
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(shared->port());
    const QString root =
        "?sslrootcert=" + QString::fromLatin1(QUrl::toPercentEncoding(shared->rootCertificate()));
    QTest::newRow("a password with @ : / % ; ' \" and a blank")
        << "postgresql://seat:" + seatPassword + "@" + tcp + "/postgres" + root << "";
    QTest::newRow("the same through the socket folder")
        << "postgresql://seat:" + seatPassword + "@/postgres?host=" + shared->folder() +
               "&port=" + QString::number(shared->port())
        << "";
    QTest::newRow("wrong password") << "postgresql://seat:hunter2@" + tcp + "/postgres" + root
                                    << "password authentication failed for user \"seat\"";
    QTest::newRow("unknown database")
        << "postgresql://seat:" + seatPassword + "@" + tcp + "/nope" + root
        << "database \"nope\" does not exist";
    QTest::newRow("nothing listens")
        << "postgresql://seat:hunter2@127.0.0.1:" + QString::number(quiltest::unusedPort()) +
               "/postgres"
        << "Connection refused";
    QTest::newRow("another kind of server")
        << QString() << "does not answer as a PostgreSQL server";
    QTest::newRow("a libpq parameter's value refused by libpq")
        << "postgresql://seat:hunter2@" + tcp + "/postgres" + root +
               "&target_session_attrs=sometimes"
        << "target_session_attrs";
    // The default root certificates, the system's, did not sign the test server's.
    QTest::newRow("a certificate the system's roots did not sign")
        << "postgresql://seat:hunter2@" + tcp + "/postgres"
        << "The server did not prove that it is the one named";
    QTest::newRow("a root certificate that is not there")
        << "postgresql://seat:hunter2@" + tcp + "/postgres?sslrootcert=/nonexistent/root.crt"
        << "(The root certificate that the server's certificate is checked against cannot be "
           "read, so the server was not given the password.";
    // Reached at the server's own address, by a name its certificate does not hold.
    QTest::newRow("a host name the certificate is not for")
        << "postgresql://seat:hunter2@elsewhere.example:" + QString::number(shared->port()) +
               "/postgres" + root + "&hostaddr=127.0.0.1"
        << "does not match host name \"elsewhere.example\"\n(The server did not prove";
}

void ServerTest::failuresSayWhy() {
    QFETCH(QString, uri);
    QFETCH(QString, says);
    quiltest::NotPostgres other;
    if (uri.isEmpty())
        uri = QStringLiteral("postgresql://seat:hunter2@127.0.0.1:%1/postgres").arg(other.port());
    QString error;
    const bool connected = connects(uri, &error);
    QVERIFY2(connected == says.isEmpty(), qPrintable(error));
    QVERIFY2(error.contains(says), qPrintable(error));
    QVERIFY2(!error.contains(QLatin1String("hunter2")), qPrintable(error));
}

QTEST_GUILESS_MAIN(ServerTest)
#include "tst_server.moc"
