// Keystroke cost in an examiner's 30-field test against the Numeric test's, in the same run:
// the time from a key in to the window repainted (the text changed, the focus moved on, the
// changed parts painted), over whole tests typed with QTest, offscreen. The examiner's test is
// an exam of one record, started from its Test menu item, its record drawn from the store;
// each field is typed right and left by Tab when it is not full (Enter on the last).
//
//   quil-bench-own-typing [tests of each, default 20]
#include "BenchSupport.h"
#include "ClaimsForm.h"
#include "app/frmEntry.h"
#include "exam/OwnField.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QString kTest = QStringLiteral("Claims");

// Types one examiner's test right, from its menu item to Done; each key's cost to cost. False
// when it did not start or a field did not get its reference.
bool typeOwnTest(frmEntry* main, std::vector<double>* cost) {
    QAction* item = main->findChild<QAction*>(QStringLiteral("ownTest0"));
    if (!item)
        return false;
    item->trigger();
    int fields = 0;
    bool allTyped = true;
    while (auto* field = qobject_cast<exam::OwnField*>(QApplication::focusWidget())) {
        if (++fields > 30)
            return false;
        for (const QChar character : field->referenceLabel()->text())
            cost->push_back(bench::timedKey(main, character.toLatin1()));
        allTyped = allTyped && field->matchesReference();
        if (QApplication::focusWidget() == field)
            cost->push_back(bench::timedKey(main, fields == 30 ? Qt::Key_Return : Qt::Key_Tab));
    }
    main->ownDone_Click();
    return allTyped && fields == 30;
}

} // namespace

int main(int argc, char* argv[]) {
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    const int tests = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    bench::answerBoxes();
    QTemporaryDir folder;
    const QString database = QDir(folder.path()).filePath(QStringLiteral("dbTWRes.mdb"));
    if (!bench::makeProgramFolder(folder.path(), true) ||
        !bench::saveClaimsTest(database, bench::claimsTest(kTest, core::Mode::OneRecord, 900),
                               1000))
        return 1;
    frmEntry* main = bench::signIn();
    if (!bench::makeActive(main))
        return 1;
    std::vector<double> numeric, own;
    // In turn, so that the machine's noise falls on both alike.
    for (int test = 0; test < tests; ++test) {
        if (!bench::typeNumericTest(main, &numeric) || !typeOwnTest(main, &own)) {
            std::fprintf(stderr, "quil-bench-own-typing: the typed text did not land in its "
                                 "fields\n");
            return 1;
        }
    }
    if (bench::countRows(database, QStringLiteral("tblRem")) != 2 * tests) {
        std::fprintf(stderr, "quil-bench-own-typing: the tests did not store their rows\n");
        return 1;
    }
    const bench::Summary n = bench::summarize(numeric), o = bench::summarize(own);
    std::printf("%d tests of each: Numeric %zu keys, median %.1f us, 99th %.1f us, max %.1f us; "
                "30 fields %zu keys, median %.1f us, 99th %.1f us, max %.1f us\n",
                tests, numeric.size(), n.median, n.p99, n.max, own.size(), o.median, o.p99, o.max);
    const double medianRatio = o.median / n.median, p99Ratio = o.p99 / n.p99;
    bench::figure(QStringLiteral("keystroke, key in to repainted: Numeric / examiner's 30 fields "
                                 "(median; 99th)"),
                  QStringLiteral("%1 / %2 us = %3 x; %4 / %5 us = %6 x, %7")
                      .arg(n.median, 0, 'f', 0)
                      .arg(o.median, 0, 'f', 0)
                      .arg(medianRatio, 0, 'f', 2)
                      .arg(n.p99, 0, 'f', 0)
                      .arg(o.p99, 0, 'f', 0)
                      .arg(p99Ratio, 0, 'f', 2)
                      .arg(bench::mark(std::max(medianRatio, p99Ratio) <= 1.2)),
                  QStringLiteral("at most 1.2 x"));
    return 0;
}
