/*
 * Makes a throwaway certificate authority and a server certificate by running the openssl command
 * line in a folder, and keeps one such set per test process. makeCertificates writes the extension
 * config, then chains three openssl steps: a self-signed root, a request with a fresh server key,
 * and the root's signature over that request. testCertificates builds its folder and certificates
 * on the first call and answers every later call from that first outcome.
 */
#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include <unistd.h>

namespace quiltest {
namespace {

// The extensions of each certificate, by section; the subjects come on the command line.
const char kConfig[] = "[req]\n"
                       "distinguished_name = subject\n"
                       "[subject]\n"
                       "[root]\n"
                       "basicConstraints = critical, CA:true\n"
                       "keyUsage = critical, keyCertSign, cRLSign\n"
                       "subjectKeyIdentifier = hash\n"
                       "[server]\n"
                       "basicConstraints = critical, CA:false\n"
                       "keyUsage = critical, digitalSignature\n"
                       "extendedKeyUsage = serverAuth\n"
                       "subjectAltName = IP:127.0.0.1, DNS:localhost\n"
                       "authorityKeyIdentifier = keyid\n";

// Valid from now for a week: long enough for any run of the suite.
const QString kDays = QStringLiteral("7");

// Output and errors are merged, so the failure text carries everything openssl printed, after the
// subcommand and the process error. A run that takes over a minute, crashes or exits non-zero
// counts as failed.
bool openssl(const QString& folder, const QStringList& arguments, QString* error) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = QStringLiteral("openssl %1 failed (scripts/setup installs it): %2%3")
                     .arg(arguments.value(0), process.errorString(),
                          QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

// The key options both requests share: a new P-256 elliptic-curve key, left unencrypted by -nodes
// so it can be read without a passphrase, written to keyFile.
QStringList newKey(const QString& keyFile) {
    return {QStringLiteral("-newkey"),
            QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"),
            QStringLiteral("-nodes"),
            QStringLiteral("-keyout"),
            keyFile};
}

} // namespace

bool makeCertificates(const QString& folder, const QString& rootName, Certificates* made,
                      QString* error) {
    const QDir dir(folder);
    const QString config = dir.filePath(QStringLiteral("openssl.cnf"));
    QFile file(config);
    // Fails when the file cannot be opened or nothing is written to it.
    if (!file.open(QIODevice::WriteOnly) || file.write(kConfig) <= 0) {
        *error = QStringLiteral("cannot write ") + config;
        return false;
    }
    file.close();
    const QString rootKey = dir.filePath(QStringLiteral("root.key"));
    const QString request = dir.filePath(QStringLiteral("server.csr"));
    Certificates files{dir.filePath(QStringLiteral("root.crt")),
                       dir.filePath(QStringLiteral("server.crt")),
                       dir.filePath(QStringLiteral("server.key"))};
    // The steps are joined by &&, so the first failing one stops the rest and its text stays in
    // *error. The root takes the [root] section, the request is for CN=localhost, and the signing
    // reads the [server] section through -extfile, so the subject alternative names land in the
    // server certificate; the serial is the process id.
    const bool ok =
        openssl(folder,
                QStringList{QStringLiteral("req"), QStringLiteral("-x509"),
                            QStringLiteral("-config"), config, QStringLiteral("-extensions"),
                            QStringLiteral("root"), QStringLiteral("-subj"),
                            QStringLiteral("/CN=") + rootName, QStringLiteral("-days"), kDays,
                            QStringLiteral("-out"), files.root} +
                    newKey(rootKey),
                error) &&
        openssl(folder,
                QStringList{QStringLiteral("req"), QStringLiteral("-new"),
                            QStringLiteral("-config"), config, QStringLiteral("-subj"),
                            QStringLiteral("/CN=localhost"), QStringLiteral("-out"), request} +
                    newKey(files.key),
                error) &&
        openssl(folder,
                {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                 QStringLiteral("-CA"), files.root, QStringLiteral("-CAkey"), rootKey,
                 QStringLiteral("-set_serial"), QString::number(::getpid()),
                 QStringLiteral("-days"), kDays, QStringLiteral("-extfile"), config,
                 QStringLiteral("-extensions"), QStringLiteral("server"), QStringLiteral("-out"),
                 files.server},
                error);
    // On failure *made is left untouched.
    if (!ok)
        return false;
    // The private key is limited to its owner; the certificates are readable by everyone, since
    // clients run by other users need the root.
    QFile::setPermissions(files.key, QFile::ReadOwner | QFile::WriteOwner);
    for (const QString& certificate : {files.root, files.server})
        QFile::setPermissions(certificate, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                               QFile::ReadOther);
    *made = files;
    return true;
}

const Certificates* testCertificates(QString* error) {
    struct Made {
        // Named as a server's folder, with its owner's id: sweepAbandonedServers removes it
        // once this process is gone, however it ended.
        QTemporaryDir dir{QDir(QDir::tempPath()).filePath(QStringLiteral("quil-pg-tls-XXXXXX"))};
        Certificates files;
        QString failure;
        bool ok = false;
    };
    // The static is initialised once, thread-safely, by the lambda; a failure is kept in it too,
    // so later calls return the same error without trying again.
    static const std::unique_ptr<Made> made = [] {
        auto m = std::make_unique<Made>();
        QFile owner(m->dir.filePath(QStringLiteral("owner.pid")));
        if (!m->dir.isValid() || !owner.open(QIODevice::WriteOnly) ||
            owner.write(QByteArray::number(qint64(::getpid()))) <= 0) {
            m->failure = QStringLiteral("cannot make a folder for the test certificates");
            return m;
        }
        owner.close();
        // Group and others get read and search rights on the folder so an ordinary user's program
        // can reach the root; the key's own permissions still keep it private.
        QFile::setPermissions(m->dir.path(), QFile::permissions(m->dir.path()) | QFile::ReadGroup |
                                                 QFile::ExeGroup | QFile::ReadOther |
                                                 QFile::ExeOther);
        m->ok = makeCertificates(m->dir.path(), QStringLiteral("Quil test root"), &m->files,
                                 &m->failure);
        return m;
    }();
    if (!made->ok) {
        *error = made->failure;
        return nullptr;
    }
    return &made->files;
}

} // namespace quiltest
