// Which outcome of the store leads to which telling under each treatment, and the box each
// telling shows: the one policy by which the windows tell the agent what the store did.
#include "core/ConnectionString.h"
#include "store/DataControl.h"
#include "support/Seams.h"
#include "ui/ErrorPolicy.h"
#include "ui/RowRescue.h"

#include <QTest>

// These declarations let the enum types travel in QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(ui::Treatment)
Q_DECLARE_METATYPE(ui::Telling)

namespace {

// The outcomes the table plays through: three ways a row is stored and two failures.
enum class Happened { InFile, OnServer, OnSeat, Refused, Unreachable };

// Builds the store result for each outcome: only OnServer and OnSeat carry the row id "row-1", and
// only OnSeat carries a reason text.
store::Written written(Happened happened) {
    using Where = store::Stored::Where;
    switch (happened) {
    case Happened::InFile:
        return store::Stored{Where::InFile, {}, {}};
    case Happened::OnServer:
        return store::Stored{Where::OnServer, QStringLiteral("row-1"), {}};
    case Happened::OnSeat:
        return store::Stored{Where::OnSeat, QStringLiteral("row-1"),
                             QStringLiteral("the server did not answer within 0.25 s")};
    case Happened::Refused:
        return store::refused(QStringLiteral("disk I/O error"));
    case Happened::Unreachable:
        // Unreachable leaves the switch for the return below, which any value outside the enum
        // also reaches.
        break;
    }
    return store::unreachable(QStringLiteral("server closed the connection unexpectedly"));
}

// The same outcome of a step that stores no row.
store::Expected<void> step(Happened happened) {
    const store::Written row = written(happened);
    // Any stored outcome is success here; only the error of a failed one is carried over.
    if (!row)
        return core::Unexpected(row.error());
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Happened)

class ErrorPolicyTest : public QObject {
    Q_OBJECT
private slots:
    void eachOutcomeIsToldAsTheTreatmentSays_data();
    void eachOutcomeIsToldAsTheTreatmentSays();
};

// Each row gives a treatment, an outcome, the telling expected, how each box must begin, in order,
// and the end codes the seams must record.
void ErrorPolicyTest::eachOutcomeIsToldAsTheTreatmentSays_data() {
    QTest::addColumn<ui::Treatment>("treatment");
    QTest::addColumn<Happened>("happened");
    QTest::addColumn<ui::Telling>("telling");
    QTest::addColumn<QStringList>("boxes"); // how each box shown begins
    QTest::addColumn<QList<int>>("endCodes");
    using T = ui::Treatment;
    using H = Happened;
    using Told = ui::Telling;
    // Each box text is checked only by its start, so these are prefixes.
    const QString unreachable = QStringLiteral("The training room's server could not be used");
    const QString ending = QStringLiteral("The database could not be used");
    const QString retry = QStringLiteral("The result could not be stored.");
    const QString kept = QStringLiteral("The result is kept on this seat");
    // A step that reads or opens a table.
    QTest::newRow("passed over, done")
        << T::PassOver << H::InFile << Told::Nothing << QStringList{} << QList<int>{};
    QTest::newRow("passed over, refused")
        << T::PassOver << H::Refused << Told::Nothing << QStringList{} << QList<int>{};
    // Passing over hides a refusal but not an unreachable server.
    QTest::newRow("passed over, unreachable")
        << T::PassOver << H::Unreachable << Told::ServerUnreachable << QStringList{unreachable}
        << QList<int>{};
    QTest::newRow("not caught, done")
        << T::NotCaught << H::InFile << Told::Nothing << QStringList{} << QList<int>{};
    QTest::newRow("not caught, refused")
        << T::NotCaught << H::Refused << Told::Ending << QStringList{ending} << QList<int>{1};
    QTest::newRow("not caught, unreachable")
        << T::NotCaught << H::Unreachable << Told::ServerUnreachable << QStringList{unreachable}
        << QList<int>{};
    // A finished row: the user answers Retry? with Cancel and chooses no file.
    QTest::newRow("row, in the file")
        << T::Rescue << H::InFile << Told::Nothing << QStringList{} << QList<int>{};
    QTest::newRow("row, on the server")
        << T::Rescue << H::OnServer << Told::Nothing << QStringList{} << QList<int>{};
    QTest::newRow("row, kept on the seat")
        << T::Rescue << H::OnSeat << Told::KeptOnSeat << QStringList{kept} << QList<int>{};
    // A refused or unreachable row shows the Retry? box, then the ending box, and records end code
    // 1.
    QTest::newRow("row, refused") << T::Rescue << H::Refused << Told::Rescue
                                  << QStringList{retry, ending} << QList<int>{1};
    QTest::newRow("row, unreachable") << T::Rescue << H::Unreachable << Told::Rescue
                                      << QStringList{retry, ending} << QList<int>{1};
    // Unlike Rescue, a last row kept on the seat at exit is told nothing.
    QTest::newRow("last row, kept on the seat")
        << T::RescueAtExit << H::OnSeat << Told::Nothing << QStringList{} << QList<int>{};
    QTest::newRow("last row, refused") << T::RescueAtExit << H::Refused << Told::Rescue
                                       << QStringList{retry, ending} << QList<int>{1};
}

void ErrorPolicyTest::eachOutcomeIsToldAsTheTreatmentSays() {
    QFETCH(ui::Treatment, treatment);
    QFETCH(Happened, happened);
    QFETCH(ui::Telling, telling);
    QFETCH(QStringList, boxes);
    QFETCH(QList<int>, endCodes);
    // Row treatments judge a Written result; the others judge the same outcome as a step with no
    // row.
    const bool row = treatment == ui::Treatment::Rescue || treatment == ui::Treatment::RescueAtExit;
    QCOMPARE(row ? ui::telling(written(happened), treatment)
                 : ui::telling(step(happened), treatment),
             telling);

    // Fresh seams and a fresh database for each row, so boxes and end codes start empty.
    quiltest::Seams seams;
    seams.createDatabase();
    store::DataControl control;
    control.setConnectionString(core::connectionStringA(seams.folder()));
    control.setRecordSource(QStringLiteral("Select * from tblRem"));
    // The control must have opened tblRem before the policy functions are given it.
    QVERIFY(control.Refresh());
    const ui::FinishedRow finished{QStringLiteral("result"), QStringLiteral("unsaved-result"),
                                   QStringLiteral("Agent: Ana M. Reyes")};
    // The store attempt returns the row's outcome each time it is called.
    const auto store = [happened] { return written(happened); };
    switch (treatment) {
    case ui::Treatment::PassOver:
        // True only for InFile, the one success the passed-over rows use.
        QCOMPARE(ui::passedOver(step(happened), control), happened == Happened::InFile);
        break;
    case ui::Treatment::NotCaught:
        // The refused row is the one told Ending, so only it expects false.
        QCOMPARE(ui::notCaught(step(happened), control), telling != ui::Telling::Ending);
        break;
    case ui::Treatment::Rescue:
        // Expected false for exactly the rows told Rescue, the refused and the unreachable row.
        QCOMPARE(ui::storeFinishedRow(control, finished, ui::FirstAttempt::Store, store),
                 telling != ui::Telling::Rescue);
        break;
    case ui::Treatment::RescueAtExit:
        // The last row is stored with a wait of zero milliseconds.
        QCOMPARE(ui::storeLastRow(control, finished, ui::FirstAttempt::Store, store,
                                  std::chrono::milliseconds(0)),
                 telling != ui::Telling::Rescue);
        break;
    }
    QCOMPARE(seams.endCodes, endCodes);
    // The notice is said once for a trouble that goes on: a row before this one may have just
    // said it.
    if (telling == ui::Telling::ServerUnreachable && seams.boxes.isEmpty())
        return;
    // Boxes are compared in order by prefix; a mismatch prints the box's full text.
    QCOMPARE(seams.boxes.size(), boxes.size());
    for (qsizetype i = 0; i < boxes.size(); ++i)
        QVERIFY2(seams.boxes.at(i).text.startsWith(boxes.at(i)),
                 qPrintable(seams.boxes.at(i).text));
}

QTEST_MAIN(ErrorPolicyTest)
#include "tst_errorpolicy.moc"
