#include "store/Schema.h"

#include "store/Audit.h"
#include "store/EnginePath.h"
#include "store/SealTable.h"
#include "store/Sqlite.h"
#include "store/TestTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace store {
namespace {

const QStringList kSideFileSuffixes = {QStringLiteral("-wal"), QStringLiteral("-journal"),
                                       QStringLiteral("-shm")};

// Reserves a fresh, empty file beside target: created exclusively, so no other file is ever
// touched, and with the access asked for from its first moment (the password goes into it).
// Its name is no longer than the target's: a folder whose path the engine takes for the file
// takes it for the file's build too.
Expected<QString> reserveBuildFile(const QString& target, const FileAccess& access) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QFileInfo named(target);
        const QString candidate =
            named.path() +
            QStringLiteral("/.%1%2")
                .arg(named.fileName().left(4))
                .arg(QRandomGenerator::system()->bounded(0x1000000), 6, 16, QLatin1Char('0'));
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, access.permissions)) {
            // The umask may have taken bits away that were asked for (a group's write bit).
            if (!file.setPermissions(access.permissions) ||
                (access.group != gid_t(-1) &&
                 ::fchown(file.handle(), uid_t(-1), access.group) != 0)) {
                const QString reason = QString::fromLocal8Bit(std::strerror(errno));
                file.close();
                QFile::remove(candidate);
                return refused(
                    QStringLiteral("cannot set the access of %1: %2").arg(candidate, reason));
            }
            return candidate;
        }
        if (!file.exists())
            return refused(QStringLiteral("cannot create a file in %1: %2")
                               .arg(QFileInfo(target).absolutePath(), file.errorString()));
    }
    return refused(QStringLiteral("cannot find a free temporary name beside %1").arg(target));
}

void removeWithSideFiles(const QString& path) {
    QFile::remove(path);
    for (const QString& suffix : kSideFileSuffixes)
        QFile::remove(path + suffix);
}

Expected<void> runAll(QSqlQuery& query, const QStringList& statements) {
    for (const QString& sql : statements)
        if (!query.exec(sql))
            return refused(sqlite::errorText(query.lastError()));
    return {};
}

// A random id of this file, never zero; the program checks it before every write.
qint32 newFileId() {
    qint32 id = 0;
    while (id == 0)
        id = qint32(QRandomGenerator::system()->generate() & 0x7fffffffu);
    return id;
}

Expected<void> fillDatabase(const QSqlDatabase& db, const QString& adminPassword) {
    QSqlQuery query(db);
    // A rollback journal: every committed row is in the file itself, and no log beside it
    // outlives a transaction.
    QStringList statements{QStringLiteral("PRAGMA journal_mode=DELETE"),
                           QStringLiteral("PRAGMA synchronous=FULL"), QStringLiteral("BEGIN"),
                           QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId),
                           QStringLiteral("PRAGMA user_version=%1").arg(newFileId())};
    for (const TableSchema& table : schema())
        statements << createTableSql(table, Engine::File);
    statements << createTableSql(auditTable(), Engine::File);
    for (const QString& table : testTableNames())
        statements << testTableSql(table, Engine::File);
    statements << sealTableSql(Engine::File);
    if (const Expected<void> made = runAll(query, statements); !made)
        return made;
    if (!query.prepare(QStringLiteral("INSERT INTO \"tblAdm\" (\"Password\") VALUES (?)")))
        return refused(sqlite::errorText(query.lastError()));
    // Every value of the database is text, an empty password included.
    query.addBindValue(adminPassword.isNull() ? QStringLiteral("") : adminPassword);
    if (!query.exec())
        return refused(sqlite::errorText(query.lastError()));
    return runAll(query, {QStringLiteral("COMMIT")});
}

Expected<void> buildDatabase(const QString& path, const QString& adminPassword) {
    const QString connectionName = sqlite::uniqueConnectionName(QStringLiteral("create"));
    Expected<void> built;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        built = db.open() ? fillDatabase(db, adminPassword)
                          : refused(sqlite::errorText(db.lastError()));
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return built;
}

} // namespace

const QList<TableSchema>& schema() {
    static const QList<TableSchema> tables = {
        // Registration adds agents; the admin window deletes them.
        {QStringLiteral("tblNew"),
         {QStringLiteral("Name")},
         false,
         {true, true, true, true, {}},
         {}},
        // A result is added by the main window; the admin window deletes results and edits
        // their Date. Its measures came later, then what an examiner's test keeps, then
        // the record of its keys.
        {kResultTable,
         {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Name"),
          QStringLiteral("Test"), QStringLiteral("Errors"), QStringLiteral("Accuracy"),
          QStringLiteral("Keystroke"), kMillisecondsColumn, kNetKeystrokesColumn, kVerdictColumn,
          kPassKphColumn, kPassAccuracyColumn, kAbandonedColumn, kFocusLostColumn, kRecordsColumn,
          kFieldsRightColumn, kKeyRecordColumn},
         true,
         {true, true, true, true, {QStringLiteral("Date")}},
         {kMillisecondsColumn, kNetKeystrokesColumn, kVerdictColumn, kPassKphColumn,
          kPassAccuracyColumn, kAbandonedColumn, kFocusLostColumn, kRecordsColumn,
          kFieldsRightColumn, kKeyRecordColumn}},
        // The usage row is added at Exit; no window changes it, and the admin window does not
        // show it.
        {QStringLiteral("tblSystem"),
         {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Elapsed"),
          QStringLiteral("LastAgent")},
         true,
         {true, true, false, false, {}},
         {}},
        // The admin window edits the password. On a server the table holds that one row, which
        // no role deletes (the file's window deletes any row but the last). A seat never
        // reads it.
        {QStringLiteral("tblAdm"),
         {QStringLiteral("Password")},
         false,
         {false, false, true, false, {QStringLiteral("Password")}},
         {}},
    };
    return tables;
}

const TableSchema* knownTable(const QString& name) {
    for (const TableSchema& table : schema())
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

bool shownInGrids(const QString& table, const QString& column) {
    if (column.compare(kRowIdColumn, Qt::CaseInsensitive) == 0)
        return false;
    const TableSchema* known = knownTable(table);
    if (!known)
        return true;
    for (const QString& later : known->laterColumns)
        if (later.compare(column, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

QStringList namedColumns(const TableSchema& table, Engine engine) {
    QStringList columns = table.columns;
    if (engine == Engine::Server && table.throughOutbox)
        columns << kRowIdColumn;
    return columns;
}

QString createTableSql(const TableSchema& table, Engine engine) {
    const bool file = engine == Engine::File;
    QStringList columns{sqlite::quoted(QStringLiteral("ID")) +
                        (file ? QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT")
                              : QStringLiteral(" bigint GENERATED BY DEFAULT AS IDENTITY "
                                               "PRIMARY KEY"))};
    for (const QString& column : table.columns)
        columns << sqlite::quoted(column) +
                       (file ? QStringLiteral(" TEXT") : QStringLiteral(" text"));
    if (!file && table.throughOutbox)
        columns << sqlite::quoted(kRowIdColumn) + QStringLiteral(" uuid NOT NULL UNIQUE");
    return QStringLiteral("CREATE TABLE %1%2 (%3)")
        .arg(file ? QString() : QStringLiteral("public."), sqlite::quoted(table.name),
             columns.join(QStringLiteral(", ")));
}

Expected<void> createDatabase(const QString& filePath, const QString& adminPassword,
                              const FileAccess& access) {
    const QFileInfo target(filePath);
    if (filePath.isEmpty())
        return refused(QStringLiteral("no file name given"));
    if (const QString tooLong = pathTooLong(filePath); !tooLong.isEmpty())
        return refused(
            QStringLiteral("cannot create %1: %2").arg(target.absoluteFilePath(), tooLong));
    if (target.exists() || target.isSymLink())
        return refused(QStringLiteral("%1 already exists; it is left as it is")
                           .arg(target.absoluteFilePath()));
    // A log or journal left behind by an earlier file of that name would be read as part of
    // the new one.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(filePath + suffix) || QFileInfo(filePath + suffix).isSymLink())
            return refused(QStringLiteral("%1 lies beside the new file; remove it first")
                               .arg(QFileInfo(filePath + suffix).absoluteFilePath()));
    }
    if (!target.absoluteDir().exists())
        return refused(QStringLiteral("the folder %1 does not exist").arg(target.absolutePath()));

    const Expected<QString> reserved = reserveBuildFile(target.absoluteFilePath(), access);
    if (!reserved)
        return core::Unexpected(reserved.error());
    const QString buildPath = *reserved;
    if (const Expected<void> built = buildDatabase(buildPath, adminPassword); !built) {
        removeWithSideFiles(buildPath);
        return refused(QStringLiteral("cannot create %1: %2")
                           .arg(target.absoluteFilePath(), built.error().text));
    }
    // Only a complete file ever carries the final name; rename never replaces a file that
    // appeared meanwhile.
    QFile built(buildPath);
    if (!built.rename(target.absoluteFilePath())) {
        const QString reason = built.errorString();
        removeWithSideFiles(buildPath);
        return refused(
            QStringLiteral("cannot create %1: %2").arg(target.absoluteFilePath(), reason));
    }
    return {};
}

} // namespace store
