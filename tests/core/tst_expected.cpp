/*
 * Checks core::Expected, which holds either a value or a failure text, both with QString on each
 * side and with no value at all. Two helpers return one side or the other by a flag, and the tests
 * check has_value, the bool conversion, value_or and the held value or error for each.
 */
#include "core/Expected.h"

#include <QTest>

namespace {

// A text read from somewhere, or why it could not be: value and failure are both texts.
core::Expected<QString> readText(bool works) {
    // Wrapping in core::Unexpected is what sends a QString to the failure side; the bare QString
    // returned below becomes the value.
    if (!works)
        return core::Unexpected(QStringLiteral("the file is gone"));
    return QStringLiteral("the text");
}

core::Expected<void> step(bool works) {
    if (!works)
        return core::Unexpected(QStringLiteral("the disk is full"));
    return {};
}

} // namespace

class ExpectedTest : public QObject {
    Q_OBJECT
private slots:
    void aValueAndAFailureOfTheSameTypeStayApart_data();
    void aValueAndAFailureOfTheSameTypeStayApart();
    void aStepWithoutAValueSucceedsUnlessToldWhy_data();
    void aStepWithoutAValueSucceedsUnlessToldWhy();
};

void ExpectedTest::aValueAndAFailureOfTheSameTypeStayApart_data() {
    QTest::addColumn<bool>("works");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("read") << true << "the text"
                          << "";
    QTest::newRow("failed") << false << ""
                            << "the file is gone";
}

void ExpectedTest::aValueAndAFailureOfTheSameTypeStayApart() {
    QFETCH(bool, works);
    QFETCH(QString, value);
    QFETCH(QString, error);
    const core::Expected<QString> read = readText(works);
    QCOMPARE(read.has_value(), works);
    QCOMPARE(bool(read), works);
    // On a failure value_or gives the fallback, never the error text, hence the empty value in the
    // failed row.
    QCOMPARE(read.value_or(QString()), value);
    if (works)
        QCOMPARE(*read, value);
    else
        QCOMPARE(read.error(), error);
}

void ExpectedTest::aStepWithoutAValueSucceedsUnlessToldWhy_data() {
    QTest::addColumn<bool>("works");
    QTest::newRow("done") << true;
    QTest::newRow("failed") << false;
}

void ExpectedTest::aStepWithoutAValueSucceedsUnlessToldWhy() {
    QFETCH(bool, works);
    // A default-constructed Expected<void> is a success.
    QVERIFY(core::Expected<void>().has_value());
    const core::Expected<void> done = step(works);
    QCOMPARE(done.has_value(), works);
    if (!works)
        QCOMPARE(done.error(), QStringLiteral("the disk is full"));
}

QTEST_GUILESS_MAIN(ExpectedTest)
#include "tst_expected.moc"
