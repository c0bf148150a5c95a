// What recording every key costs: the keystroke in a Numeric field (key in to repainted) with
// the record on against off, whole tests typed in turns in the same run; and storing a result
// with the record of a 15-minute test (3,750 keys) against one without, on the file and on a
// PostgreSQL server of the benchmark's own (through the seat's outbox, counted once the server
// has the row), with the record's stored size.
//
//   quil-bench-key-record [tests per side, default 20] [stores per side, default 51] [server]
#include "BenchSupport.h"
#include "app/frmEntry.h"
#include "core/IdleSelector.h"
#include "core/KeyRecord.h"
#include "exam/KeyRecorder.h"
#include "exam/ResultRecord.h"
#include "store/ServerStore.h"
#include "support/PgServer.h"
#include "support/SeatRows.h"
#include "support/TestStore.h"
#include "ui/Counter.h"
#include "ui/Windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// A 15-minute test of 3,750 keys as a person types it: the references' digits into fields of
// four with about 3 keys in 100 wrong, a field moving on when full, now and then a key refused or
// a mistake erased, a new record of twenty fields every 80 keys, and uneven gaps between the keys
// (a fixed seed: every run alike).
core::KeyRecord fifteenMinutes() {
    core::KeyRecord record;
    quint32 seed = 12345;
    const auto next = [&seed](quint32 below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    const auto references = [&] {
        QStringList shown;
        for (int k = 0; k < 20; ++k)
            shown << QString::number(1000 + next(9000));
        return shown;
    };
    record.records.append(references());
    qint64 ms = 0;
    int field = 0;
    int at = 0;
    for (int key = 0; key < 3750; ++key) {
        ms += 120 + next(240);
        const QString digit = next(100) < 3 ? QString::number(next(10))
                                            : QString(record.records.back().at(field).at(at));
        if (next(50) == 0)
            record.events.push_back({ms, core::KeyAction::Refused, field, at, 0, digit});
        else if (next(40) == 0 && at > 0)
            record.events.push_back(
                {ms, core::KeyAction::Erased, field, --at, 1, core::kDeleteKey});
        else
            record.events.push_back({ms, core::KeyAction::Typed, field, at++, 0, digit});
        if (at < 4)
            continue;
        at = 0;
        if (++field == 20) {
            field = 0;
            record.events.push_back({ms, core::KeyAction::Record, 0, int(record.records.size())});
            record.records.append(references());
        }
        record.events.push_back({ms, core::KeyAction::Field, field});
    }
    return record;
}

// Whole Numeric tests typed in turns with the record on and off; each key's cost in us.
bool typeInTurns(frmEntry* main, int tests, std::vector<double>* on, std::vector<double>* off) {
    for (int test = 0; test < 2 * tests; ++test) {
        const bool recording = test % 2 == 0;
        exam::KeyRecorder::setRecordingOn(recording);
        if (!bench::typeNumericTest(main, recording ? on : off))
            return false;
    }
    exam::KeyRecorder::setRecordingOn(true);
    return true;
}

void latency(const std::vector<double>& on, const std::vector<double>& off) {
    const bench::Summary with = bench::summarize(on);
    const bench::Summary without = bench::summarize(off);
    std::printf("record on:  %zu keys, median %.1f us, 99th percentile %.1f us\n", on.size(),
                with.median, with.p99);
    std::printf("record off: %zu keys, median %.1f us, 99th percentile %.1f us\n", off.size(),
                without.median, without.p99);
    bench::figure(QStringLiteral("keystroke, key record on / off (median)"),
                  QStringLiteral("%1 us / %2 us = %3 x")
                      .arg(with.median, 0, 'f', 0)
                      .arg(without.median, 0, 'f', 0)
                      .arg(with.median / without.median, 0, 'f', 3),
                  QStringLiteral("at most 1.05 x"));
    bench::figure(QStringLiteral("keystroke, key record on / off (99th percentile)"),
                  QStringLiteral("%1 us / %2 us = %3 x")
                      .arg(with.p99, 0, 'f', 0)
                      .arg(without.p99, 0, 'f', 0)
                      .arg(with.p99 / without.p99, 0, 'f', 3),
                  QStringLiteral("at most 1.05 x"));
}

// Stores the result in turns with and without its record; the medians in ms. On a server a
// store ends when the server has the row.
bool storeInTurns(frmEntry* main, exam::Result result, const core::KeyRecord& record, int stores,
                  bench::Summary* with, bench::Summary* without) {
    std::vector<double> on;
    std::vector<double> off;
    store::ServerStore* server = store::chosenServer();
    for (int i = 0; i < 2 * stores; ++i) {
        result.keys = i % 2 == 0 ? std::optional<core::KeyRecord>(record) : std::nullopt;
        QElapsedTimer timer;
        timer.start();
        const bool stored = exam::summariseAndStore(
            main, QStringLiteral("Finish!"), result, [main] { return main->Label24->text(); },
            *main->adosearch);
        if (server) {
            server->sendSoon();
            if (!server->awaitEmpty(std::chrono::seconds(30))) {
                std::fprintf(stderr, "quil-bench-key-record: the outbox did not empty\n");
                return false;
            }
        }
        (i % 2 == 0 ? on : off).push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!stored) {
            std::fprintf(stderr, "quil-bench-key-record: a result row was not stored\n");
            return false;
        }
    }
    *with = bench::summarize(on);
    *without = bench::summarize(off);
    return true;
}

bool storeCost(frmEntry* main, int stores, const QString& where) {
    const core::KeyRecord record = fifteenMinutes();
    const qsizetype bytes = core::encodeKeyRecord(record).toUtf8().size();
    const exam::Result result{.date = main->Label22->text(),
                              .agent = main->Label21->text(),
                              .test = QStringLiteral("Numeric"),
                              .score = {97.1, 2, 72},
                              .milliseconds = 900'000,
                              .rightCharacters = 3600};
    bench::Summary with;
    bench::Summary without;
    if (!storeInTurns(main, result, record, stores, &with, &without))
        return false;
    std::printf("store %s: with a %zu-event record (%lld bytes) median %.3f ms, without %.3f ms\n",
                qPrintable(where), record.events.size(), qlonglong(bytes), with.median,
                without.median);
    bench::figure(
        QStringLiteral("store a result with / without a 3,750-key record, %1 (median)").arg(where),
        QStringLiteral("%1 ms / %2 ms = %3 x")
            .arg(with.median, 0, 'f', 2)
            .arg(without.median, 0, 'f', 2)
            .arg(with.median / without.median, 0, 'f', 2),
        QStringLiteral("at most 1.5 x"));
    bench::figure(QStringLiteral("a 3,750-key record as stored"),
                  QStringLiteral("%1 bytes").arg(bytes), QStringLiteral("a few KiB"));
    return true;
}

// The store on a server of the benchmark's own: a seat of it, with its outbox in folder, and a
// main window of its own.
bool serverStoreCost(int stores, const QString& folder) {
    quiltest::PgServer server;
    if (!server.isUp()) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(server.error()));
        return false;
    }
    QString error;
    const QString database = server.createDatabase(&error);
    const QString uri = server.uri(database);
    if (database.isEmpty() || !quiltest::makeSeatTables(uri, QStringLiteral("admin"), &error)) {
        std::fprintf(stderr, "cannot make the tables: %s\n", qPrintable(error));
        return false;
    }
    if (!quiltest::useSeatServer(uri, folder))
        return false;
    frmEntry* seat = Windows::load<frmEntry>();
    seat->Timer1->stop();
    seat->Label21->setText(QStringLiteral("Bench M. Agent"));
    const bool measured = storeCost(seat, stores, QStringLiteral("on a server"));
    delete seat;
    store::chooseServer(nullptr);
    return measured;
}

} // namespace

int main(int argc, char* argv[]) {
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    const int tests = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    const int stores = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 51;
    const bool onServer = argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("server");
    bench::answerBoxes();
    QTemporaryDir folder;
    if (!bench::makeProgramFolder(folder.path(), true))
        return 1;
    frmEntry* main = bench::signIn();
    if (!bench::makeActive(main))
        return 1;
    std::vector<double> on;
    std::vector<double> off;
    if (!typeInTurns(main, tests, &on, &off)) {
        std::fprintf(stderr, "quil-bench-key-record: the typed text did not land in its fields\n");
        return 1;
    }
    latency(on, off);
    main->Timer1->stop();
    if (!storeCost(main, stores, QStringLiteral("on the file")))
        return 1;
    if (onServer && !serverStoreCost(stores, folder.path()))
        return 1;
    return 0;
}
