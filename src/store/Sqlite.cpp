#include "store/Sqlite.h"

#include "platform/DataFolderRights.h"
#include "store/FileGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace store::sqlite {
namespace {

// "file:" URI of the path, with spaces, "#", "?" and "%" in folder names percent-encoded.
// mode=rw: a missing file is an error and never becomes a new, empty database.
QString readWriteUri(const QString& filePath) {
    const QUrl url = QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath());
    return url.toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
}

Expected<void> exec(QSqlQuery& query, const QString& sql) {
    if (query.exec(sql))
        return {};
    return refused(errorText(query.lastError()));
}

Expected<void> prepareConnection(const QSqlDatabase& db) {
    QSqlQuery query(db);
    // A stored result must survive a power cut.
    if (const Expected<void> done = exec(query, QStringLiteral("PRAGMA synchronous=FULL")); !done)
        return done;
    // Reading the journal mode is the first read of the file: a file that is no database
    // fails here with the engine's own words. The mode is the file's own and never changed
    // here: with a rollback journal the file alone holds every committed row.
    if (const Expected<void> read = exec(query, QStringLiteral("PRAGMA journal_mode")); !read)
        return read;
    const QString mode = query.next() ? query.value(0).toString() : QString();
    // The first read of the schema rolls back what an unfinished write left.
    if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0)
        return exec(query, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    return refused(QStringLiteral("the file uses the journal mode \"%1\"; Quil's Data Entry needs "
                                  "the rollback journal (\"delete\")")
                       .arg(mode));
}

// The checks of an open connection, in their order; the first that fails.
Expected<void> checkOpened(const QSqlDatabase& db, const QString& filePath) {
    if (const Expected<void> writable = checkWritable(filePath); !writable)
        return writable;
    if (const Expected<void> sideFiles = fileGuard::checkSideFiles(db, filePath); !sideFiles)
        return sideFiles;
    if (const Expected<void> prepared = prepareConnection(db); !prepared)
        return prepared;
    return fileGuard::opened(db, filePath);
}

// The file each open connection of the store has open, as told to the file guard.
QHash<QString, QString>& guardedConnections() {
    static QHash<QString, QString> connections;
    return connections;
}

// Connections are opened on the event thread and, for a long save, on a thread of its own.
std::mutex& guardedMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

void close(const QString& connectionName) {
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::database(connectionName, false).close();
    std::optional<QString> file;
    {
        std::lock_guard lock(guardedMutex());
        if (const auto found = guardedConnections().constFind(connectionName);
            found != guardedConnections().constEnd()) {
            file = found.value();
            guardedConnections().erase(found);
        }
    }
    if (file)
        fileGuard::closed(*file);
}

QString uniqueConnectionName(const QString& purpose) {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("quil-%1-%2").arg(purpose).arg(++counter);
}

QString errorText(const QSqlError& error) {
    const QString engine = error.databaseText().trimmed();
    if (!engine.isEmpty())
        return engine;
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

QString quoted(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

Expected<void> openExisting(const QString& connectionName, const QString& filePath) {
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (!db.isValid())
        return refused(errorText(db.lastError()));
    close(connectionName);
    if (const Expected<void> known = fileGuard::opening(filePath); !known)
        return known;
    {
        std::lock_guard lock(guardedMutex());
        guardedConnections().insert(connectionName, filePath);
    }
    db.setDatabaseName(readWriteUri(filePath));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        QString error = errorText(db.lastError());
        if (!platform::isThere(filePath))
            error += QStringLiteral(" (the file does not exist)");
        close(connectionName);
        return refused(error);
    }
    const Expected<void> checked = checkOpened(db, filePath);
    if (!checked)
        close(connectionName);
    return checked;
}

Expected<void> checkWritable(const QString& filePath) {
    // The engine opens a write-protected file read-only without a word; the first write
    // would fail much later, after the user has typed a whole test. The effective ids decide,
    // as for the engine's own open: installed setgid, the program writes through its group.
    const platform::DataFileRights rights(filePath);
    if (::faccessat(AT_FDCWD, QFile::encodeName(filePath).constData(), W_OK, AT_EACCESS) == 0)
        return {};
    return refused(QStringLiteral("the file is read-only (attempt to write a readonly database)"));
}

QString filePathOf(const QSqlDatabase& db) {
    const QUrl url(db.databaseName());
    return url.isLocalFile() ? url.toLocalFile() : db.databaseName();
}

void drop(const QString& connectionName) {
    if (!QSqlDatabase::contains(connectionName))
        return;
    close(connectionName);
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace store::sqlite
