/*
 * Builds the data-driven cases for a row that cannot be stored, scripts the program's dialogs to
 * play each case, and checks the boxes and files that result. rescueScenarios lists the cases and
 * addRescueRows crosses each with two causes of failure. script fills the Seams queues before the
 * program runs, and verifyRescue afterwards reads the boxes Seams recorded, starting at index
 * first. The boxes must come in this order: the questions to retry or cancel; then, for a row not
 * stored, one refusal box per refused file choice; then the final critical report.
 */
#include "support/Rescue.h"
#include "support/LinkChain.h"
#include "support/TestStore.h"

#include "core/ConnectionString.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace quiltest {
namespace {

// The head of a chain of links that leads, past the system's 40, to the database.
const QString kChain = QStringLiteral("chain/head.txt");

} // namespace

// Each entry reads as name, Retry answers, the question at which the cause is cured (0: never),
// the files chosen in turn, how many of them are refused, and where the row ends up saved. For
// example, with 3, 3 the first two Retries fail, the cure runs as the third question is shown, and
// that third Retry stores the row.
QList<RescueScenario> rescueScenarios() {
    const QString kept = QStringLiteral("kept.txt");
    const QString missing = QStringLiteral("missing/kept.txt"); // its folder does not exist
    const QString folder = QStringLiteral(".");
    // The program's own database file as a save choice: it must be refused and left as it was,
    // which verifyRescue checks on SQLite.
    const QString database = core::kDatabaseFileName;
    return {
        {QStringLiteral("Cancel, no file: reported as before"), 0, 0, {}, 0, {}},
        {QStringLiteral("Retry once the cause is gone: stored"), 1, 1, {}, 0, {}},
        {QStringLiteral("Retries that fail, stored on the third"), 3, 3, {}, 0, {}},
        {QStringLiteral("a failing Retry, then a file"), 1, 0, {kept}, 0, kept},
        {QStringLiteral("Cancel with the cause gone stores nothing"), 0, 1, {kept}, 0, kept},
        {QStringLiteral("a missing folder refused, then a file"), 0, 0, {missing, kept}, 1, kept},
        {QStringLiteral("a folder refused, then no file"), 0, 0, {folder}, 1, {}},
        {QStringLiteral("the database refused, then a file"), 0, 0, {database, kept}, 1, kept},
        {QStringLiteral("46 links to the database, then a file"), 0, 0, {kChain, kept}, 1, kept},
    };
}

void script(Seams& seams, const RescueScenario& scenario, std::function<void()> cure) {
    // Only the chain case needs the links built, inside the test folder, before a dialog can
    // return them.
    if (scenario.files.contains(kChain))
        linkChain(QDir(seams.folder()).filePath(QStringLiteral("chain")), seams.databasePath());
    // Once these Retry answers are used up, the recorded dialogs answer Cancel.
    seams.answers.assign(size_t(scenario.retries), ui::Answer::Retry);
    // Chosen names are made absolute in the test folder; an empty one stays empty, the same answer
    // the dialog gives once the list runs out.
    for (const QString& file : scenario.files)
        seams.chosenFiles.push_back(file.isEmpty() ? QString()
                                                   : QDir(seams.folder()).filePath(file));
    // The count is held by pointer because the lambda is not mutable and std::function may copy
    // it, so every copy counts into one int.
    auto asked = std::make_shared<int>(0);
    seams.onBox = [asked, cureAt = scenario.cureAt, cure](const Box& box) {
        // Only questions count, not plain messages; the count starts at 1, so a cureAt of 0 never
        // matches and the cause stays.
        if (box.question && ++*asked == cureAt)
            cure();
    };
}

namespace {

// Checks the questions that start at index first: each must be a question with the warning icon
// and the program's title, and must name the engine's reason.
void verifyQuestions(const Seams& seams, const RescueScenario& scenario, qsizetype first,
                     const FinishedRow& row) {
    // The size is checked first so that the loop below never indexes past the recorded boxes.
    QVERIFY2(seams.boxes.size() >= first + scenario.questions(),
             qPrintable(QString::number(seams.boxes.size())));
    for (qsizetype k = first; k < first + scenario.questions(); ++k) {
        const Box& box = seams.boxes[k];
        QVERIFY2(box.question, qPrintable(box.text));
        QCOMPARE(box.icon, ui::Icon::Exclamation);
        QCOMPARE(box.title, QStringLiteral("Quil's Data Entry"));
        QVERIFY2(box.text.contains(QLatin1String("could not be stored")), qPrintable(box.text));
        QVERIFY2(box.text.contains(row.reason), qPrintable(box.text));
    }
}

void verifySavedFile(const Seams& seams, const QString& path, const FinishedRow& row) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QString text = QString::fromUtf8(file.readAll());
    QStringList parts = row.fields;
    parts << QStringLiteral("Database: ") + seams.databasePath() << row.reason;
    for (const QString& part : std::as_const(parts))
        QVERIFY2(text.contains(part), qPrintable(text));
}

} // namespace

void verifyRescue(const Seams& seams, const RescueScenario& scenario, qsizetype first,
                  const FinishedRow& row) {
    verifyQuestions(seams, scenario, first, row);
    // A failed QVERIFY inside the helper returns only from the helper, so stop here before later
    // checks index boxes that are not there.
    if (QTest::currentTestFailed())
        return;
    qsizetype next = first + scenario.questions();
    // A stored row ends the rescue at its questions: no more boxes, and no file offered.
    if (scenario.stored()) {
        QCOMPARE(seams.boxes.size(), next);
        QVERIFY(seams.offeredFiles.isEmpty());
        return;
    }

    // Each refused choice is said, and the dialog offered again.
    QCOMPARE(seams.offeredFiles.size(), scenario.refused + 1);
    // Every offer must suggest a file in the home folder named by the row's stem, eight digits, a
    // dash, six digits and .txt.
    const QRegularExpression suggested(
        QStringLiteral("^%1/%2-\\d{8}-\\d{6}\\.txt$")
            .arg(QRegularExpression::escape(QDir::homePath()), row.fileStem));
    for (const QString& offered : seams.offeredFiles)
        QVERIFY2(suggested.match(offered).hasMatch(), qPrintable(offered));
    // One refusal box per refused choice, plus the final report.
    QCOMPARE(seams.boxes.size(), next + scenario.refused + 1);
    for (int k = 0; k < scenario.refused; ++k) {
        const Box& box = seams.boxes[next++];
        QVERIFY2(!box.question && box.icon == ui::Icon::Exclamation, qPrintable(box.text));
        // The refusal must name the path as script built it, followed by a line break.
        const QString path = QDir(seams.folder()).filePath(scenario.files.value(k));
        QVERIFY2(box.text.contains(QLatin1String("could not be saved")) &&
                     box.text.contains(QLatin1String("File: ") + path + QLatin1Char('\n')),
                 qPrintable(box.text));
        if (scenario.files.value(k) == kChain)
            QVERIFY2(box.text.contains(QLatin1String("\nReason: it is a chain of too many "
                                                     "symbolic links")),
                     qPrintable(box.text));
    }
    // Whatever was chosen, the database is still the database.
    if (!onServer()) {
        // The SQLite header in the first 16 bytes shows that choosing the database, or a link
        // chain to it, did not overwrite it.
        QFile database(seams.databasePath());
        QVERIFY(database.open(QIODevice::ReadOnly));
        QCOMPARE(database.read(16), QByteArray("SQLite format 3\0", 16));
    }

    const Box& report = seams.boxes[next];
    QCOMPARE(report.icon, ui::Icon::Critical);
    for (const QString& field : row.fields)
        QVERIFY2(report.text.contains(field), qPrintable(report.text));
    QVERIFY2(report.text.contains(row.reason), qPrintable(report.text));
    // The program ended exactly once, with code 1.
    QCOMPARE(seams.endCodes, QList<int>{1});
    if (scenario.savedTo.isEmpty()) {
        QVERIFY2(!report.text.contains(QLatin1String("Saved to")), qPrintable(report.text));
        return;
    }
    const QString saved = QDir(seams.folder()).filePath(scenario.savedTo);
    // The saved path must close the report, after a blank line.
    QVERIFY2(report.text.endsWith(QStringLiteral("\n\nSaved to: ") + saved),
             qPrintable(report.text));
    // The file itself must hold the row's fields, the database path and the reason.
    verifySavedFile(seams, saved, row);
}

// Crosses every scenario with two causes, the table renamed away and an INSERT refused with a
// quota error, so there are two rows per scenario, 18 in all. The cure column undoes the sabotage,
// and engineSays holds the reason the questions must show.
void addRescueRows(const QString& table) {
    QTest::addColumn<QString>("sabotage");
    QTest::addColumn<QString>("cure");
    QTest::addColumn<QString>("engineSays");
    QTest::addColumn<RescueScenario>("scenario");
    const QString refuse =
        refuseStatement(table, QStringLiteral("INSERT"), QStringLiteral("disk quota exceeded"));
    for (const RescueScenario& scenario : rescueScenarios()) {
        QTest::newRow(qPrintable(QStringLiteral("table missing: ") + scenario.name))
            << QStringLiteral("ALTER TABLE %1 RENAME TO tblAway").arg(table)
            << QStringLiteral("ALTER TABLE tblAway RENAME TO %1").arg(table)
            << missingTableWords(table) << scenario;
        QTest::newRow(qPrintable(QStringLiteral("row refused: ") + scenario.name))
            << refuse << allowStatement(table) << QStringLiteral("disk quota exceeded") << scenario;
    }
}

} // namespace quiltest
