/*
 * Checks examiners' test definitions and holds the character classes their fields take. validate
 * judges the rules in a fixed order and returns the first broken one: the name, the field count,
 * the number rule, each field in turn, the duration, the pass marks and the attempts per day.
 * validateName and validateField both rest on validateLabel, which uses accepts and startsFormula;
 * for generated content validateField also compares a field with the characters and width of the
 * test's numbers. accepts and its word forms, isSystemTestName and startsFormula are also
 * available outside validation.
 */
#include "core/TestDefinition.h"

#include "core/GeneratedRecord.h"

#include <cmath>

namespace core {
namespace {

bool isDigit(QChar character) {
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

// Printable and of one line: a line or paragraph separator would break the field it is typed in.
bool isPrintableInLine(QChar character) {
    // Every ASCII character from space to "~" is printable, so it is answered without a category
    // lookup.
    if (character.unicode() >= 0x20 && character.unicode() < 0x7f) // the common case, quickly
        return true;
    const QChar::Category category = character.category();
    // isPrint takes line and paragraph separators as printable, so they are excluded by category
    // here; it already refuses control, format and surrogate characters.
    return character.isPrint() && category != QChar::Separator_Line &&
           category != QChar::Separator_Paragraph;
}

// A name or a caption: printable text of one line, without spaces around it, that a
// spreadsheet would not run. what names it in the message ("the name", "field 3's caption").
Expected<void> validateLabel(const QString& text, int maxLength, const QString& what) {
    // A text of spaces only fails as empty, before the check for spaces around it.
    if (text.trimmed().isEmpty())
        return Unexpected(QStringLiteral("%1 must not be empty").arg(what));
    if (text.length() > maxLength)
        return Unexpected(
            QStringLiteral("%1 must be at most %2 characters").arg(what).arg(maxLength));
    // Tabs and line breaks are refused by the next check, so of startsFormula's starts only =, +,
    // - and @ can still be met below, as the message lists.
    if (text.trimmed() != text)
        return Unexpected(QStringLiteral("%1 must not start or end with a space").arg(what));
    if (!acceptsAll(Accepts::Anything, text))
        return Unexpected(QStringLiteral("%1 may hold printable characters only").arg(what));
    if (startsFormula(text))
        return Unexpected(
            QStringLiteral("%1 must not start with =, +, - or @, as a spreadsheet formula does")
                .arg(what));
    return {};
}

Expected<void> validateName(const QString& name) {
    // Checked here so that an empty name gets its own message before the generic label check.
    if (name.trimmed().isEmpty())
        return Unexpected(QStringLiteral("the test needs a name"));
    // isSystemTestName trims and ignores case, so " numeric " is refused too.
    if (isSystemTestName(name))
        return Unexpected(
            QStringLiteral("\"%1\" is the name of one of the system's tests; choose another")
                .arg(name.trimmed()));
    return validateLabel(name, kMaxNameLength, QStringLiteral("the name"));
}

Expected<void> validateNumbers(const NumberRule& rule) {
    if (rule.digits < 1 || rule.digits > kMaxNumberDigits)
        return Unexpected(
            QStringLiteral("the generated numbers need 1 to %1 digits").arg(kMaxNumberDigits));
    if (rule.decimals < 0 || rule.decimals > kMaxNumberDecimals)
        return Unexpected(
            QStringLiteral("the generated numbers take 0 to %1 decimals").arg(kMaxNumberDecimals));
    return {};
}

// Every character a number of the rule may hold.
QString generatedCharacters(const NumberRule& rule) {
    // With decimals 2 and sign set this gives "0123456789.-".
    QString characters = QStringLiteral("0123456789");
    if (rule.decimals > 0)
        characters += QLatin1Char('.');
    if (rule.sign)
        characters += QLatin1Char('-');
    return characters;
}

Expected<void> validateField(const FormField& field, int number, const TestDefinition& test) {
    const QString caption = QStringLiteral("field %1's caption").arg(number);
    if (field.caption.trimmed().isEmpty())
        return Unexpected(QStringLiteral("field %1 needs a caption").arg(number));
    if (Expected<void> label = validateLabel(field.caption, kMaxCaptionLength, caption); !label)
        return label;
    if (field.limit < 1 || field.limit > kMaxFieldLimit)
        return Unexpected(
            QStringLiteral("field %1's limit must be 1 to %2").arg(number).arg(kMaxFieldLimit));
    // An imported test's fields are not compared with the number rule.
    if (test.content != Content::Generated)
        return {};
    // A Digits or Letters field fails as soon as the rule allows a point or a sign.
    if (!acceptsAll(field.accepts, generatedCharacters(test.numbers)))
        return Unexpected(
            QStringLiteral("field %1 must take the generated numbers' digits, signs and points")
                .arg(number));
    if (field.limit < generatedWidth(test.numbers))
        return Unexpected(QStringLiteral("field %1's limit must be at least %2, the width of the "
                                         "longest generated number")
                              .arg(number)
                              .arg(generatedWidth(test.numbers)));
    return {};
}

Expected<void> validateMarks(const PassMarks& marks) {
    if (marks.netKph && (*marks.netKph < 1 || *marks.netKph > kMaxNetKphMark))
        return Unexpected(QStringLiteral("the net KPH mark must be 1 to %1").arg(kMaxNetKphMark));
    if (!marks.accuracy)
        return {};
    // Judged in tenths: 98.5 gives 985 and passes, 98.25 gives 982.5 and fails, 100.1 gives 1001
    // and fails. The 1e-6 tolerance lets 98.7, whose product may fall just below 987, pass.
    const double tenths = *marks.accuracy * 10;
    if (!std::isfinite(tenths) || tenths < 0 || tenths > 1000 ||
        std::abs(tenths - std::round(tenths)) > 1e-6)
        return Unexpected(
            QStringLiteral("the accuracy mark must be 0 to 100 with at most one decimal"));
    return {};
}

} // namespace

bool accepts(Accepts kind, QChar character) {
    switch (kind) {
    case Accepts::Digits:
        return isDigit(character);
    case Accepts::DigitsAndMarks:
        return isDigit(character) || character == QLatin1Char('.') ||
               character == QLatin1Char('-') || character == QLatin1Char('/');
    case Accepts::Letters:
        return character.isLetter() || character == QLatin1Char(' ');
    case Accepts::Anything:
        return isPrintableInLine(character);
    }
    // Reached only for a value outside the enum's four, which takes nothing.
    return false;
}

bool acceptsAll(Accepts kind, const QString& text) {
    for (QChar character : text)
        if (!accepts(kind, character))
            return false;
    return true;
}

QString acceptsWord(Accepts kind) {
    switch (kind) {
    case Accepts::Digits:
        return QStringLiteral("digits");
    case Accepts::DigitsAndMarks:
        return QStringLiteral("digits-marks");
    case Accepts::Letters:
        return QStringLiteral("letters");
    case Accepts::Anything:
        return QStringLiteral("anything");
    }
    return {};
}

std::optional<Accepts> acceptsFromWord(const QString& word) {
    // The match is exact and case-sensitive: "Digits" gives nothing.
    for (Accepts kind :
         {Accepts::Digits, Accepts::DigitsAndMarks, Accepts::Letters, Accepts::Anything})
        if (word == acceptsWord(kind))
            return kind;
    return std::nullopt;
}

bool isSystemTestName(const QString& name) {
    const QString trimmed = name.trimmed();
    for (const char* system : {"Numeric", "Alpha", "Alpha-Numeric"})
        if (trimmed.compare(QLatin1String(system), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool startsFormula(const QString& text) {
    if (text.isEmpty())
        return false;
    static const QString kStarts = QStringLiteral("=+@\t\r\n");
    if (kStarts.contains(text.front()))
        return true;
    // "-12" stays a number; "-", "-a" and "- 5" count as formulas.
    return text.front() == QLatin1Char('-') && (text.length() < 2 || !isDigit(text.at(1)));
}

Expected<void> validate(const TestDefinition& definition) {
    if (Expected<void> name = validateName(definition.name); !name)
        return name;
    if (definition.fields.isEmpty() || definition.fields.size() > kMaxFields)
        return Unexpected(QStringLiteral("the test needs 1 to %1 fields").arg(kMaxFields));
    // The number rule is judged before the fields, so validateField's width check only sees digits
    // and decimals already in range.
    if (Expected<void> numbers = validateNumbers(definition.numbers); !numbers)
        return numbers;
    // Fields are numbered from 1 in messages, following their order in the list.
    for (qsizetype i = 0; i < definition.fields.size(); ++i)
        if (Expected<void> field = validateField(definition.fields.at(i), int(i + 1), definition);
            !field)
            return field;
    if (definition.seconds < kMinSeconds || definition.seconds > kMaxSeconds)
        return Unexpected(QStringLiteral("the duration must be %1 to %2 seconds")
                              .arg(kMinSeconds)
                              .arg(kMaxSeconds));
    if (Expected<void> marks = validateMarks(definition.marks); !marks)
        return marks;
    if (definition.attemptsPerDay &&
        (*definition.attemptsPerDay < 1 || *definition.attemptsPerDay > kMaxAttemptsPerDay))
        return Unexpected(
            QStringLiteral("the attempts per day must be 1 to %1").arg(kMaxAttemptsPerDay));
    return {};
}

} // namespace core
