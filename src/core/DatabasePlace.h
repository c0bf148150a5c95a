#pragma once

#include <QString>

namespace core {

inline const QString kDbInitName = QStringLiteral("quil-dbinit");

// The folder of the database file dbTWRes.mdb, in this order:
//   1. the program folder, when it holds the file (a build, a copied program folder);
//   2. the folder that the settings file's [store] folder names;
//   3. installedFolder, the data folder of an installed program (empty for one that is not);
//   4. the program folder, where the file is then reported missing.
// quil-dbinit without a folder and the program both follow it, so that the tool makes the file
// where the program looks.
QString databaseFolder(const QString& programFolder, const QString& settingsFolder,
                       const QString& installedFolder);

// The command line that creates the database in folder: the tool beside the program when it is
// there, else by its name, with the folder quoted for a shell where it needs it.
QString creationCommand(const QString& programFolder, const QString& folder);

} // namespace core
