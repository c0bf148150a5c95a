// The real program started with a settings file that names a server.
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
    QTest::newRow("a server that answers")
        << server->uri()
        << QStringList{"The settings file chooses a database server, but this build of Quil's "
                       "Data Entry stores only into the file dbTWRes.mdb beside the program: "
                       "server stores are not available in this build yet",
                       shown + "\n"};
    QTest::newRow("a wrong password")
        << server->uri(QStringLiteral("postgres"), PgServer::kSuperuser, QStringLiteral("hunter2"))
        << QStringList{"The database server could not be reached",
                       shown + "\nError: connection to server at \"127.0.0.1\", port " +
                           QString::number(server->port()) +
                           " failed: FATAL:  password authentication failed for user "
                           "\"quil_admin\""};
    const int unused = quiltest::unusedPort();
    QTest::newRow("nothing at that port")
        << QStringLiteral("postgresql://quil_admin:hunter2@127.0.0.1:%1/postgres").arg(unused)
        << QStringList{"The database server could not be reached",
                       QStringLiteral("Server: postgresql://quil_admin@127.0.0.1:%1/postgres\n"
                                      "Error: connection to server at \"127.0.0.1\", port %1 "
                                      "failed: Connection refused")
                           .arg(unused)};
}

// Before any window, one message names the settings file, the server without its password and
// why the program ends; exit code 1. There is no file beside the program: had the main window
// loaded, it would have said so.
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
    QVERIFY2(stderrText.contains(QStringLiteral("Settings file: ") + settings + QLatin1Char('\n')),
             qPrintable(stderrText));
    for (const QString& part : says)
        QVERIFY2(stderrText.contains(part), qPrintable(stderrText));
    QVERIFY2(!stderrText.contains(PgServer::kPassword), qPrintable(stderrText));
    QVERIFY2(!stderrText.contains(QLatin1String("hunter2")), qPrintable(stderrText));
    QVERIFY2(!stderrText.contains(QLatin1String("The database could not be used")),
             qPrintable(stderrText));
}

QTEST_GUILESS_MAIN(ProgramServerTest)
#include "tst_programserver.moc"
