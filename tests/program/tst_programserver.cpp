// The real program started with a settings file that names a server.
#include "support/NotPostgres.h"
#include "support/PgServer.h"
#include "support/Ports.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using quiltest::PgServer;

class ProgramServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void aServerSettingEndsTheStart_data();
    void aServerSettingEndsTheStart();

private:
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
    // The main window loads and finds no results table: the database cannot be used.
    QTest::newRow("a server without the tables")
        << server->uri()
        << QStringList{"The database could not be used, so Quil's Data Entry must end.",
                       "Database: " + shown.mid(8) + "\n", "relation \"tblRem\" does not exist"};
    QTest::newRow("a wrong password")
        << server->uri(QStringLiteral("postgres"), PgServer::kSuperuser, QStringLiteral("hunter2"))
        << QStringList{"The database server could not be reached", "Settings file: ",
                       shown + "\nError: connection to server at \"127.0.0.1\", port " +
                           QString::number(server->port()) +
                           " failed: FATAL:  password authentication failed for user "
                           "\"quil_admin\""};
    QTest::newRow("an unknown database")
        << server->uri(QStringLiteral("no_such_room"))
        << QStringList{"The database server could not be reached", "Settings file: ",
                       "Error: connection to server at \"127.0.0.1\", port " +
                           QString::number(server->port()) +
                           " failed: FATAL:  database \"no_such_room\" does not exist"};
    QTest::newRow("not PostgreSQL at that port")
        << QStringLiteral("postgresql://quil_admin:hunter2@127.0.0.1:%1/postgres")
               .arg(notPostgres.port())
        << QStringList{"The database server could not be reached", "Settings file: ",
                       "does not answer as a PostgreSQL server does: check the host and port."};
    const int unused = quiltest::unusedPort();
    QTest::newRow("nothing at that port")
        << QStringLiteral("postgresql://quil_admin:hunter2@127.0.0.1:%1/postgres").arg(unused)
        << QStringList{"The database server could not be reached", "Settings file: ",
                       QStringLiteral("Server: postgresql://quil_admin@127.0.0.1:%1/postgres\n"
                                      "Error: connection to server at \"127.0.0.1\", port %1 "
                                      "failed: Connection refused")
                           .arg(unused)};
}

// One message names the server without its password and why the program ends; exit code 1.
// A server that cannot be reached ends the start before any window, and the message names the
// settings file too. There is no file beside the program: the server is what is used.
void ProgramServerTest::aServerSettingEndsTheStart() {
    QFETCH(QString, uri);
    QFETCH(QStringList, says);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("user/quil-data-entry"));
    QVERIFY(QDir().mkpath(folder));
    const QString settings = QDir(folder).filePath(QStringLiteral("quil-data-entry.conf"));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[store]\nserver = " + uri.toUtf8() + "\n");
    file.close();
    QTemporaryDir programFolder;
    const QString program = programFolder.filePath(QStringLiteral("quil-data-entry"));
    QVERIFY(QFile::copy(
        QDir(qEnvironmentVariable("QUIL_BIN_DIR")).filePath(QStringLiteral("quil-data-entry")),
        program));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("user")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir.filePath(QStringLiteral("system")));
    process.setProcessEnvironment(env);
    process.start(program, {QStringLiteral("--answer-boxes")});
    QVERIFY(process.waitForFinished(60000));
    const QString stderrText = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    for (QString part : says) {
        if (part == QLatin1String("Settings file: "))
            part += settings + QLatin1Char('\n');
        QVERIFY2(stderrText.contains(part), qPrintable(stderrText));
    }
    QVERIFY2(!stderrText.contains(PgServer::kPassword), qPrintable(stderrText));
    QVERIFY2(!stderrText.contains(QLatin1String("hunter2")), qPrintable(stderrText));
    QVERIFY2(!stderrText.contains(QLatin1String("dbTWRes.mdb")), qPrintable(stderrText));
}

QTEST_GUILESS_MAIN(ProgramServerTest)
#include "tst_programserver.moc"
