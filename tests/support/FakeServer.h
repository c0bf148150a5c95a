#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

struct ssl_ctx_st;

namespace quiltest {

// A program at 127.0.0.1 that poses as a PostgreSQL server to catch a password, as one put on
// the server's port while the server is down would. It answers a request for TLS with 'N', or,
// given a certificate and its key, takes TLS with them; then it asks for the password in clear
// text or as MD5 and keeps each password message that comes back.
class FakeServer {
public:
    enum class Asks { ClearText, Md5 };

    explicit FakeServer(Asks asks, const QString& certificate = {}, const QString& key = {});
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // 0 when it could not listen (or load the certificate): error() says why.
    int port() const { return listeningPort; }
    QString error() const { return failure; }

    int connections() const { return accepted; }
    int startups() const { return started; } // startup messages read: a client that went on
    QList<QByteArray> passwords() const;     // the password messages' bodies, in order

private:
    void serve();
    void answer(int client);

    Asks asks;
    ssl_ctx_st* tls = nullptr; // null: TLS is refused
    int listener = -1;
    int listeningPort = 0;
    QString failure;
    std::atomic<int> accepted{0};
    std::atomic<int> started{0};
    mutable std::mutex mutex;
    QList<QByteArray> received;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

} // namespace quiltest
