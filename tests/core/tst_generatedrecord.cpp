/*
 * Checks core::generatedRecord, which draws a record of number texts by a core::NumberRule from a
 * random source passed in as a function, and core::generatedWidth, the widest text a rule can
 * give. The scripted source makes every draw known, so each expected text can be traced value by
 * value.
 */
#include "core/GeneratedRecord.h"

#include <QTest>

// Lets a NumberRule travel in a test data column.
Q_DECLARE_METATYPE(core::NumberRule)

namespace {

// A random source that gives its values in turn, each reduced below the bound asked.
std::function<quint32(quint32)> scripted(QList<quint32> values) {
    // next starts at 0 and wraps, so the list repeats; each value is reduced modulo the bound n
    // asked for, e.g. 9 against a bound of 9 gives 0.
    return [values, next = qsizetype(0)](quint32 n) mutable {
        return values.at(next++ % values.size()) % n;
    };
}

} // namespace

class GeneratedRecordTest : public QObject {
    Q_OBJECT
private slots:
    void numbersFollowTheRule_data();
    void numbersFollowTheRule();
    void numbersFitTheirWidth();
};

void GeneratedRecordTest::numbersFollowTheRule_data() {
    QTest::addColumn<core::NumberRule>("rule");
    QTest::addColumn<QList<quint32>>("random");
    QTest::addColumn<QStringList>("record");
    // The first of several digits is 1 + a value below 9, so never 0.
    QTest::newRow("whole") << core::NumberRule{3, 0, false} << QList<quint32>{0, 0, 0, 8, 9, 9}
                           << QStringList{"100", "999"};
    QTest::newRow("one digit may be 0")
        << core::NumberRule{1, 0, false} << QList<quint32>{0, 7} << QStringList{"0", "7"};
    // 4 gives a first digit of 1 + 4 = 5, then 2, then decimals 0 and 5: "52.05".
    QTest::newRow("decimals") << core::NumberRule{2, 2, false} << QList<quint32>{4, 2, 0, 5}
                              << QStringList{"52.05"};
    // The sign is drawn first, 1 for "-".
    QTest::newRow("signed") << core::NumberRule{2, 1, true}
                            << QList<quint32>{1, 2, 3, 4, 0, 0, 1, 2}
                            << QStringList{"-33.4", "11.2"};
    // Sign 1 would give "-0.00", but a number that is all zeros is written without the sign.
    QTest::newRow("no negative zero")
        << core::NumberRule{1, 2, true} << QList<quint32>{1, 0, 0, 0} << QStringList{"0.00"};
}

void GeneratedRecordTest::numbersFollowTheRule() {
    QFETCH(core::NumberRule, rule);
    QFETCH(QList<quint32>, random);
    QFETCH(QStringList, record);
    QCOMPARE(core::generatedRecord(rule, int(record.size()), scripted(random)), record);
}

void GeneratedRecordTest::numbersFitTheirWidth() {
    const core::NumberRule rule{18, 9, true};
    // 29 is 18 whole digits, 9 decimals, the point and the sign.
    QCOMPARE(core::generatedWidth(rule), 29);
    QCOMPARE(core::generatedWidth({4, 0, false}), 4);
    const QStringList widest =
        core::generatedRecord(rule, 1, scripted(QList<quint32>{1, 8} + QList<quint32>(27, 9)));
    QCOMPARE(widest.first(), QStringLiteral("-999999999999999999.999999999"));
}

QTEST_GUILESS_MAIN(GeneratedRecordTest)
#include "tst_generatedrecord.moc"
