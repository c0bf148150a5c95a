/*
 * Turns a Result into the results table's column texts, the summary box and the text kept when
 * storing fails, and stores the row. summariseAndStore shows the summary and stamps the time, then
 * hands ui::storeFinishedRow a call to storeRow, which adds the row through the view's record set.
 * storedTexts picks the hiring or the system column set and appends the key record.
 */
#include "exam/ResultRecord.h"

#include "core/NumberText.h"
#include "exam/HiringText.h"
#include "platform/Clock.h"
#include "store/DataControl.h"
#include "store/Schema.h"
#include "ui/MessageBox.h"
#include "ui/RowRescue.h"

#include <QStringList>

namespace exam {
namespace {

store::Written storeRow(store::DataControl& view, const Result& result) {
    store::RecordSet* rows = view.Recordset();
    // Values are set one column at a time after AddNew. The first failing value returns its error
    // before Update is reached.
    rows->AddNew();
    for (const StoredText& stored : storedTexts(result)) {
        // A file made before the measures were kept stores the row without them.
        if (stored.measure && !rows->hasField(stored.column))
            continue;
        if (const store::Expected<void> set = rows->setValue(stored.column, stored.text); !set)
            return core::Unexpected(set.error());
    }
    return rows->Update();
}

// The score's numbers go through numberText as the summary shows them. The two measures are raw
// integers and are flagged as measures.
QList<StoredText> systemStoredTexts(const Result& r) {
    return {{QStringLiteral("Date"), r.date},
            {QStringLiteral("Name"), r.agent},
            {QStringLiteral("Test"), r.test},
            {QStringLiteral("Time"), r.time},
            {QStringLiteral("Errors"), core::numberText(r.score.errors)},
            {QStringLiteral("Accuracy"), core::numberText(r.score.accuracy)},
            {QStringLiteral("Keystroke"), core::numberText(r.score.keystrokes)},
            {store::kMillisecondsColumn, QString::number(r.milliseconds), true},
            {store::kNetKeystrokesColumn, QString::number(r.rightCharacters), true}};
}

} // namespace

QList<StoredText> storedTexts(const Result& r) {
    QList<StoredText> texts = r.hiring ? hiringStoredTexts(r, *r.hiring) : systemStoredTexts(r);
    if (r.keys)
        texts.append({store::kKeyRecordColumn, core::encodeKeyRecord(*r.keys), true});
    return texts;
}

QString summaryText(const QString& firstLine, const QString& currentDate, const Result& result) {
    const QStringList lines{firstLine,
                            QString(),
                            QStringLiteral("Date: ") + currentDate,
                            QStringLiteral("Agent: ") + result.agent,
                            QStringLiteral("Test: ") + result.test,
                            QStringLiteral("Errors: ") + core::numberText(result.score.errors),
                            QStringLiteral("Accuracy: ") + core::numberText(result.score.accuracy),
                            QStringLiteral("KeyStroke: ") +
                                core::numberText(result.score.keystrokes),
                            QString(),
                            QString(),
                            QStringLiteral("Press Ok to Continue...")};
    return lines.join(QStringLiteral("\r\n"));
}

QString unsavedText(const Result& r) {
    if (r.hiring)
        return hiringUnsavedText(r, *r.hiring);
    // Lines are separated by a newline rather than CR LF, one field per line, with the time
    // stamped at storing.
    return QStringLiteral("Date: %1\nAgent: %2\nTest: %3\nTime: %4\nErrors: %5\nAccuracy: %6\n"
                          "KeyStroke: %7")
        .arg(r.date, r.agent, r.test, r.time, core::numberText(r.score.errors),
             core::numberText(r.score.accuracy), core::numberText(r.score.keystrokes));
}

bool summariseAndStore(QWidget* window, const QString& firstLine, Result result,
                       const std::function<QString()>& timeOfStoring, store::DataControl& view) {
    // An attempt abandoned by Reset was asked about: it is stored without a summary.
    if (!result.hiring || !result.hiring->abandoned) {
        // Read when the box is built, so the summary shows today's date, not the load date stored
        // with the row.
        const QString today = platform::clock().dateText();
        ui::messageBox(ui::Icon::Information,
                       result.hiring ? hiringSummaryText(firstLine, today, result)
                                     : summaryText(firstLine, today, result),
                       QStringLiteral("Quil's Data Entry"), window);
    }
    // Taken after the box: the clock went on while it was open.
    result.time = timeOfStoring();
    // Built after the time is set, so the unsaved text carries the same time as the row.
    const ui::FinishedRow row{QStringLiteral("result"), QStringLiteral("unsaved-result"),
                              unsavedText(result)};
    // Refreshed when the window loaded and after every row stored since.
    return ui::storeFinishedRow(view, row, ui::FirstAttempt::Store,
                                [&] { return storeRow(view, result); });
}

} // namespace exam
