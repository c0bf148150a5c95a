/*
 * Turns the `import` command-line options into changes to a test definition. `applied` runs the
 * word options and then the number options over a copy of the test. It returns the first failure
 * as a message naming the option and the text it was given. An option that was not set leaves its
 * part untouched, and no ranges are checked here: that is left to the definition's own validation.
 */
#include "testsadmin/ImportOptions.h"

#include <algorithm>
#include <optional>

namespace testsadmin {
namespace {

// Builds the failure for an option whose text cannot be used, naming the option by its first name,
// e.g. `--mode: "fast" cannot be used`.
core::Unexpected<QString> unreadable(const QCommandLineOption& option, const QString& value) {
    return core::Unexpected(
        QStringLiteral("--%1: \"%2\" cannot be used").arg(option.names().first(), value));
}

// Empty or non-numeric text, or a number beyond qint64, gives nullopt, because toLongLong then
// reports failure through ok.
std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The value of a whole-number option, when given; fails for text that is no whole number.
core::Expected<std::optional<qint64>> whole(const QCommandLineParser& parser,
                                            const QCommandLineOption& option) {
    // An absent option is a success with no value, so callers can tell "not given" apart from
    // "given but unreadable".
    if (!parser.isSet(option))
        return std::optional<qint64>();
    const std::optional<qint64> value = wholeNumber(parser.value(option));
    if (!value)
        return unreadable(option, parser.value(option));
    return value;
}

// Applies mode, feedback, practice and accepts in that order and stops at the first unreadable
// word; earlier words may already be on test, but `applied` then discards that copy.
core::Expected<void> applyWords(core::TestDefinition& test, const QCommandLineParser& parser,
                                const ImportOptions& options) {
    if (parser.isSet(options.mode)) {
        const QString word = parser.value(options.mode);
        if (word == QLatin1String("one-record"))
            test.mode = core::Mode::OneRecord;
        else if (word == QLatin1String("until-time"))
            test.mode = core::Mode::RecordsUntilTime;
        else
            return unreadable(options.mode, word);
    }
    if (parser.isSet(options.feedback)) {
        const QString word = parser.value(options.feedback);
        if (word == QLatin1String("none"))
            test.feedback = core::Feedback::None;
        else if (word == QLatin1String("red"))
            test.feedback = core::Feedback::RedOnLeaving;
        else
            return unreadable(options.feedback, word);
    }
    if (parser.isSet(options.practice)) {
        const QString word = parser.value(options.practice);
        if (word != QLatin1String("yes") && word != QLatin1String("no"))
            return unreadable(options.practice, word);
        test.practiceRecord = word == QLatin1String("yes");
    }
    if (parser.isSet(options.accepts)) {
        const std::optional<core::Accepts> kind =
            core::acceptsFromWord(parser.value(options.accepts));
        if (!kind)
            return unreadable(options.accepts, parser.value(options.accepts));
        // Every field gets the same kind; a test with no fields is left as it was.
        for (core::FormField& field : test.fields)
            field.accepts = *kind;
    }
    return {};
}

core::Expected<void> applyNumbers(core::TestDefinition& test, const QCommandLineParser& parser,
                                  const ImportOptions& options) {
    // Each option is read through `whole`, so the first unreadable one ends the loop with its
    // message and later options are not read at all.
    for (const QCommandLineOption* option :
         {&options.seconds, &options.passKph, &options.attempts, &options.limit}) {
        const core::Expected<std::optional<qint64>> value = whole(parser, *option);
        if (!value)
            return core::Unexpected(value.error());
        if (!*value)
            continue;
        // Out of range is told by the definition's own check, in its words.
        const qint64 n = **value;
        // Clipping keeps the int conversion in range instead of wrapping, e.g. `--seconds
        // 5000000000` is stored as 1000000000 and -7 as -1.
        const int clipped = int(std::clamp<qint64>(n, -1, 1000000000));
        // passKph keeps the unclipped n, while the others take the clipped value; for passKph and
        // attempts, zero or less clears the mark or limit, which is how 0 means none.
        if (option == &options.seconds)
            test.seconds = clipped;
        else if (option == &options.passKph)
            test.marks.netKph = n > 0 ? std::optional<qint64>(n) : std::nullopt;
        else if (option == &options.attempts)
            test.attemptsPerDay = n > 0 ? std::optional<int>(clipped) : std::nullopt;
        else
            for (core::FormField& field : test.fields)
                field.limit = clipped;
    }
    // Accuracy is read as a double rather than through `whole`, so a value such as 87.5 is
    // accepted; zero or less clears the mark.
    if (parser.isSet(options.passAccuracy)) {
        bool ok = false;
        const double accuracy = parser.value(options.passAccuracy).toDouble(&ok);
        if (!ok)
            return unreadable(options.passAccuracy, parser.value(options.passAccuracy));
        test.marks.accuracy = accuracy > 0 ? std::optional<double>(accuracy) : std::nullopt;
    }
    return {};
}

} // namespace

// True as soon as one option in `all()` is set; an option missing from `all()` would never be seen
// here.
bool anyGiven(const QCommandLineParser& parser, const ImportOptions& options) {
    for (const QCommandLineOption& option : options.all())
        if (parser.isSet(option))
            return true;
    return false;
}

// test is taken by value, so the caller's definition stays unchanged when either step fails; words
// are checked before numbers, so a bad word is the one reported when both are bad.
core::Expected<core::TestDefinition>
applied(core::TestDefinition test, const QCommandLineParser& parser, const ImportOptions& options) {
    if (const core::Expected<void> words = applyWords(test, parser, options); !words)
        return core::Unexpected(words.error());
    if (const core::Expected<void> numbers = applyNumbers(test, parser, options); !numbers)
        return core::Unexpected(numbers.error());
    return test;
}

} // namespace testsadmin
