/*
 * Checks the rules of an examiner's test definition: which characters each field kind takes, the
 * words that name the kinds, the names reserved for the system's tests, validation with its exact
 * messages, and the stored JSON text. Each row of rulesAreJudged starts from claims() and applies
 * one change, so every message is tied to the single rule that change breaks. The stored text is
 * checked both for a byte-exact round trip and against a fixed form. Reading refuses malformed
 * text with a fixed prefix followed by the reason, and that reason includes validation's own
 * messages.
 */
#include "core/TestDefinition.h"

#include <QTest>
#include <functional>

using Change = std::function<void(core::TestDefinition&)>;
// Lets a function that edits a definition be a column of test data, so each row of rulesAreJudged
// carries its own change.
Q_DECLARE_METATYPE(Change)

namespace {

// A small valid test: two imported fields, nothing optional set.
core::TestDefinition claims() {
    // Everything not set here keeps its default, as theStoredFormIsFixed shows: 300 seconds,
    // one-record mode, no feedback, imported content, 4-digit unsigned numbers without decimals,
    // and null marks and attempts per day.
    core::TestDefinition test;
    test.name = QStringLiteral("Claims");
    test.fields = {{QStringLiteral("Policy"), 8, core::Accepts::Digits},
                   {QStringLiteral("Holder"), 30, core::Accepts::Letters}};
    return test;
}

// Every option away from its default, so that a round trip that drops one shows.
core::TestDefinition everythingSet() {
    core::TestDefinition test;
    // The quotes, apostrophe, accented letter and non-Latin character exercise the escaping and
    // UTF-8 of the stored text.
    test.name = QStringLiteral("Zoë's \"night\" shift, 王");
    // The Amount field's limit of 13 is exactly the width of the generated numbers below, which
    // the rules require. DigitsAndMarks lets the field take their sign and point.
    test.fields = {{QStringLiteral("Amount"), 13, core::Accepts::DigitsAndMarks},
                   {QStringLiteral("Note"), 64, core::Accepts::Anything}};
    test.content = core::Content::Generated;
    test.numbers = {9, 2, true}; // 13 characters: "-123456789.01"
    test.seconds = 900;
    test.mode = core::Mode::RecordsUntilTime;
    test.feedback = core::Feedback::RedOnLeaving;
    // The net KPH mark comes first, then the accuracy mark, which may carry one decimal.
    test.marks = {8000, 97.5};
    test.attemptsPerDay = 3;
    test.practiceRecord = true;
    return test;
}

} // namespace

class TestDefinitionTest : public QObject {
    Q_OBJECT
private slots:
    void fieldsTakeTheirKindOfCharacter_data();
    void fieldsTakeTheirKindOfCharacter();
    void kindWordsRoundTrip();
    void systemNamesAreKnownInAnyCase_data();
    void systemNamesAreKnownInAnyCase();
    void rulesAreJudged_data();
    void rulesAreJudged();
    void definitionRoundTripsAsTheSameBytes();
    void theStoredFormIsFixed();
    void malformedTextIsRefused_data();
    void malformedTextIsRefused();
};

void TestDefinitionTest::fieldsTakeTheirKindOfCharacter_data() {
    QTest::addColumn<core::Accepts>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    using core::Accepts;
    QTest::newRow("digits") << Accepts::Digits << "0123456789" << true;
    QTest::newRow("digits: a point") << Accepts::Digits << "12.5" << false;
    // Digits means 0 to 9 only; the digits of other scripts are refused.
    QTest::newRow("digits: other scripts' digits") << Accepts::Digits << "١٢" << false;
    // The marks kind adds the slash, the hyphen and the point to the digits, but not the comma.
    QTest::newRow("marks") << Accepts::DigitsAndMarks << "12/05-2024.5" << true;
    QTest::newRow("marks: a comma") << Accepts::DigitsAndMarks << "1,5" << false;
    // Letters of any script and spaces between them are taken; a digit or a hyphen is not.
    QTest::newRow("letters of any script") << Accepts::Letters << "Zoë Ana 王芳" << true;
    QTest::newRow("letters: a digit") << Accepts::Letters << "Ana 2" << false;
    QTest::newRow("letters: a hyphen") << Accepts::Letters << "Ana-Maria" << false;
    QTest::newRow("anything printable") << Accepts::Anything << "a1 ,.\"'=@é" << true;
    // Anything means printable characters on a single line, so tabs, line feeds, line separators
    // and zero-width characters are refused.
    QTest::newRow("anything: a tab") << Accepts::Anything << "a\tb" << false;
    QTest::newRow("anything: a line feed") << Accepts::Anything << "a\nb" << false;
    QTest::newRow("anything: a line separator") << Accepts::Anything << "a\u2028b" << false;
    QTest::newRow("anything: a zero-width space") << Accepts::Anything << "a\u200bb" << false;
    // A character outside the basic plane, which a QString holds as a surrogate pair, is refused
    // as well.
    QTest::newRow("anything: outside the basic plane") << Accepts::Anything << "a😀" << false;
    // Empty text is taken, since no character in it breaks the rule.
    QTest::newRow("empty text") << Accepts::Digits << "" << true;
}

void TestDefinitionTest::fieldsTakeTheirKindOfCharacter() {
    QFETCH(core::Accepts, kind);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QCOMPARE(core::acceptsAll(kind, text), taken);
}

void TestDefinitionTest::kindWordsRoundTrip() {
    // Each kind's word must read back as the same kind.
    for (core::Accepts kind : {core::Accepts::Digits, core::Accepts::DigitsAndMarks,
                               core::Accepts::Letters, core::Accepts::Anything})
        QCOMPARE(core::acceptsFromWord(core::acceptsWord(kind)), kind);
    QCOMPARE(core::acceptsWord(core::Accepts::DigitsAndMarks), QStringLiteral("digits-marks"));
    // Words are matched exactly, so a capitalised word or an empty one gives no kind.
    QCOMPARE(core::acceptsFromWord(QStringLiteral("Digits")), std::nullopt);
    QCOMPARE(core::acceptsFromWord(QString()), std::nullopt);
}

void TestDefinitionTest::systemNamesAreKnownInAnyCase_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("system");
    QTest::newRow("Numeric") << "Numeric" << true;
    // Names are compared trimmed and without regard to case, but only as a whole; a longer name,
    // or one without the hyphen, is free.
    QTest::newRow("lower case, spaces around") << "  alpha-numeric " << true;
    QTest::newRow("upper case") << "ALPHA" << true;
    QTest::newRow("a longer name") << "Alpha 2" << false;
    QTest::newRow("no hyphen") << "AlphaNumeric" << false;
}

void TestDefinitionTest::systemNamesAreKnownInAnyCase() {
    QFETCH(QString, name);
    QFETCH(bool, system);
    QCOMPARE(core::isSystemTestName(name), system);
}

void TestDefinitionTest::rulesAreJudged_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("why"); // empty: valid
    using T = core::TestDefinition&;
    // Adds a row whose change is applied to claims() before validation; an empty reason means the
    // result must be valid.
    const auto row = [](const char* name, Change change, const QString& why) {
        QTest::newRow(name) << change << why;
    };
    row("as made", [](T) {}, {});
    row("everything set", [](T t) { t = everythingSet(); }, {});
    // Every bound sits at its allowed edge: a 40-character name, 30 fields of limit 64, 10
    // seconds, marks of 99999 and 100.0, and 99 attempts.
    row("widest bounds",
        [](T t) {
            t.name = QString(40, QLatin1Char('N'));
            t.fields = QList<core::FormField>(30, {QStringLiteral("F"), 64, core::Accepts::Digits});
            t.seconds = 10;
            t.marks = {99999, 100.0};
            t.attemptsPerDay = 99;
        },
        {});
    row(
        "no name", [](T t) { t.name = QStringLiteral("  "); }, "the test needs a name");
    // The message quotes the name as it was given, here in lower case.
    row(
        "a system test's name", [](T t) { t.name = QStringLiteral("alpha-numeric"); },
        "\"alpha-numeric\" is the name of one of the system's tests; choose another");
    row(
        "name too long", [](T t) { t.name = QString(41, QLatin1Char('N')); },
        "the name must be at most 40 characters");
    row(
        "name with a space around", [](T t) { t.name = QStringLiteral("Claims "); },
        "the name must not start or end with a space");
    row(
        "name of two lines", [](T t) { t.name = QStringLiteral("Claims\nDay"); },
        "the name may hold printable characters only");
    // A leading =, +, - or @ is refused so that a spreadsheet cannot take the name as a formula.
    row(
        "name as a formula", [](T t) { t.name = QStringLiteral("=cmd()"); },
        "the name must not start with =, +, - or @, as a spreadsheet formula does");
    row(
        "no fields", [](T t) { t.fields.clear(); }, "the test needs 1 to 30 fields");
    row(
        "31 fields", [](T t) { t.fields = QList<core::FormField>(31, t.fields[0]); },
        "the test needs 1 to 30 fields");
    // The messages number fields from 1, so fields[1] is field 2.
    row(
        "no caption", [](T t) { t.fields[1].caption = QString(); }, "field 2 needs a caption");
    row(
        "caption too long", [](T t) { t.fields[1].caption = QString(41, QLatin1Char('c')); },
        "field 2's caption must be at most 40 characters");
    row(
        "caption as a formula", [](T t) { t.fields[0].caption = QStringLiteral("-x"); },
        "field 1's caption must not start with =, +, - or @, as a spreadsheet formula does");
    row(
        "limit 0", [](T t) { t.fields[1].limit = 0; }, "field 2's limit must be 1 to 64");
    row(
        "limit 65", [](T t) { t.fields[0].limit = 65; }, "field 1's limit must be 1 to 64");
    // A sign cannot go into field 1, which takes digits only. Only field 1 is named, although
    // field 2 takes letters only.
    row(
        "generated signed numbers in a digits field",
        [](T t) {
            t.content = core::Content::Generated;
            t.numbers.sign = true;
        },
        "field 1 must take the generated numbers' digits, signs and points");
    // 6 digits, a point and 2 decimals make 9 characters. Field 1's limit of 8 is too small and
    // field 2's limit of 30 is enough, so only field 1 is named.
    row(
        "generated numbers wider than a field",
        [](T t) {
            t.content = core::Content::Generated;
            t.numbers = {6, 2, false}; // 9 characters
            t.fields[0].accepts = core::Accepts::DigitsAndMarks;
            t.fields[1].accepts = core::Accepts::DigitsAndMarks;
        },
        "field 1's limit must be at least 9, the width of the longest generated number");
    // The number settings are judged even while the content stays imported, as claims() leaves it.
    row(
        "no digits", [](T t) { t.numbers.digits = 0; },
        "the generated numbers need 1 to 18 digits");
    row(
        "19 digits", [](T t) { t.numbers.digits = 19; },
        "the generated numbers need 1 to 18 digits");
    row(
        "10 decimals", [](T t) { t.numbers.decimals = 10; },
        "the generated numbers take 0 to 9 decimals");
    row(
        "9 seconds", [](T t) { t.seconds = 9; }, "the duration must be 10 to 900 seconds");
    row(
        "901 seconds", [](T t) { t.seconds = 901; }, "the duration must be 10 to 900 seconds");
    row(
        "net KPH mark 0", [](T t) { t.marks.netKph = 0; }, "the net KPH mark must be 1 to 99999");
    row(
        "accuracy mark over 100", [](T t) { t.marks.accuracy = 100.1; },
        "the accuracy mark must be 0 to 100 with at most one decimal");
    // 97.55 lies within range but has two decimals, which the accuracy mark does not allow.
    row(
        "accuracy mark of two decimals", [](T t) { t.marks.accuracy = 97.55; },
        "the accuracy mark must be 0 to 100 with at most one decimal");
    row(
        "no attempts", [](T t) { t.attemptsPerDay = 0; }, "the attempts per day must be 1 to 99");
    row(
        "100 attempts", [](T t) { t.attemptsPerDay = 100; },
        "the attempts per day must be 1 to 99");
}

void TestDefinitionTest::rulesAreJudged() {
    QFETCH(Change, change);
    QFETCH(QString, why);
    // Every row starts from the same valid definition, so its reason comes from its own change
    // alone.
    core::TestDefinition test = claims();
    change(test);
    const core::Expected<void> valid = core::validate(test);
    // error_or gives an empty text on success, matching the empty reason of the valid rows.
    QCOMPARE(valid.error_or(QString()), why);
}

void TestDefinitionTest::definitionRoundTripsAsTheSameBytes() {
    // A minimal and a fully set definition must both read back equal. Writing what was read must
    // give the same bytes, so the stored form is stable.
    for (const core::TestDefinition& test : {claims(), everythingSet()}) {
        const QByteArray text = core::definitionText(test);
        const core::Expected<core::TestDefinition> read = core::definitionFromText(text);
        QVERIFY2(read, qPrintable(read.error_or(QString())));
        QVERIFY(*read == test);
        QCOMPARE(core::definitionText(*read), text);
    }
}

void TestDefinitionTest::theStoredFormIsFixed() {
    // Keys are sorted by name, with no spaces, unset options written as null and a version of 1;
    // the defaults of claims() appear here.
    QCOMPARE(core::definitionText(claims()),
             QByteArray(R"({"attemptsPerDay":null,"content":"imported","feedback":"none",)"
                        R"("fields":[{"accepts":"digits","caption":"Policy","limit":8},)"
                        R"({"accepts":"letters","caption":"Holder","limit":30}],)"
                        R"("marks":{"accuracy":null,"netKph":null},"mode":"one-record",)"
                        R"("name":"Claims","numbers":{"decimals":0,"digits":4,"sign":false},)"
                        R"("practiceRecord":false,"seconds":300,"version":1})"));
}

void TestDefinitionTest::malformedTextIsRefused_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("why");
    // Each row below is the good text of claims() with one fragment replaced.
    const QByteArray good = core::definitionText(claims());
    // In debug builds Q_ASSERT makes sure the fragment is present, so no row can pass on an
    // unchanged text; replace changes every occurrence.
    const auto changed = [&good](const char* from, const QByteArray& to) {
        QByteArray text = good;
        Q_ASSERT(text.contains(from));
        return text.replace(from, to);
    };
    QTest::newRow("empty") << QByteArray() << "it is not valid JSON";
    QTest::newRow("cut short") << good.left(good.size() - 1) << "it is not valid JSON";
    QTest::newRow("a list") << QByteArray("[1]") << "it is not a JSON object";
    // Removing the last key together with its comma leaves valid JSON that lacks the version.
    QTest::newRow("no version") << changed(",\"version\":1", "") << "its version is not 1";
    QTest::newRow("a later version")
        << changed("\"version\":1", "\"version\":2") << "its version is not 1";
    QTest::newRow("an unknown key") << changed("{\"attempts", "{\"extra\":1,\"attempts")
                                    << "the definition has an unknown key \"extra\"";
    QTest::newRow("a key missing")
        << changed("\"mode\":\"one-record\",", "") << "the definition lacks the key \"mode\"";
    QTest::newRow("name not a text") << changed("\"Claims\"", "7") << "\"name\" is not a text";
    QTest::newRow("limit not whole")
        << changed("\"limit\":8", "\"limit\":8.5") << "\"limit\" is not a whole number";
    QTest::newRow("limit as text")
        << changed("\"limit\":8", "\"limit\":\"8\"") << "\"limit\" is not a whole number";
    // A number far beyond any limit is reported as not whole rather than out of range, as is
    // netKph at 1e12 below.
    QTest::newRow("limit huge") << changed("\"limit\":8", "\"limit\":1e300")
                                << "\"limit\" is not a whole number";
    // Reading applies the same validation, so a readable but out-of-range limit gets validate's
    // message.
    QTest::newRow("limit out of range")
        << changed("\"limit\":8", "\"limit\":65") << "field 1's limit must be 1 to 64";
    QTest::newRow("a field's extra key")
        << changed("\"limit\":8", "\"limit\":8,\"x\":0") << "field 1 has an unknown key \"x\"";
    QTest::newRow("an unknown kind") << changed("\"digits\",\"caption", "\"numbers\",\"caption")
                                     << "field 1 takes no known kind of text";
    // The first replace opens an object around the list, and the second closes it after the list's
    // end.
    QTest::newRow("fields not a list")
        << changed("\"fields\":[", "\"fields\":{\"a\":[").replace("}],\"marks", "}]},\"marks")
        << "\"fields\" is not a list of at most 30 fields";
    QTest::newRow("an unknown mode")
        << changed("one-record", "forever") << "\"mode\" is not a known word";
    QTest::newRow("a flag as a number")
        << changed("\"sign\":false", "\"sign\":0") << "\"sign\" is not true or false";
    QTest::newRow("too short a test")
        << changed("\"seconds\":300", "\"seconds\":1") << "the duration must be 10 to 900 seconds";
    // The reason is matched as a prefix, so validate's advice to choose another name may follow
    // it.
    QTest::newRow("a system test's name") << changed("\"Claims\"", "\"Numeric\"")
                                          << "\"Numeric\" is the name of one of the system's tests";
    QTest::newRow("an accuracy mark as text")
        << changed("\"accuracy\":null", "\"accuracy\":\"98\"") << "\"accuracy\" is not a number";
    QTest::newRow("a net KPH mark too large")
        << changed("\"netKph\":null", "\"netKph\":1e12") << "\"netKph\" is not a whole number";
    QTest::newRow("bytes that are not UTF-8")
        << changed("Claims", "Cl\xff\xfeims") << "it is not valid JSON";
    // A 70000-byte name is refused for the text's size, before JSON or name length is judged,
    // since 70000 exceeds 65536.
    QTest::newRow("over 64 KiB") << changed("\"Claims\"", '"' + QByteArray(70000, 'a') + '"')
                                 << "it is longer than 65536 bytes";
}

void TestDefinitionTest::malformedTextIsRefused() {
    QFETCH(QByteArray, text);
    QFETCH(QString, why);
    const core::Expected<core::TestDefinition> read = core::definitionFromText(text);
    QVERIFY(!read);
    // The message must begin with the fixed prefix followed by the row's reason; whatever follows
    // may differ.
    QVERIFY2(read.error().startsWith(
                 QStringLiteral("the test's stored definition cannot be read: ") + why),
             qPrintable(read.error()));
}

QTEST_GUILESS_MAIN(TestDefinitionTest)
#include "tst_testdefinition.moc"
