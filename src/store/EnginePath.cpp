#include "store/EnginePath.h"

#include "core/ConnectionString.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace store {
namespace {

// What the engine adds to the file's path for its journal: "-journal".
constexpr int kJournalSuffix = 8;

int longestFilePath() {
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return (vfs ? vfs->mxPathname : 512) - kJournalSuffix;
}

// The longest folder that can hold a file of that name.
int longestFolder(const QString& fileName) {
    return longestFilePath() - int(QFile::encodeName(QLatin1Char('/') + fileName).size());
}

} // namespace

int longestFolder() {
    return longestFolder(core::kDatabaseFileName);
}

QString pathTooLong(const QString& databaseFile) {
    const QFileInfo file(databaseFile);
    // The engine follows the folder's links before it opens the file.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const qsizetype given = QFile::encodeName(file.absolutePath()).size();
    const qsizetype longest = std::max(given, QFile::encodeName(folder).size());
    const int limit = longestFolder(file.fileName());
    if (longest <= limit)
        return {};
    return QStringLiteral("the folder's path is too long for the database engine (%1 "
                          "characters, at most %2)")
        .arg(longest)
        .arg(limit);
}

} // namespace store
