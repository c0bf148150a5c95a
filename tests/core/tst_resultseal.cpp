// A result's seal and its code: the bytes sealed tell every field apart, the code reads back as a
// person types it, and a malformed code is refused.
#include "core/ResultSeal.h"

#include <QTest>

namespace {

// A fixed 32-byte secret of the bytes 0 to 31.
QByteArray counting() {
    QByteArray secret;
    for (int i = 0; i < 32; ++i)
        secret += char(i);
    return secret;
}

// Sixteen texts sealed by every test; index 12 is a null QString and 13 an empty one, which the
// seal must tell apart.
const QStringList kTexts{"4 Oct 2026", "10:00:00", QStringLiteral("Zoë"),
                         "Clerk",      "1",        "98.5",
                         "400",        "60000",    "380",
                         "PASS",       "300",      "95.0",
                         QString(),    "",         "12",
                         "23"};

} // namespace

// Each private slot is a test; the _data slots fill rows for the slot of the same name.
class ResultSealTest : public QObject {
    Q_OBJECT
private slots:
    void aCodeIsPinnedToItsLayout();
    void everyFieldIsToldApart_data();
    void everyFieldIsToldApart();
    void typedCodesReadBack_data();
    void typedCodesReadBack();
};

// Computed apart from the program: the certificates already printed keep verifying only while
// the layout sealed stays as it is.
void ResultSealTest::aCodeIsPinnedToItsLayout() {
    // Seals the fixed secret, key 7 and kTexts, and turns the seal into a grouped code compared
    // with a fixed value.
    const QString code = core::sealCode(core::resultSeal(counting(), 7, kTexts));
    QCOMPARE(code, QStringLiteral("GDMN-F2BY-S13W-BXQC-FVRB"));
    // readSealCode drops the dashes and groupedCode puts them back, giving the printed code again.
    QCOMPARE(core::groupedCode(core::readSealCode(code).value_or(QString())), code);
}

void ResultSealTest::everyFieldIsToldApart_data() {
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QByteArray>("secret");
    // Copies kTexts with one text replaced, so each row differs from the sealed inputs in one
    // place.
    const auto changed = [](qsizetype at, const QString& text) {
        QStringList texts = kTexts;
        texts[at] = text;
        return texts;
    };
    QTest::newRow("another key") << qint64(8) << kTexts << counting();
    QTest::newRow("another secret") << qint64(7) << kTexts << QByteArray(32, 'x');
    QTest::newRow("one digit of accuracy") << qint64(7) << changed(5, "98.6") << counting();
    QTest::newRow("a Null made empty") << qint64(7) << changed(12, "") << counting();
    QTest::newRow("an empty text made Null") << qint64(7) << changed(13, QString()) << counting();
    // The same characters, the boundary moved between two fields.
    QStringList moved = kTexts;
    // "4 Oct 2026" + "10:00:00" and "4 Oct 202" + "610:00:00" join to the same characters, so only
    // the boundary differs.
    moved[0] = "4 Oct 202";
    moved[1] = "610:00:00";
    QTest::newRow("a boundary moved") << qint64(7) << moved << counting();
    // Fifteen texts instead of sixteen.
    QTest::newRow("a field fewer") << qint64(7) << kTexts.mid(0, 15) << counting();
    // Key 0 with "7" as an extra first text, so the key must be sealed apart from the texts.
    QTest::newRow("the key as a field") << qint64(0) << QStringList{"7"} + kTexts << counting();
}

void ResultSealTest::everyFieldIsToldApart() {
    QFETCH(qint64, key);
    QFETCH(QStringList, texts);
    QFETCH(QByteArray, secret);
    // Every row is compared with the seal of the unchanged inputs.
    const QString sealed = core::sealCode(core::resultSeal(counting(), 7, kTexts));
    QVERIFY(core::sealCode(core::resultSeal(secret, key, texts)) != sealed);
}

void ResultSealTest::typedCodesReadBack_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("read"); // empty: refused
    QTest::addColumn<QString>("why");
    QTest::newRow("as printed") << "GDMN-F2BY-S13W-BXQC-FVRB"
                                << "GDMNF2BYS13WBXQCFVRB"
                                << "";
    // Case and spaces are ignored, and the read code has no dashes.
    QTest::newRow("lower case, spaces") << "  gdmn f2by s13w bxqc fvrb "
                                        << "GDMNF2BYS13WBXQCFVRB"
                                        << "";
    // The "I" in SI3W reads as 1, and a trailing dash is dropped.
    QTest::newRow("O, I and L for 0 and 1") << "GDMN-F2BY-SI3W-BXQC-FVRB-"
                                            << "GDMNF2BYS13WBXQCFVRB"
                                            << "";
    // Lower-case o and l read as 0 and 1.
    QTest::newRow("o and l") << "olol-olol-olol-olol-olol"
                             << "01010101010101010101"
                             << "";
    // Dashes and spaces are not counted; 19 or 21 other characters are refused, as is an empty
    // code.
    QTest::newRow("a character short") << "GDMN-F2BY-S13W-BXQC-FVR"
                                       << ""
                                       << "a code has 20 characters besides dashes and spaces, "
                                          "not 19";
    QTest::newRow("a character more") << "GDMN-F2BY-S13W-BXQC-FVRBB"
                                      << ""
                                      << "not 21";
    QTest::newRow("empty") << ""
                           << ""
                           << "not 0";
    // U is outside the code's alphabet.
    QTest::newRow("a U") << "GDMN-F2BY-S13W-BXQC-FVRU"
                         << ""
                         << "a code holds only digits, letters but U, spaces and dashes";
    QTest::newRow("punctuation") << "GDMN.F2BY.S13W.BXQC.FVRB"
                                 << ""
                                 << "a code holds only";
    // A Cyrillic letter, and the escape control below, are refused like punctuation.
    QTest::newRow("a letter of another script") << QStringLiteral("GDMN-F2BY-S13W-BXQC-FVRБ") << ""
                                                << "a code holds only";
    QTest::newRow("a control") << QStringLiteral("GDMN-F2BY-S13W-BXQC-FVR\x1b") << ""
                               << "a code holds only";
}

void ResultSealTest::typedCodesReadBack() {
    QFETCH(QString, typed);
    QFETCH(QString, read);
    QFETCH(QString, why);
    const core::Expected<QString, QString> code = core::readSealCode(typed);
    // An empty expected code means the row must be refused with a message holding why.
    if (read.isEmpty()) {
        QVERIFY(!code);
        QVERIFY2(code.error().contains(why), qPrintable(code.error()));
        return;
    }
    QVERIFY2(code, qPrintable(code ? QString() : code.error()));
    QCOMPARE(*code, read);
    // sameCode must accept the read code and refuse one whose last character differs or that is a
    // character short.
    QVERIFY(core::sameCode(*code, read));
    QVERIFY(!core::sameCode(*code, read.left(19) + QLatin1Char('Z')));
    QVERIFY(!core::sameCode(*code, read.left(19)));
}

QTEST_GUILESS_MAIN(ResultSealTest)
#include "tst_resultseal.moc"
