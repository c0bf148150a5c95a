/*
 * Signs a tool in under the examiner role. adminPassword returns a function that, each time it is
 * called, reads the password from the named file or asks for it hidden at the terminal.
 * examinerAccess asks the seat for the role first, calls that function only if the role was found,
 * and opens server access on a new ServerThread.
 */
#include "common/ExaminerSignIn.h"

#include "dbinit/Passwords.h"
#include "dbinit/Terminal.h"
#include "store/ExaminerSession.h"
#include "store/ServerThread.h"

#include <atomic>

namespace tools {

std::function<core::Expected<QString>()> adminPassword(const std::optional<QString>& fileName) {
    return [fileName]() -> core::Expected<QString> {
        if (fileName)
            return dbinit::passwordFromFile(*fileName);
        const std::optional<QByteArray> typed = dbinit::readHiddenLine("Admin password: ");
        if (!typed)
            return core::Unexpected(QStringLiteral("no admin password given"));
        return QString::fromUtf8(*typed);
    };
}

core::Expected<std::shared_ptr<store::Access>>
examinerAccess(core::ServerUri server, store::Access& seat,
               const std::function<core::Expected<QString>()>& password, const QString& who,
               int answerMs) {
    const store::Expected<QString> role = store::examinerRole(seat);
    if (!role)
        return core::Unexpected(role.error().text);
    const core::Expected<QString> typed = password();
    if (!typed)
        return core::Unexpected(typed.error());
    server.user = *role;
    server.password = *typed;
    auto thread = std::make_shared<store::ServerThread>(server, who);
    // The bound is const, so it stays answerMs for this access.
    auto bound = std::make_shared<const std::atomic<int>>(answerMs);
    return store::serverAccess(std::move(thread), std::move(bound));
}

} // namespace tools
