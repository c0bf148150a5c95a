// The Keystrokes window at scale: opened and drawn for an agent with a thousand results of
// about a thousand key events each (about a million events), against the same window for an
// agent without results; and a replay's frames over a 15-minute record of 3,750 keys played
// four times as fast. Prints figures; never fails on timing.
//
//   quil-bench-keystrokes-window [results, default 1000]
#include "BenchSeams.h"
#include "BenchSupport.h"
#include "core/KeyAnalysis.h"
#include "core/KeyRecord.h"
#include "records/KeystrokeResults.h"
#include "records/ReplayPanel.h"
#include "records/ReplayView.h"
#include "records/frmKeystrokes.h"
#include "store/ReadSource.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Reads the calling thread's own processor clock in milliseconds, for example 2 s and 500,000,000
// ns give 2500 ms. The difference between two reads counts only the time this thread ran, so time
// spent waiting, or taken by other processes, is left out.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The agent whose thousand results fill puts in the table and the program folder is made for.
// kNobody has no rows, so opening the window for that agent gives the baseline.
const QString kAgent = QStringLiteral("Bench M. Agent");
const QString kNobody = QStringLiteral("Nobody Yet");

// A Numeric-like test typed at an agent's pace: numbers of four to seven digits, a key every
// 120 to 400 ms, a pause now and then, one key in thirty wrong and put right with Backspace.
core::KeyRecord generated(int keys, QRandomGenerator& random) {
    core::KeyRecord record;
    QStringList references;
    // Fifty references of 4 to 7 digits each, since bounded(4) gives 0 to 3.
    for (int i = 0; i < 50; ++i) {
        QString number;
        for (int d = 0, length = 4 + random.bounded(4); d < length; ++d)
            number += QChar(u'0' + random.bounded(10));
        references << number;
    }
    record.records = {references};
    qint64 ms = 0;
    int field = 0;
    int at = 0;
    for (int key = 0; key < keys; ++key) {
        // Each gap is 120 to 399 ms. About one key in 60 adds a 1.5 s pause.
        ms += 120 + random.bounded(280) + (random.bounded(60) == 0 ? 1500 : 0);
        const QString& reference = references.at(field);
        // A full field moves on to the next one, wrapping after the fiftieth through the modulo.
        // The move is one Field event and uses up one of the keys without typing a digit.
        if (at == reference.size()) {
            field = (field + 1) % references.size();
            at = 0;
            record.events.push_back({ms, core::KeyAction::Field, field, 0, 0, {}});
            continue;
        }
        // About one key in thirty is a wrong digit, erased with Backspace 150 ms later at the same
        // position. ++key counts the pair as two keys. at does not move, so the right digit is
        // typed on a later turn.
        if (random.bounded(30) == 0) {
            const QString wrong(QChar(u'0' + random.bounded(10)));
            record.events.push_back({ms, core::KeyAction::Typed, field, at, 0, wrong});
            ms += 150;
            record.events.push_back(
                {ms, core::KeyAction::Erased, field, at, 1, core::kBackspaceKey});
            ++key;
            continue;
        }
        record.events.push_back(
            {ms, core::KeyAction::Typed, field, at, 0, QString(reference.at(at))});
        ++at;
    }
    return record;
}

bool fill(const QString& database, int results, qint64* bytes) {
    // A fixed seed, so every run stores the same records.
    QRandomGenerator random(28);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench-keys");
        db.setDatabaseName(database);
        QSqlQuery query(db);
        // The query is prepared once inside one transaction. The chain stops at the first failure,
        // and the loop below then never runs.
        ok = db.open() && db.transaction() &&
             query.prepare(QStringLiteral(
                 "INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, Keystroke, "
                 "Milliseconds, NetKeystrokes, KeyRecord) VALUES (?, '10:00:00', ?, 'Numeric', "
                 "'2', '97.5', '1000', '300000', '980', ?)"));
        for (int i = 0; ok && i < results; ++i) {
            // Record lengths cycle from 950 to 1049 keys as i goes through 0 to 99.
            const QString encoded = core::encodeKeyRecord(generated(950 + i % 100, random));
            *bytes += encoded.size();
            // Binds the three placeholders in order: Date (day 1 to 28 in turn), Name, and
            // KeyRecord.
            query.addBindValue(QStringLiteral("%1 Oct 2026").arg(1 + i % 28));
            query.addBindValue(kAgent);
            query.addBindValue(encoded);
            ok = query.exec();
        }
        ok = ok && db.commit();
        if (!ok)
            std::fprintf(stderr, "cannot fill the table: %s\n",
                         qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-keys"));
    return ok;
}

// Opened for the agent: read, shown, and the first paint of the whole window done.
double openOnce(const QString& agent, qint64* events, std::vector<double>* cpu) {
    // Wall time and thread processor time both start before the window is built. The figure
    // therefore covers building, reading, showing and painting.
    const double cpuBefore = threadCpuMs();
    QElapsedTimer timer;
    timer.start();
    auto* window = new frmKeystrokes;
    window->showAgent(agent);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "the window was never exposed\n");
    // A forced synchronous paint, so the first full paint falls inside the timed span.
    window->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    cpu->push_back(threadCpuMs() - cpuBefore);
    *events = window->shown().analysis.events;
    window->close();
    // Processes pending deferred deletes now. Anything the closed window left for deleteLater is
    // then freed before the next open, not carried into the next round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

// The steps of reading the records, each timed alone.
struct Parts {
    // Milliseconds for each stage, all zero when there was no source to read.
    double rows = 0;
    double decode = 0;
    double add = 0;
};

// Times the read in three stages, one after another. First it collects kAgent's stored key record
// texts with the rows, then it decodes them all, then it adds every decoded record into one
// analysis.
Parts partsOf(store::Access& access) {
    Parts parts;
    QElapsedTimer timer;
    timer.start();
    QStringList texts;
    report::Filter filter;
    filter.agent = kAgent;
    filter.keyRecords = true;
    report::Unreadable unreadable;
    report::readRows(
        access, filter,
        [&texts](const report::Row& row) {
            texts << row.stored.keyRecord;
            return true;
        },
        &unreadable);
    parts.rows = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    std::vector<core::KeyRecord> decoded;
    for (const QString& text : texts)
        if (auto record = core::decodeKeyRecord(text))
            decoded.push_back(std::move(*record));
    parts.decode = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    core::KeyAnalysis analysis;
    for (const core::KeyRecord& record : decoded)
        core::addToAnalysis(analysis, record);
    parts.add = double(timer.nsecsElapsed()) / 1e6;
    return parts;
}

void openFigures(int results) {
    std::vector<double> empty;
    std::vector<double> full;
    std::vector<double> emptyCpu; // the event thread's own processor time
    std::vector<double> fullCpu;
    qint64 events = 0;
    qint64 none = 0;
    // Taking turns, so that a machine growing busier weighs on both alike.
    for (int i = 0; i < 5; ++i) {
        // Only the event count from the full agent is printed, so the baseline's count lands in a
        // throwaway.
        empty.push_back(openOnce(kNobody, &none, &emptyCpu));
        full.push_back(openOnce(kAgent, &events, &fullCpu));
    }
    const bench::Summary base = bench::summarize(empty);
    const bench::Summary many = bench::summarize(full);
    const bench::Summary baseCpu = bench::summarize(emptyCpu);
    const bench::Summary manyCpu = bench::summarize(fullCpu);
    std::printf("Keystrokes window, processor time of the event thread: no results %.1f ms; "
                "%d results %.1f ms (median of 5) = %.2f x\n",
                baseCpu.median, results, manyCpu.median, manyCpu.median / baseCpu.median);

    QString error;
    // The file the reads use is dbTWRes.mdb in the program folder. That is the name main gave
    // fill.
    const QString file =
        QDir(platform::ProgramFolder::instance().path()).filePath(QStringLiteral("dbTWRes.mdb"));
    const auto source = store::ReadSource::file(file, &error);
    std::vector<double> reads;
    // Five timed reads through the same call the window is expected to use. With no source, reads
    // stays empty.
    for (int i = 0; source && i < 5; ++i) {
        records::KeystrokeResults read;
        report::Filter filter;
        filter.agent = kAgent;
        QElapsedTimer timer;
        timer.start();
        records::readKeystrokes(source->access(), filter, &read);
        reads.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const bench::Summary read = bench::summarize(reads);
    const Parts parts = source ? partsOf(source->access()) : Parts{};
    std::printf("Keystrokes window: no results %.1f ms; %d results, %lld key events %.1f ms "
                "(median of 5, %.1f to %.1f ms) = %.2f x; of which reading and adding up the "
                "records %.1f ms (the rows with their texts %.1f ms, decoding %.1f ms, adding up "
                "%.1f ms)\n",
                base.median, results, qlonglong(events), many.median, many.min, many.max,
                many.median / base.median, read.median, parts.rows, parts.decode, parts.add);
    // arg fills the lowest-numbered marker first. The order is %1 full median, %2 base median, %3
    // ratio, %4 pass mark against 300 ms, %5 processor median, so the processor time prints before
    // the mark.
    bench::figure(QStringLiteral("Keystrokes window: %1 results (%2 key events) opened and drawn, "
                                 "against none")
                      .arg(results)
                      .arg(events),
                  QStringLiteral("%1 ms / %2 ms = %3 x, processor %5 ms %4")
                      .arg(many.median, 0, 'f', 1)
                      .arg(base.median, 0, 'f', 1)
                      .arg(many.median / base.median, 0, 'f', 2)
                      .arg(bench::mark(many.median <= 300))
                      .arg(manyCpu.median, 0, 'f', 1),
                  QStringLiteral("within 300 ms"));
}

void replayFigures() {
    // A different fixed seed from fill's, and 3,750 keys for a 15-minute test.
    QRandomGenerator random(15);
    const core::KeyRecord record = generated(3750, random);
    // While the stepped clock replaces the platform clock, time only moves on advance. This makes
    // each frame's step exactly 17 ms, about one 60 Hz frame.
    bench::SteppedClock clock;
    platform::Clock::replaceWith(&clock);
    records::ReplayPanel panel;
    panel.resize(760, 520);
    panel.load(record);
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel))
        std::fprintf(stderr, "the replay was never exposed\n");
    panel.speed->setCurrentIndex(2); // 4x
    // A paint alone, nothing replayed: the floor of a frame.
    std::vector<double> paints;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        panel.repaint();
        paints.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::vector<double> frames;
    std::vector<double> cpu; // the frame's own processor time: what a busy machine cannot add to
    panel.play();
    // One loop pass is one frame: step the clock, let the panel replay, then flush posted events
    // and paint. It runs until the panel reports it has stopped playing.
    while (panel.playing()) {
        clock.advance(17);
        const double cpuBefore = threadCpuMs();
        QElapsedTimer timer;
        timer.start();
        panel.frame();
        // What the frame changed laid out and painted: the fields, the slider, the labels.
        QCoreApplication::sendPostedEvents();
        panel.repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - cpuBefore);
    }
    // Puts the platform clock back before the stepped clock goes out of scope.
    platform::Clock::replaceWith(nullptr);
    const bench::Summary ownCpu = bench::summarize(cpu);
    const bench::Summary paint = bench::summarize(paints);
    const bench::Summary frame = bench::summarize(frames);
    // lastMs over 60000 gives minutes, for example 900,000 ms is 15.0. The last ratio is 16.7 ms
    // over the longest frame, so above 1 means every frame fit.
    std::printf("Replay of %zu key events over %.1f minutes at 4x: %zu frames, median %.3f ms, "
                "p99 %.3f ms, max %.3f ms; a paint alone %.3f ms (median) = %.2f x; the 60 Hz "
                "frame 16.7 ms = %.2f x the longest; processor time of a frame: median %.3f ms, "
                "p99 %.3f ms, max %.3f ms\n",
                record.events.size(), double(panel.lastMs()) / 60000, frames.size(), frame.median,
                frame.p99, frame.max, paint.median, frame.median / paint.median, 16.7 / frame.max,
                ownCpu.median, ownCpu.p99, ownCpu.max);
    // %6 and %7 stand before %3 in the text but take the sixth and seventh args: processor median
    // and max.
    bench::figure(QStringLiteral("Replay frame of a %1-key record at 4x: median / max, against "
                                 "a paint alone")
                      .arg(record.events.size()),
                  QStringLiteral("%1 / %2 ms, processor %6 / %7 ms (paint %3 ms = %4 x) %5")
                      .arg(frame.median, 0, 'f', 2)
                      .arg(frame.max, 0, 'f', 2)
                      .arg(paint.median, 0, 'f', 2)
                      .arg(frame.median / paint.median, 0, 'f', 2)
                      .arg(bench::mark(frame.max <= 16.7))
                      .arg(ownCpu.median, 0, 'f', 2)
                      .arg(ownCpu.max, 0, 'f', 2),
                  QStringLiteral("each within 16.7 ms"));
}

} // namespace

int main(int argc, char* argv[]) {
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    bench::answerBoxes();
    // Unlike the stores count in the other bench, this has no lower bound, so 0 or a non-number
    // gives an empty table.
    const int results = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    QTemporaryDir dir;
    if (!dir.isValid() || !bench::makeProgramFolder(dir.path(), false, kAgent))
        return 1;
    qint64 bytes = 0;
    // The table must be filled before any window opens, since openFigures reads this file.
    if (!fill(QDir(dir.path()).filePath(QStringLiteral("dbTWRes.mdb")), results, &bytes))
        return 1;
    std::printf("%d records stored, %.1f MB of record text (%.0f bytes each)\n", results,
                double(bytes) / 1e6, double(bytes) / std::max(1, results));
    openFigures(results);
    replayFigures();
    return 0;
}
