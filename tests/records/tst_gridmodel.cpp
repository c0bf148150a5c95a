// The grid model on a table bigger than one fetch: newest first without reading the table,
// and writes that neither read the whole table nor show a row twice or lose one.
#include "Fill.h"

#include "core/ConnectionString.h"
#include "store/DataControl.h"
#include "store/GridModel.h"
#include "support/Rows.h"
#include "support/Seams.h"
#include "support/TestStore.h"

#include <QSet>
#include <QSignalSpy>
#include <QSqlError>
#include <QTest>
#include <memory>

namespace {

// Checks the grid model that a DataControl builds over a table of kRows results, more rows than
// the model reads at first. grid opens a table through a connection string, sets the key order and
// refreshes. Each test then reads, deletes or edits through the model and compares what it shows,
// via allKeys, with the list descending builds and with the rows actually stored. init gives each
// test a freshly created database in its own Seams and cleanup drops it, so no test sees another's
// rows.
constexpr int kRows = 2000;

std::unique_ptr<store::DataControl> grid(const QString& folder, const QString& table,
                                         Qt::SortOrder order = Qt::DescendingOrder) {
    // Any Refresh failure aborts the whole run with the control's error text, since no test below
    // can go on without a filled grid.
    auto control = std::make_unique<store::DataControl>();
    control->setConnectionString(core::connectionStringA(folder));
    control->setRecordSource(QStringLiteral("Select * from ") + table);
    control->model()->setKeyOrder(order);
    if (!control->Refresh())
        qFatal("Refresh: %s", qPrintable(control->error()));
    return control;
}

// The keys the model shows, in order, once it has read everything.
QList<qlonglong> allKeys(store::GridModel* model) {
    // Fetches until the model has nothing more to read, so the list covers the whole table and not
    // just the rows read so far; column 0 holds the key.
    while (model->canFetchMore())
        model->fetchMore();
    QList<qlonglong> keys;
    for (int row = 0; row < model->rowCount(); ++row)
        keys << model->data(model->index(row, 0)).toLongLong();
    return keys;
}

// Builds the expected newest-first order: from `from` down to 1, skipping each key in without, so
// descending(4, {3}) gives 4, 2, 1.
QList<qlonglong> descending(int from, const QSet<qlonglong>& without = {}) {
    QList<qlonglong> keys;
    for (qlonglong key = from; key >= 1; --key) {
        if (!without.contains(key))
            keys << key;
    }
    return keys;
}

} // namespace

class GridModelTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensNewestFirstWithoutReadingTheTable();
    void deletingShowsEveryOtherRowOnce_data();
    void deletingShowsEveryOtherRowOnce();
    void editingStoresTheRowAndKeepsTheRest();
    void refreshShowsRowsStoredMeanwhile();
    void keepingOneRow_data();
    void keepingOneRow();

private:
    std::unique_ptr<quiltest::Seams> seams;
};

void GridModelTest::init() {
    seams = std::make_unique<quiltest::Seams>();
    seams->createDatabase();
}

void GridModelTest::cleanup() {
    seams.reset();
}

void GridModelTest::opensNewestFirstWithoutReadingTheTable() {
    recordstest::fillResults(seams->databasePath(), kRows);
    auto results = grid(seams->folder(), QStringLiteral("tblRem"));
    store::GridModel* model = results->model();
    // Fewer rows than the table holds, plus more to fetch, shows the first read stopped short; yet
    // row 0 already holds key kRows, the newest.
    QVERIFY(model->rowCount() < kRows);
    QVERIFY(model->canFetchMore());
    QCOMPARE(model->data(model->index(0, 0)).toInt(), kRows);
    QCOMPARE(model->data(model->index(0, model->fieldIndex(QStringLiteral("Name")))).toString(),
             QStringLiteral("agent %1").arg(kRows));
    QCOMPARE(allKeys(model), descending(kRows));
}

void GridModelTest::deletingShowsEveryOtherRowOnce_data() {
    QTest::addColumn<int>("readTo"); // rows read before the deletion, at least
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("the first row") << 0 << QList<int>{0};
    QTest::newRow("rows apart, one of them read later") << 600 << QList<int>{1, 7, 550};
    QTest::newRow("after reading the whole table") << kRows << QList<int>{0, kRows - 1};
}

void GridModelTest::deletingShowsEveryOtherRowOnce() {
    QFETCH(int, readTo);
    QFETCH(QList<int>, rows);
    recordstest::fillResults(seams->databasePath(), kRows);
    auto results = grid(seams->folder(), QStringLiteral("tblRem"));
    store::GridModel* model = results->model();
    // Reads on until at least readTo rows are loaded or the table runs out; for readTo 0 the loop
    // never runs and depth is the first read alone, while readTo kRows reads all 2000.
    while (model->rowCount() < readTo && model->canFetchMore())
        model->fetchMore();
    const int depth = model->rowCount();
    QSet<qlonglong> deleted;
    // The keys are taken before deleting, because afterwards the same row numbers point at other
    // rows.
    for (int row : rows)
        deleted.insert(model->data(model->index(row, 0)).toLongLong());

    QCOMPARE(model->deleteRows(rows), store::GridModel::Deletion::Deleted);
    // Read as far down as before, and no further than needed.
    QVERIFY(model->rowCount() >= depth - rows.size());
    // Only a grid that had read the whole table before the deletion may report nothing more to
    // fetch.
    QCOMPARE(model->canFetchMore(), depth < kRows);
    // Each remaining key must appear exactly once and in order, so rows beyond the ones already
    // read are neither repeated nor skipped after the deletion.
    QCOMPARE(allKeys(model), descending(kRows, deleted));
    QCOMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblRem")).size(),
             kRows - rows.size());
}

void GridModelTest::editingStoresTheRowAndKeepsTheRest() {
    recordstest::fillResults(seams->databasePath(), kRows);
    auto results = grid(seams->folder(), QStringLiteral("tblRem"));
    store::GridModel* model = results->model();
    QVERIFY(model->canFetchMore());
    const int date = model->fieldIndex(QStringLiteral("Date"));
    // In this descending grid, row 1 holds key kRows - 1, and the grid still has more to fetch.
    QVERIFY(model->setData(model->index(1, date), QStringLiteral("12/31/2026")));
    QVERIFY2(model->submit(), qPrintable(model->lastError().text()));

    QCOMPARE(model->data(model->index(1, date)).toString(), QStringLiteral("12/31/2026"));
    QCOMPARE(allKeys(model), descending(kRows));
    // Key kRows - 1 is expected at index kRows - 2 of the stored rows, with the date in their
    // first column.
    QCOMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblRem")).at(kRows - 2).at(0),
             QStringLiteral("12/31/2026"));
}

// The unfinished select of the first fill must not hand its old snapshot to the next one.
void GridModelTest::refreshShowsRowsStoredMeanwhile() {
    recordstest::fillResults(seams->databasePath(), kRows);
    auto results = grid(seams->folder(), QStringLiteral("tblRem"));
    // The first fill is left unfinished here, which is the case where a stale select could linger.
    QVERIFY(results->model()->canFetchMore());
    recordstest::fillResults(seams->databasePath(), 1);
    QVERIFY2(results->Refresh(), qPrintable(results->error()));
    // Key kRows + 1 on top shows that Refresh ran a new select instead of resuming the old one.
    QCOMPARE(results->model()->data(results->model()->index(0, 0)).toInt(), kRows + 1);
}

void GridModelTest::keepingOneRow_data() {
    QTest::addColumn<QStringList>("passwords"); // after the first
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("lastGoneMeanwhile"); // deleted elsewhere after the grid read it
    QTest::addColumn<store::GridModel::Deletion>("outcome");
    QTest::addColumn<int>("left");
    // Each case passes true as deleteRows' second argument. A deletion that would empty the table
    // answers LastRowKept, and left counts the stored rows afterwards: one per password plus the
    // row the table starts with.
    QTest::newRow("the only row") << QStringList{} << QList<int>{0} << false
                                  << store::GridModel::Deletion::LastRowKept << 1;
    QTest::newRow("every row at once") << QStringList{"spare"} << QList<int>{0, 1} << false
                                       << store::GridModel::Deletion::LastRowKept << 2;
    QTest::newRow("one of two") << QStringList{"spare"} << QList<int>{0} << false
                                << store::GridModel::Deletion::Deleted << 1;
    QTest::newRow("one of two, the other deleted meanwhile")
        << QStringList{"spare"} << QList<int>{0} << true << store::GridModel::Deletion::LastRowKept
        << 1;
}

// A server's tblAdm holds one row: there the agents' table shows the same.
void GridModelTest::keepingOneRow() {
    QFETCH(QStringList, passwords);
    QFETCH(QList<int>, rows);
    QFETCH(bool, lastGoneMeanwhile);
    QFETCH(store::GridModel::Deletion, outcome);
    QFETCH(int, left);
    const bool server = quiltest::onServer();
    const QString table = server ? QStringLiteral("tblNew") : QStringLiteral("tblAdm");
    const QString column = server ? QStringLiteral("Name") : QStringLiteral("Password");
    // Putting admin first keeps passwords.last() as the spare row that the meanwhile case deletes.
    if (server)
        passwords.prepend(QStringLiteral("admin"));
    for (const QString& password : passwords)
        quiltest::execute(
            seams->databasePath(),
            QStringLiteral("INSERT INTO %1 (%2) VALUES ('%3')").arg(table, column, password));
    auto admin = grid(seams->folder(), table, Qt::AscendingOrder);
    store::GridModel* model = admin->model();
    // Deleting the spare behind the grid's back leaves the grid showing two rows while the table
    // holds one.
    if (lastGoneMeanwhile)
        quiltest::execute(
            seams->databasePath(),
            QStringLiteral("DELETE FROM %1 WHERE %2 = '%3'").arg(table, column, passwords.last()));
    // In the meanwhile case, deleting row 0 would empty the table. The model must go by the stored
    // count rather than its own two rows and answer LastRowKept, leaving 1 stored row.
    QCOMPARE(model->deleteRows(rows, true), outcome);
    QCOMPARE(quiltest::rows(seams->databasePath(), table).size(), left);
    // A refused deletion leaves the grid as it was read.
    QCOMPARE(model->rowCount(), lastGoneMeanwhile ? 2 : left);
}

QTEST_MAIN(GridModelTest)
#include "tst_gridmodel.moc"
