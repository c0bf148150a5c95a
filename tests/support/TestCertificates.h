#pragma once

#include <QString>

namespace quiltest {

// A root certificate and a server certificate it signed for 127.0.0.1 and localhost, as PEM
// files made by the openssl command line (ECDSA P-256 keys, SHA-256 signatures, which channel
// binding can hash).
struct Certificates {
    QString root;   // what a client checks the server against (sslrootcert=)
    QString server; // the server's certificate
    QString key;    // its private key, readable by its owner alone
};

// Makes a root named rootName and a server certificate in folder; false with openssl's words
// in *error.
bool makeCertificates(const QString& folder, const QString& rootName, Certificates* made,
                      QString* error);

// The test process's own, made at the first call and kept until the process ends, in a folder
// every user may read (the key aside), so that a program run as an ordinary user reads the
// root. The test servers present this server certificate. nullptr with *error.
const Certificates* testCertificates(QString* error);

} // namespace quiltest
