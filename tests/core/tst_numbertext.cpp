/*
 * Checks that core::numberValue reads decimal text to a double and core::numberText writes it
 * back, row by row, and that neither follows the Qt default locale or the C locale when both are
 * set to one that writes a decimal comma.
 */
#include "core/NumberText.h"

#include <QLocale>
#include <QTest>
#include <clocale>

class NumberTextTest : public QObject {
    Q_OBJECT
private slots:
    void readsAndWrites_data();
    void readsAndWrites();
    void ignoresTheProcessLocale();
};

void NumberTextTest::readsAndWrites_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("integer") << "25" << 25.0 << "25";
    QTest::newRow("one decimal") << "8.7" << 8.7 << "8.7";
    QTest::newRow("negative") << "-1" << -1.0 << "-1";
    // Empty text reads as 0, which writes back as "0", not as empty.
    QTest::newRow("empty reads as 0") << "" << 0.0 << "0";
    QTest::newRow("half") << "100.5" << 100.5 << "100.5";
    QTest::newRow("accuracy floor") << "72" << 72.0 << "72";
}

void NumberTextTest::readsAndWrites() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, written);
    QCOMPARE(core::numberValue(text), value);
    QCOMPARE(core::numberText(value), written);
}

void NumberTextTest::ignoresTheProcessLocale() {
    // A locale with a decimal comma must change neither what is written nor what is read.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Both Qt's default locale and the C library's locale are changed, so the functions cannot
    // lean on either.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const QString written = core::numberText(91.7);
    const double read = core::numberValue(QStringLiteral("8.7"));
    // Both are put back before the comparisons, since a failing QCOMPARE returns from the function
    // and would leave them set for later tests.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(before);
    QCOMPARE(written, QStringLiteral("91.7"));
    QCOMPARE(read, 8.7);
}

QTEST_GUILESS_MAIN(NumberTextTest)
#include "tst_numbertext.moc"
