// The reports at scale: the CSV export of a million results (time, and the peak memory it
// adds: it must stream, never hold the table), and the Progress window's charts of one agent's
// ten thousand results. Prints figures; never fails on timing.
//
//   quil-bench-reports [rows of the big table, default 1000000]
#include "BenchSupport.h"
#include "platform/ChosenFile.h"
#include "records/frmProgress.h"
#include "report/CsvExport.h"
#include "report/Progress.h"
#include "store/ReadSource.h"
#include "store/Schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// Results as the program stores them: the day and the agent vary, a few tests, the measures.
bool fill(const QString& path, int rows, const QString& agent) {
    bool ok = false;
    {
        // The connection and its query live in this inner block, so both are gone before
        // removeDatabase below releases the named connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench-reports");
        db.setDatabaseName(path);
        QSqlQuery query(db);
        // With no agent given, each row's name is computed in SQL: row 1234 gets 'Agent 234', so
        // the table holds 500 agents in turn. Otherwise every row carries the given name as a
        // literal.
        const QString name = agent.isEmpty() ? QStringLiteral("'Agent ' || (i % 500)")
                                             : QLatin1Char('\'') + agent + QLatin1Char('\'');
        // printf's own %d and %02d stay as they are: the statement is joined, not formatted.
        const QString statement =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                           "i < ") +
            QString::number(rows) +
            QStringLiteral(") INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, "
                           "Keystroke, Milliseconds, NetKeystrokes) SELECT printf('%d %s 2026', "
                           "1 + i % 28, substr('JanFebMarAprMayJunJulAugSepOctNovDec', 1 + 3 * "
                           "(i % 12), 3)), printf('%d:%02d:%02d', 8 + i % 9, i % 60, (i * 7) % "
                           "60), ") +
            name +
            QStringLiteral(", CASE i % 3 WHEN 0 THEN 'Numeric' WHEN 1 THEN 'alpha' ELSE 'alpha "
                           "numeric' END, i % 4, 80 + i % 21, 70 + i % 70, 15000 + i % 25000, "
                           "60 + i % 60 FROM n");
        // The exec is tried only once the file opened. Row i = 13, for instance, gets "14 Feb
        // 2026", "12:13:31", 'alpha', 1 error, accuracy 93, keystrokes 83, 15013 ms and 73 net
        // keystrokes.
        ok = db.open() && query.exec(statement);
        if (!ok)
            std::fprintf(stderr, "cannot fill the table: %s\n",
                         qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-reports"));
    return ok;
}

// The path of a named database in the temporary folder: "small" becomes small.mdb there.
QString database(const QTemporaryDir& dir, const QString& name) {
    return dir.filePath(name + QStringLiteral(".mdb"));
}

// Makes an empty database file through the store. It prints the store's error text and returns
// false when it cannot.
bool create(const QString& path) {
    QString error;
    const store::Expected<void> created = store::createDatabase(path, QStringLiteral("admin"));
    if (created)
        return true;
    std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(path),
                 qPrintable(created.error().text));
    return false;
}

// Reads this process's resident size from a line such as "VmRSS:   123456 kB", which yields
// 123456. It returns 0 where the status file cannot be opened or has no such line.
long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The peak resident size starts again from the present one (Linux: clear_refs 5).
bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // True only when the file opened and its single byte was written.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// One export's figures. rows is the exporter's own count; bytes is the size of the CSV file it
// left.
struct Export {
    double seconds = 0;
    long peakGrowthKiB = 0; // above the resident size before
    qint64 rows = 0;
    qint64 bytes = 0;
};

// Exports one database to csv, timing the whole call and the memory it adds. A source that cannot
// be opened gives all-zero figures; a failed export still returns what was measured.
Export exportOnce(const QString& path, const QString& csv) {
    QString error;
    const auto source = store::ReadSource::file(path, &error);
    Export result;
    if (!source) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return result;
    }
    const long before = residentKiB();
    // The size before is read first, then the peak is cleared, so the peak growth counts only what
    // the export adds.
    const bool reset = resetPeak();
    QElapsedTimer timer;
    timer.start();
    report::Exported exported;
    platform::ChosenFile file(csv, path);
    if (!report::exportCsv(source->access(), {}, file, &exported, &error))
        std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
    // The clock stops before the file's size is read, so only the export is timed.
    result.seconds = double(timer.nsecsElapsed()) / 1e9;
    // When the peak could not be cleared, -1 stands in for the growth rather than a peak that
    // includes earlier work.
    result.peakGrowthKiB = reset ? bench::peakResidentKiB() - before : -1;
    result.rows = exported.rows;
    result.bytes = QFileInfo(csv).size();
    return result;
}

void exportFigures(const QTemporaryDir& dir, int bigRows) {
    const QString small = database(dir, QStringLiteral("small"));
    const QString big = database(dir, QStringLiteral("big"));
    // Any database that cannot be made or filled ends this part with no figures printed.
    if (!create(small) || !fill(small, 100, {}) || !create(big) || !fill(big, bigRows, {}))
        return;
    const QString csv = dir.filePath(QStringLiteral("export.csv"));
    // The small table is exported once, for its memory. The big one is exported three times, for a
    // median, and the largest growth of the three is kept.
    const Export few = exportOnce(small, csv);
    std::vector<double> seconds;
    long peak = 0;
    Export many;
    for (int i = 0; i < 3; ++i) {
        many = exportOnce(big, csv);
        seconds.push_back(many.seconds);
        peak = std::max(peak, many.peakGrowthKiB);
    }
    const bench::Summary time = bench::summarize(seconds);
    // Rows per second divide the last run's row count by the median time: 1,000,000 rows in 2.50 s
    // print 400000 rows/s.
    std::printf("CSV export: 100 rows %.1f ms, peak +%ld KiB; %lld rows (%.1f MB) %.2f s "
                "(median of 3, %.2f to %.2f s), %.0f rows/s, peak +%ld KiB\n",
                few.seconds * 1000, few.peakGrowthKiB, qlonglong(many.rows),
                double(many.bytes) / 1e6, time.median, time.min, time.max,
                double(many.rows) / time.median, peak);
    bench::figure(QStringLiteral("CSV export of %1 results (%2 MB), median of 3")
                      .arg(many.rows)
                      .arg(double(many.bytes) / 1e6, 0, 'f', 1),
                  QStringLiteral("%1 s").arg(time.median, 0, 'f', 2));
    bench::figure(QStringLiteral("peak memory the export adds, 100 / %1 results").arg(many.rows),
                  QStringLiteral("%1 / %2 KiB").arg(few.peakGrowthKiB).arg(peak),
                  QStringLiteral("streams: the same for both"));
}

// Times reading one agent's 10,000 results and drawing them in the Progress window. Every row is
// given the same name, so all of them belong to that agent.
void chartFigures(const QTemporaryDir& dir) {
    const QString path = database(dir, QStringLiteral("agent"));
    constexpr int kPoints = 10'000;
    if (!create(path) || !fill(path, kPoints, QStringLiteral("Bench M. Agent")))
        return;
    QString error;
    const auto source = store::ReadSource::file(path, &error);
    if (!source) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return;
    }
    std::vector<double> reads;
    report::Progress progress;
    // Five reads of the same agent. The progress filled by the last of them is what the window
    // draws below.
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        report::readProgress(source->access(), QStringLiteral("Bench M. Agent"), &progress);
        reads.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    frmProgress window;
    window.show();
    // The window is shown and its pending events handled before any timing, so layout is not
    // counted in the first draw.
    QCoreApplication::processEvents();
    // Drawn: the series built and both charts painted into pixels.
    std::vector<double> draws;
    std::vector<double> builds;
    // Each pass times draw() alone into builds. It then keeps the same clock running through
    // grab(), so each draw figure includes its build. The first pass is also printed on its own.
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        window.draw(progress);
        builds.push_back(double(timer.nsecsElapsed()) / 1e6);
        // grab() renders the window into a pixmap, which forces the paint even offscreen. A null
        // pixmap is reported but not counted as a failure.
        const QPixmap painted = window.grab();
        draws.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (painted.isNull())
            std::fprintf(stderr, "nothing was painted\n");
    }
    const bench::Summary read = bench::summarize(reads);
    const bench::Summary draw = bench::summarize(draws);
    const bench::Summary built = bench::summarize(builds);
    std::printf("Progress of one agent, %lld results: read %.1f ms (median of 5), drawn and "
                "painted %.1f ms (median of 7: series and axes %.1f ms, then the paint; first "
                "%.1f ms, %.1f to %.1f ms)\n",
                qlonglong(progress.results), read.median, draw.median, built.median, draws.front(),
                draw.min, draw.max);
    bench::figure(
        QStringLiteral("Progress chart of %1 results: drawn and painted (first draw)")
            .arg(progress.results),
        QStringLiteral("%1 ms (%2 ms)").arg(draw.median, 0, 'f', 1).arg(draws.front(), 0, 'f', 1),
        QStringLiteral("within 100 ms"));
    bench::figure(QStringLiteral("Progress: reading the agent's %1 results from the file")
                      .arg(progress.results),
                  QStringLiteral("%1 ms").arg(read.median, 0, 'f', 1));
}

} // namespace

int main(int argc, char* argv[]) {
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    // The first argument, when given, sets the big table's row count.
    const int bigRows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1'000'000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The charts are measured before the million-row export, and the program returns 0 whatever
    // either part printed.
    chartFigures(dir);
    exportFigures(dir, bigRows);
    return 0;
}
