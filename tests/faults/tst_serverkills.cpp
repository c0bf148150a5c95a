// A training room's server killed again and again while four seats store results: every row a
// seat kept reaches the server, exactly once.
#include "support/PgServer.h"
#include "support/SeatRows.h"
#include "support/ServerConnection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

namespace {

// 4 seats store 150 rows each, 600 in all, while the server is killed 50 times.
constexpr int kSeats = 4;
constexpr int kRowsPerSeat = 150;
constexpr int kKills = 50;

// Builds the path of seat_writer inside QUIL_BIN_DIR.
QString writerPath() {
    return QDir(qEnvironmentVariable("QUIL_BIN_DIR")).filePath(QStringLiteral("seat_writer"));
}

// The rows a seat said it had kept.
QSet<QString> keptRows(const QByteArray& output) {
    // Keeps the number after each "kept " prefix (5 characters), e.g. "kept 7" gives "7".
    QSet<QString> kept;
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("kept "))
            kept.insert(QString::fromLatin1(line.mid(5)));
    return kept;
}

} // namespace

class ServerKillsTest : public QObject {
    Q_OBJECT
private slots:
    void everyKeptRowArrivesOnce();
};

void ServerKillsTest::everyKeptRowArrivesOnce() {
    quiltest::PgServer server;
    QVERIFY2(server.isUp(), qPrintable(server.error()));
    QString error;
    QVERIFY2(server.exec({QStringLiteral("CREATE DATABASE room")}, &error), qPrintable(error));
    // connect_timeout=2 is added so a seat trying to reach the killed server gives up after 2 s.
    const QString uri = server.uri(QStringLiteral("room")) + QStringLiteral("&connect_timeout=2");
    QVERIFY2(quiltest::makeSeatTables(uri, QStringLiteral("unused"), &error), qPrintable(error));

    QTemporaryDir seatsFolder;
    std::vector<std::unique_ptr<QProcess>> seats;
    for (int seat = 0; seat < kSeats; ++seat) {
        const QString folder = seatsFolder.filePath(QStringLiteral("seat%1").arg(seat));
        QVERIFY(QDir().mkpath(folder));
        auto process = std::make_unique<QProcess>();
        // Each seat gets its own folder and tag and pauses 80 ms after each row, so storing all
        // 150 takes at least 12 s and spans many kills.
        process->start(writerPath(), {uri, folder, QStringLiteral("seat %1").arg(seat),
                                      QString::number(kRowsPerSeat), QStringLiteral("80")});
        QVERIFY2(process->waitForStarted(), qPrintable(process->errorString()));
        seats.push_back(std::move(process));
    }

    // Killed at random moments while the seats store, and started again each time.
    int kills = 0;
    int whileStoring = 0;
    // Each kill comes 50 to 399 ms after the last restart; whileStoring counts kills during which
    // at least one seat had not yet printed its last row, and the break counts a kill only once.
    while (kills < kKills) {
        QThread::msleep(QRandomGenerator::global()->bounded(50, 400));
        server.kill();
        ++kills;
        for (const auto& seat : seats) {
            // A zero wait only pulls pending output into the buffer, and peek reads up to 1 MiB
            // without consuming it, so readAllStandardOutput still gets every line later.
            seat->waitForReadyRead(0);
            if (!seat->peek(1 << 20).contains(QByteArray("kept ") +
                                              QByteArray::number(kRowsPerSeat - 1))) {
                ++whileStoring;
                break;
            }
        }
        // The server is started again after every kill, so it is up after the last one.
        QVERIFY2(server.start(), qPrintable(server.error()));
    }

    QHash<QString, QSet<QString>> kept;
    for (int seat = 0; seat < kSeats; ++seat) {
        QProcess& process = *seats[size_t(seat)];
        // Each seat gets up to 300 s to finish sending its outbox, and must exit 0, with its
        // stderr shown otherwise.
        QVERIFY2(process.state() == QProcess::NotRunning || process.waitForFinished(300'000),
                 "a seat did not finish");
        const QByteArray output = process.readAllStandardOutput();
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        kept.insert(QStringLiteral("seat %1").arg(seat), keptRows(output));
    }

    quiltest::ServerConnection connection(uri);
    QVERIFY2(connection.isOpen(), qPrintable(connection.error()));
    // Grouping by name and number counts each row's copies on the server; any count other than 1
    // is a row that arrived twice.
    const QList<QStringList> stored =
        connection.rows(QStringLiteral("SELECT \"Name\", \"Time\", count(*) FROM \"tblRem\" "
                                       "GROUP BY \"Name\", \"Time\""));
    QHash<QString, QSet<QString>> arrived;
    int twice = 0;
    for (const QStringList& row : stored) {
        arrived[row.at(0)].insert(row.at(1));
        if (row.at(2) != QLatin1String("1"))
            ++twice;
    }
    int keptInAll = 0;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        keptInAll += int(it.value().size());
        // The numbers on the server for each seat must equal exactly the numbers it reported kept,
        // none missing and none extra.
        QCOMPARE(arrived.value(it.key()), it.value());
    }
    QCOMPARE(twice, 0);
    // 4 × 150 = 600: every seat must have kept all its rows.
    QCOMPARE(keptInAll, kSeats * kRowsPerSeat);
    qInfo("%d kills, %d of them while seats stored; %d rows kept by %d seats, each on the server "
          "once",
          kills, whileStoring, keptInAll, kSeats);
}

// The test uses no widgets, so a plain core application suffices.
QTEST_GUILESS_MAIN(ServerKillsTest)
#include "tst_serverkills.moc"
