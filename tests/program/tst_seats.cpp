// Seats of one training room, each the program as it runs (seat_session: the settings file's
// server, the windows, the real end), on a PostgreSQL server of the test's own.
#include "support/PgServer.h"
#include "support/SeatRows.h"
#include "support/ServerConnection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using quiltest::PgServer;

namespace {

constexpr int kWaitMs = 60000;

const QString kAna = QStringLiteral("Ana M. Reyes");
const QString kBen = QStringLiteral("Ben K. Lind");

// One seat: a user of its own (settings, outbox and runtime folder) running seat_session, or
// a second copy of another seat's program, for the same user.
class Seat {
public:
    explicit Seat(const QString& uri) : dir(std::make_shared<QTemporaryDir>()) {
        const QString settings = dir->filePath(QStringLiteral("config/quil-data-entry"));
        QDir().mkpath(settings);
        QFile file(QDir(settings).filePath(QStringLiteral("quil-data-entry.conf")));
        if (file.open(QIODevice::WriteOnly))
            file.write("[store]\nserver = " + uri.toUtf8() + "\n");
        const QString runtime = dir->filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir->filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dir->filePath(QStringLiteral("system")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir->filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        process.setProcessEnvironment(env);
    }
    Seat(const Seat& first) : dir(first.dir) {
        process.setProcessEnvironment(first.process.processEnvironment());
    }
    ~Seat() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    bool start() {
        process.start(
            QDir(qEnvironmentVariable("QUIL_BIN_DIR")).filePath(QStringLiteral("seat_session")));
        return process.waitForStarted(kWaitMs) && said() == "ready";
    }
    // Gives the seat one step; what it said before "done".
    QByteArray step(const QString& line) {
        process.write(line.toUtf8() + '\n');
        QByteArray told;
        for (QByteArray next = said(); next != "done"; next = said()) {
            if (next.isNull())
                return "(no answer)";
            told += next;
        }
        return told;
    }
    // Menu > Exit; true once the program has ended with code 0.
    bool exit() {
        process.write("exit\n");
        return ended() == 0;
    }
    // The exit code once the program has ended by itself; -1 when it did not.
    int ended() {
        const bool over =
            process.state() == QProcess::NotRunning || process.waitForFinished(kWaitMs);
        return over && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    QString errors() { return QString::fromLocal8Bit(process.readAllStandardError()); }

private:
    // The next line the seat says; a null array when it ends first.
    QByteArray said() {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(kWaitMs))
                return {};
        return process.readLine().trimmed();
    }

    std::shared_ptr<QTemporaryDir> dir;
    QProcess process;
};

} // namespace

class SeatsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void exitPrintsNothingAboutConnections();
    void twoSeatsExitingInTurnStoreTheirAgents();
    void aSecondCopyForTheSameUserBringsTheFirstForward();

private:
    QList<QStringList> usage();

    std::unique_ptr<PgServer> server;
    QString uri;
};

void SeatsTest::initTestCase() {
    server = std::make_unique<PgServer>();
    QVERIFY2(server->isUp(), qPrintable(server->error()));
    QString error;
    QVERIFY2(server->exec({QStringLiteral("CREATE DATABASE room")}, &error), qPrintable(error));
    uri = server->uri(QStringLiteral("room"));
    QVERIFY2(quiltest::makeSeatTables(uri, QStringLiteral("unused"), &error), qPrintable(error));
    QVERIFY2(server->exec({QStringLiteral("INSERT INTO \"tblNew\" (\"Name\") VALUES ('%1'), ('%2')")
                               .arg(kAna, kBen)},
                          &error, QStringLiteral("room")),
             qPrintable(error));
}

void SeatsTest::cleanupTestCase() {
    server.reset();
}

void SeatsTest::init() {
    QString error;
    QVERIFY2(
        server->exec({QStringLiteral("TRUNCATE \"tblSystem\"")}, &error, QStringLiteral("room")),
        qPrintable(error));
}

QList<QStringList> SeatsTest::usage() {
    quiltest::ServerConnection connection(uri);
    return connection.rows(
        QStringLiteral("SELECT \"LastAgent\" FROM \"tblSystem\" ORDER BY \"ID\""));
}

// Each connection is closed in its own thread: the end of the program finds none that belongs
// to another.
void SeatsTest::exitPrintsNothingAboutConnections() {
    Seat seat(uri);
    QVERIFY(seat.start());
    QCOMPARE(seat.step(QStringLiteral("signin ") + kAna), QByteArray());
    QVERIFY(seat.exit());
    const QString errors = seat.errors();
    QVERIFY2(!errors.contains(QLatin1String("QSqlDatabase")), qPrintable(errors));
    QCOMPARE(usage(), QList<QStringList>{{kAna}});
}

// Both seats signed in before either leaves; each Exit stores its own seat's agent.
void SeatsTest::twoSeatsExitingInTurnStoreTheirAgents() {
    Seat first(uri);
    Seat second(uri);
    QVERIFY(first.start());
    QCOMPARE(first.step(QStringLiteral("signin ") + kAna), QByteArray());
    QVERIFY(second.start());
    QCOMPARE(second.step(QStringLiteral("signin ") + kBen), QByteArray());
    QVERIFY2(first.exit(), qPrintable(first.errors()));
    QVERIFY2(second.exit(), qPrintable(second.errors()));
    QCOMPARE(usage(), (QList<QStringList>{{kAna}, {kBen}}));
}

// The same user starts the program again while it runs: the second copy would share the first
// one's outbox, and its own sign-in, behind or in front of the first one's identical window,
// could be left without an agent and its Exit store a usage row for nobody. It brings the first
// one forward and ends instead.
void SeatsTest::aSecondCopyForTheSameUserBringsTheFirstForward() {
    Seat first(uri);
    QVERIFY(first.start());
    QCOMPARE(first.step(QStringLiteral("signin ") + kAna), QByteArray());
    QCOMPARE(first.step(QStringLiteral("minimize")), QByteArray());
    QCOMPARE(first.step(QStringLiteral("state")), QByteArray("minimized"));

    Seat second(first);
    QVERIFY(!second.start());
    QCOMPARE(second.ended(), 1);
    const QString said = second.errors();
    QVERIFY2(said.contains(QLatin1String("information box \"Quil's Data Entry\", answered OK:\n"
                                         "    Quil's Data Entry already runs for you, so "
                                         "this copy does not start")),
             qPrintable(said));
    QTRY_COMPARE_WITH_TIMEOUT(first.step(QStringLiteral("state")), QByteArray("normal"), kWaitMs);

    QVERIFY2(first.exit(), qPrintable(first.errors()));
    QCOMPARE(usage(), QList<QStringList>{{kAna}});
    // Once the first one has ended, the user's next copy starts.
    Seat later(first);
    QVERIFY(later.start());
}

QTEST_GUILESS_MAIN(SeatsTest)
#include "tst_seats.moc"
