// Start-up refuses a file that would lose a finished result or take in another file's data,
// and leaves the refused file byte for byte as it was, with nothing made beside it.
#include "Journal.h"
#include "RawDatabase.h"

#include "core/ConnectionString.h"
#include "store/EnginePath.h"
#include "store/FileHeader.h"
#include "store/Schema.h"
#include "store/StartupCheck.h"
#include "support/LongFolder.h"
#include "support/Seams.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using storetest::RawDatabase;

namespace {

// Lists every entry of the folder, hidden and system ones included, sorted by name, so a journal,
// log or copy left beside the file changes the list.
QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Lays the fixture named kind into the folder's database path (a good database first, where
// the fixture changes one).
void makeFixture(quiltest::Seams& seams, const QString& kind) {
    // sql opens a new RawDatabase for each statement, a temporary that ends with its full
    // expression, so each change is closed before the next is made.
    const QString path = seams.databasePath();
    auto sql = [&path](const QString& statement) { RawDatabase(path).exec(statement); };
    // The kinds up to the link make no database at all; every later kind first makes a good one
    // and then spoils one thing in it.
    if (kind == QLatin1String("none"))
        return;
    if (kind == QLatin1String("empty")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        return;
    }
    if (kind == QLatin1String("FIFO")) {
        // A named pipe at the path, made with mode 0600; the fault expected names it by its kind.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return;
    }
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
        return;
    }
    if (kind == QLatin1String("link to a FIFO")) {
        // The path is a symbolic link to a FIFO beside it; the fault expected is the FIFO's, so
        // the check follows the link rather than judging the link itself.
        const QString fifo = path + QStringLiteral(".fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, path));
        return;
    }
    // Every kind from here on changes a database made with a known admin password.
    seams.createDatabase(QStringLiteral("admin123"));
    if (kind == QLatin1String("missing column")) {
        sql(QStringLiteral("ALTER TABLE tblRem DROP COLUMN Keystroke"));
    } else if (kind == QLatin1String("view")) {
        sql(QStringLiteral("ALTER TABLE tblRem RENAME TO tblRemOld"));
        sql(QStringLiteral("CREATE VIEW tblRem AS SELECT * FROM tblRemOld"));
    } else if (kind == QLatin1String("trigger rewriting")) {
        // The trigger overwrites each new result's Errors after it is stored; the fault names the
        // trigger and the table it sits on.
        sql(QStringLiteral("CREATE TRIGGER rewrite AFTER INSERT ON tblRem BEGIN UPDATE tblRem "
                           "SET Errors = '0' WHERE ID = new.ID; END"));
    } else if (kind == QLatin1String("trigger deleting")) {
        sql(QStringLiteral("CREATE TRIGGER drop_usage AFTER INSERT ON tblSystem BEGIN DELETE "
                           "FROM tblSystem; END"));
    } else if (kind == QLatin1String("no tblSystem")) {
        sql(QStringLiteral("DROP TABLE tblSystem"));
    } else if (kind == QLatin1String("number column")) {
        // Keystroke comes back declared INTEGER; with that affinity the engine stores number-like
        // text such as "80" as the integer 80, and the check reports the declared type.
        sql(QStringLiteral("ALTER TABLE tblRem DROP COLUMN Keystroke"));
        sql(QStringLiteral("ALTER TABLE tblRem ADD COLUMN Keystroke INTEGER"));
    } else if (kind == QLatin1String("unique names")) {
        // A unique index on agent names would make a second agent of the same name fail to store.
        sql(QStringLiteral("CREATE UNIQUE INDEX one_name ON tblNew (Name)"));
    } else if (kind == QLatin1String("another program's file")) {
        // A foreign application id; 1234 appears in the fault as eight hex digits, 0x000004d2.
        sql(QStringLiteral("PRAGMA application_id = 1234"));
    } else if (kind == QLatin1String("write-ahead log beside")) {
        storetest::writeBytes(path + QStringLiteral("-wal"), QByteArray(4096, 'w'));
    } else if (kind == QLatin1String("trail trigger")) {
        sql(QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON tblAudit BEGIN DELETE FROM "
                           "tblRem; END"));
    } else if (kind == QLatin1String("trail view")) {
        // tblAudit becomes a view over tblRem with each column renamed to a name the trail has, so
        // only its being a view, not its columns, is at fault.
        sql(QStringLiteral("DROP TABLE tblAudit"));
        sql(QStringLiteral("CREATE VIEW tblAudit AS SELECT ID, Date AS At, Time AS Who, Name AS "
                           "TableName, Test AS Action, Errors AS Before, Accuracy AS After FROM "
                           "tblRem"));
    } else if (kind == QLatin1String("trail without a column")) {
        sql(QStringLiteral("ALTER TABLE tblAudit DROP COLUMN After"));
    } else if (kind == QLatin1String("text as journal")) {
        // What a save dialog writes there: a saved row.
        storetest::writeBytes(path + QStringLiteral("-journal"),
                              "Quil's Data Entry could not store this result in its database.\n");
    } else if (kind == QLatin1String("journal without records")) {
        // A header that sets the file's length to one page and lists nothing to roll back.
        storetest::writeJournal(path + QStringLiteral("-journal"), storetest::firstPage(path), 1);
        // writeJournal makes a journal beside the file; zeroing the four bytes at offset 8 of its
        // header leaves it listing nothing, and since the length it states is not the file's, the
        // check must still call it another file's journal.
        QByteArray journal = storetest::bytesOf(path + QStringLiteral("-journal"));
        journal.replace(8, 4, QByteArray(4, '\0'));
        storetest::writeBytes(path + QStringLiteral("-journal"), journal);
    } else if (kind == QLatin1String("damaged")) {
        // Garbage over the page that holds the admin password's row, behind its header.
        const qsizetype page =
            RawDatabase(path)
                .value(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'tblAdm'"))
                .toLongLong();
        QByteArray bytes = storetest::bytesOf(path);
        // Assumes 4096-byte pages and keeps each page's first 8 bytes: for root page 3 it
        // overwrites bytes 8200 through 12287 with 0xff.
        for (qsizetype i = (page - 1) * 4096 + 8; i < page * 4096; ++i)
            bytes[i] = char(0xff);
        storetest::writeBytes(path, bytes);
    }
}

} // namespace

// Each slot builds its own Seams and works only in the folder and path it gives.
class StartupCheckTest : public QObject {
    Q_OBJECT
private slots:
    void refusesAndLeavesTheFileAsItWas_data();
    void refusesAndLeavesTheFileAsItWas();
    void goodFileHasNoFault();
    void journalTheEnginePassesOverIsNoFault_data();
    void journalTheEnginePassesOverIsNoFault();
    void folderTooLongForTheEngineIsSaid_data();
    void folderTooLongForTheEngineIsSaid();
    void olderFileIsAdopted_data();
    void olderFileIsAdopted();
};

// Each row pairs a fixture kind for makeFixture with a piece of the single fault startupFaults
// must report for it.
void StartupCheckTest::refusesAndLeavesTheFileAsItWas_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fault");
    QTest::newRow("no file") << "none"
                             << "the file does not exist";
    QTest::newRow("empty file") << "empty"
                                << "the file is empty (0 bytes)";
    QTest::newRow("FIFO") << "FIFO"
                          << "it is a FIFO, not a regular file";
    QTest::newRow("folder") << "folder"
                            << "it is a folder, not a regular file";
    QTest::newRow("link to a FIFO") << "link to a FIFO"
                                    << "it is a FIFO, not a regular file";
    QTest::newRow("results table without a column") << "missing column"
                                                    << "the table tblRem has no column Keystroke";
    QTest::newRow("results table is a view") << "view"
                                             << "tblRem is a view, not a table";
    QTest::newRow("trigger rewriting new results")
        << "trigger rewriting"
        << "the trigger rewrite sits on the table tblRem";
    QTest::newRow("trigger deleting usage rows")
        << "trigger deleting"
        << "the trigger drop_usage sits on the table tblSystem";
    QTest::newRow("no usage table") << "no tblSystem"
                                    << "the table tblSystem is missing";
    QTest::newRow("a column that makes numbers of text")
        << "number column"
        << "the column tblRem.Keystroke is declared \"INTEGER\"";
    QTest::newRow("agent names made unique") << "unique names"
                                             << "the unique index one_name on the table tblNew";
    QTest::newRow("another program's file")
        << "another program's file"
        << "belongs to another program (application id 0x000004d2)";
    QTest::newRow("write-ahead log beside it") << "write-ahead log beside"
                                               << "dbTWRes.mdb-wal lies beside the file";
    QTest::newRow("trigger on the audit trail") << "trail trigger"
                                                << "the trigger wipe sits on the table tblAudit";
    QTest::newRow("audit trail is a view") << "trail view"
                                           << "tblAudit is a view, not a table";
    QTest::newRow("audit trail without a column") << "trail without a column"
                                                  << "the table tblAudit has no column After";
    QTest::newRow("text in the journal's place")
        << "text as journal"
        << "dbTWRes.mdb-journal lies beside the file but is not the journal of its own";
    QTest::newRow("a journal that lists nothing, of another length")
        << "journal without records"
        << "dbTWRes.mdb-journal lies beside the file but is not the journal of its own";
    QTest::newRow("damaged pages") << "damaged"
                                   << "the engine finds the file damaged";
}

// The file's bytes and the folder's entries are taken before either check, so the comparisons at
// the end show that refusing the file neither changed it nor made a journal, log or copy beside
// it.
void StartupCheckTest::refusesAndLeavesTheFileAsItWas() {
    QFETCH(QString, kind);
    QFETCH(QString, fault);
    quiltest::Seams seams;
    makeFixture(seams, kind);
    const QString path = seams.databasePath();
    const QByteArray before = storetest::bytesOf(path);
    const QStringList entries = folderEntries(seams.folder());

    const QStringList faults = store::startupFaults(path);
    QVERIFY2(faults.join(QLatin1Char('\n')).contains(fault), qPrintable(faults.join('\n')));
    // Exactly one fault: each fixture's single change is reported once, and nothing else in the
    // good file is.
    QCOMPARE(faults.size(), 1);
    // checkAtStartup fails with the same faults, joined by newlines, as its error text.
    const store::Expected<void> checked = store::checkAtStartup(path);
    QVERIFY(!checked);
    QCOMPARE(checked.error().text, faults.join(QLatin1Char('\n')));

    QCOMPARE(storetest::bytesOf(path), before);
    QCOMPARE(folderEntries(seams.folder()), entries);
}

// Also with columns that keep text as it is under another declaration than TEXT, and without
// the program's later additions.
void StartupCheckTest::goodFileHasNoFault() {
    // Keystroke redeclared without a type and Name as VARCHAR(32) both keep text as given under
    // the engine's affinity rules, unlike the INTEGER column refused above; dropping the measure
    // columns and tblAudit shows those later additions are optional.
    quiltest::Seams seams;
    seams.createDatabase(QStringLiteral("admin123"));
    {
        RawDatabase raw(seams.databasePath());
        raw.exec(QStringLiteral("ALTER TABLE tblRem DROP COLUMN Keystroke"));
        raw.exec(QStringLiteral("ALTER TABLE tblRem ADD COLUMN Keystroke"));
        raw.exec(QStringLiteral("ALTER TABLE tblNew DROP COLUMN Name"));
        raw.exec(QStringLiteral("ALTER TABLE tblNew ADD COLUMN Name VARCHAR(32)"));
        // As a file made before the results kept their measures.
        raw.exec(QStringLiteral("ALTER TABLE tblRem DROP COLUMN Milliseconds"));
        raw.exec(QStringLiteral("ALTER TABLE tblRem DROP COLUMN NetKeystrokes"));
        // and before the audit trail.
        raw.exec(QStringLiteral("DROP TABLE tblAudit"));
    }
    const QByteArray before = storetest::bytesOf(seams.databasePath());
    QCOMPARE(store::startupFaults(seams.databasePath()), QStringList());
    const store::Expected<void> checked = store::checkAtStartup(seams.databasePath());
    QVERIFY2(checked, qPrintable(checked.error_or(store::Failure{}).text));
    QCOMPARE(storetest::bytesOf(seams.databasePath()), before);
    // Only the database file is left: the checks made no journal or log beside it.
    QCOMPARE(folderEntries(seams.folder()), QStringList{core::kDatabaseFileName});
}

// The engine's own journal until it is synced: empty, or its header still zero.
void StartupCheckTest::journalTheEnginePassesOverIsNoFault_data() {
    // An empty journal, and one of two 4096-byte parts whose first part is all zero bytes.
    QTest::addColumn<QByteArray>("journal");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a zero first byte") << QByteArray(4096, '\0') + QByteArray(4096, 'x');
}

// Writes the journal beside a good file; neither check may fault it, and the database's bytes must
// stay as they were.
void StartupCheckTest::journalTheEnginePassesOverIsNoFault() {
    QFETCH(QByteArray, journal);
    quiltest::Seams seams;
    seams.createDatabase(QStringLiteral("admin123"));
    const QString path = seams.databasePath();
    storetest::writeBytes(path + QStringLiteral("-journal"), journal);
    const QByteArray before = storetest::bytesOf(path);
    QCOMPARE(store::startupFaults(path), QStringList());
    const store::Expected<void> checked = store::checkAtStartup(path);
    QVERIFY2(checked, qPrintable(checked.error_or(store::Failure{}).text));
    QCOMPARE(storetest::bytesOf(path), before);
}

// The engine opens no file whose path, with the journal's name added, passes its limit: at the
// limit the file is made and used, one character past it the folder is named as too long, and
// the engine itself would have said no more than "unable to open database file".
void StartupCheckTest::folderTooLongForTheEngineIsSaid_data() {
    QTest::addColumn<int>("pastTheLimit");
    QTest::newRow("at the limit") << 0;
    QTest::newRow("one past it") << 1;
}

void StartupCheckTest::folderTooLongForTheEngineIsSaid() {
    QFETCH(int, pastTheLimit);
    QTemporaryDir dir;
    // folderOfLength makes a folder path exactly at the limit, or one character past it.
    const int limit = store::longestFolder();
    const QString folder = quiltest::folderOfLength(dir.path(), limit + pastTheLimit);
    const QString path = QDir(folder).filePath(core::kDatabaseFileName);
    if (pastTheLimit == 0) {
        const store::Expected<void> created =
            store::createDatabase(path, QStringLiteral("admin123"));
        QVERIFY2(created, qPrintable(created.error_or(store::Failure{}).text));
        QCOMPARE(store::startupFaults(path), QStringList());
        const store::Expected<void> checked = store::checkAtStartup(path);
        QVERIFY2(checked, qPrintable(checked.error_or(store::Failure{}).text));
        return;
    }
    const store::Expected<void> refused = store::createDatabase(path, QStringLiteral("admin123"));
    QVERIFY(!refused);
    const QString error = refused.error().text;
    // For a limit L the message reads "(L+1 characters, at most L)", and the refused creation must
    // end with it.
    const QString tooLong = QStringLiteral("the folder's path is too long for the database engine "
                                           "(%1 characters, at most %2)")
                                .arg(limit + 1)
                                .arg(limit);
    QVERIFY2(error.endsWith(tooLong), qPrintable(error));
    // The refused creation left the too-long folder empty.
    QVERIFY(folderEntries(folder).isEmpty());
    // A good database made in the temporary folder is copied into the too-long one, so
    // startupFaults meets a real file and still reports only the folder's length.
    const QString made = dir.filePath(core::kDatabaseFileName);
    const store::Expected<void> created = store::createDatabase(made, QStringLiteral("admin123"));
    QVERIFY2(created, qPrintable(created.error_or(store::Failure{}).text));
    QVERIFY(QFile::copy(made, path));
    QCOMPARE(store::startupFaults(path), QStringList{tooLong});
    {
        // The engine, asked straight through Qt's SQLite driver to open the copy read-only, fails
        // with no reason beyond "Error opening database". The block ends the handle before
        // removeDatabase, which would otherwise warn that the connection is still in use.
        QSqlDatabase engine = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "engine");
        engine.setDatabaseName(path);
        engine.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(!engine.open());
        QCOMPARE(engine.lastError().driverText(), QStringLiteral("Error opening database"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("engine"));
}

// Files made before they carried ids, some kept with a write-ahead log: they keep their rows
// and are given the ids and the rollback journal.
void StartupCheckTest::olderFileIsAdopted_data() {
    QTest::addColumn<bool>("writeAheadLog");
    QTest::newRow("rollback journal") << false;
    QTest::newRow("write-ahead log") << true;
}

void StartupCheckTest::olderFileIsAdopted() {
    QFETCH(bool, writeAheadLog);
    quiltest::Seams seams;
    const QString path = seams.databasePath();
    {
        // The file is made by hand: in WAL mode when asked, each schema table with an
        // autoincrement ID and every column TEXT, and no ids set in its header.
        RawDatabase raw(path);
        if (writeAheadLog)
            raw.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        for (const store::TableSchema& table : store::schema()) {
            QStringList columns{QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT")};
            for (const QString& column : table.columns)
                columns << column + QStringLiteral(" TEXT");
            raw.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, columns.join(", ")));
        }
        raw.exec(QStringLiteral("INSERT INTO tblNew (Name) VALUES ('Ann M. Reyes')"));
    }
    // Closing the raw connection leaves only the database file, even in WAL mode, so the check
    // starts from a lone file.
    QCOMPARE(folderEntries(seams.folder()), QStringList{core::kDatabaseFileName});
    const store::Expected<void> checked = store::checkAtStartup(path);
    QVERIFY2(checked, qPrintable(checked.error_or(store::Failure{}).text));

    QCOMPARE(folderEntries(seams.folder()), QStringList{core::kDatabaseFileName});
    // After adoption the header carries the program's application id and a nonzero file id and no
    // longer marks a write-ahead log, and the row is still there.
    const store::Expected<store::FileHeader> header = store::readFileHeader(path);
    QVERIFY(header);
    QCOMPARE(header->applicationId, store::kApplicationId);
    QVERIFY(header->fileId != 0);
    QVERIFY(!header->writeAheadLog);
    QCOMPARE(RawDatabase(path).value(QStringLiteral("SELECT Name FROM tblNew")).toString(),
             QStringLiteral("Ann M. Reyes"));
}

QTEST_MAIN(StartupCheckTest)
#include "tst_startupcheck.moc"
