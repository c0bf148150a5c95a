// An examiner's pool: the import of 100,000 records of a 30-field form (a CSV file read and
// checked against the form, then stored into a fresh database file) with its time and peak
// memory, in a process of its own; then the cost of a draw from that pool against a pool of 10
// records (goal: at most 1.5 x), the draws of the two taken in turn so that the machine's noise
// falls on both alike.
//
//   quil-bench-pool [records, default 100000] [draws per pool, default 200]
#include "BenchSupport.h"
#include "ClaimsForm.h"
#include "core/PoolCsv.h"
#include "store/Schema.h"
#include "store/TestLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Flag under which main runs only the import; importInChild starts this same program with it and
// the CSV and database paths, so the child's resident and peak figures belong to the import alone.
const QString kImport = QStringLiteral("--import");
const QString kTest = QStringLiteral("Claims");
const QString kAgent = QStringLiteral("Bench M. Agent");

// Makes a fresh database file at the path, passing "admin" to createDatabase; on failure it prints
// the store's error text and returns false.
bool makeDatabase(const QString& database) {
    if (const store::Expected<void> made = store::createDatabase(database, QStringLiteral("admin"));
        !made) {
        std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(database),
                     qPrintable(made.error().text));
        return false;
    }
    return true;
}

// Stores the test named kTest (OneRecord mode, 300) with the given rows as its pool; drawMs later
// draws from this pool by the same name.
bool save(const QString& database, const store::PoolRows& records) {
    store::TestLibrary library(database);
    const store::Expected<void> saved =
        library.save(bench::claimsTest(kTest, core::Mode::OneRecord, 300), records);
    if (!saved)
        std::fprintf(stderr, "the pool was not stored: %s\n", qPrintable(saved.error().text));
    return bool(saved);
}

// The import as the Tests window and quil-tests do it, in this process alone: prints
// "import <read ms> <store ms> <resident KiB at start> <peak KiB when read> <peak KiB>".
int importOnly(const QString& csvPath, const QString& database) {
    // Taken before the file is opened, so it is the process's size before any CSV bytes are held.
    const long atStart = bench::residentKiB();
    QElapsedTimer timer;
    timer.start();
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QList<core::FormField> form = bench::claimsForm();
    // The whole file is read into memory first and then checked against the form; a refusal comes
    // back as an error that refusalText turns into lines.
    const auto pool = core::readPool(file.readAll(), &form);
    file.close();
    if (!pool) {
        std::fprintf(stderr, "the CSV file was refused:\n%s\n",
                     qPrintable(core::refusalText(pool.error())));
        return 1;
    }
    // The read time and read peak are taken before the store starts, so the figures can tell
    // reading and checking apart from storing.
    const double readMs = double(timer.nsecsElapsed()) / 1e6;
    const long readPeak = bench::peakResidentKiB();
    // Restarted so that storeMs covers making the database and saving, not the read.
    timer.restart();
    if (!makeDatabase(database) || !save(database, pool->records))
        return 1;
    const double storeMs = double(timer.nsecsElapsed()) / 1e6;
    // Six space-separated tokens, "import" first; importInChild refuses any other count or first
    // token.
    std::printf("import %.1f %.1f %ld %ld %ld\n", readMs, storeMs, atStart, readPeak,
                bench::peakResidentKiB());
    return 0;
}

struct Import {
    double readMs = 0, storeMs = 0;
    double startMiB = 0, readPeakMiB = 0, peakMiB = 0;
};

bool importInChild(const QString& csvPath, const QString& database, Import* figures) {
    QProcess child;
    // The child's error messages still reach the terminal, while its standard output is kept for
    // parsing.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {kImport, csvPath, database});
    // Waits up to 600000 ms; if the child has not finished by then, said stays empty and the size
    // check below fails.
    const QList<QByteArray> said = child.waitForFinished(600000)
                                       ? child.readAllStandardOutput().trimmed().split(' ')
                                       : QList<QByteArray>{};
    if (child.exitCode() != 0 || said.size() != 6 || said[0] != "import")
        return false;
    *figures = {said[1].toDouble(), said[2].toDouble(), said[3].toDouble() / 1024,
                said[4].toDouble() / 1024, said[5].toDouble() / 1024};
    return true;
}

// One draw's time in milliseconds; negative when it is refused.
double drawMs(store::TestLibrary& library) {
    QElapsedTimer timer;
    timer.start();
    const store::Expected<QStringList> record = library.drawRecord(kTest, kAgent);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!record || record->size() != 30) {
        std::fprintf(stderr, "a draw failed: %s\n",
                     record ? "not 30 values" : qPrintable(record.error().text));
        return -1;
    }
    return ms;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == kImport)
        return importOnly(args[2], args[3]);
    // Clamped to 11..100000 so the big pool always holds more than the small pool's 10; "5", "0"
    // and a non-number (toInt gives 0) all become 11.
    const int records = args.size() > 1 ? std::clamp(args[1].toInt(), 11, 100000) : 100000;
    const int draws = args.size() > 2 ? std::max(1, args[2].toInt()) : 200;

    QTemporaryDir folder;
    const QString csvPath = QDir(folder.path()).filePath(QStringLiteral("claims.csv"));
    const QString big = QDir(folder.path()).filePath(QStringLiteral("big.mdb"));
    const QString small = QDir(folder.path()).filePath(QStringLiteral("small.mdb"));
    {
        QFile csv(csvPath);
        // Made with 27, like the small pool's rows below.
        if (!csv.open(QIODevice::WriteOnly) || csv.write(bench::claimsCsv(records, 27)) < 0)
            return 1;
        std::printf("%s: %d records of 30 fields, %.1f MiB\n", qPrintable(csvPath), records,
                    double(csv.size()) / 1048576);
    }
    Import import;
    if (!importInChild(csvPath, big, &import)) {
        std::fprintf(stderr, "quil-bench-pool: the import failed\n");
        return 1;
    }
    std::printf("import: read and checked in %.0f ms, stored in %.0f ms; resident %.1f MiB at "
                "start, peak %.1f MiB once read, %.1f MiB once stored\n",
                import.readMs, import.storeMs, import.startMiB, import.readPeakMiB, import.peakMiB);
    // The small pool is stored directly in this process, without going through a CSV read.
    if (!makeDatabase(small) || !save(small, bench::claimsRecords(10, 27)))
        return 1;

    // Both libraries are opened once and kept, so each timed draw holds no opening cost.
    store::TestLibrary bigLibrary(big), smallLibrary(small);
    std::vector<double> bigMs, smallMs;
    // Small then big in each round, so a busier or quieter machine weighs on both alike.
    for (int k = 0; k < draws; ++k) {
        smallMs.push_back(drawMs(smallLibrary));
        bigMs.push_back(drawMs(bigLibrary));
        if (smallMs.back() < 0 || bigMs.back() < 0)
            return 1;
    }
    const bench::Summary s = bench::summarize(smallMs), b = bench::summarize(bigMs);
    std::printf("draw, %d times each: 10 records median %.3f ms (max %.3f), %d records median "
                "%.3f ms (max %.3f)\n",
                draws, s.median, s.max, records, b.median, b.max);
    bench::figure(QStringLiteral("import %1 records of 30 fields (CSV read and checked, stored): "
                                 "time, peak resident size")
                      .arg(records),
                  QStringLiteral("%1 s, %2 MiB (%3 MiB at its start)")
                      .arg((import.readMs + import.storeMs) / 1000, 0, 'f', 1)
                      .arg(import.peakMiB, 0, 'f', 0)
                      .arg(import.startMiB, 0, 'f', 0));
    // Ratio of medians against the 1.5 goal: 0.40 ms small and 0.52 ms big give 1.30, which
    // passes.
    const double ratio = b.median / s.median;
    bench::figure(QStringLiteral("draw a record: 10 / %1 records in the pool (median of %2)")
                      .arg(records)
                      .arg(draws),
                  QStringLiteral("%1 ms / %2 ms = %3 x, %4")
                      .arg(s.median, 0, 'f', 2)
                      .arg(b.median, 0, 'f', 2)
                      .arg(ratio, 0, 'f', 2)
                      .arg(bench::mark(ratio <= 1.5)),
                  QStringLiteral("at most 1.5 x"));
    return 0;
}
