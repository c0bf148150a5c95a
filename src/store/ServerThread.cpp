/*
 * Runs database jobs on a thread of its own, one per ServerThread, on one named connection. post
 * queues a ticket and returns it, and wait and taken look at it; run queues one and waits for it
 * up to a bound. The loop takes tickets in order and runs each through runHere, which connects,
 * runs the job and, when asked, tries once more after a lost connection. It calls the ticket's
 * callback, then marks the ticket done and wakes its waiters. State is shared by the object, its
 * thread and the process-wide Running list, so a thread held by the network can outlive its
 * ServerThread; closeConnectionsAtEnd ends them all.
 */
#include "store/ServerThread.h"

#include "store/Server.h"
#include "store/ServerWords.h"
#include "store/Sqlite.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace store {

// A job and, once it ran, its outcome.
class ServerThread::Ticket {
public:
    Job job;
    Retry retry = Retry::Never;
    std::function<void(const Expected<void>&)> told;
    // Set when the loop takes the ticket off the queue; taken, done and outcome are read and
    // written under State's mutex.
    bool taken = false;
    bool done = false;
    Expected<void> outcome;
};

namespace {

// How long the destructor waits for the loop to end before it detaches the thread.
constexpr auto kEndWait = std::chrono::seconds(2);

} // namespace

struct ServerThread::State {
    State(core::ServerUri server, QString name)
        : uri(std::move(server)), connectionName(std::move(name)) {}

    const core::ServerUri uri;
    const QString connectionName;
    QStringList adopted; // connections the jobs make, under mutex
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Ticket>> queue;
    // Set by run when its bound passes; while set, run refuses at once without queuing, and post
    // does not look at it. The loop clears it when that ticket finishes.
    std::shared_ptr<Ticket> late; // the job that ran out of time, while it runs
    // True from taking a ticket until it is done, which idle reads together with the queue.
    bool running = false;
    bool ending = false;
    // Set only after the thread's connections are closed and removed.
    bool ended = false;

    void loop();
    Expected<void> runHere(const Ticket& ticket);
    Expected<void> connect();
    void disconnect();
    void removeConnections();
    QStringList connectionNames();
};

namespace {

// Every server thread's state while its thread runs, so that the end of the program finds them.
struct Running {
    std::mutex mutex;
    std::vector<std::weak_ptr<ServerThread::State>> states;
};

Running& running() {
    static Running* all = new Running; // never destroyed: threads may outlive main
    return *all;
}

// Expired entries are dropped on each call, so the list holds only states still alive.
void enlist(const std::shared_ptr<ServerThread::State>& state) {
    std::lock_guard lock(running().mutex);
    auto& states = running().states;
    std::erase_if(states,
                  [](const std::weak_ptr<ServerThread::State>& known) { return known.expired(); });
    states.push_back(state);
}

} // namespace

bool connectionLost(const QString& nativeErrorCode, bool stillOpen) {
    // The server's own refusals carry a code (SQLSTATE); libpq's words about a lost or broken
    // connection carry none, and class 08 is the server's word for the same. 57P01 to 57P03:
    // the server is shutting down or starting.
    if (!stillOpen || nativeErrorCode.isEmpty())
        return true;
    // For example "08006" or "57P01" count as lost, "23505" does not, and an empty code does.
    return nativeErrorCode.startsWith(QLatin1String("08")) ||
           nativeErrorCode.startsWith(QLatin1String("57P0"));
}

// Enlisted before the thread starts; the thread's lambda holds its own share of the state.
ServerThread::ServerThread(core::ServerUri server, QString purpose)
    : state(std::make_shared<State>(std::move(server), sqlite::uniqueConnectionName(purpose))) {
    enlist(state);
    thread = std::thread([shared = state] { shared->loop(); });
}

// Waits up to kEndWait; a job still running keeps the loop from seeing ending until it returns.
ServerThread::~ServerThread() {
    std::unique_lock lock(state->mutex);
    state->ending = true;
    state->changed.notify_all();
    const bool ended = state->changed.wait_for(lock, kEndWait, [this] { return state->ended; });
    lock.unlock();
    // A thread held by the network keeps its own share of the state and ends with the process.
    if (ended)
        thread.join();
    else
        thread.detach();
}

// The done callback runs on the server thread after the job and before the ticket is marked done.
std::shared_ptr<ServerThread::Ticket>
ServerThread::post(Job job, Retry retry, std::function<void(const Expected<void>&)> done) {
    auto ticket = std::make_shared<Ticket>();
    ticket->job = std::move(job);
    ticket->retry = retry;
    ticket->told = std::move(done);
    std::lock_guard lock(state->mutex);
    state->queue.push_back(ticket);
    state->changed.notify_all();
    return ticket;
}

// nullopt when bound passes first; the ticket stays queued or running and may still finish.
std::optional<Expected<void>> ServerThread::wait(const std::shared_ptr<Ticket>& ticket,
                                                 std::chrono::milliseconds bound) {
    std::unique_lock lock(state->mutex);
    if (state->changed.wait_for(lock, bound, [&] { return ticket->done; }))
        return ticket->outcome;
    return std::nullopt;
}

// A run that times out does not cancel its job: it still runs later, and until it ends this thread
// takes no further run.
Expected<void> ServerThread::run(Job job, std::chrono::milliseconds bound, Retry retry) {
    auto ticket = std::make_shared<Ticket>();
    ticket->job = std::move(job);
    ticket->retry = retry;
    std::unique_lock lock(state->mutex);
    if (state->late)
        return unreachable(QStringLiteral("The server has not answered an earlier step of this "
                                          "seat yet. If it goes on, tell the room's "
                                          "administrator."));
    state->queue.push_back(ticket);
    state->changed.notify_all();
    if (state->changed.wait_for(lock, bound, [&] { return ticket->done; }))
        return ticket->outcome;
    state->late = ticket;
    return unreachable(noAnswerWithin(double(bound.count()) / 1000));
}

bool ServerThread::taken(const std::shared_ptr<Ticket>& ticket) const {
    std::lock_guard lock(state->mutex);
    return ticket->taken;
}

// Connections named here are closed and removed when the loop ends, and closeConnectionsAtEnd
// leaves them alone while the thread has not ended.
void ServerThread::adopt(const QString& connectionName) {
    std::lock_guard lock(state->mutex);
    state->adopted << connectionName;
}

bool ServerThread::idle() const {
    std::lock_guard lock(state->mutex);
    return state->queue.empty() && !state->running;
}

void ServerThread::State::loop() {
    for (;;) {
        std::shared_ptr<Ticket> ticket;
        {
            std::unique_lock lock(mutex);
            // ending is checked before the queue, so tickets still queued at the end never run and
            // their waiters time out.
            changed.wait(lock, [this] { return ending || !queue.empty(); });
            if (ending)
                break;
            ticket = queue.front();
            queue.pop_front();
            ticket->taken = true;
            running = true;
        }
        // Runs outside the mutex, so post, wait and taken do not block on the network.
        const Expected<void> outcome = runHere(*ticket);
        // Called before done is set, so a waiter woken by done sees whatever the callback wrote.
        if (ticket->told)
            ticket->told(outcome);
        std::lock_guard lock(mutex);
        ticket->outcome = outcome;
        ticket->done = true;
        running = false;
        if (late == ticket)
            late.reset();
        changed.notify_all();
    }
    // Runs on this thread, which opened the connections.
    removeConnections();
    std::lock_guard lock(mutex);
    ended = true;
    changed.notify_all();
}

// Names never opened are skipped; each is closed before its removal.
void ServerThread::State::removeConnections() {
    for (const QString& name : connectionNames()) {
        if (!QSqlDatabase::contains(name))
            continue;
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

// Copied under the mutex, since adopt may add names from another thread.
QStringList ServerThread::State::connectionNames() {
    std::lock_guard lock(mutex);
    return QStringList{connectionName} + adopted;
}

// Every thread is told to end first, and one deadline covers them all, so bound is the total wait,
// not a wait per thread.
void closeConnectionsAtEnd(std::chrono::milliseconds bound) {
    std::vector<std::shared_ptr<ServerThread::State>> states;
    {
        std::lock_guard lock(running().mutex);
        for (const auto& known : running().states)
            if (auto state = known.lock())
                states.push_back(state);
    }
    for (const auto& state : states) {
        std::lock_guard lock(state->mutex);
        state->ending = true;
        state->changed.notify_all();
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    QStringList elsewhere;
    for (const auto& state : states) {
        std::unique_lock lock(state->mutex);
        if (!state->changed.wait_until(lock, deadline, [&state] { return state->ended; }))
            elsewhere << QStringList{state->connectionName} + state->adopted;
    }
    // Every other connection of the process is closed, those of ended threads and of other threads
    // included.
    for (const QString& name : QSqlDatabase::connectionNames())
        if (!elsewhere.contains(name))
            QSqlDatabase::database(name, false).close();
}

// At most two tries: with Retry::AfterReconnecting an unreachable outcome closes the connection
// and runs the job once more. A second unreachable outcome is returned, and so is any other error
// or a failed connect.
Expected<void> ServerThread::State::runHere(const Ticket& ticket) {
    for (int attempt = 0;; ++attempt) {
        if (const Expected<void> connected = connect(); !connected)
            return connected;
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        const Expected<void> outcome = ticket.job(db);
        if (outcome || !outcome.error().unreachable())
            return outcome;
        // The connection is gone: the next job starts on a new one.
        disconnect();
        if (ticket.retry == Retry::Never || attempt > 0)
            return outcome;
    }
}

// An open connection under this name is used again; otherwise openServer makes one, and its
// failure counts as unreachable.
Expected<void> ServerThread::State::connect() {
    if (QSqlDatabase::contains(connectionName) &&
        QSqlDatabase::database(connectionName, false).isOpen())
        return {};
    // A connection that cannot be made leaves the server unasked.
    QString error;
    if (!openServer(connectionName, uri, &error))
        return unreachable(error);
    return {};
}

// Only closes, keeping the name, so the next connect reopens under the same name.
void ServerThread::State::disconnect() {
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::database(connectionName, false).close();
}

} // namespace store
