#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Opens the folder below base that components name, one at a time, each in the one above it
// and never through a link: a symbolic link or anything but a folder on the way is refused,
// not followed, so nothing made there can lie outside base. A component that is missing is
// made, for its user alone (0700). base itself is taken as the system names it.
//
// The last folder's descriptor (the caller closes it), or -1 with *error naming the path that
// was refused and why.
int openFolderBelow(const QString& base, const QStringList& components, QString* error);

// Opens folder for a file of the user's own, made where it is missing: below the user's home
// (userHome) every folder from the home on, as openFolderBelow opens them; elsewhere (a folder
// an XDG variable names outside the home) its parent as it is named, then folder that way.
// The descriptor (the caller closes it), or -1 with *error.
int openOwnFolder(const QString& folder, QString* error);

} // namespace platform
