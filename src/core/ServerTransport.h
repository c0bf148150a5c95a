#pragma once

#include "core/Expected.h"
#include "core/ServerUri.h"

#include <QString>

namespace core {

// The root certificates a server's certificate is checked against when the URI names none
// (sslrootcert=): the machine's trusted authorities, as Debian's ca-certificates bundles them.
// Never libpq's own default, ~/.postgresql/root.crt, which the user of a setgid program writes.
inline const QString kSystemRootCertificates = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");

// Whether libpq reaches the server through a Unix socket: the host is a socket folder (an
// absolute path) or not given (libpq's own socket folder). Nothing else is on this machine
// and guarded by the folder's rights; an abstract socket ("@name") is refused.
bool reachedOverSocket(const ServerUri& server);

// Refuses a URI with which the password could reach another program than the server named:
// over TCP, any sslmode but verify-full (or ssl=true), any channel_binding but require, any
// gssencmode but disable, a TLS version below 1.2; anywhere, a socket folder with a hostaddr
// (libpq would go over TCP), a hostaddr without the host name its certificate is checked
// against, a service (a service file, also one in the user's home, may name another server),
// and a file parameter that is not an absolute path (libpq would look for it in the folder the
// program was started in). The message names the parameter, never its value.
Expected<void> checkTransport(const ServerUri& server);

// The server with each parameter that guards its password set explicitly where the URI left
// it out, so that neither libpq's defaults, nor its environment variables, nor a service file
// choose it: over TCP verify-full, channel binding and the root certificates above, and no
// client certificate, key or revocation list from the user's home; through a socket folder no
// hostaddr (and libpq's socket folder when no host is given). The options follow the URI's own.
ServerUri guarded(const ServerUri& server);

} // namespace core
