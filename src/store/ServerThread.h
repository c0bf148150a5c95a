#pragma once

#include "core/ServerUri.h"
#include "store/Outcome.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QSqlDatabase;

namespace store {

// A thread of its own with one connection to the server: the jobs given to it run there, one
// after the other, and the caller waits for an answer only as long as it chooses. The event
// thread never waits on the network for longer than its bound, whatever the network does: a
// job that is not done in time goes on in the thread, and its outcome is dropped.
//
// A job must own what it reads and writes (values and shared pointers, never a caller's
// object): it may outlive the call that gave it.
class ServerThread {
public:
    using Job = std::function<Expected<void>(QSqlDatabase&)>;
    enum class Retry { Never, AfterReconnecting };

    ServerThread(core::ServerUri server, QString purpose);
    // Asks the thread to end and waits a little for it; a thread held by the network is left
    // to the process's end.
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    // Runs the job and waits up to bound for its outcome; past it, the outcome is "no answer".
    // While an earlier job that ran out of time is still under way, the answer is "no answer"
    // at once, and the job is not run. A job whose connection was lost (the server restarted)
    // is run once more on a new connection when it may be (a read, say).
    Expected<void> run(Job job, std::chrono::milliseconds bound, Retry retry = Retry::Never);

    // A job given without waiting: it runs after those given before it. done, when given, is
    // told the outcome on the thread once the job ran, or could not run for want of a
    // connection.
    class Ticket;
    std::shared_ptr<Ticket> post(Job job, Retry retry = Retry::Never,
                                 std::function<void(const Expected<void>&)> done = {});
    // Whether the thread has taken up the job (it may still be under way).
    bool taken(const std::shared_ptr<Ticket>& ticket) const;
    // Whether no job runs or waits: the thread then ends at once when asked.
    bool idle() const;
    // Waits up to bound for the job to be done; its outcome then, else nullopt.
    std::optional<Expected<void>> wait(const std::shared_ptr<Ticket>& ticket,
                                       std::chrono::milliseconds bound);
    // A connection that jobs make on the thread under this name: the thread closes and forgets
    // it together with its own when it ends, since no other thread may.
    void adopt(const QString& connectionName);

    // What the thread works on, shared with it (it may outlive this object); the end of the
    // program reaches every one (closeConnectionsAtEnd).
    struct State;

private:
    std::shared_ptr<State> state;
    std::thread thread;
};

// At the end of the program: asks every server thread of the process to end, each closing and
// forgetting its connections in itself, waits up to bound in all, then closes the calling
// thread's own connections. A thread still held by the network keeps its connections to the
// process's end, untouched: Qt lets no other thread touch them.
void closeConnectionsAtEnd(std::chrono::milliseconds bound);

// Whether a failure of a statement on a server connection means that the connection is gone
// (the server stopped, the network broke) rather than a refusal by a server that answered.
bool connectionLost(const QString& nativeErrorCode, bool stillOpen);

} // namespace store
