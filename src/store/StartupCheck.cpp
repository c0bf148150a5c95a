/*
 * Checks a local database file before the program uses it, and brings an older file into the
 * program's form. startupFaults stops at the first stage that finds faults: the path's length, the
 * file's header, the rights on the file and its folder together with the application id, then the
 * files beside it. After those it runs the engine's integrity check and checks each table's schema
 * over a read-only Connection. If the file's own unfinished write has left a journal, it is rolled
 * back over a short read-write connection and the read-only connection is opened again.
 * checkAtStartup calls adoptOlderFile only when no fault was found; checkChosenStoreAtStartup
 * skips everything when a server is chosen.
 */
#include "store/StartupCheck.h"

#include "platform/DataFolderRights.h"

#include "store/Audit.h"
#include "store/EngineFile.h"
#include "store/EnginePath.h"
#include "store/FileHeader.h"
#include "store/Schema.h"
#include "store/ServerStore.h"
#include "store/SideFiles.h"
#include "store/Sqlite.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace store {
namespace {

// Encoded the same way as the store's read-write URI, but with the caller's options, e.g.
// "mode=ro&immutable=1".
QString uri(const QString& path, const QString& options) {
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QLatin1Char('?') + options;
}

// One connection for the length of a call, closed and forgotten at its end.
class Connection {
public:
    // The unique name lets this connection exist beside the store's own. A failed open throws
    // nothing: it leaves openError set, and every caller must test it before using the connection.
    Connection(const QString& path, const QString& options)
        : name(sqlite::uniqueConnectionName(QStringLiteral("check"))) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(uri(path, options));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            openError = sqlite::errorText(db.lastError());
    }
    ~Connection() { sqlite::drop(name); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // open=false: looking the connection up never retries a failed open.
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    QString openError;

    // The rows of sql, each row's columns as texts.
    Expected<QList<QStringList>> rows(const QString& sql, const QVariantList& bound) const {
        // Forward-only, so that rows already read are not kept by the query.
        QSqlQuery query(db());
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            return refused(sqlite::errorText(query.lastError()));
        // The values are bound by position, in the order of the ? marks.
        for (const QVariant& value : bound)
            query.addBindValue(value);
        if (!query.exec())
            return refused(sqlite::errorText(query.lastError()));
        QList<QStringList> all;
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i).toString();
            all << row;
        }
        return all;
    }

private:
    QString name;
};

// SQLite's rule for a declared type: does the column keep the text it is given as it is? Text
// affinity does, and so does none (no type, or BLOB); integer, real and numeric affinity turn
// "0910" into 910.
bool keepsText(const QString& declared) {
    // SQLite's affinity rules, in their order: INT is tested first, so "CHARINT" counts as
    // integer. Then CHAR, CLOB or TEXT give text affinity, and BLOB or no type give none. Any
    // other type is refused: "VARCHAR(10)" keeps text, while "BIGINT", "REAL" and "DATE" do not.
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return false;
    return type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
           type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("BLOB")) ||
           type.trimmed().isEmpty();
}

QStringList fileFaults(const QString& path, const FileHeader& header) {
    QStringList faults;
    // The effective ids decide: installed setgid, the program writes the file and makes its
    // journal in the folder through its group.
    const platform::DataFileRights rights(path);
    // AT_EACCESS makes both tests use the effective ids, which the DataFileRights held for the
    // whole function set up.
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) != 0)
        faults << QStringLiteral("the file is read-only (attempt to write a readonly database)");
    const QString folder = QFileInfo(path).absolutePath();
    // The folder needs write and search rights, since the journal is made and deleted in it.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        faults << QStringLiteral("the folder %1 is read-only: the engine keeps its journal "
                                 "beside the file there while it writes")
                      .arg(folder);
    // An id of 0 is no fault: the file was never stamped, and adoptOlderFile stamps it. Another id
    // is printed as 8 hex digits, e.g. 255 as 0x000000ff.
    if (header.applicationId != 0 && header.applicationId != kApplicationId)
        faults << QStringLiteral("the file belongs to another program (application id 0x%1)")
                      .arg(quint32(header.applicationId), 8, 16, QLatin1Char('0'));
    return faults;
}

// A table of the program's own that an older file may lack (the audit trail) is checked where
// it stands: the program writes into it in the same transaction as into the system's tables.
QStringList tableFaults(const Connection& check, const TableSchema& table, bool mayLack = false) {
    // SQLite's names are not case-sensitive, hence COLLATE NOCASE. A view of that name is found
    // too, and refused below.
    const auto kind = check.rows(
        QStringLiteral("SELECT type, name FROM sqlite_schema WHERE type IN ('table', 'view') "
                       "AND name = ? COLLATE NOCASE"),
        {table.name});
    if (!kind)
        return {kind.error().text};
    if (kind->isEmpty())
        return mayLack ? QStringList()
                       : QStringList{QStringLiteral("the table %1 is missing").arg(table.name)};
    if (kind->first().at(0) == QLatin1String("view"))
        return {QStringLiteral("%1 is a view, not a table").arg(table.name)};

    QStringList faults;
    const auto columns =
        check.rows(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table.name});
    if (!columns)
        return {columns.error().text};
    // Column names are compared without case. A column that is missing is a fault only when it is
    // not one of the table's laterColumns.
    for (const QString& wanted : table.columns) {
        const auto found = std::find_if(columns->cbegin(), columns->cend(), [&](const auto& c) {
            return c.at(0).compare(wanted, Qt::CaseInsensitive) == 0;
        });
        // A file made before the later columns is used without them.
        if (found == columns->cend()) {
            if (!table.laterColumns.contains(wanted))
                faults << QStringLiteral("the table %1 has no column %2").arg(table.name, wanted);
        } else if (!keepsText(found->at(1)))
            faults << QStringLiteral("the column %1.%2 is declared \"%3\", which does not keep "
                                     "text as it is written (it must be TEXT)")
                          .arg(table.name, wanted, found->at(1));
    }
    // Any trigger on the table is a fault, whatever it does.
    const auto triggers =
        check.rows(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'trigger' AND "
                                  "tbl_name = ? COLLATE NOCASE ORDER BY name"),
                   {table.name});
    if (!triggers)
        return faults << triggers.error().text;
    for (const QStringList& trigger : *triggers)
        faults << QStringLiteral("the trigger %1 sits on the table %2 and may change or remove "
                                 "the rows written there")
                      .arg(trigger.at(0), table.name);
    // Indexes with origin 'pk' belong to the primary key and are left out; every other unique
    // index is a fault, whether made by a UNIQUE constraint or by CREATE UNIQUE INDEX.
    const auto indexes = check.rows(
        QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE \"unique\" AND origin <> 'pk' "
                       "ORDER BY name"),
        {table.name});
    // When a query fails, the faults found so far are kept and its error is added after them.
    if (!indexes)
        return faults << indexes.error().text;
    for (const QStringList& index : *indexes)
        faults << QStringLiteral("the unique index %1 on the table %2 would refuse rows that "
                                 "may repeat")
                      .arg(index.at(0), table.name);
    return faults;
}

QStringList contentFaults(const Connection& check) {
    // quick_check(1) reports at most one problem; a sound file gives the single row "ok".
    const auto verdict = check.rows(QStringLiteral("PRAGMA quick_check(1)"), {});
    if (!verdict)
        return {verdict.error().text};
    if (verdict->isEmpty() || verdict->first().value(0) != QLatin1String("ok"))
        return {QStringLiteral("the engine finds the file damaged: %1")
                    .arg(verdict->isEmpty() ? QStringLiteral("(no verdict)")
                                            : verdict->first().value(0))};
    QStringList faults;
    for (const TableSchema& table : schema())
        faults << tableFaults(check, table);
    // The audit table may be missing from an older file, but if it is there it is checked like the
    // others.
    return faults << tableFaults(check, auditTable(), true);
}

// Rolls back the file's own unfinished write, as the first connection that reads it would.
Expected<void> rollBackOwnJournal(const QString& path) {
    // The rollback is done over a connection that may write: here the first read of the schema
    // plays the journal back into the file.
    Connection writer(path, QStringLiteral("mode=rw"));
    if (!writer.openError.isEmpty())
        return refused(writer.openError);
    const auto read = writer.rows(QStringLiteral("SELECT count(*) FROM sqlite_schema"), {});
    if (!read)
        return core::Unexpected(read.error());
    return {};
}

} // namespace

QStringList startupFaults(const QString& path) {
    // Each stage returns its faults at once, and every later stage relies on the ones before it
    // having passed.
    if (const QString tooLong = pathTooLong(path); !tooLong.isEmpty())
        return {tooLong};
    const Expected<FileHeader> header = readFileHeader(path);
    if (!header)
        return {header.error().text};
    QStringList faults = fileFaults(path, *header);
    if (!faults.isEmpty())
        return faults;
    // Read-only, and immutable for a write-ahead-log file, so that the engine makes no file
    // beside it; a log there is refused below whatever it holds.
    const QString options =
        header->writeAheadLog ? QStringLiteral("mode=ro&immutable=1") : QStringLiteral("mode=ro");
    auto check = std::make_unique<Connection>(path, options);
    if (!check->openError.isEmpty())
        return {check->openError};
    const QSqlDatabase db = check->db();
    // The lambda holds db by reference, and sideFileFaults calls it on both sides of its journal
    // checks.
    faults = sideFileFaults(path, *header, [&db] { return writerActive(db); });
    if (!faults.isEmpty())
        return faults;
    if (!writerActive(db) && ownJournalBeside(path, *header)) {
        // The read-only connection goes away before the writer opens, then comes back with the
        // same options, so contentFaults reads the rolled-back file.
        check.reset();
        if (const Expected<void> rolledBack = rollBackOwnJournal(path); !rolledBack)
            return {rolledBack.error().text};
        check = std::make_unique<Connection>(path, options);
    }
    return contentFaults(*check);
}

Expected<void> adoptOlderFile(const QString& path) {
    const Expected<FileHeader> header = readFileHeader(path);
    if (!header)
        return core::Unexpected(header.error());
    // A file that is already stamped and uses the rollback journal is not written to at all.
    if (header->applicationId == kApplicationId && !header->writeAheadLog)
        return {};
    Connection writer(path, QStringLiteral("mode=rw"));
    if (!writer.openError.isEmpty())
        return refused(writer.openError);
    qint32 id = 0;
    // generate() gives 32 bits; the mask keeps 31 of them, so the value is never negative, and the
    // loop draws again on 0, so it falls in 1..2147483647.
    while (id == 0)
        id = qint32(QRandomGenerator::system()->generate() & 0x7fffffffu);
    // journal_mode=DELETE always runs, which turns a write-ahead-log file into a rollback-journal
    // one. The id and user_version are written only when the application id is 0, so a file
    // already stamped keeps its user_version.
    QStringList steps{QStringLiteral("PRAGMA journal_mode=DELETE")};
    if (header->applicationId == 0)
        steps << QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId)
              << QStringLiteral("PRAGMA user_version=%1").arg(id);
    // The first step that fails ends the loop; the steps before it stay done.
    for (const QString& step : std::as_const(steps)) {
        if (const auto done = writer.rows(step, {}); !done)
            return core::Unexpected(done.error());
    }
    return {};
}

Expected<void> checkAtStartup(const QString& path) {
    const QStringList faults = startupFaults(path);
    // Every fault found is shown, one per line.
    if (!faults.isEmpty())
        return refused(faults.join(QLatin1Char('\n')));
    return adoptOlderFile(path);
}

Expected<void> checkChosenStoreAtStartup(const QString& path) {
    if (chosenServer())
        return {};
    return checkAtStartup(path);
}

} // namespace store
