#include "core/PoolOrder.h"

#include <QList>
#include <QTest>

namespace {

// The order a seed gives a pool of count records, position by position.
QList<int> order(quint64 seed, int count) {
    QList<int> ordinals;
    ordinals.reserve(count);
    for (int position = 0; position < count; ++position)
        ordinals.append(core::shuffledOrdinal(seed, count, position));
    return ordinals;
}

} // namespace

class PoolOrderTest : public QObject {
    Q_OBJECT
private slots:
    void everyRecordComesOnce_data();
    void everyRecordComesOnce();
    void seedsGiveDifferentOrders();
    void positionsOutsideThePoolGiveNothing();
};

void PoolOrderTest::everyRecordComesOnce_data() {
    QTest::addColumn<int>("count");
    // 1 to 3 and 5: halves of no bits and of unequal widths; 65537 and 100000: just above a
    // power of two and the largest pool, where the walk is longest.
    for (int count : {1, 2, 3, 5, 1000, 65536, 65537, 100000})
        QTest::addRow("%d records", count) << count;
}

void PoolOrderTest::everyRecordComesOnce() {
    QFETCH(int, count);
    for (quint64 seed : {quint64(0), quint64(1), quint64(0x9e3779b97f4a7c15ULL), ~quint64(0)}) {
        QList<bool> seen(count, false);
        for (int ordinal : order(seed, count)) {
            QVERIFY2(ordinal >= 0 && ordinal < count, qPrintable(QString::number(ordinal)));
            QVERIFY2(!seen[ordinal], qPrintable(QStringLiteral("%1 twice").arg(ordinal)));
            seen[ordinal] = true;
        }
    }
}

void PoolOrderTest::seedsGiveDifferentOrders() {
    const QList<int> first = order(1, 1000);
    QVERIFY(first != order(2, 1000));
    QVERIFY(first != order(quint64(1) << 40, 1000)); // a seed's high bits count too
    QCOMPARE(order(1, 1000), first);                 // and the same seed, the same order
    // Shuffled, not shifted: far from the records' own order.
    int inPlace = 0;
    for (int position = 0; position < first.size(); ++position)
        inPlace += first[position] == position ? 1 : 0;
    QVERIFY2(inPlace < 20, qPrintable(QString::number(inPlace)));
}

void PoolOrderTest::positionsOutsideThePoolGiveNothing() {
    QCOMPARE(core::shuffledOrdinal(7, 10, -1), -1);
    QCOMPARE(core::shuffledOrdinal(7, 10, 10), -1);
    QCOMPARE(core::shuffledOrdinal(7, 0, 0), -1);
}

QTEST_GUILESS_MAIN(PoolOrderTest)
#include "tst_poolorder.moc"
