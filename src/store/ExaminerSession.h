#pragma once

#include "store/Access.h"
#include "store/ServerThread.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace store {

class ServerStore;

// The admin window's own connection to the training room's server, signed in as the examiner's
// role with the password typed: the server, not the seat, judges that password, and the records
// stage's statements run on this connection, on a thread of its own, each waiting at most as
// long as the seat's windows wait. It is made with the seat's server and parameters (its
// encryption included); only the role and the password are the examiner's.
class ExaminerSession {
public:
    // Begins signing in at once, without waiting.
    ExaminerSession(const ServerStore& seat, const QString& role, const QString& password);
    // Its thread ends later, once idle and left by every grid: ending a thread that the network
    // holds would hold the window meanwhile.
    ~ExaminerSession();
    ExaminerSession(const ExaminerSession&) = delete;
    ExaminerSession& operator=(const ExaminerSession&) = delete;

    // The sign-in's outcome, waiting at most bound for it; nullopt while it is under way. A
    // failure is unreachable when no connection could be made, for want of a server or of the
    // server's consent: the caller tells the two apart by asking the seat's connection.
    std::optional<Outcome> signedIn(std::chrono::milliseconds bound);

    // Where the records stage's statements go.
    std::shared_ptr<Access> access() const { return reads; }

private:
    std::shared_ptr<ServerThread> thread;
    std::shared_ptr<ServerThread::Ticket> signIn;
    std::shared_ptr<Access> reads;
};

// The name of the examiner's role, as the server names it to any of its users, asked through
// the seat's access. A database that names none (made before it had one) has kExaminerRole.
// Fails only when the server could not be asked (unreachable).
Outcome examinerRole(Access& seat, QString* role);

} // namespace store
