// The real program started with a settings file that names a server.
#include "support/FakeServer.h"
#include "support/NotPostgres.h"
#include "support/PgServer.h"
#include "support/Ports.h"
#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

using quiltest::FakeServer;
using quiltest::PgServer;

Q_DECLARE_METATYPE(FakeServer::Asks)

class ProgramServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void aServerSettingEndsTheStart_data();
    void aServerSettingEndsTheStart();
    void aFakeServerIsGivenNoPassword_data();
    void aFakeServerIsGivenNoPassword();

private:
    struct Run {
        int exitCode = -1;
        QString err;      // the program's standard error
        QString settings; // the settings file's path
    };
    static Run startWith(const QString& uri);

    std::unique_ptr<PgServer> server;
    quiltest::NotPostgres notPostgres;
};

void ProgramServerTest::initTestCase() {
    server = std::make_unique<PgServer>();
    QVERIFY2(server->isUp(), qPrintable(server->error()));
}

void ProgramServerTest::cleanupTestCase() {
    server.reset();
}

void ProgramServerTest::aServerSettingEndsTheStart_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QStringList>("says");
    const QString shown =
        QStringLiteral("Server: postgresql://quil_admin@127.0.0.1:%1/postgres").arg(server->port());
    const QString used = QStringLiteral("The training room's server could not be used, so "
                                        "Quil's Data Entry must end.\n\n");
    // The main window loads and finds no results table: the database cannot be used.
    QTest::newRow("a server without the tables")
        << server->uri()
        << QStringList{"The database could not be used, so Quil's Data Entry must end.",
                       "Database: " + shown.mid(8) + "\n",
                       "Error: The server's database \"postgres\" has no table \"tblRem\": a "
                       "training room's tables are made with quil-dbinit --server. Tell the "
                       "room's administrator.",
                       "!relation"};
    // The driver's words would add nothing to the program's.
    QTest::newRow("a wrong password")
        << server->uri(QStringLiteral("postgres"), PgServer::kSuperuser, QStringLiteral("hunter2"))
        << QStringList{used + "The server refused the password of the role \"quil_admin\": the "
                              "settings file (or ~/.pgpass) holds another password than the "
                              "server keeps. Tell the room's administrator.\n\n",
                       "Settings file: ", shown, "!authentication failed"};
    QTest::newRow("an unknown database")
        << server->uri(QStringLiteral("no_such_room"))
        << QStringList{used + "The server has no database \"no_such_room\": the settings file "
                              "names another one than the training room's.",
                       "Settings file: ", "!FATAL"};
    QTest::newRow("not PostgreSQL at that port")
        << QStringLiteral("postgresql://quil_admin:hunter2@127.0.0.1:%1/postgres")
               .arg(notPostgres.port())
        << QStringList{used + QStringLiteral("The program that answers at 127.0.0.1, port %1 "
                                             "is not a PostgreSQL server, so it was not given "
                                             "the password")
                                  .arg(notPostgres.port()),
                       "Settings file: ", "!invalid response"};
    const int unused = quiltest::unusedPort();
    QTest::newRow("nothing at that port")
        << QStringLiteral("postgresql://quil_admin:hunter2@127.0.0.1:%1/postgres").arg(unused)
        << QStringList{
               used + QStringLiteral("Nothing answers at 127.0.0.1, port %1: the server "
                                     "is stopped, or the settings file names the wrong "
                                     "host or port. If it goes on, tell the room's "
                                     "administrator.\n\n")
                          .arg(unused),
               "Settings file: ",
               QStringLiteral("Server: postgresql://quil_admin@127.0.0.1:%1/postgres").arg(unused),
               "!Connection refused"};
}

// The program started offscreen with a settings file (in the user's folder) naming uri, and no
// database file beside it.
ProgramServerTest::Run ProgramServerTest::startWith(const QString& uri) {
    Run run;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("user/quil-data-entry"));
    QDir().mkpath(folder);
    run.settings = QDir(folder).filePath(QStringLiteral("quil-data-entry.conf"));
    QFile file(run.settings);
    file.open(QIODevice::WriteOnly);
    file.write("[store]\nserver = " + uri.toUtf8() + "\n");
    file.close();
    QTemporaryDir programFolder;
    const QString program = programFolder.filePath(QStringLiteral("quil-data-entry"));
    if (!QFile::copy(
            QDir(qEnvironmentVariable("QUIL_BIN_DIR")).filePath(QStringLiteral("quil-data-entry")),
            program)) {
        run.err = QStringLiteral("(the program could not be copied from QUIL_BIN_DIR)");
        return run;
    }

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("user")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.filePath(QStringLiteral("system")));
    // The seat's outbox (and its one copy's lock) in the run's own folder, not the tester's.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    process.setProcessEnvironment(env);
    process.start(program, {QStringLiteral("--answer-boxes")});
    if (!process.waitForFinished(60000))
        process.kill();
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// One message says in the program's words what happened and what to do, names the server
// without its password and says that the program ends; exit code 1. A server that cannot be used
// ends the start before any window, and the message names the settings file too. There is no
// file beside the program: the server is what is used. A part that starts with '!' is not said.
void ProgramServerTest::aServerSettingEndsTheStart() {
    QFETCH(QString, uri);
    QFETCH(QStringList, says);
    const Run run = startWith(uri);
    QCOMPARE(run.exitCode, 1);
    for (QString part : says) {
        if (part == QLatin1String("Settings file: "))
            part += run.settings + QLatin1Char('\n');
        if (part.startsWith(QLatin1Char('!')))
            QVERIFY2(!run.err.contains(part.mid(1)), qPrintable(run.err));
        else
            QVERIFY2(run.err.contains(part), qPrintable(run.err));
    }
    QVERIFY2(!run.err.contains(QLatin1String("()\n")), qPrintable(run.err));
    QVERIFY2(!run.err.contains(PgServer::kPassword), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QLatin1String("hunter2")), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QLatin1String("dbTWRes.mdb")), qPrintable(run.err));
}

void ProgramServerTest::aFakeServerIsGivenNoPassword_data() {
    QTest::addColumn<bool>("offersTls");
    QTest::addColumn<FakeServer::Asks>("asks");
    QTest::addColumn<QString>("says");
    QTest::newRow("no TLS, clear text")
        << false << FakeServer::Asks::ClearText
        << "The program at that address does not offer TLS, so it was not given the password.";
    QTest::newRow("no TLS, MD5")
        << false << FakeServer::Asks::Md5
        << "The program at that address does not offer TLS, so it was not given the password.";
    QTest::newRow("another root's certificate, clear text")
        << true << FakeServer::Asks::ClearText
        << "The server did not prove that it is the one named: its certificate is not signed by "
           "the root certificate the settings name, or not for that host name. It was not given "
           "the password.";
}

// As while the room's server is down and another program took its port: the program ends with
// its message, and the program at the port was asked for TLS but never given the password.
void ProgramServerTest::aFakeServerIsGivenNoPassword() {
    QFETCH(bool, offersTls);
    QFETCH(FakeServer::Asks, asks);
    QFETCH(QString, says);
    QTemporaryDir dir;
    quiltest::Certificates other;
    QString error;
    QVERIFY2(quiltest::makeCertificates(dir.path(), QStringLiteral("Another root"), &other, &error),
             qPrintable(error));
    const FakeServer fake(asks, offersTls ? other.server : QString(), other.key);
    QVERIFY2(fake.port() > 0, qPrintable(fake.error()));
    const QString password = QStringLiteral("Seat-Secret-7");
    const Run run = startWith(
        QStringLiteral("postgresql://quil_seat:%1@127.0.0.1:%2/quil?sslrootcert=%3")
            .arg(password)
            .arg(fake.port())
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(server->rootCertificate()))));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("The training room's server could not be used, so "
                                             "Quil's Data Entry must end.")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    QVERIFY2(!run.err.contains(password), qPrintable(run.err));
    QVERIFY(fake.connections() > 0);
    // Not even the user's name: the connection ended before its startup message.
    QCOMPARE(fake.startups(), 0);
    QCOMPARE(fake.passwords(), QList<QByteArray>());
}

QTEST_GUILESS_MAIN(ProgramServerTest)
#include "tst_programserver.moc"
