#pragma once

#include "core/ServerUri.h"
#include "store/Access.h"
#include "store/Outbox.h"
#include "store/ServerThread.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>

namespace store {

// The server a training room's seats store into, as this program uses it: the windows read
// and edit through one thread of its own with its own connection, and result and usage rows go
// through the seat's outbox, from which a second thread sends them. Rows waiting are sent at
// once, after every row kept, when this object is made (at start-up) and every 30 s while any
// wait; with none waiting, nothing wakes.
class ServerStore : public QObject {
    Q_OBJECT
public:
    ServerStore(core::ServerUri server, const QString& outboxPath = Outbox::defaultPath());
    ~ServerStore() override;

    const core::ServerUri& server() const { return uri; }
    // The server as messages name it (never with its password).
    QString name() const;
    std::shared_ptr<Access> access() const { return reads; }
    Outbox& outbox() { return box; }

    // How long the windows wait for the server's answer (kServerAnswerMs); a test on a busy
    // machine may give it longer.
    std::chrono::milliseconds answerWait() const {
        return std::chrono::milliseconds(waitMs->load());
    }
    void setAnswerWait(std::chrono::milliseconds wait) { waitMs->store(int(wait.count())); }
    // That wait as connections of the windows' own share it (ExaminerSession).
    std::shared_ptr<const std::atomic<int>> answerBound() const { return waitMs; }

    // Asks the server whether it answers, waiting at most bound; the connection it opens is
    // the one the windows go on with.
    Expected<void> reach(std::chrono::milliseconds bound);

    // Starts a sending of the waiting rows (unless one is about to start).
    void sendSoon();
    // Waits up to bound for the sending started last to take the row with this id to the
    // server; empty when it did, else why the row still waits on the seat.
    QString awaitDelivery(const QString& id, std::chrono::milliseconds bound);
    // Waits up to bound for the sending started last; true when no row waits any more.
    bool awaitEmpty(std::chrono::milliseconds bound);

    static constexpr int kRetryMs = 30'000;

private:
    struct Attempt;
    struct Delivered;
    void retryIfWaiting();
    std::optional<Expected<void>> await(std::chrono::milliseconds bound);

    const core::ServerUri uri;
    std::shared_ptr<std::atomic<int>> waitMs = std::make_shared<std::atomic<int>>(kServerAnswerMs);
    std::shared_ptr<ServerThread> reader;
    std::shared_ptr<ServerThread> sender;
    std::shared_ptr<Access> reads;
    Outbox box;
    const QString senderOutbox; // the sender thread's connection to the outbox file
    std::shared_ptr<Attempt> last;
    std::shared_ptr<Delivered> delivered;
    quint64 sendings = 0;
    QTimer* retry; // a child, so that a look at the store finds it
};

// The server the windows store into, or nullptr for the file beside the program.
ServerStore* chosenServer();
// Chosen at start-up (and by tests); nullptr goes back to the file.
void chooseServer(std::unique_ptr<ServerStore> server);

} // namespace store
