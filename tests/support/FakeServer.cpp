#include "support/FakeServer.h"

#include "support/Ports.h"

#include <QFile>
#include <QtEndian>
#include <memory>

#include <csignal>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace quiltest {
namespace {

// The codes of PostgreSQL's protocol that open a connection.
constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssRequest = 80877104;
constexpr quint32 kProtocol3 = 196608;
constexpr quint32 kLongestMessage = 10000;

quint32 number(const char* bytes) {
    return qFromBigEndian<quint32>(bytes);
}

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(value, bytes.data());
    return bytes;
}

QByteArray message(char type, const QByteArray& body) {
    return QByteArray(1, type) + bigEndian(quint32(body.size() + 4)) + body;
}

// One connection, plain or through TLS once it was taken.
struct Channel {
    int fd = -1;
    SSL* ssl = nullptr;

    bool read(char* into, qsizetype size) const {
        qsizetype done = 0;
        while (done < size) {
            const qsizetype got = ssl ? SSL_read(ssl, into + done, int(size - done))
                                      : ::recv(fd, into + done, size_t(size - done), 0);
            if (got <= 0)
                return false;
            done += got;
        }
        return true;
    }

    bool write(const QByteArray& bytes) const {
        const qsizetype sent = ssl ? SSL_write(ssl, bytes.constData(), int(bytes.size()))
                                   : ::send(fd, bytes.constData(), size_t(bytes.size()), 0);
        return sent == bytes.size();
    }
};

} // namespace

FakeServer::FakeServer(Asks asks, const QString& certificate, const QString& key) : asks(asks) {
    if (!certificate.isEmpty()) {
        tls = SSL_CTX_new(TLS_server_method());
        if (!tls ||
            SSL_CTX_use_certificate_chain_file(tls, QFile::encodeName(certificate).constData()) !=
                1 ||
            SSL_CTX_use_PrivateKey_file(tls, QFile::encodeName(key).constData(),
                                        SSL_FILETYPE_PEM) != 1) {
            failure = QStringLiteral("cannot load %1 and its key: %2")
                          .arg(certificate,
                               QString::fromLatin1(ERR_error_string(ERR_get_error(), nullptr)));
            return;
        }
    }
    int port = 0;
    listener = boundSocket(&port);
    if (listener < 0 || ::listen(listener, 8) != 0) {
        failure = QStringLiteral("cannot listen at 127.0.0.1");
        return;
    }
    listeningPort = port;
    thread = std::thread([this] { serve(); });
}

FakeServer::~FakeServer() {
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (listener >= 0)
        ::close(listener);
    SSL_CTX_free(tls);
}

QList<QByteArray> FakeServer::passwords() const {
    std::lock_guard lock(mutex);
    return received;
}

void FakeServer::serve() {
    // A client that hangs up before an answer is written must not end the test process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!stopping) {
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        ++accepted;
        answer(client);
        ::close(client);
    }
}

void FakeServer::answer(int client) {
    // A client that stops talking is given up after a while, never waited for for ever.
    const timeval patience{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    Channel channel{client};
    const std::unique_ptr<SSL, decltype(&SSL_free)> session(tls ? SSL_new(tls) : nullptr, SSL_free);
    char head[8];
    if (!channel.read(head, 8))
        return;
    while (number(head + 4) == kSslRequest || number(head + 4) == kGssRequest) {
        const bool takesTls = number(head + 4) == kSslRequest && session && !channel.ssl;
        if (!channel.write(takesTls ? QByteArrayLiteral("S") : QByteArrayLiteral("N")))
            return;
        if (takesTls) {
            SSL_set_fd(session.get(), client);
            if (SSL_accept(session.get()) != 1)
                return;
            channel.ssl = session.get();
        }
        if (!channel.read(head, 8))
            return;
    }
    const quint32 length = number(head);
    if (number(head + 4) != kProtocol3 || length < 8 || length > kLongestMessage)
        return;
    QByteArray parameters(qsizetype(length - 8), '\0');
    if (!channel.read(parameters.data(), parameters.size()))
        return;
    ++started;
    const QByteArray request = asks == Asks::ClearText
                                   ? message('R', bigEndian(3))
                                   : message('R', bigEndian(5) + QByteArrayLiteral("salt"));
    char reply[5];
    if (!channel.write(request) || !channel.read(reply, 5) || reply[0] != 'p')
        return;
    const quint32 size = number(reply + 1);
    if (size < 4 || size > kLongestMessage)
        return;
    QByteArray body(qsizetype(size - 4), '\0');
    if (!channel.read(body.data(), body.size()))
        return;
    {
        std::lock_guard lock(mutex);
        received << body;
    }
    channel.write(message('E', QByteArrayLiteral("SFATAL\0C28P01\0Mpassword authentication "
                                                 "failed\0\0")));
}

} // namespace quiltest
