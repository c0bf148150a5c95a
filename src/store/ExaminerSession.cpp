#include "store/ExaminerSession.h"

#include "store/Server.h"
#include "store/ServerRoles.h"
#include "store/ServerStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace store {
namespace {

// The threads of sessions gone, kept until nothing runs on them and no grid holds them.
std::vector<std::shared_ptr<ServerThread>>& parked() {
    static std::vector<std::shared_ptr<ServerThread>> threads;
    return threads;
}

void endIdleThreads() {
    auto& threads = parked();
    threads.erase(std::remove_if(threads.begin(), threads.end(),
                                 [](const std::shared_ptr<ServerThread>& thread) {
                                     return thread.use_count() == 1 && thread->idle();
                                 }),
                  threads.end());
}

core::ServerUri asRole(core::ServerUri server, const QString& role, const QString& password) {
    server.user = role;
    server.password = password;
    return server;
}

} // namespace

ExaminerSession::ExaminerSession(const ServerStore& seat, const QString& role,
                                 const QString& password)
    : thread(std::make_shared<ServerThread>(asRole(seat.server(), role, password),
                                            QStringLiteral("examiner"))),
      reads(serverAccess(thread, seat.answerBound())) {
    endIdleThreads();
    // The connection is made for the first job; a statement proves it signed in.
    signIn = thread->post([](QSqlDatabase& db) {
        QSqlQuery query(db);
        return query.exec(QStringLiteral("SELECT 1")) ? Outcome{}
                                                      : serverOutcome(query.lastError(), db);
    });
}

ExaminerSession::~ExaminerSession() {
    reads.reset();
    parked().push_back(std::move(thread));
    endIdleThreads();
}

std::optional<Outcome> ExaminerSession::signedIn(std::chrono::milliseconds bound) {
    return thread->wait(signIn, bound);
}

Outcome examinerRole(Access& seat, QString* role) {
    auto named = std::make_shared<QString>();
    const Outcome outcome = seat.read([named](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!query.exec(examinerRoleQuery()))
            return serverOutcome(query.lastError(), db);
        if (query.next())
            *named = query.value(0).toString();
        return Outcome{};
    });
    if (outcome.unreachable)
        return outcome;
    *role = named->isEmpty() ? kExaminerRole : *named;
    return {};
}

} // namespace store
