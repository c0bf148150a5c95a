// frmEntry: a practice drill on the signed-in agent's weakest keys, run as the Numeric test.
#include "app/PracticeDrill.h"
#include "app/frmEntry.h"
#include "core/NumericContent.h"
#include "core/WeakKeyDrill.h"
#include "exam/NumericRound.h"
#include "exam/PracticeKeeping.h"
#include "platform/Random.h"
#include "store/DataControl.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {

const QString kTitle = QStringLiteral("Quil's Data Entry");

// Joins the weakest digits with single spaces, so weakest digits 3 and 7 read "3 7"; with none,
// the text says every digit is drawn alike.
QString description(const core::Drill& drill) {
    QString digits;
    for (const QChar digit : drill.weakest)
        digits += (digits.isEmpty() ? QString() : QStringLiteral(" ")) + digit;
    const QString leaning = digits.isEmpty()
                                ? QStringLiteral("Your keys have no record yet: every digit alike.")
                                : QStringLiteral("Most digits are your weakest: %1").arg(digits);
    return QStringLiteral("Practice:\r\nDescription: 20 Fields X 4 Numbers = 80 Keystrokes\r\n"
                          "%1\r\nDuration: 25 seconds\r\nKept as practice, not as a result.")
        .arg(leaning);
}

} // namespace

void frmEntry::practice_Click() {
    const QString agent = Label21->text();
    // Returns silently without a signed-in agent or while a test runs, which are the same
    // conditions under which the menu enables Practice.
    if (agent.isEmpty() || !Test->isEnabled())
        return;
    // Built from the results in the database file that adosearch names; if that read fails, the
    // message below is shown and no drill starts.
    const core::Expected<core::KeyAnalysis> analysis =
        app::recentKeyAnalysis(adosearch->databaseFile(), agent);
    if (!analysis) {
        ui::messageBox(ui::Icon::Exclamation,
                       QStringLiteral("No practice could be made: your results could not be "
                                      "read.\n\nError: ") +
                           analysis.error(),
                       kTitle, this);
        return;
    }
    // Drawn from the window's random source, as the tests' sets are.
    const core::Drill drill = core::weakKeyDrill(
        *analysis,
        [this](int range) {
            // The clamp keeps the index within 0 to range-1 even if the product reaches range
            // (range 10 and a product of 10.0 give 9), and a range of 0 gives 0.
            return std::clamp(int(std::floor(random->next() * range)), 0, std::max(range - 1, 0));
        },
        core::kNumericFields);
    // Runs on the Numeric round. The callback summarises the result and keeps it as practice
    // through adosearch, stamped with the clock label's time.
    numericRound->startDrill(exam::NumericRound::Drill{
        QStringLiteral("Practice"), description(drill), drill.numbers,
        [this](const QString& firstLine, const exam::Result& result) {
            return exam::summariseAndKeepPractice(
                this, firstLine, result, [this] { return Label24->text(); }, *adosearch,
                &toldPracticeNotKept);
        }});
}
