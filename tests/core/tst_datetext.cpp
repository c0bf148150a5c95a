/*
 * Checks that stored date and time texts are read back as QDate and QTime under various process
 * locales, both for fixed texts and for what platform::shortDateText and platform::timeOfDayText
 * write. Each date test sets the default QLocale before reading, and cleanup puts it back to C
 * after every row so no locale leaks into the next. A text that does not read gives an empty
 * optional, compared here as an invalid QDate or QTime through value_or.
 */
#include "platform/Clock.h"
#include "platform/DateText.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>

class DateTextTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this after each row of each test function.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void storedDatesAreRead_data();
    void storedDatesAreRead();
    void whatTheClockWritesIsReadBack_data();
    void whatTheClockWritesIsReadBack();
    void storedTimesAreRead_data();
    void storedTimesAreRead();
};

// The locale of the process that reads; the text as stored; the day, or none.
void DateTextTest::storedDatesAreRead_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    QTest::newRow("no locale") << "C"
                               << "28 Sep 2026" << QDate(2026, 9, 28);
    QTest::newRow("US") << "en_US"
                        << "9/28/2026" << QDate(2026, 9, 28);
    // The reader's locale decides an ambiguous text.
    QTest::newRow("UK reads day first") << "en_GB"
                                        << "12/10/2026" << QDate(2026, 10, 12);
    QTest::newRow("no locale reads month first") << "C"
                                                 << "12/10/2026" << QDate(2026, 12, 10);
    QTest::newRow("German") << "de_DE"
                            << "28.09.2026" << QDate(2026, 9, 28);
    QTest::newRow("Japanese") << "ja_JP"
                              << "2026/09/28" << QDate(2026, 9, 28);
    // The ISO form reads whatever the locale.
    QTest::newRow("ISO anywhere") << "de_DE"
                                  << "2026-09-28" << QDate(2026, 9, 28);
    // The C locale's short form still reads under fr_FR, so the reader does not try the current
    // locale's form alone.
    QTest::newRow("short form anywhere") << "fr_FR"
                                         << "28 Sep 2026" << QDate(2026, 9, 28);
    // Blanks around the text are trimmed, but text after the date makes the whole read fail, as
    // the last row shows.
    QTest::newRow("blanks around") << "C"
                                   << " 28 Sep 2026 " << QDate(2026, 9, 28);
    // An impossible day yields nothing rather than rolling over into March.
    QTest::newRow("no such day") << "C"
                                 << "31 Feb 2026" << QDate();
    QTest::newRow("month 13") << "en_US"
                              << "13/28/2026" << QDate();
    QTest::newRow("words") << "C"
                           << "yesterday" << QDate();
    QTest::newRow("empty") << "C"
                           << "" << QDate();
    QTest::newRow("trailing text") << "C"
                                   << "28 Sep 2026 x" << QDate();
}

void DateTextTest::storedDatesAreRead() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, day);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(platform::readDateText(text).value_or(QDate()), day);
}

void DateTextTest::whatTheClockWritesIsReadBack_data() {
    QTest::addColumn<QString>("locale");
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "ja_JP", "ar_EG", "fa_IR"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void DateTextTest::whatTheClockWritesIsReadBack() {
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    // Day 5 of month 1 reads differently day-first and month-first, and 13:52 needs a PM in a
    // 12-hour form, so a wrong reading shows.
    const QDateTime moment(QDate(2026, 1, 5), QTime(13, 52, 44));
    const QString date = platform::shortDateText(moment);
    const QString time = platform::timeOfDayText(moment);
    QCOMPARE(platform::readDateText(date).value_or(QDate()), moment.date());
    QCOMPARE(platform::readTimeText(time).value_or(QTime()), moment.time());
}

void DateTextTest::storedTimesAreRead_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");
    QTest::newRow("24 hours") << "13:52:44" << QTime(13, 52, 44);
    QTest::newRow("AM and PM") << "1:52:44 PM" << QTime(13, 52, 44);
    // 12 AM is hour 0, not 12.
    QTest::newRow("midnight") << "12:00:03 AM" << QTime(0, 0, 3);
    QTest::newRow("not a time") << "soon" << QTime();
}

void DateTextTest::storedTimesAreRead() {
    QFETCH(QString, text);
    QFETCH(QTime, time);
    QCOMPARE(platform::readTimeText(text).value_or(QTime()), time);
}

// QTEST_APPLESS_MAIN creates no QCoreApplication; the code under test runs without one.
QTEST_APPLESS_MAIN(DateTextTest)
#include "tst_datetext.moc"
