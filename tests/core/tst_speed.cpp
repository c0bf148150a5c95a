/*
 * Checks the speed figures worked out from a result row's stored texts, the count of right
 * characters among scored fields, and the seconds text. Gross speed comes from the keystrokes and
 * net speed from the right characters, each per hour of the stored milliseconds and rounded to the
 * nearest whole number. A text that cannot be read empties only its own figure, while a missing or
 * unusable time empties both.
 */
#include "core/Speed.h"

#include <QTest>

using core::ScoredField;

class SpeedTest : public QObject {
    Q_OBJECT
private slots:
    void speedFromTheStoredTexts_data();
    void speedFromTheStoredTexts();
    void rightCharactersCountOnlyExactFields();
    void secondsKeepThreeDecimals_data();
    void secondsKeepThreeDecimals();
};

// Texts as the row stores them; -1 stands for no speed.
void SpeedTest::speedFromTheStoredTexts_data() {
    QTest::addColumn<QString>("keystrokes");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("milliseconds");
    QTest::addColumn<qint64>("gross");
    QTest::addColumn<qint64>("net");

    // 80 keystrokes in 25 s: 80 / 25 x 3600.
    QTest::newRow("numeric, time's up") << "80"
                                        << "76"
                                        << "25000" << 11520LL << 10944LL;
    // 80 keystrokes, all of them right, in 20 s: 80 / 20 x 3600 = 14400 for both figures.
    QTest::newRow("done early") << "80"
                                << "80"
                                << "20000" << 14400LL << 14400LL;
    // 3,600,000 / 7 = 514285.71...: rounded to the nearest whole number.
    QTest::newRow("rounded") << "1"
                             << "0"
                             << "7" << 514286LL << 0LL;
    // One keystroke in 2400 s: 3600 / 2400 = 1.5, which rounds up to 2.
    QTest::newRow("half rounds up") << "1"
                                    << "1"
                                    << "2400000" << 2LL << 2LL;
    // The word tests' keystrokes start at a record's base and may be fractional text.
    QTest::newRow("fractional count") << "100.5"
                                      << "90"
                                      << "35000" << 10337LL << 9257LL;
    // Zero keystrokes in a valid time is a speed of 0, not an absent one.
    QTest::newRow("nothing typed") << "0"
                                   << "0"
                                   << "35000" << 0LL << 0LL;
    // Spaces around each text are ignored, so these give the same 11520 and 10944 as the first
    // row.
    QTest::newRow("blanks around") << " 80 "
                                   << " 76"
                                   << "25000 " << 11520LL << 10944LL;
    // A row stored before the time was kept, or an odd row, has no speed.
    QTest::newRow("no time") << "80"
                             << "76"
                             << "" << -1LL << -1LL;
    QTest::newRow("zero time") << "80"
                               << "76"
                               << "0" << -1LL << -1LL;
    QTest::newRow("negative time") << "80"
                                   << "76"
                                   << "-5" << -1LL << -1LL;
    // The time must be a whole-number text; exponent notation is refused even though it amounts to
    // 25000.
    QTest::newRow("time not whole") << "80"
                                    << "76"
                                    << "2.5e4" << -1LL << -1LL;
    // An empty right count leaves net absent while gross is still worked out, because the two
    // figures are read independently.
    QTest::newRow("no right characters") << "80"
                                         << ""
                                         << "25000" << 11520LL << -1LL;
    // Keystrokes that cannot be read, or that lie below zero, empty gross only; net still comes
    // from 76 right characters in 25 s.
    QTest::newRow("keystrokes not a number") << "eighty"
                                             << "76"
                                             << "25000" << -1LL << 10944LL;
    QTest::newRow("negative keystrokes") << "-80"
                                         << "76"
                                         << "25000" << -1LL << 10944LL;
}

void SpeedTest::speedFromTheStoredTexts() {
    QFETCH(QString, keystrokes);
    QFETCH(QString, right);
    QFETCH(QString, milliseconds);
    QFETCH(qint64, gross);
    QFETCH(qint64, net);
    const core::Speed speed = core::speedOf(keystrokes, right, milliseconds);
    // value_or(-1) maps an absent figure onto the -1 that the table uses for no speed.
    QCOMPARE(speed.gross.value_or(-1), gross);
    QCOMPARE(speed.net.value_or(-1), net);
}

void SpeedTest::rightCharactersCountOnlyExactFields() {
    // Only fields whose two texts match exactly count, by length: "8642" adds 4 and the
    // 19-character name adds 19. Swapped digits, a different case and a null text add nothing.
    const QList<ScoredField> fields{
        {QStringLiteral("8642"), QStringLiteral("8642"), 5, 3.6},
        {QStringLiteral("1085"), QStringLiteral("1058"), 5, 3.6},
        {QStringLiteral("talvina orsebrandel"), QStringLiteral("talvina orsebrandel"), 9, 7.7},
        {QStringLiteral("Fritz"), QStringLiteral("fritz"), 8.3, 7.7},
        {QStringLiteral("bsed"), QString(), 7, 7.5},
    };
    QCOMPARE(core::rightCharacters(fields), 4 + 19);
    QCOMPARE(core::rightCharacters({}), 0);
}

void SpeedTest::secondsKeepThreeDecimals_data() {
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("seconds");
    QTest::newRow("whole") << 25000LL << "25.000";
    QTest::newRow("fraction") << 21537LL << "21.537";
    // A time under a second keeps its leading zeros: 7 ms gives 0.007.
    QTest::newRow("under a second") << 7LL << "0.007";
}

void SpeedTest::secondsKeepThreeDecimals() {
    QFETCH(qint64, milliseconds);
    QFETCH(QString, seconds);
    // Whatever the locale: "." is the separator.
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(core::secondsText(milliseconds), seconds);
    // Back to the C locale before the remaining check, so the German default does not outlast this
    // test.
    QLocale::setDefault(QLocale::c());
    // No time gives an empty text, not "0.000".
    QCOMPARE(core::secondsText(std::nullopt), QString());
}

QTEST_APPLESS_MAIN(SpeedTest)
#include "tst_speed.moc"
