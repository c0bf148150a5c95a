// A training room under load: many seats, each a process of its own storing a result every
// second into one PostgreSQL server (started by the benchmark, as the tests do), for minutes.
// Prints how long a seat took to keep each result and until the server had it (median and
// 99th percentile), the outbox's largest backlog, whether every row arrived exactly once, and the
// CPU time the server spent a row, from which a room's size can be reckoned.
// Measures only; never fails on timing.
//
//   quil-bench-room [seats, default 30] [seconds, default 300]
#include "BenchSupport.h"
#include "core/ServerUri.h"
#include "store/Server.h"
#include "store/ServerSchema.h"
#include "support/PgServer.h"
#include "support/ServerConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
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

bool makeTables(const QString& uri) {
    QString error;
    const std::optional<store::ServerUri> server = store::parseServerUri(uri, &error);
    const QString name = QStringLiteral("room-tables");
    const bool made = server && store::openServer(name, *server, &error) &&
                      store::createServerTables(QSqlDatabase::database(name, false),
                                                QStringLiteral("admin-password"), &error);
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    if (!made)
        std::fprintf(stderr, "cannot make the tables: %s\n", qPrintable(error));
    return made;
}

// The fields of /proc/PID/stat after the command's closing parenthesis: state is [0], the parent
// [1], utime [11], stime [12], and the times of waited-for children [13] and [14].
QList<QByteArray> statFields(const QString& pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

// CPU seconds the server has spent: its main process, the children it has reaped (the connections
// that ended) and the children still running (its background workers and open connections).
double serverCpuSeconds(qint64 server) {
    const double tick = double(sysconf(_SC_CLK_TCK));
    const QString main = QString::number(server);
    const QList<QByteArray> own = statFields(main);
    if (own.size() < 15)
        return 0;
    double ticks =
        own[11].toDouble() + own[12].toDouble() + own[13].toDouble() + own[14].toDouble();
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 12 && fields[1] == main.toLatin1())
            ticks += fields[11].toDouble() + fields[12].toDouble();
    }
    return ticks / tick;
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
    if (!makeTables(uri))
        return 1;
    std::printf("%d seats, a result a second each for %d s, into one server\n", seats, seconds);
    std::fflush(stdout);

    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quil-seat-load"));
    QTemporaryDir folders;
    std::vector<std::unique_ptr<QProcess>> processes;
    const double serverBefore = serverCpuSeconds(server.processId());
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
    const double serverCpu = serverCpuSeconds(server.processId()) - serverBefore;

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
