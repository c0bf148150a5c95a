/*
 * Checks that exam::storedTexts, exam::summaryText and exam::unsavedText turn a scored
 * exam::Result into the same number texts. One data table feeds one test slot. The slot builds a
 * Result with a fixed date, agent, test and time around each row's score, then checks the stored
 * column order, the stored texts, which columns are flagged as measures, and the layout of both
 * messages.
 */
#include "exam/ResultRecord.h"

#include <QTest>

// The scoring's numbers become the texts the box shows, the table stores and a failed store
// reports, each made the same way as the window's counters make theirs.
class ResultTest : public QObject {
    Q_OBJECT
private slots:
    void numbersBecomeTheirTexts_data();
    void numbersBecomeTheirTexts();
};

void ResultTest::numbersBecomeTheirTexts_data() {
    QTest::addColumn<core::Score>("score");
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<int>("right");
    // The expected texts are given in message order, errors first, while core::Score is built as
    // accuracy, errors, keystrokes, as each row shows: Score{91.7, 12, 80} expects errors "12" and
    // accuracy "91.7".
    QTest::addColumn<QStringList>("texts"); // errors, accuracy, keystrokes, milliseconds, right
    QTest::newRow("whole and one decimal") << core::Score{91.7, 12, 80} << 21537LL << 76
                                           << QStringList{"12", "91.7", "80", "21537", "76"};
    // The zero row checks that a zero time and zero right characters are still written out as "0",
    // not left empty.
    QTest::newRow("nothing right, at once")
        << core::Score{0, 20, 0} << 0LL << 0 << QStringList{"20", "0", "0", "0", "0"};
    // No exponent and no binary tail: the texts a counter would hold.
    QTest::newRow("large and inexact")
        << core::Score{0.1 + 0.2, 1e6, 1234567} << 86400000LL << 1234567
        << QStringList{"1000000", "0.3", "1234567", "86400000", "1234567"};
}

void ResultTest::numbersBecomeTheirTexts() {
    QFETCH(core::Score, score);
    QFETCH(qint64, milliseconds);
    QFETCH(int, right);
    QFETCH(QStringList, texts);
    // A non-ASCII agent name checks that the name reaches all three texts unchanged.
    const exam::Result result{.date = QStringLiteral("12/10/2026"),
                              .agent = QStringLiteral("Zoë Ñúñez"),
                              .test = QStringLiteral("Numeric"),
                              .time = QStringLiteral("1:52:44 PM"),
                              .score = score,
                              .milliseconds = milliseconds,
                              .rightCharacters = right};

    QStringList columns;
    QStringList stored;
    QStringList measures;
    for (const exam::StoredText& field : exam::storedTexts(result)) {
        columns << field.column;
        stored << field.text;
        if (field.measure)
            measures << field.column;
    }
    // The four identifying columns come before the five numbers. Only the last two are flagged as
    // measures, so they can be told apart from the score columns that the summary repeats.
    QCOMPARE(columns, (QStringList{"Date", "Name", "Test", "Time", "Errors", "Accuracy",
                                   "Keystroke", "Milliseconds", "NetKeystrokes"}));
    // The expected list is the four identifying texts followed by the row's five number texts, in
    // column order.
    QCOMPARE(stored, QStringList({"12/10/2026", "Zoë Ñúñez", "Numeric", "1:52:44 PM"}) + texts);
    QCOMPARE(measures, (QStringList{"Milliseconds", "NetKeystrokes"}));

    // The summary takes its date from the argument (12/11), not from the Result (12/10). It joins
    // lines with \r\n and leaves Time out.
    QCOMPARE(exam::summaryText(QStringLiteral("Finish!"), QStringLiteral("12/11/2026"), result),
             QStringLiteral("Finish!\r\n\r\nDate: 12/11/2026\r\nAgent: Zoë Ñúñez\r\nTest: Numeric"
                            "\r\nErrors: %1\r\nAccuracy: %2\r\nKeyStroke: %3\r\n\r\n\r\n"
                            "Press Ok to Continue...")
                 .arg(texts[0], texts[1], texts[2]));
    // The unsaved text joins its lines with a bare \n and does include Time. It uses the Result's
    // own date.
    QCOMPARE(exam::unsavedText(result),
             QStringLiteral("Date: 12/10/2026\nAgent: Zoë Ñúñez\nTest: Numeric\nTime: 1:52:44 PM\n"
                            "Errors: %1\nAccuracy: %2\nKeyStroke: %3")
                 .arg(texts[0], texts[1], texts[2]));
}

QTEST_GUILESS_MAIN(ResultTest)
#include "tst_result.moc"
