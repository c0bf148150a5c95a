/*
 * Checks the scoring of a timed entry test: core::editDistance between entry and reference,
 * core::scoreHiring's counts and hourly speeds from the entered records and the time used,
 * core::accuracyText's one-decimal rounding, and core::judge read through core::verdictText
 * against optional pass marks. The worked rows tie the counts together: characters right are the
 * reference length less the edit distance, not below 0; keystrokes are the characters entered; net
 * keystrokes are those of fields entered right; both speeds scale their keystrokes to an hour.
 */
#include "core/HiringScore.h"

#include <QTest>

using Records = QList<QList<core::KeyedField>>;
// Lets a HiringScore travel in a test data column.
Q_DECLARE_METATYPE(core::HiringScore)

class HiringScoreTest : public QObject {
    Q_OBJECT
private slots:
    void editDistanceCountsSingleEdits_data();
    void editDistanceCountsSingleEdits();
    void workedCases_data();
    void workedCases();
    void accuracyIsRoundedHalfUpExactly_data();
    void accuracyIsRoundedHalfUpExactly();
    void verdictAtTheMarks_data();
    void verdictAtTheMarks();
};

void HiringScoreTest::editDistanceCountsSingleEdits_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("distance");
    QTest::newRow("both empty") << ""
                                << "" << 0;
    QTest::newRow("the same") << "Reyes"
                              << "Reyes" << 0;
    QTest::newRow("all deleted") << "abc"
                                 << "" << 3;
    QTest::newRow("all inserted") << ""
                                  << "abc" << 3;
    QTest::newRow("kitten") << "kitten"
                            << "sitting" << 3;
    // Swapping two neighbours costs two edits, so a transposition is not one edit.
    QTest::newRow("a transposition is two edits") << "1243"
                                                  << "1234" << 2;
    QTest::newRow("a letter's case counts") << "ana"
                                            << "Ana" << 1;
    QTest::newRow("64 against 64")
        << QString(64, QLatin1Char('a')) << QString(64, QLatin1Char('b')) << 64;
}

void HiringScoreTest::editDistanceCountsSingleEdits() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, distance);
    QCOMPARE(core::editDistance(from, to), distance);
    // Both orders are checked, so the distance must not depend on which text comes first.
    QCOMPARE(core::editDistance(to, from), distance);
}

void HiringScoreTest::workedCases_data() {
    QTest::addColumn<Records>("records");
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<core::HiringScore>("score");
    // The reference comes first and the typed entry second.
    const auto field = [](const char* reference, const char* entry) {
        return core::KeyedField{QString::fromUtf8(reference), QString::fromUtf8(entry)};
    };
    // Each expected score: records, right, wrong, reference characters, characters right,
    // keystrokes, net keystrokes, milliseconds, accuracy, gross KPH, net KPH.
    QTest::newRow("empty test") << Records{} << qint64(300000)
                                << core::HiringScore{0, 0, 0, 0, 0, 0, 0, 300000, 0, 0, 0};
    // 8 keystrokes in 60000 ms: 8 × 3600000 / 60000 = 480 an hour; with every field right, net
    // equals gross.
    QTest::newRow("all right") << Records{{field("12345", "12345"), field("Ana", "Ana")}}
                               << qint64(60000)
                               << core::HiringScore{1, 2, 0, 8, 8, 8, 8, 60000, 100, 480, 480};
    // 12355 is one edit from 12345, so 7 of 8 characters are right (87.5); only Ana's 3 keystrokes
    // are net, 3 × 60 = 180.
    QTest::newRow("one wrong character")
        << Records{{field("12345", "12355"), field("Ana", "Ana")}} << qint64(60000)
        << core::HiringScore{1, 1, 1, 8, 7, 8, 3, 60000, 87.5, 480, 180};
    // Two edits leave 2 of 4 characters right; 4 keystrokes in 3.6 s give 4000 gross, and with no
    // field right net is 0.
    QTest::newRow("a transposition") << Records{{field("1234", "1243")}} << qint64(3600)
                                     << core::HiringScore{1, 0, 1, 4, 2, 4, 0, 3600, 50, 4000, 0};
    // The empty entry is five deletions: Reyes adds 5 reference characters and none right, 7 of
    // 12, while only the 7 keys typed count, 7 × 100 = 700.
    QTest::newRow("a skipped field")
        << Records{{field("Ana", "Ana"), field("Reyes", ""), field("1990", "1990")}}
        << qint64(36000) << core::HiringScore{1, 2, 1, 12, 7, 7, 7, 36000, 700.0 / 12, 700, 700};
    // Three edits against a two-character reference leave characters right at 0, not negative, yet
    // all five keys count toward gross.
    QTest::newRow("an entry longer than its reference")
        << Records{{field("12", "12345")}} << qint64(3600)
        << core::HiringScore{1, 0, 1, 2, 0, 5, 0, 3600, 0, 5000, 0};
    // Records until time: two records finished, the third begun with one field when the
    // countdown ended; its second field was never reached and counts nowhere.
    QTest::newRow("timed out, records until time")
        << Records{{field("11", "11"), field("22", "22")},
                   {field("33", "33"), field("44", "45")},
                   {field("55", "5")}}
        << qint64(15000) << core::HiringScore{3, 3, 2, 10, 8, 9, 6, 15000, 80, 2160, 1440};
    // With no time used the speeds are 0, not a division by zero.
    QTest::newRow("no time used") << Records{{field("1", "1")}} << qint64(0)
                                  << core::HiringScore{1, 1, 0, 1, 1, 1, 1, 0, 100, 0, 0};
}

void HiringScoreTest::workedCases() {
    QFETCH(Records, records);
    QFETCH(qint64, milliseconds);
    QFETCH(core::HiringScore, score);
    const core::HiringScore actual = core::scoreHiring(records, milliseconds);
    // Compared field by field so a failure names the one that differs.
    QCOMPARE(actual.records, score.records);
    QCOMPARE(actual.fieldsRight, score.fieldsRight);
    QCOMPARE(actual.fieldsWrong, score.fieldsWrong);
    QCOMPARE(actual.referenceChars, score.referenceChars);
    QCOMPARE(actual.charsRight, score.charsRight);
    QCOMPARE(actual.keystrokes, score.keystrokes);
    QCOMPARE(actual.netKeystrokes, score.netKeystrokes);
    QCOMPARE(actual.milliseconds, score.milliseconds);
    QCOMPARE(actual.accuracy, score.accuracy);
    QCOMPARE(actual.grossKph, score.grossKph);
    QCOMPARE(actual.netKph, score.netKph);
}

void HiringScoreTest::accuracyIsRoundedHalfUpExactly_data() {
    QTest::addColumn<int>("charsRight");
    QTest::addColumn<int>("referenceChars");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing reached") << 0 << 0 << "0.0";
    QTest::newRow("all") << 8 << 8 << "100.0";
    // 7 / 12 is 58.33…%, shown as 58.3; 2 / 3 below is 66.67…%, shown as 66.7.
    QTest::newRow("a third") << 7 << 12 << "58.3";
    QTest::newRow("two thirds") << 2 << 3 << "66.7";
    // 0.15 % is a little below 0.15 as a double; the half still rounds up.
    QTest::newRow("a half at the second decimal") << 3 << 2000 << "0.2";
    QTest::newRow("just below a half") << 3897 << 4000 << "97.4"; // 97.425
}

void HiringScoreTest::accuracyIsRoundedHalfUpExactly() {
    QFETCH(int, charsRight);
    QFETCH(int, referenceChars);
    QFETCH(QString, text);
    core::HiringScore score;
    score.charsRight = charsRight;
    score.referenceChars = referenceChars;
    QCOMPARE(core::accuracyText(score), text);
}

void HiringScoreTest::verdictAtTheMarks_data() {
    QTest::addColumn<int>("charsRight");
    QTest::addColumn<int>("referenceChars");
    QTest::addColumn<double>("netKph");
    QTest::addColumn<core::PassMarks>("marks");
    QTest::addColumn<QString>("verdict");
    using Marks = core::PassMarks;
    // With neither mark set the verdict is an empty text, not PASS.
    QTest::newRow("no marks") << 0 << 10 << 0.0 << Marks{} << "";
    // A mark's first field is the net KPH mark and its second the accuracy mark; {} leaves one
    // unset.
    QTest::newRow("net KPH at its mark") << 0 << 10 << 8000.0 << Marks{8000, {}} << "PASS";
    // Net KPH is rounded to a whole number before the mark: 7999.5 becomes 8000 and passes,
    // 7999.49 becomes 7999 and fails.
    QTest::newRow("net KPH rounding up to its mark")
        << 0 << 10 << 7999.5 << Marks{8000, {}} << "PASS";
    QTest::newRow("net KPH rounding below its mark")
        << 0 << 10 << 7999.49 << Marks{8000, {}} << "FAIL";
    QTest::newRow("accuracy at its mark") << 39 << 40 << 0.0 << Marks{{}, 97.5} << "PASS";
    // Accuracy meets its mark after the same one-decimal rounding as accuracyText: 97.45 becomes
    // 97.5 and passes, 97.425 becomes 97.4 and fails.
    QTest::newRow("accuracy rounding up to its mark")
        << 3898 << 4000 << 0.0 << Marks{{}, 97.5} << "PASS"; // 97.45
    QTest::newRow("accuracy rounding below its mark")
        << 3897 << 4000 << 0.0 << Marks{{}, 97.5} << "FAIL"; // 97.425
    // 3 of 2000 is 0.15 %, which rounds to 0.2 and so meets a mark of 0.2.
    QTest::newRow("a half a double loses") << 3 << 2000 << 0.0 << Marks{{}, 0.2} << "PASS";
    // With both marks set, both must be met; the next two rows each miss one.
    QTest::newRow("both met") << 98 << 100 << 9000.0 << Marks{8000, 98.0} << "PASS";
    QTest::newRow("speed met, accuracy not") << 97 << 100 << 9000.0 << Marks{8000, 98.0} << "FAIL";
    QTest::newRow("accuracy met, speed not") << 100 << 100 << 7000.0 << Marks{8000, 98.0} << "FAIL";
    // With no reference characters accuracy counts as 0, below the mark.
    QTest::newRow("nothing reached") << 0 << 0 << 0.0 << Marks{{}, 50.0} << "FAIL";
}

void HiringScoreTest::verdictAtTheMarks() {
    QFETCH(int, charsRight);
    QFETCH(int, referenceChars);
    QFETCH(double, netKph);
    QFETCH(core::PassMarks, marks);
    QFETCH(QString, verdict);
    core::HiringScore score;
    score.charsRight = charsRight;
    score.referenceChars = referenceChars;
    score.netKph = netKph;
    QCOMPARE(core::verdictText(core::judge(score, marks)), verdict);
}

QTEST_GUILESS_MAIN(HiringScoreTest)
#include "tst_hiringscore.moc"
