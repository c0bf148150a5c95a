#pragma once

#include <QString>

namespace platform {

// Where the install rules put the program's files, seen from the program's own folder. An
// installed program lives in the install prefix's bin folder, its banner movie in the prefix's
// share/quil-data-entry/, and its database apart from both, in a folder of variable data. A
// build or a copied program folder keeps everything beside the program.

// The share folder of an installed program whose folder is programFolder (for a package
// /usr/share/quil-data-entry, found from /usr/bin by the installed layout, so that a tree
// installed under another prefix or DESTDIR finds its own). Empty when programFolder is no
// installed bin folder.
QString installedShareFolder(const QString& programFolder);

// Where a program installed in programFolder keeps its database unless its settings name
// another folder: the install's variable data (for a package /var/lib/quil-data-entry), fixed
// when the build is configured. Empty when programFolder is no installed bin folder.
QString installedDataFolder(const QString& programFolder);

// That folder as the build was configured, installed or not.
QString configuredDataFolder();

// The banner movie quil.swf: beside the program, else in the installed share folder; without
// either, the path beside the program, whose absence the banner reports.
QString bannerMoviePath(const QString& programFolder);

// True when nothing is at path: no file, no link, or a folder on the way missing. False when
// something is there, or when it cannot be looked at.
bool isMissing(const QString& path);

} // namespace platform
