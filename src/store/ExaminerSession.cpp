/*
 * Signs in to the server under the examiner's role, on a thread of its own beside the seat's.
 * ExaminerSignIn looks the role up once through the seat, then begin starts an ExaminerSession
 * whose thread runs a probe statement. answer polls that probe within a bound, and on a failed
 * sign-in asks whether the seat still reaches the server, to tell an unreachable server from a
 * refusal. A session's thread outlives the session in a static list until nothing else holds it
 * and it is idle.
 */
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
                                     // use_count 1 means only this list still holds the thread; it
                                     // is also kept while idle() is false.
                                     return thread.use_count() == 1 && thread->idle();
                                 }),
                  threads.end());
}

core::ServerUri asRole(core::ServerUri server, const QString& role, const QString& password) {
    // Every other part of the seat's server is kept; only the credentials become the examiner's.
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
    // Each new session also clears out threads parked by earlier ones that have since gone idle.
    endIdleThreads();
    // The connection is made for the first job; a statement proves it signed in.
    signIn = thread->post([](QSqlDatabase& db) -> Expected<void> {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT 1")))
            return serverFailure(query.lastError(), db);
        return {};
    });
}

ExaminerSession::~ExaminerSession() {
    // reads holds a share of the thread, so it is released first; the thread is then parked rather
    // than destroyed.
    reads.reset();
    parked().push_back(std::move(thread));
    endIdleThreads();
}

std::optional<Expected<void>> ExaminerSession::signedIn(std::chrono::milliseconds bound) {
    return thread->wait(signIn, bound);
}

Expected<QString> examinerRole(Access& seat) {
    auto named = std::make_shared<QString>();
    const Expected<void> outcome = seat.read([named](QSqlDatabase& db) -> Expected<void> {
        QSqlQuery query(db);
        if (!query.exec(examinerRoleQuery()))
            return serverFailure(query.lastError(), db);
        if (query.next())
            *named = query.value(0).toString();
        return {};
    });
    // Only an unreachable server fails the lookup; a refused query, or one that returns no row,
    // falls back to kExaminerRole.
    if (!outcome && outcome.error().unreachable())
        return core::Unexpected(outcome.error());
    return named->isEmpty() ? kExaminerRole : *named;
}

ExaminerSignIn::ExaminerSignIn(ServerStore& seat) : seat(seat) {}

ExaminerSignIn::~ExaminerSignIn() = default;

Expected<void> ExaminerSignIn::lookUp() {
    // Looked up once per ExaminerSignIn; the fallback role is cached too.
    if (!role.isEmpty())
        return {};
    const Expected<QString> named = examinerRole(*seat.access());
    if (!named)
        return core::Unexpected(named.error());
    role = *named;
    return {};
}

void ExaminerSignIn::begin(const QString& password) {
    // Expects lookUp to have succeeded, else the role is empty; an earlier session is replaced,
    // and its thread is parked.
    session = std::make_unique<ExaminerSession>(seat, role, password);
    waiting = true;
}

std::optional<Expected<void>> ExaminerSignIn::answer(std::chrono::milliseconds bound) {
    // Before begin, or once an answer was given, there is nothing to wait for.
    if (!waiting)
        return std::nullopt;
    const std::optional<Expected<void>> signedIn = session->signedIn(bound);
    // Not answered within bound; the caller polls again.
    if (!signedIn)
        return std::nullopt;
    waiting = false;
    if (*signedIn)
        return Expected<void>{};
    const QString why = signedIn->error().text;
    session.reset();
    // The session is gone either way; if the seat cannot reach the server either, the failure is
    // unreachable, otherwise the sign-in was refused.
    if (const Expected<void> reached = seat.reach(seat.answerWait()); !reached)
        return unreachable(reached.error().text);
    return refused(why);
}

std::chrono::milliseconds ExaminerSignIn::answerWait() const {
    return seat.answerWait();
}

std::shared_ptr<Access> ExaminerSignIn::access() const {
    // nullptr until begin, and again after a failed sign-in.
    return session ? session->access() : nullptr;
}

std::unique_ptr<ExaminerSignIn> examinerSignIn() {
    ServerStore* seat = chosenServer();
    // Without a chosen server (on the file) there is no examiner sign-in, and this is nullptr.
    return seat ? std::make_unique<ExaminerSignIn>(*seat) : nullptr;
}

} // namespace store
