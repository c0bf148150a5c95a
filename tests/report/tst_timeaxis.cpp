// The Progress charts' time axis: ticks at whole hours, days, months or years as the span of
// the results asks, none saying what another says, the results clear of the axis's ends; also
// across the clock's changes (the test runs in a zone that has them).
#include "report/TimeAxis.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QTest>

namespace {

qint64 at(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

QDateTime local(qint64 moment) {
    return QDateTime::fromMSecsSinceEpoch(moment);
}

// A chart as wide as so many characters of its labels: a step takes a label and two more.
report::StepsThatFit chartOf(int characters) {
    return [characters](const QString& format) { return characters / int(format.size() + 2); };
}

// The Progress window's charts: about 86 characters at its first size, 50 at its least.
constexpr int kWide = 86;
constexpr int kNarrow = 50;

} // namespace

class TimeAxisTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ticksSayDistinctWholeUnits_data();
    void ticksSayDistinctWholeUnits();
};

void TimeAxisTest::initTestCase() {
    QLocale::setDefault(QLocale::c());
    // The clock changes of the zone the test runs in are the rows' reason.
    QVERIFY2(local(at(2026, 7, 1)).offsetFromUtc() == 7200 &&
                 local(at(2026, 12, 1)).offsetFromUtc() == 3600,
             "the test runs in Europe/Berlin (TZ)");
}

void TimeAxisTest::ticksSayDistinctWholeUnits_data() {
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("format");
    QTest::newRow("one result") << at(2026, 10, 1, 9) << at(2026, 10, 1, 9) << kWide
                                << "dd MMM HH:mm";
    QTest::newRow("a morning") << at(2026, 10, 1, 9) << at(2026, 10, 1, 11, 40) << kWide
                               << "dd MMM HH:mm";
    QTest::newRow("over a day: hours")
        << at(2026, 10, 1, 9) << at(2026, 10, 2, 10) << kWide << "dd MMM HH:mm";
    QTest::newRow("just under two days")
        << at(2026, 10, 1, 0) << at(2026, 10, 2, 23, 59) << kWide << "dd MMM HH:mm";
    QTest::newRow("over a day, narrow")
        << at(2026, 10, 1, 9) << at(2026, 10, 2, 10) << kNarrow << "dd MMM HH:mm";
    QTest::newRow("over a day, narrower: days")
        << at(2026, 10, 1, 9) << at(2026, 10, 2, 10) << 40 << "dd MMM";
    QTest::newRow("two weeks, narrow")
        << at(2026, 9, 28, 8, 40) << at(2026, 10, 8, 11, 22) << kNarrow << "dd MMM";
    QTest::newRow("two days: days")
        << at(2026, 10, 1, 9) << at(2026, 10, 3, 9) << kWide << "dd MMM";
    QTest::newRow("two weeks") << at(2026, 9, 28, 8, 40) << at(2026, 10, 8, 11, 22) << kWide
                               << "dd MMM";
    QTest::newRow("over the new year")
        << at(2026, 12, 20, 9) << at(2027, 1, 10, 9) << kWide << "dd MMM";
    QTest::newRow("three months") << at(2026, 7, 1, 9) << at(2026, 9, 29, 9) << kWide << "dd MMM";
    QTest::newRow("five months") << at(2026, 5, 3, 9) << at(2026, 10, 3, 9) << kWide << "MMM yyyy";
    QTest::newRow("three years") << at(2024, 2, 29, 9) << at(2027, 2, 28, 9) << kWide << "MMM yyyy";
    QTest::newRow("ten years") << at(2016, 6, 1, 9) << at(2026, 6, 1, 9) << kWide << "yyyy";
    QTest::newRow("two thousand years") << at(100, 1, 1) << at(2100, 1, 1) << kWide << "yyyy";
    // The clock goes back an hour at 3:00 on 25 October 2026, forward at 2:00 on 29 March.
    QTest::newRow("the night the clock goes back")
        << at(2026, 10, 25, 0, 30) << at(2026, 10, 25, 4) << kWide << "dd MMM HH:mm";
    QTest::newRow("the night the clock goes forward")
        << at(2026, 3, 29, 0, 30) << at(2026, 3, 29, 4) << kWide << "dd MMM HH:mm";
    QTest::newRow("days over the clock's change")
        << at(2026, 10, 20, 9) << at(2026, 10, 30, 9) << kWide << "dd MMM";
}

void TimeAxisTest::ticksSayDistinctWholeUnits() {
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(int, width);
    QFETCH(QString, format);
    const report::StepsThatFit fit = chartOf(width);
    const report::TimeAxis axis = report::timeAxisFor(first, last, fit);
    QCOMPARE(axis.format, format);
    QVERIFY2(axis.ticks.size() >= 2 && axis.ticks.size() - 1 <= fit(format),
             qPrintable(QString::number(axis.ticks.size())));
    QCOMPARE(axis.min, axis.ticks.first().at);
    QCOMPARE(axis.max, axis.ticks.last().at);
    // Every result stands clear of the ends.
    QVERIFY(axis.min < first && last < axis.max);

    const bool hours = format.contains(QLatin1String("HH"));
    QSet<QString> labels;
    for (qsizetype k = 0; k < axis.ticks.size(); ++k) {
        const report::TimeTick& tick = axis.ticks.at(k);
        const QDateTime when = local(tick.at);
        QCOMPARE(tick.label, QLocale().toString(when, format));
        labels.insert(tick.label);
        if (k > 0)
            QVERIFY(tick.at > axis.ticks.at(k - 1).at);
        QCOMPARE(when.time().minute(), 0);
        if (!hours)
            QCOMPARE(when.time().hour(), 0);
        if (format.startsWith(QLatin1String("MMM")))
            QCOMPARE(when.date().day(), 1);
        if (format == QLatin1String("yyyy"))
            QCOMPARE(when.date().dayOfYear(), 1);
    }
    QCOMPARE(labels.size(), axis.ticks.size());
}

QTEST_MAIN(TimeAxisTest)
#include "tst_timeaxis.moc"
