// Memory over a long examiner's test: a 15-minute "records until time" exam of the 30-field
// claims form, 2,000 records typed key by key (Tab between fields, Enter on the last) with the
// countdown ticked by the benchmark on a stepped clock, so that its 15 minutes pass as fast as
// the typing goes. The resident size and the heap in use at the test's start, halfway and at
// its end (the summary answered and the row stored); goal: flat but for the stored row.
// Offscreen, without the banner movie.
//
//   quil-bench-long-test [records, default 2000]
#include "BenchSeams.h"
#include "BenchSupport.h"
#include "ClaimsForm.h"
#include "app/frmEntry.h"
#include "exam/OwnField.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

const QString kTest = QStringLiteral("Claims until time");
constexpr int kSeconds = 900;

struct Memory {
    double residentMiB = 0;
    double heapMiB = 0; // what malloc has handed out and not had back
};

Memory memoryNow() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return {double(bench::residentKiB()) / 1024, double(mallinfo2().uordblks) / 1048576};
}

// Types the record on the panel right, as a person goes through it; false when the focus left
// the form before its last field.
bool typeRecord() {
    for (int k = 0; k < 30; ++k) {
        auto* field = qobject_cast<exam::OwnField*>(QApplication::focusWidget());
        if (!field)
            return false;
        QTest::keyClicks(field, field->referenceLabel()->text());
        if (QApplication::focusWidget() == field)
            QTest::keyClick(field, k == 29 ? Qt::Key_Return : Qt::Key_Tab);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    const int records = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 2000;
    QString summary;
    bench::AnsweringDialogs dialogs([&summary](ui::Icon icon, const QString& text) {
        summary = text;
        if (icon == ui::Icon::Critical)
            std::fprintf(stderr, "message box: %s\n", qPrintable(text));
    });
    bench::answerBoxes();
    ui::Dialogs::replaceWith(&dialogs);
    QTemporaryDir folder;
    const QString database = QDir(folder.path()).filePath(QStringLiteral("dbTWRes.mdb"));
    // Without the banner movie: its kept pictures grow with the seconds it plays (to a bound),
    // not with the records typed, and would blur what the test itself keeps.
    if (!bench::makeProgramFolder(folder.path(), false) ||
        !bench::saveClaimsTest(
            database, bench::claimsTest(kTest, core::Mode::RecordsUntilTime, kSeconds), 5000))
        return 1;
    frmEntry* main = bench::signIn();
    if (!bench::makeActive(main))
        return 1;
    bench::SteppedClock clock;
    platform::Clock::replaceWith(&clock);
    QAction* item = main->findChild<QAction*>(QStringLiteral("ownTest0"));
    auto* recordLine = main->findChild<QLabel*>(QStringLiteral("ownRecordLine"));
    if (!item || !recordLine)
        return 1;
    item->trigger();
    // The benchmark ticks the countdown itself, a second for each second of the stepped clock.
    main->Timer6->stop();
    const Memory start = memoryNow();
    Memory half;
    const qint64 step = qint64(kSeconds) * 1000 / records;
    int ticks = 0;
    for (int record = 1; record <= records; ++record) {
        if (!typeRecord() || recordLine->text() != QStringLiteral("Record %1").arg(record + 1)) {
            std::fprintf(stderr, "quil-bench-long-test: record %d did not go as typed\n", record);
            return 1;
        }
        clock.advance(step);
        for (; ticks < kSeconds - 1 && ticks < clock.monotonicMilliseconds() / 1000; ++ticks)
            main->Timer6_Timer();
        QCoreApplication::processEvents();
        if (record == records / 2)
            half = memoryNow();
    }
    const Memory typed = memoryNow();
    for (; ticks < kSeconds; ++ticks)
        main->Timer6_Timer();
    const Memory end = memoryNow();
    platform::Clock::replaceWith(nullptr);
    if (bench::countRows(database, QStringLiteral("tblRem")) != 1) {
        std::fprintf(stderr, "quil-bench-long-test: the test did not store its row\n");
        return 1;
    }
    std::printf("the summary:\n%s\n", qPrintable(summary));
    std::printf("resident / heap in use, MiB: at the start %.1f / %.1f, after %d records %.1f / "
                "%.1f, after %d %.1f / %.1f, at the end %.1f / %.1f\n",
                start.residentMiB, start.heapMiB, records / 2, half.residentMiB, half.heapMiB,
                records, typed.residentMiB, typed.heapMiB, end.residentMiB, end.heapMiB);
    const double perRecordKiB = (typed.heapMiB - start.heapMiB) * 1024 / records;
    std::printf("heap grown per record typed (the records kept for the score): %.2f KiB\n",
                perRecordKiB);
    const double grown = end.residentMiB - start.residentMiB;
    const double heapGrown = end.heapMiB - start.heapMiB;
    // Flat: what is left once the test ends is the stored row's share, well under a megabyte.
    bench::figure(QStringLiteral("15-minute \"records until time\" test, %1 records of 30 fields "
                                 "typed: resident size at its start / end (heap in use at the "
                                 "end; while typing)")
                      .arg(records),
                  QStringLiteral("%1 MiB / %2 MiB = %3%4 MiB (heap %5%6 MiB; %7 KiB a record), %8")
                      .arg(start.residentMiB, 0, 'f', 1)
                      .arg(end.residentMiB, 0, 'f', 1)
                      .arg(grown < 0 ? QString() : QStringLiteral("+"))
                      .arg(grown, 0, 'f', 1)
                      .arg(heapGrown < 0 ? QString() : QStringLiteral("+"))
                      .arg(heapGrown, 0, 'f', 1)
                      .arg(perRecordKiB, 0, 'f', 1)
                      .arg(bench::mark(grown < 1 && heapGrown < 1)),
                  QStringLiteral("flat but for the stored row"));
    return 0;
}
