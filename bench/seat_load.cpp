// One seat of the training-room load benchmark: stores a result every second for a while into
// the server the URI names, as the program does (kept in the seat's outbox, then sent), and
// prints one line a row: "row <n> kept <ms> delivered <ms or -1>" and "backlog <rows>", the
// rows waiting in the outbox just after it was kept. At the end it waits until every row went.
//   quil-seat-load URI FOLDER TAG SECONDS
#include "core/ConnectionString.h"
#include "store/DataControl.h"
#include "store/ServerStore.h"
#include "support/SeatRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

namespace {

// How long a seat looks for its row on the server, within the second before its next one.
constexpr auto kDeliveryWait = std::chrono::milliseconds(900);

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fputs("usage: quil-seat-load URI FOLDER TAG SECONDS\n", stderr);
        return 1;
    }
    store::ServerStore* server = quiltest::useSeatServer(args[1], args[2]);
    if (!server)
        return 1;
    store::DataControl results;
    results.setRecordSource(QStringLiteral("Select * from tblRem"));

    const int seconds = args[4].toInt();
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < seconds; ++k) {
        // One result a second, on the second.
        const qint64 due = qint64(k) * 1000;
        if (clock.elapsed() < due)
            QThread::msleep(quint64(due - clock.elapsed()));
        QElapsedTimer storing;
        storing.start();
        const store::Written written = quiltest::addNumberedResult(results, args[3], k);
        if (!written) {
            std::fprintf(stderr, "%s\n", qPrintable(written.error().text));
            return 2;
        }
        const double kept = double(storing.nsecsElapsed()) / 1e6;
        std::printf("backlog %d\n", server->outbox().waiting().value_or(-1));
        const bool delivered = !results.awaitDelivery(*written, kDeliveryWait).keptOnSeat();
        std::printf("row %d kept %.3f delivered %.3f\n", k, kept,
                    delivered ? double(storing.nsecsElapsed()) / 1e6 : -1.0);
        std::fflush(stdout);
        QCoreApplication::processEvents();
    }
    while (!server->awaitEmpty(std::chrono::seconds(1))) {
        if (clock.elapsed() > qint64(seconds) * 1000 + 120'000) {
            std::fputs("rows still wait in the outbox two minutes after the last\n", stderr);
            return 2;
        }
        server->sendSoon();
    }
    store::chooseServer(nullptr);
    return 0;
}
