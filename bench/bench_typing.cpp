// Keystroke cost: the time to take one typed character in a Numeric entry field (the key event
// in, the text changed, the focus moved on when the field is full, the changed parts of the
// window repainted), over whole Numeric tests typed with QTest, offscreen.
//
//   quil-bench-typing [tests, default 20]
#include "BenchSupport.h"
#include "app/frmEntry.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[]) {
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    const int tests = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    bench::answerBoxes();
    QTemporaryDir folder;
    if (!bench::makeProgramFolder(folder.path(), true))
        return 1;
    frmEntry* main = bench::signIn();
    if (!bench::makeActive(main))
        return 1;
    std::vector<double> cost;
    for (int test = 0; test < tests; ++test) {
        if (!bench::typeNumericTest(main, &cost)) {
            std::fprintf(stderr, "quil-bench-typing: the typed text did not land in its fields\n");
            return 1;
        }
    }
    const bench::Summary key = bench::summarize(cost);
    std::printf(
        "%d Numeric tests, %zu keys: median %.1f us, 99th percentile %.1f us, max %.1f us\n", tests,
        cost.size(), key.median, key.p99, key.max);
    bench::figure(
        QStringLiteral("keystroke in a Numeric field, key in to repainted (median / 99th)"),
        QStringLiteral("%1 us / %2 us").arg(key.median, 0, 'f', 0).arg(key.p99, 0, 'f', 0));
    return 0;
}
