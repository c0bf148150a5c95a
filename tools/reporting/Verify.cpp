#include "reporting/Verify.h"

#include "common/ExaminerSignIn.h"
#include "reporting/ReportStore.h"

namespace reporttool {
namespace {

// The results are read a page at a time; a large table may take a while.
constexpr int kExaminerAnswerMs = 120'000;

} // namespace

core::Expected<std::optional<report::Certificate>>
verifiedResult(const QString& folder, const QString& code,
               const std::function<core::Expected<QString>()>& password) {
    QString error;
    const OpenStore store = openStore(folder, &error);
    if (!store.source)
        return core::Unexpected(error);
    if (!store.server)
        return report::certificateWithCode(store.source->access(), code);
    // A seat may not read the secret: the examiner's role may.
    const core::Expected<std::shared_ptr<store::Access>> examiner =
        tools::examinerAccess(*store.server, store.source->access(), password,
                              QStringLiteral("quil-report"), kExaminerAnswerMs);
    if (!examiner)
        return core::Unexpected(
            QStringLiteral("%1: %2").arg(store.source->where(), examiner.error()));
    const core::Expected<std::optional<report::Certificate>> found =
        report::certificateWithCode(**examiner, code);
    if (!found)
        return core::Unexpected(QStringLiteral("%1: %2").arg(store.source->where(), found.error()));
    return found;
}

} // namespace reporttool
