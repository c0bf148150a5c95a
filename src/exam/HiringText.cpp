/*
 * Turns a hiring test's result and figures into text: the column values stored for a row, the
 * summary shown after the test, and a shorter text of the same figures. Optional figures, namely
 * pass marks, focus losses and abandonment, appear only when set. Numbers are formatted here: KPH
 * rounded to whole numbers, accuracy marks to one decimal, and time as minutes and seconds.
 */
#include "exam/HiringText.h"

#include "store/Schema.h"

#include <QStringList>
#include <cmath>

namespace exam {
namespace {

QString oneDecimal(double value) {
    return QString::number(value, 'f', 1);
}

// llround rounds halves away from zero: 41.5 gives 42.
QString whole(double value) {
    return QString::number(std::llround(value));
}

// Lists only the marks that are set, joined by ", ", as in "net KPH 40, accuracy 95.0 %".
QString marksText(const core::PassMarks& marks) {
    QStringList set;
    if (marks.netKph)
        set << QStringLiteral("net KPH ") + QString::number(*marks.netKph);
    if (marks.accuracy)
        set << QStringLiteral("accuracy ") + oneDecimal(*marks.accuracy) + QStringLiteral(" %");
    return set.join(QStringLiteral(", "));
}

// An unjudged result gets its own line, with no list of marks.
QString verdictLine(const HiringFigures& figures) {
    if (figures.verdict == core::Verdict::Unjudged)
        return QStringLiteral("Result: no pass marks set");
    return QStringLiteral("Result: %1 (marks: %2)")
        .arg(core::verdictText(figures.verdict), marksText(figures.marks));
}

// Adding 500 rounds to the nearest second: 89,500 ms gives 90 seconds, shown as "1:30".
QString timeUsed(qint64 milliseconds) {
    return minutesAndSeconds((milliseconds + 500) / 1000);
}

} // namespace

// Seconds are padded to two digits and minutes are not capped: 65 gives "1:05", and 3600 gives
// "60:00".
QString minutesAndSeconds(qint64 seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The milliseconds, net keystrokes and measure entries set StoredText's third member to true; the
// first seven do not set it. Unset optional figures are stored as empty texts, not as zero.
QList<StoredText> hiringStoredTexts(const Result& r, const HiringFigures& f) {
    const core::HiringScore& s = f.score;
    const auto measure = [](const char* column, const QString& text) {
        return StoredText{QLatin1String(column), text, true};
    };
    return {{QStringLiteral("Date"), r.date},
            {QStringLiteral("Name"), r.agent},
            {QStringLiteral("Test"), r.test},
            {QStringLiteral("Time"), r.time},
            {QStringLiteral("Errors"), QString::number(s.fieldsWrong)},
            {QStringLiteral("Accuracy"), core::accuracyText(s)},
            {QStringLiteral("Keystroke"), QString::number(s.keystrokes)},
            {store::kMillisecondsColumn, QString::number(r.milliseconds), true},
            {store::kNetKeystrokesColumn, QString::number(s.netKeystrokes), true},
            measure("Verdict", core::verdictText(f.verdict)),
            measure("PassKph", f.marks.netKph ? QString::number(*f.marks.netKph) : QString()),
            measure("PassAccuracy", f.marks.accuracy ? oneDecimal(*f.marks.accuracy) : QString()),
            measure("Abandoned", f.abandoned ? QStringLiteral("1") : QString()),
            measure("FocusLost", f.focusLost ? QString::number(*f.focusLost) : QString()),
            measure("Records", QString::number(s.records)),
            measure("FieldsRight", QString::number(s.fieldsRight))};
}

QString hiringSummaryText(const QString& firstLine, const QString& currentDate,
                          const Result& result) {
    // result.hiring is dereferenced without a check, so the result passed must carry hiring
    // figures.
    const HiringFigures& f = *result.hiring;
    const core::HiringScore& s = f.score;
    QStringList lines{firstLine,
                      QString(),
                      QStringLiteral("Date: ") + currentDate,
                      QStringLiteral("Agent: ") + result.agent,
                      QStringLiteral("Test: ") + result.test,
                      QStringLiteral("Records keyed: %1").arg(s.records),
                      QStringLiteral("Fields right: %1").arg(s.fieldsRight),
                      QStringLiteral("Fields wrong: %1").arg(s.fieldsWrong),
                      QStringLiteral("Accuracy: %1 %").arg(core::accuracyText(s)),
                      QStringLiteral("Gross KPH: ") + whole(s.grossKph),
                      QStringLiteral("Net KPH: ") + whole(s.netKph),
                      QStringLiteral("Time used: ") + timeUsed(result.milliseconds),
                      verdictLine(f)};
    // Tests whether a count is set, not whether it is nonzero, so a count of 0 still gives "Focus
    // lost: 0 times".
    if (f.focusLost)
        lines << QStringLiteral("Focus lost: %1 times").arg(*f.focusLost);
    lines << QString() << QStringLiteral("Press Ok to Continue...");
    // The summary's lines are joined with CRLF, while hiringUnsavedText uses "\n".
    return lines.join(QStringLiteral("\r\n"));
}

QString hiringUnsavedText(const Result& r, const HiringFigures& f) {
    QString text = QStringLiteral("Date: %1\nAgent: %2\nTest: %3\nTime: %4\nFields wrong: %5\n"
                                  "Accuracy: %6 %\nKeyStroke: %7\nNet KPH: %8")
                       .arg(r.date, r.agent, r.test, r.time, QString::number(f.score.fieldsWrong),
                            core::accuracyText(f.score), QString::number(f.score.keystrokes),
                            whole(f.score.netKph));
    // The "Result" line appears only for a judged result, and "Abandoned" only when set.
    if (f.verdict != core::Verdict::Unjudged)
        text += QStringLiteral("\nResult: ") + core::verdictText(f.verdict);
    if (f.abandoned)
        text += QStringLiteral("\nAbandoned");
    return text;
}

} // namespace exam
