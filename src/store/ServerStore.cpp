#include "store/ServerStore.h"

#include "store/Server.h"
#include "store/Sqlite.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace store {

// One sending: its ticket on the sender's thread and what it did.
struct ServerStore::Attempt {
    std::shared_ptr<ServerThread::Ticket> ticket;
    std::shared_ptr<Sending> report = std::make_shared<Sending>();
    std::shared_ptr<std::atomic<bool>> started = std::make_shared<std::atomic<bool>>(false);
};

namespace {

std::unique_ptr<ServerStore>& chosen() {
    static std::unique_ptr<ServerStore> server;
    return server;
}

} // namespace

ServerStore* chosenServer() {
    return chosen().get();
}

void chooseServer(std::unique_ptr<ServerStore> server) {
    chosen() = std::move(server);
}

ServerStore::ServerStore(ServerUri server, const QString& outboxPath)
    : uri(std::move(server)),
      reader(std::make_shared<ServerThread>(uri, QStringLiteral("server-reads"))),
      sender(std::make_shared<ServerThread>(uri, QStringLiteral("server-sends"))),
      reads(serverAccess(reader)), box(outboxPath, displayText(uri)),
      senderOutbox(sqlite::uniqueConnectionName(QStringLiteral("outbox-sender"))) {
    retry.setObjectName(QStringLiteral("outboxRetry"));
    retry.setSingleShot(true);
    retry.setInterval(kRetryMs);
    connect(&retry, &QTimer::timeout, this, &ServerStore::retryIfWaiting);
    // Rows an earlier run kept go out now.
    sendSoon();
}

ServerStore::~ServerStore() {
    const QString name = senderOutbox;
    sender->post([name](QSqlDatabase&) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        return Outcome{};
    });
}

QString ServerStore::name() const {
    return displayText(uri);
}

Outcome ServerStore::reach(std::chrono::milliseconds bound) {
    return reader->run(
        [](QSqlDatabase& db) {
            QSqlQuery query(db);
            return query.exec(QStringLiteral("SELECT 1")) ? Outcome{}
                                                          : serverOutcome(query.lastError(), db);
        },
        bound, ServerThread::Retry::AfterReconnecting);
}

void ServerStore::sendSoon() {
    retry.start();
    // A sending that has not begun yet will find every row kept so far.
    if (last && !last->started->load())
        return;
    auto attempt = std::make_shared<Attempt>();
    const QString outboxPath = box.path();
    const QString serverKey = box.server();
    const QString connectionName = senderOutbox;
    attempt->ticket = sender->post(
        [report = attempt->report, started = attempt->started, outboxPath, serverKey,
         connectionName](QSqlDatabase& server) {
            started->store(true);
            QString error;
            if (!openOutbox(connectionName, outboxPath, &error)) {
                report->error = error;
                return Outcome::failed(error);
            }
            QSqlDatabase outbox = QSqlDatabase::database(connectionName, false);
            *report = Sending{};
            return sendWaiting(server, outbox, serverKey, report.get());
        },
        ServerThread::Retry::AfterReconnecting);
    last = attempt;
}

std::optional<Outcome> ServerStore::await(std::chrono::milliseconds bound) {
    if (!last)
        return Outcome{};
    return sender->wait(last->ticket, bound);
}

QString ServerStore::awaitDelivery(const QString& id, std::chrono::milliseconds bound) {
    const std::optional<Outcome> outcome = await(bound);
    if (!outcome)
        return QStringLiteral("the server did not answer within %1 s")
            .arg(double(bound.count()) / 1000);
    if (last->report->sent.contains(id))
        return {};
    if (!last->report->error.isEmpty())
        return last->report->error;
    return outcome->ok ? QStringLiteral("the row was not sent") : outcome->error;
}

bool ServerStore::awaitEmpty(std::chrono::milliseconds bound) {
    const std::optional<Outcome> outcome = await(bound);
    return outcome && outcome->ok && last->report->waiting == 0;
}

void ServerStore::retryIfWaiting() {
    const std::optional<Outcome> outcome = await(std::chrono::milliseconds(0));
    if (!outcome) {
        // The last sending is still held by the network: look again later.
        retry.start();
        return;
    }
    if (!outcome->ok || last->report->waiting > 0)
        sendSoon();
}

} // namespace store
