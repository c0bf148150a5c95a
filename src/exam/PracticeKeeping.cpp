#include "exam/PracticeKeeping.h"

#include "platform/Clock.h"
#include "store/DataControl.h"
#include "store/Practice.h"
#include "store/Schema.h"
#include "ui/MessageBox.h"
#include "ui/RowRescue.h"

namespace exam {
namespace {

const QString kTitle = QStringLiteral("Quil's Data Entry");

// The texts of the result's row in the results table, by column.
QString textOf(const QList<StoredText>& texts, const QString& column) {
    for (const StoredText& stored : texts)
        if (stored.column == column)
            return stored.text;
    return {};
}

} // namespace

store::PracticeRow practiceRow(const Result& result) {
    const QList<StoredText> texts = storedTexts(result);
    store::PracticeRow row;
    row.date = textOf(texts, QStringLiteral("Date"));
    row.time = textOf(texts, QStringLiteral("Time"));
    row.agent = textOf(texts, QStringLiteral("Name"));
    row.errors = textOf(texts, QStringLiteral("Errors"));
    row.accuracy = textOf(texts, QStringLiteral("Accuracy"));
    row.keystrokes = textOf(texts, QStringLiteral("Keystroke"));
    row.milliseconds = textOf(texts, store::kMillisecondsColumn);
    row.rightCharacters = textOf(texts, store::kNetKeystrokesColumn);
    // The record of the drill's keys, where the round kept one.
    row.keyRecord = textOf(texts, store::kKeyRecordColumn);
    return row;
}

bool summariseAndKeepPractice(QWidget* window, const QString& firstLine, Result result,
                              const std::function<QString()>& timeOfStoring,
                              store::DataControl& view, bool* told) {
    ui::messageBox(ui::Icon::Information,
                   summaryText(firstLine, platform::clock().dateText(), result), kTitle, window);
    // Taken after the box: the clock went on while it was open.
    result.time = timeOfStoring();
    const QString file = view.databaseFile();
    // A server that cannot be asked now keeps the drill on the seat, as it keeps a result.
    if (const store::Expected<bool> keeps = store::keepsPractice(file); keeps && !*keeps) {
        if (!*told)
            ui::messageBox(ui::Icon::Information,
                           QStringLiteral("This practice was not kept: this database does not "
                                          "keep practice yet.\n\nAn administrator adds it with "
                                          "quil-dbinit --upgrade."),
                           kTitle, window);
        *told = true;
        return true;
    }
    const store::PracticeRow row = practiceRow(result);
    const ui::FinishedRow finished{QStringLiteral("practice"), QStringLiteral("unsaved-practice"),
                                   unsavedText(result)};
    return ui::storeFinishedRow(view, finished, ui::FirstAttempt::Store,
                                [&] { return store::addPractice(file, row); });
}

} // namespace exam
