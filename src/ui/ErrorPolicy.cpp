/*
 * Turns what the store did into what the agent is told, and acts on it. The telling overloads pick
 * a Telling from an outcome and a Treatment. passedOver tells an unreachable server and reports
 * success, while the step-taking notCaught either tells an unreachable server or goes on to the
 * bool overload. That overload builds the report and hands it to endWithMessage, which writes to
 * stderr, shows a critical box and ends the program with code 1.
 */
#include "ui/ErrorPolicy.h"

#include "store/DataControl.h"
#include "ui/EndProgram.h"
#include "ui/MessageBox.h"
#include "ui/ServerNotice.h"

#include <cstdio>

namespace ui {
namespace {

// An empty file name or error text is shown as a placeholder, so neither line stands blank;
// unsaved and savedTo get their own paragraphs only when non-empty.
QString report(const QString& databaseFile, const QString& error, const QString& unsaved,
               const QString& savedTo) {
    QString text = QStringLiteral("The database could not be used, so Quil's Data Entry must "
                                  "end.\n\nDatabase: %1\nError: %2")
                       .arg(databaseFile.isEmpty() ? QStringLiteral("(none named)") : databaseFile,
                            error.isEmpty() ? QStringLiteral("(no error text)") : error);
    if (!unsaved.isEmpty())
        text += QStringLiteral("\n\nNot stored:\n") + unsaved;
    if (!savedTo.isEmpty())
        text += QStringLiteral("\n\nSaved to: ") + savedTo;
    return text;
}

// An unreachable server is told as such under PassOver and NotCaught alone; under either Rescue
// treatment every failure, unreachable or not, leads to Rescue.
Telling told(const store::Failure& failure, Treatment treatment) {
    switch (treatment) {
    case Treatment::PassOver:
        return failure.unreachable() ? Telling::ServerUnreachable : Telling::Nothing;
    case Treatment::NotCaught:
        return failure.unreachable() ? Telling::ServerUnreachable : Telling::Ending;
    case Treatment::Rescue:
    case Treatment::RescueAtExit:
        break;
    }
    return Telling::Rescue;
}

} // namespace

Telling telling(const store::Expected<void>& step, Treatment treatment) {
    return step ? Telling::Nothing : told(step.error(), treatment);
}

Telling telling(const store::Written& written, Treatment treatment) {
    if (!written)
        return told(written.error(), treatment);
    // A stored row waiting on the seat is told except under RescueAtExit, where it is sent at the
    // next start untold.
    return written->keptOnSeat() && treatment != Treatment::RescueAtExit ? Telling::KeptOnSeat
                                                                         : Telling::Nothing;
}

bool passedOver(const store::Expected<void>& step, const store::DataControl& control) {
    if (telling(step, Treatment::PassOver) == Telling::ServerUnreachable)
        tellServerUnreachable(control.where(), step.error().text);
    // The result is only whether the step succeeded: after telling an unreachable server it is
    // false, so the caller skips the step.
    return step.has_value();
}

bool notCaught(const store::Expected<void>& step, const store::DataControl& control,
               const QString& unsaved) {
    // Under NotCaught this telling yields Nothing, ServerUnreachable or Ending only, so default is
    // the success case.
    switch (telling(step, Treatment::NotCaught)) {
    case Telling::ServerUnreachable:
        tellServerUnreachable(control.where(), step.error().text);
        return true;
    case Telling::Ending:
        // Passing false makes the bool overload always report and end.
        return notCaught(false, control.where(), step.error().text, unsaved);
    default:
        return true;
    }
}

bool notCaught(bool ok, const QString& databaseFile, const QString& error, const QString& unsaved,
               const QString& savedTo) {
    if (ok)
        return true;
    return endWithMessage(report(databaseFile, error, unsaved, savedTo));
}

bool endWithMessage(const QString& text) {
    // Written first: if the box cannot be shown, the reason still reaches a log.
    const QByteArray block = "quil-data-entry: " + text.toLocal8Bit() + '\n';
    std::fwrite(block.constData(), 1, size_t(block.size()), stderr);
    std::fflush(stderr);
    messageBox(Icon::Critical, text, QStringLiteral("Quil's Data Entry"));
    // The return below is reached only if endProgram comes back, as under a test's end hook.
    endProgram(1);
    return false;
}

} // namespace ui
