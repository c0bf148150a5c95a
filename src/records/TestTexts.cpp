/*
 * Turns a test definition into the texts of the Tests window's list and the words of the editor's
 * choices. testRowTexts gives one cell per column in the order of testColumnTitles, using private
 * helpers for the content, marks and attempts and the public ones for duration, mode and feedback.
 * A value that no switch case names gives an empty string.
 */
#include "records/TestTexts.h"

namespace records {
namespace {

QString contentText(const core::TestDefinition& test, std::optional<int> records) {
    if (test.content == core::Content::Generated) {
        const core::NumberRule& rule = test.numbers;
        // Digits 6, decimals 2 and a sign give "generated: 6 digits, 2 decimals, sign"; with no
        // decimals and no sign it is "generated: 6 digits". The two-argument arg fills %2 and %3
        // in one call.
        return QStringLiteral("generated: %1 digits%2%3")
            .arg(rule.digits)
            .arg(rule.decimals > 0 ? QStringLiteral(", %1 decimals").arg(rule.decimals) : QString(),
                 rule.sign ? QStringLiteral(", sign") : QString());
    }
    // A pool size that could not be read is told apart from an empty pool, which gives "imported 0
    // records".
    if (!records)
        return QStringLiteral("imported (records unknown)");
    return *records == 1 ? QStringLiteral("imported 1 record")
                         : QStringLiteral("imported %1 records").arg(*records);
}

QString marksText(const core::PassMarks& marks) {
    QStringList marksSet;
    if (marks.netKph)
        marksSet << QStringLiteral("%1 net KPH").arg(*marks.netKph);
    // One decimal always: an accuracy of 96 reads "96.0 %".
    if (marks.accuracy)
        marksSet << QStringLiteral("%1 %").arg(*marks.accuracy, 0, 'f', 1);
    // Both marks read "12000 net KPH, 96.0 %"; neither reads "none".
    return marksSet.isEmpty() ? QStringLiteral("none") : marksSet.join(QStringLiteral(", "));
}

QString attemptsText(std::optional<int> attempts) {
    return attempts ? QStringLiteral("%1 a day").arg(*attempts) : QStringLiteral("no limit");
}

} // namespace

QStringList testColumnTitles() {
    return {QStringLiteral("Name"),     QStringLiteral("Fields"),  QStringLiteral("Content"),
            QStringLiteral("Duration"), QStringLiteral("Mode"),    QStringLiteral("Feedback"),
            QStringLiteral("Marks"),    QStringLiteral("Attempts")};
}

QStringList testRowTexts(const core::TestDefinition& test, std::optional<int> records) {
    return {test.name,
            QString::number(test.fields.size()),
            contentText(test, records),
            durationText(test.seconds),
            modeText(test.mode),
            feedbackText(test.feedback) +
                (test.practiceRecord ? QStringLiteral(", practice first") : QString()),
            marksText(test.marks),
            attemptsText(test.attemptsPerDay)};
}

QString durationText(int seconds) {
    // There are no hours: 3600 seconds read "60 min", and 0 reads "0 s".
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    if (minutes == 0)
        return QStringLiteral("%1 s").arg(rest);
    if (rest == 0)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 min %2 s").arg(minutes).arg(rest);
}

QString modeText(core::Mode mode) {
    switch (mode) {
    case core::Mode::OneRecord:
        return QStringLiteral("One record");
    case core::Mode::RecordsUntilTime:
        return QStringLiteral("Records until time");
    }
    // Reached only by a value outside the listed enumerators.
    return {};
}

QString feedbackText(core::Feedback feedback) {
    switch (feedback) {
    case core::Feedback::None:
        return QStringLiteral("None (exam)");
    case core::Feedback::RedOnLeaving:
        return QStringLiteral("Red on leaving (training)");
    }
    return {};
}

QString acceptsText(core::Accepts accepts) {
    switch (accepts) {
    case core::Accepts::Digits:
        return QStringLiteral("Digits");
    case core::Accepts::DigitsAndMarks:
        return QStringLiteral("Digits and . - /");
    case core::Accepts::Letters:
        return QStringLiteral("Letters and spaces");
    case core::Accepts::Anything:
        return QStringLiteral("Anything");
    }
    return {};
}

} // namespace records
