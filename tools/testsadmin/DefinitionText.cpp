/*
 * Turns a test definition into text for the tool's output. definitionText gives a multi-line
 * description with one numbered line per field, and listLine gives a single tab-separated line.
 * Both take the pool size from the caller, and it shows only for imported tests. The helpers
 * format duration, content, mode and pass marks, and mode is shared by both.
 */
#include "testsadmin/DefinitionText.h"

#include <QStringList>

namespace testsadmin {
namespace {

// Gives the seconds, then minutes and zero-padded seconds, e.g. 125 gives "125 s (2:05)" and 59
// gives "59 s (0:59)".
QString duration(int seconds) {
    return QStringLiteral("%1 s (%2:%3)")
        .arg(seconds)
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Imported tests show their pool size. Generated tests show their number rule, with ", signed"
// only when sign is set, e.g. "5 digits, 2 decimals, signed".
QString content(const core::TestDefinition& test, int poolSize) {
    if (test.content == core::Content::Imported)
        return QStringLiteral("%1 records imported").arg(poolSize);
    const core::NumberRule& rule = test.numbers;
    return QStringLiteral("numbers generated at each draw: %1 digits, %2 decimals%3")
        .arg(rule.digits)
        .arg(rule.decimals)
        .arg(rule.sign ? QStringLiteral(", signed") : QString());
}

QString mode(core::Mode mode) {
    return mode == core::Mode::OneRecord ? QStringLiteral("one record")
                                         : QStringLiteral("records until time");
}

// Only the marks that are set are listed, and with neither set the text is "none". Accuracy shows
// one decimal, so 85 prints as "accuracy 85.0 %".
QString marks(const core::PassMarks& marks) {
    QStringList set;
    if (marks.netKph)
        set << QStringLiteral("net KPH %1").arg(*marks.netKph);
    if (marks.accuracy)
        set << QStringLiteral("accuracy %1 %").arg(*marks.accuracy, 0, 'f', 1);
    return set.isEmpty() ? QStringLiteral("none") : set.join(QStringLiteral(", "));
}

} // namespace

QString definitionText(const core::TestDefinition& test, int poolSize) {
    QStringList lines{QStringLiteral("Name: ") + test.name,
                      QStringLiteral("Fields: %1").arg(test.fields.size())};
    // Fields are numbered from 1 in form order, each with its limit and the word acceptsWord gives
    // for what it accepts.
    for (int i = 0; i < test.fields.size(); ++i) {
        const core::FormField& field = test.fields[i];
        lines << QStringLiteral("  %1. %2 (limit %3, %4)")
                     .arg(i + 1)
                     .arg(field.caption)
                     .arg(field.limit)
                     .arg(core::acceptsWord(field.accepts));
    }
    lines << QStringLiteral("Content: ") + content(test, poolSize)
          << QStringLiteral("Duration: ") + duration(test.seconds)
          << QStringLiteral("Mode: ") + mode(test.mode)
          << QStringLiteral("Feedback: ") + (test.feedback == core::Feedback::None
                                                 ? QStringLiteral("none (exam)")
                                                 : QStringLiteral("red on leaving"))
          << QStringLiteral("Pass marks: ") + marks(test.marks)
          << QStringLiteral("Attempts per day: ") + (test.attemptsPerDay
                                                         ? QString::number(*test.attemptsPerDay)
                                                         : QStringLiteral("no limit"))
          << QStringLiteral("Practice record: ") +
                 (test.practiceRecord ? QStringLiteral("yes") : QStringLiteral("no"));
    return lines.join(QLatin1Char('\n'));
}

// The columns are name, field count, pool size or "generated", seconds and mode, e.g. "Speed\t3
// fields\t200 records\t300 s\tone record".
QString listLine(const core::TestDefinition& test, int poolSize) {
    return QStringLiteral("%1\t%2 fields\t%3\t%4 s\t%5")
        .arg(test.name)
        .arg(test.fields.size())
        .arg(test.content == core::Content::Imported ? QStringLiteral("%1 records").arg(poolSize)
                                                     : QStringLiteral("generated"))
        .arg(test.seconds)
        .arg(mode(test.mode));
}

} // namespace testsadmin
