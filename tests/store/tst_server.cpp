// A PostgreSQL server of the tests' own, and what a connection to a server says when it fails.
#include "store/Access.h"
#include "store/Server.h"
#include "store/ServerThread.h"
#include "store/Statements.h"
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
    void statementFailuresSayWhy_data();
    void statementFailuresSayWhy();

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
    QTest::addColumn<QStringList>("says"); // empty: connects

    const QString seatPassword = QStringLiteral("p%40ss%3Aw%2Frd%25%3B'%20%22x");
    const QString tcp = QStringLiteral("127.0.0.1:%1").arg(shared->port());
    const QString root =
        "?sslrootcert=" + QString::fromLatin1(QUrl::toPercentEncoding(shared->rootCertificate()));
    const QString details = QStringLiteral("\nDetails: ");
    QTest::newRow("a password with @ : / % ; ' \" and a blank")
        << "postgresql://seat:" + seatPassword + "@" + tcp + "/postgres" + root << QStringList();
    QTest::newRow("the same through the socket folder")
        << "postgresql://seat:" + seatPassword + "@/postgres?host=" + shared->folder() +
               "&port=" + QString::number(shared->port())
        << QStringList();
    // What happened and what the agent can do, in the program's words; the driver's words
    // follow only where they tell more.
    QTest::newRow("wrong password")
        << "postgresql://seat:hunter2@" + tcp + "/postgres" + root
        << QStringList{"The server refused the password of the role \"seat\": the settings "
                       "file (or ~/.pgpass) holds another password than the server keeps. Tell "
                       "the room's administrator.",
                       "!" + details};
    QTest::newRow("no password anywhere")
        << "postgresql://seat@" + tcp + "/postgres" + root
        << QStringList{"The server asks for the password of the role \"seat\", and this seat "
                       "has none",
                       "!" + details};
    QTest::newRow("unknown database")
        << "postgresql://seat:" + seatPassword + "@" + tcp + "/nope" + root
        << QStringList{"The server has no database \"nope\": the settings file names another "
                       "one than the training room's. Tell the room's administrator.",
                       "!" + details};
    const int unused = quiltest::unusedPort();
    QTest::newRow("nothing listens")
        << "postgresql://seat:hunter2@127.0.0.1:" + QString::number(unused) + "/postgres"
        << QStringList{QStringLiteral("Nothing answers at 127.0.0.1, port %1: the server is "
                                      "stopped, or the settings file names the wrong host or "
                                      "port. If it goes on, tell the room's administrator.")
                           .arg(unused),
                       "!" + details};
    QTest::newRow("another kind of server")
        << QString()
        << QStringList{"is not a PostgreSQL server, so it was not given the password: the "
                       "settings file names the wrong host or port, or another program took "
                       "the server's port.",
                       "!" + details};
    QTest::newRow("a libpq parameter's value refused by libpq")
        << "postgresql://seat:hunter2@" + tcp + "/postgres" + root +
               "&target_session_attrs=sometimes"
        << QStringList{"could not be connected to.", details, "target_session_attrs"};
    // The default root certificates, the system's, did not sign the test server's.
    QTest::newRow("a certificate the system's roots did not sign")
        << "postgresql://seat:hunter2@" + tcp + "/postgres"
        << QStringList{"The server did not prove that it is the one named", details};
    QTest::newRow("a root certificate that is not there")
        << "postgresql://seat:hunter2@" + tcp + "/postgres?sslrootcert=/nonexistent/root.crt"
        << QStringList{"The root certificate that the server's certificate is checked against "
                       "cannot be read, so the server was not given the password.",
                       details, "/nonexistent/root.crt"};
    // Reached at the server's own address, by a name its certificate does not hold.
    QTest::newRow("a host name the certificate is not for")
        << "postgresql://seat:hunter2@elsewhere.example:" + QString::number(shared->port()) +
               "/postgres" + root + "&hostaddr=127.0.0.1"
        << QStringList{"The server did not prove that it is the one named",
                       details + "connection to server at",
                       "does not match host name \"elsewhere.example\""};
}

// Each part of says is in the error; one that starts with '!' is not.
void ServerTest::failuresSayWhy() {
    QFETCH(QString, uri);
    QFETCH(QStringList, says);
    quiltest::NotPostgres other;
    if (uri.isEmpty())
        uri = QStringLiteral("postgresql://seat:hunter2@127.0.0.1:%1/postgres").arg(other.port());
    QString error;
    const bool connected = connects(uri, &error);
    QVERIFY2(connected == says.isEmpty(), qPrintable(error));
    for (const QString& part : says) {
        if (part.startsWith(QLatin1Char('!')))
            QVERIFY2(!error.contains(part.mid(1)), qPrintable(error));
        else
            QVERIFY2(error.contains(part), qPrintable(error));
    }
    QVERIFY2(!error.endsWith(QLatin1String("()")), qPrintable(error));
    QVERIFY2(!error.contains(QLatin1String("hunter2")), qPrintable(error));
}

void ServerTest::statementFailuresSayWhy_data() {
    QTest::addColumn<QString>("setUp");    // in a database of the case's own, as the superuser
    QTest::addColumn<bool>("asSeat");      // the step as the role seat, else as the superuser
    QTest::addColumn<bool>("killed");      // the server killed before the step, which adds a row
    QTest::addColumn<QStringList>("says"); // %1: the database
    const QString table = QStringLiteral("CREATE TABLE \"tblNew\" (\"ID\" bigint GENERATED BY "
                                         "DEFAULT AS IDENTITY PRIMARY KEY, \"Name\" text);");
    QTest::newRow("no tables") << QString() << false << false
                               << QStringList{"The server's database \"%1\" has no table "
                                              "\"tblNew\": a training room's tables are made with "
                                              "quil-dbinit --server. Tell the room's "
                                              "administrator.",
                                              "!Details"};
    QTest::newRow("a trigger refuses the row")
        << table + "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
                   "EXCEPTION 'disk quota exceeded'; END $$; CREATE TRIGGER refuse BEFORE "
                   "INSERT ON \"tblNew\" FOR EACH ROW EXECUTE FUNCTION refuse()"
        << false << false
        << QStringList{"The server refused this step. If it goes on, tell the room's "
                       "administrator.\nDetails: disk quota exceeded",
                       "!PREPARE", "!CONTEXT"};
    QTest::newRow("no right to the table")
        << table << true << false
        << QStringList{"The server does not let the role \"seat\" do this step. Tell the room's "
                       "administrator.\nDetails: permission denied for table tblNew"};
    QTest::newRow("the server killed")
        << table << false << true
        << QStringList{"The connection to the server was lost: the server stopped or "
                       "restarted, or the network broke. If it goes on, tell the room's "
                       "administrator."};
}

// A failed statement says what happened in the program's words, the driver's after them only
// where they tell more, and never the driver's empty parentheses.
void ServerTest::statementFailuresSayWhy() {
    QFETCH(QString, setUp);
    QFETCH(bool, asSeat);
    QFETCH(bool, killed);
    QFETCH(QStringList, says);
    QString error;
    const QString database = shared->createDatabase(&error);
    QVERIFY2(!database.isEmpty(), qPrintable(error));
    if (!setUp.isEmpty())
        QVERIFY2(shared->exec({setUp}, &error, database), qPrintable(error));
    const auto server = core::parseServerUri(
        asSeat ? shared->uri(database, QStringLiteral("seat"), QStringLiteral("p@ss:w/rd%;' \"x"))
               : shared->uri(database));
    QVERIFY2(server, qPrintable(server.error_or(QString())));
    const std::shared_ptr<store::Access> access = store::serverAccess(
        std::make_shared<store::ServerThread>(*server, QStringLiteral("failing")),
        std::make_shared<const std::atomic<int>>(60000));
    QVERIFY(store::statements::columns(*access, QStringLiteral("tblNew")));
    if (killed) {
        store::statements::rows(*access, QStringLiteral("tblNew"), {QStringLiteral("Name")}, {}, {},
                                Qt::AscendingOrder, 1);
        shared->kill();
    }
    const store::Expected<QVariant> outcome =
        store::statements::insert(*access, QStringLiteral("tblNew"), {QStringLiteral("Name")},
                                  {QStringLiteral("Ann M. Reyes")});
    if (killed)
        QVERIFY2(shared->start(), qPrintable(shared->error()));
    QVERIFY(!outcome);
    QCOMPARE(outcome.error().unreachable(), killed);
    const QString said = outcome.error().text;
    for (const QString& part : says) {
        if (part.startsWith(QLatin1Char('!')))
            QVERIFY2(!said.contains(part.mid(1)), qPrintable(said));
        else
            QVERIFY2(said.contains(QString(part).replace(QLatin1String("%1"), database)),
                     qPrintable(said));
    }
    QVERIFY2(!said.endsWith(QLatin1String("()")), qPrintable(said));
}

QTEST_GUILESS_MAIN(ServerTest)
#include "tst_server.moc"
