// A training room under load: many seats, each a process of its own storing a result every
// second into one PostgreSQL server (started by the benchmark, as the tests do), for minutes.
// Prints how long a seat took to keep each result and until the server had it (median and
// 99th percentile), the outbox's largest backlog, whether every row arrived exactly once, and the
// CPU time the server spent a row, from which a room's size can be reckoned.
// Measures only; never fails on timing.
//
//   quil-bench-room [seats, default 30] [seconds, default 300]
#include "BenchSupport.h"
#include "support/PgServer.h"
#include "support/SeatRows.h"
#include "support/ServerConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

struct SeatFigures {
    std::vector<double> kept;      // ms to keep a row on the seat
    std::vector<double> delivered; // ms until the server had it, for those it had in time
    int late = 0;                  // rows the server had not taken within the seat's wait
    int backlog = 0;               // the most rows waiting at once
};

void readSeat(const QByteArray& output, SeatFigures* figures) {
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.value(0) == "backlog") {
            figures->backlog = std::max(figures->backlog, words.value(1).toInt());
        } else if (words.value(0) == "row" && words.size() == 6) {
            figures->kept.push_back(words.at(3).toDouble());
            const double delivered = words.at(5).toDouble();
            if (delivered < 0)
                ++figures->late;
            else
                figures->delivered.push_back(delivered);
        }
    }
}

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// CPU seconds of this process's children that have ended: the seats, once they are waited for.
double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int seats = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;
    const int seconds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 300;
    quiltest::PgServer server;
    QString error;
    if (!server.isUp() || !server.exec({QStringLiteral("CREATE DATABASE room")}, &error)) {
        std::fprintf(stderr, "no server: %s %s\n", qPrintable(server.error()), qPrintable(error));
        return 1;
    }
    const QString uri = server.uri(QStringLiteral("room"));
    if (!quiltest::makeSeatTables(uri, QStringLiteral("admin-password"), &error)) {
        std::fprintf(stderr, "cannot make the tables: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d seats, a result a second each for %d s, into one server\n", seats, seconds);
    std::fflush(stdout);

    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quil-seat-load"));
    QTemporaryDir folders;
    std::vector<std::unique_ptr<QProcess>> processes;
    const double serverBefore = server.cpuSeconds();
    const double seatsBefore = childrenCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    for (int seat = 0; seat < seats; ++seat) {
        const QString folder = folders.filePath(QStringLiteral("seat%1").arg(seat));
        QDir().mkpath(folder);
        auto process = std::make_unique<QProcess>();
        process->start(
            program, {uri, folder, QStringLiteral("seat %1").arg(seat), QString::number(seconds)});
        processes.push_back(std::move(process));
    }
    SeatFigures all;
    int failed = 0;
    for (auto& process : processes) {
        if (!process->waitForFinished(seconds * 1000 + 180'000) || process->exitCode() != 0) {
            ++failed;
            std::fprintf(stderr, "a seat failed: %s\n",
                         process->readAllStandardError().constData());
        }
        SeatFigures seat;
        readSeat(process->readAllStandardOutput(), &seat);
        all.kept.insert(all.kept.end(), seat.kept.begin(), seat.kept.end());
        all.delivered.insert(all.delivered.end(), seat.delivered.begin(), seat.delivered.end());
        all.late += seat.late;
        all.backlog = std::max(all.backlog, seat.backlog);
    }
    const double took = double(clock.elapsed()) / 1000;
    const double seatsCpu = childrenCpuSeconds() - seatsBefore;
    QThread::msleep(500); // the seats' connections end and the server reaps them
    const double serverCpu = server.cpuSeconds() - serverBefore;

    quiltest::ServerConnection connection(uri);
    const QList<QStringList> counted = connection.rows(
        QStringLiteral("SELECT count(*), count(DISTINCT (\"Name\", \"Time\")) FROM \"tblRem\""));
    const int expected = seats * seconds;
    const int stored = counted.value(0).value(0).toInt();
    const int distinct = counted.value(0).value(1).toInt();
    std::printf("%d seats failed; %d rows expected, %d on the server, %d of them distinct, in "
                "%.0f s\n",
                failed, expected, stored, distinct, took);

    const QString load = QStringLiteral("%1 seats x %2 s").arg(seats).arg(seconds);
    bench::figure(QStringLiteral("training room, %1: rows lost / stored twice").arg(load),
                  QStringLiteral("%1 / %2 of %3")
                      .arg(expected - distinct)
                      .arg(stored - distinct)
                      .arg(expected),
                  QStringLiteral("0 / 0"));
    bench::figure(
        QStringLiteral("training room, %1: a result kept on the seat (median / 99th percentile)")
            .arg(load),
        QStringLiteral("%1 / %2 ms")
            .arg(percentile(all.kept, 0.5), 0, 'f', 1)
            .arg(percentile(all.kept, 0.99), 0, 'f', 1));
    bench::figure(
        QStringLiteral("training room, %1: a result on the server (median / 99th percentile)")
            .arg(load),
        QStringLiteral("%1 / %2 ms, %3 rows later than 0.9 s")
            .arg(percentile(all.delivered, 0.5), 0, 'f', 1)
            .arg(percentile(all.delivered, 0.99), 0, 'f', 1)
            .arg(all.late));
    bench::figure(QStringLiteral("training room, %1: the outbox's largest backlog").arg(load),
                  QStringLiteral("%1 rows").arg(all.backlog));
    bench::figure(
        QStringLiteral("training room, %1: CPU the server spent a row / a seat spent, share of "
                       "one core")
            .arg(load),
        QStringLiteral("%1 ms / %2 %")
            .arg(1000 * serverCpu / std::max(1, stored), 0, 'f', 2)
            .arg(100 * seatsCpu / took / seats, 0, 'f', 2));
    return failed == 0 && stored == expected && distinct == expected ? 0 : 1;
}
