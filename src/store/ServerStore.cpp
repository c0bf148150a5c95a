#include "store/ServerStore.h"

#include "store/Server.h"
#include "store/ServerWords.h"
#include "store/Sqlite.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace store {

// The rows the server took, told as they go, whichever sending took them: a sending that
// began before a row was kept may be the one that sends it.
struct ServerStore::Delivered {
    std::mutex mutex;
    std::condition_variable changed;
    QStringList ids; // the latest ones
    quint64 sendingsOver = 0;

    static constexpr qsizetype kKept = 1000;
};

// One sending: its ticket on the sender's thread and what it did.
struct ServerStore::Attempt {
    std::shared_ptr<ServerThread::Ticket> ticket;
    std::shared_ptr<Sending> report = std::make_shared<Sending>();
    quint64 number = 0; // the sendings before it and itself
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

ServerStore::ServerStore(core::ServerUri server, const QString& outboxPath)
    : uri(std::move(server)),
      reader(std::make_shared<ServerThread>(uri, QStringLiteral("server-reads"))),
      sender(std::make_shared<ServerThread>(uri, QStringLiteral("server-sends"))),
      reads(serverAccess(reader, waitMs)), box(outboxPath, core::displayText(uri)),
      senderOutbox(sqlite::uniqueConnectionName(QStringLiteral("outbox-sender"))),
      delivered(std::make_shared<Delivered>()), retry(new QTimer(this)) {
    // The sender's jobs open the outbox on its thread, which alone may close it.
    sender->adopt(senderOutbox);
    retry->setObjectName(QStringLiteral("outboxRetry"));
    retry->setSingleShot(true);
    retry->setInterval(kRetryMs);
    connect(retry, &QTimer::timeout, this, &ServerStore::retryIfWaiting);
    // Rows an earlier run kept go out now.
    sendSoon();
}

ServerStore::~ServerStore() = default;

QString ServerStore::name() const {
    return core::displayText(uri);
}

Expected<void> ServerStore::reach(std::chrono::milliseconds bound) {
    return reader->run(
        [](QSqlDatabase& db) -> Expected<void> {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("SELECT 1")))
                return serverFailure(query.lastError(), db);
            return {};
        },
        bound, ServerThread::Retry::AfterReconnecting);
}

void ServerStore::sendSoon() {
    retry->start();
    // A sending that has not begun yet will find every row kept so far.
    if (last && !sender->taken(last->ticket))
        return;
    auto attempt = std::make_shared<Attempt>();
    attempt->number = ++sendings;
    const QString outboxPath = box.path();
    const QString serverKey = box.server();
    const QString connectionName = senderOutbox;
    const auto tellSent = [delivered = delivered](const QString& id) {
        std::lock_guard lock(delivered->mutex);
        delivered->ids << id;
        if (delivered->ids.size() > Delivered::kKept)
            delivered->ids.removeFirst();
        delivered->changed.notify_all();
    };
    // Told also when the sending could not begin for want of a connection.
    const auto tellOver = [delivered = delivered,
                           report = attempt->report](const Expected<void>& how) {
        std::lock_guard lock(delivered->mutex);
        if (!how && report->error.isEmpty())
            report->error = how.error().text;
        ++delivered->sendingsOver;
        delivered->changed.notify_all();
    };
    attempt->ticket = sender->post(
        [report = attempt->report, outboxPath, serverKey, connectionName,
         tellSent](QSqlDatabase& server) -> Expected<void> {
            if (const Expected<void> opened = openOutbox(connectionName, outboxPath); !opened) {
                report->error = opened.error().text;
                return opened;
            }
            QSqlDatabase outbox = QSqlDatabase::database(connectionName, false);
            *report = Sending{};
            return sendWaiting(server, outbox, serverKey, report.get(), tellSent);
        },
        ServerThread::Retry::AfterReconnecting, tellOver);
    last = attempt;
}

std::optional<Expected<void>> ServerStore::await(std::chrono::milliseconds bound) {
    if (!last)
        return Expected<void>{};
    return sender->wait(last->ticket, bound);
}

QString ServerStore::awaitDelivery(const QString& id, std::chrono::milliseconds bound) {
    if (!last)
        return QStringLiteral("the row was not sent");
    // The last sending began after the row was kept: once it is over, the row went, or the
    // sending says why not.
    std::unique_lock lock(delivered->mutex);
    const quint64 awaited = last->number;
    if (!delivered->changed.wait_for(lock, bound, [&] {
            return delivered->sendingsOver >= awaited || delivered->ids.contains(id);
        }))
        return noAnswerWithin(double(bound.count()) / 1000);
    if (delivered->ids.contains(id))
        return {};
    return last->report->error.isEmpty() ? QStringLiteral("the row was not sent")
                                         : last->report->error;
}

bool ServerStore::awaitEmpty(std::chrono::milliseconds bound) {
    const std::optional<Expected<void>> outcome = await(bound);
    return outcome && *outcome && last->report->waiting == 0;
}

void ServerStore::retryIfWaiting() {
    const std::optional<Expected<void>> outcome = await(std::chrono::milliseconds(0));
    if (!outcome) {
        // The last sending is still held by the network: look again later.
        retry->start();
        return;
    }
    if (!*outcome || last->report->waiting > 0)
        sendSoon();
    else
        retry->stop(); // nothing waits: nothing wakes the program for it
}

} // namespace store
