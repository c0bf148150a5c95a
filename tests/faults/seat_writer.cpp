// A seat of a training room for the fault tests: stores result rows through the program's own
// store into the server the URI names, with its outbox in FOLDER, and says on stdout which rows
// it has kept once each store has returned. Then it waits until the outbox has sent them all.
//   seat_writer URI FOLDER TAG COUNT [PAUSE_MS]
// Exits 0 when every row reached the server, 2 with the reason on stderr otherwise.
#include "core/ConnectionString.h"
#include "store/DataControl.h"
#include "store/ServerStore.h"
#include "support/SeatRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fputs("usage: seat_writer URI FOLDER TAG COUNT [PAUSE_MS]\n", stderr);
        return 1;
    }
    const QString tag = args[3];
    const int count = args[4].toInt();
    const int pauseMs = args.size() > 5 ? args[5].toInt() : 0;
    store::ServerStore* server = quiltest::useSeatServer(args[1], args[2]);
    if (!server)
        return 1;

    store::DataControl results;
    results.setConnectionString(core::connectionStringA(args[2]));
    results.setRecordSource(QStringLiteral("Select * from tblRem"));
    for (int k = 0; k < count; ++k) {
        if (!quiltest::addNumberedResult(results, tag, k)) {
            std::fprintf(stderr, "%s\n", qPrintable(results.Recordset()->error()));
            return 2;
        }
        std::printf("kept %d\n", k);
        std::fflush(stdout);
        server->sendSoon();
        QCoreApplication::processEvents();
        if (pauseMs > 0)
            QThread::msleep(pauseMs);
    }
    // Whatever the server went through, every kept row goes in the end.
    QElapsedTimer waited;
    waited.start();
    while (!server->awaitEmpty(std::chrono::seconds(1))) {
        if (waited.elapsed() > 240'000) {
            std::fputs("rows still wait in the outbox after 240 s\n", stderr);
            return 2;
        }
        server->sendSoon();
    }
    std::puts("sent");
    store::chooseServer(nullptr);
    return 0;
}
