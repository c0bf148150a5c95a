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
    std::optional<Expected<void>> signedIn(std::chrono::milliseconds bound);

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
Expected<QString> examinerRole(Access& seat);

// The admin window's sign-in where the store itself judges the admin password: a training
// room's server, whose seat never reads the passwords, lets the window in as the examiner's
// role with the password typed (ExaminerSession). The window waits for the answer no longer
// than the seat's windows wait for the server, and looks again while it has not come.
class ExaminerSignIn {
public:
    explicit ExaminerSignIn(ServerStore& seat);
    ~ExaminerSignIn();
    ExaminerSignIn(const ExaminerSignIn&) = delete;
    ExaminerSignIn& operator=(const ExaminerSignIn&) = delete;

    // Learns whom to sign in as, once; fails only when the server could not be asked
    // (unreachable).
    Expected<void> lookUp();
    // Begins signing in with the password, without waiting; the role is known (lookUp).
    void begin(const QString& password);
    // Whether a sign-in has begun and not yet answered.
    bool underWay() const { return waiting; }
    // Its answer, waiting at most bound for it; nullopt while it is under way. A server that
    // answers the seat but not the examiner refused the password (refused); one that answers
    // neither could not be reached (unreachable, in the seat's words).
    std::optional<Expected<void>> answer(std::chrono::milliseconds bound);
    // How long the seat's windows wait for the server.
    std::chrono::milliseconds answerWait() const;
    // Where the records stage's statements go once signed in.
    std::shared_ptr<Access> access() const;

private:
    ServerStore& seat;
    QString role;                             // as the server names it; empty until it did
    std::unique_ptr<ExaminerSession> session; // kept while the records stage works on it
    bool waiting = false;
};

// The admin window's sign-in for the store chosen at start-up: on a training room's server an
// ExaminerSignIn; on the file nullptr, where the window reads the password table itself.
std::unique_ptr<ExaminerSignIn> examinerSignIn();

} // namespace store
