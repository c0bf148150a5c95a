// The engine's way to the files in a program that holds a group's rights: the database's own
// files in the data folder are opened, looked for and removed with the group raised, and
// nothing else is. A VFS of the test's own sits between it and the engine's and writes down
// each call with whether the calling thread held the group then.
#include "platform/DataFolderRights.h"
#include "store/GroupVfs.h"
#include "store/Outbox.h"
#include "store/Schema.h"
#include "store/Sqlite.h"
#include "support/FakeGroupRights.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <unistd.h>

namespace {

const QString kDatabase = QStringLiteral("dbTWRes.mdb");

struct Call {
    QString what; // "open", "access" or "delete"
    QString path;
    bool raised = false;
};

QMutex callsMutex;
QList<Call> calls;
sqlite3_vfs* engine = nullptr;
sqlite3_vfs spy{};

void record(const char* what, const char* path) {
    if (!path)
        return;
    const QMutexLocker lock(&callsMutex);
    calls.append(
        {QLatin1String(what), QFile::decodeName(path), quiltest::FakeGroupRights::raisedHere()});
}

int spyOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    record("open", name);
    return engine->xOpen(engine, name, file, flags, outFlags);
}

int spyAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    record("access", name);
    return engine->xAccess(engine, name, flags, result);
}

int spyDelete(sqlite3_vfs*, const char* name, int syncFolder) {
    record("delete", name);
    return engine->xDelete(engine, name, syncFolder);
}

QList<Call> takeCalls() {
    const QMutexLocker lock(&callsMutex);
    return std::exchange(calls, {});
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens a connection of the engine's to path and makes a table there; the engine's error, or
// nothing when it was made.
QString createTableIn(const QString& path) {
    const QString name = QStringLiteral("raw");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            error = store::sqlite::errorText(db.lastError());
        else if (QSqlQuery query(db); !query.exec(QStringLiteral("CREATE TABLE waiting (x)")))
            error = store::sqlite::errorText(query.lastError());
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

} // namespace

class GroupVfsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void writesTheDatabaseWithTheGroupAndTheOutboxWithout();
    void opensNothingThatOnlyALinkLeadsTo_data();
    void opensNothingThatOnlyALinkLeadsTo();
    void neverOpensALinkInTheDatabasesPlace();
    void raisesForNothingElse_data();
    void raisesForNothingElse();

private:
    QString data() const { return root->filePath(QStringLiteral("data")); }
    QString database() const { return QDir(data()).filePath(kDatabase); }
    QString home() const { return root->filePath(QStringLiteral("home")); }
    QStringList dataFolderFiles() const {
        return QDir(data()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }

    quiltest::FakeGroupRights rights;
    std::unique_ptr<QTemporaryDir> root;
};

void GroupVfsTest::initTestCase() {
    engine = sqlite3_vfs_find("unix");
    QVERIFY(engine);
    spy = *engine;
    spy.zName = "spy";
    spy.xOpen = spyOpen;
    spy.xAccess = spyAccess;
    spy.xDelete = spyDelete;
    QCOMPARE(sqlite3_vfs_register(&spy, 0), SQLITE_OK);
    const store::Expected<void> door = store::useGroupVfsOver("spy");
    QVERIFY2(door, qPrintable(door.error_or(store::Failure{}).text));
}

void GroupVfsTest::init() {
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    QVERIFY(QDir().mkpath(data()) && QDir().mkpath(home()));
    const store::Expected<void> created =
        store::createDatabase(database(), QStringLiteral("admin-password"));
    QVERIFY2(created, qPrintable(created.error_or(store::Failure{}).text));
    platform::grantDataFolder(data(), kDatabase);
    takeCalls();
}

void GroupVfsTest::cleanup() {
    platform::grantDataFolder({}, kDatabase);
    root.reset();
}

// One stored row: the database, the hot-journal look, the journal made and removed, all with
// the group; then the outbox in the home folder, made and written without it.
void GroupVfsTest::writesTheDatabaseWithTheGroupAndTheOutboxWithout() {
    const store::Expected<void> opened =
        store::sqlite::openExisting(QStringLiteral("results"), database());
    QVERIFY2(opened, qPrintable(opened.error_or(store::Failure{}).text));
    {
        QSqlQuery insert(QSqlDatabase::database(QStringLiteral("results")));
        QVERIFY(insert.exec(QStringLiteral("INSERT INTO tblRem (Name) VALUES ('Ana M. Reyes')")));
    }
    store::sqlite::drop(QStringLiteral("results"));
    const QString outbox = QDir(home()).filePath(QStringLiteral("share/outbox.sqlite"));
    const store::Expected<void> kept = store::openOutbox(QStringLiteral("outbox"), outbox);
    QVERIFY2(kept, qPrintable(kept.error_or(store::Failure{}).text));
    store::sqlite::drop(QStringLiteral("outbox"));

    const QList<Call> seen = takeCalls();
    const QString journal = database() + QStringLiteral("-journal");
    for (const QString& what :
         {QStringLiteral("open"), QStringLiteral("access"), QStringLiteral("delete")}) {
        QVERIFY2(std::any_of(seen.cbegin(), seen.cend(),
                             [&](const Call& c) { return c.what == what && c.path == journal; }),
                 qPrintable(what));
    }
    QVERIFY(
        std::any_of(seen.cbegin(), seen.cend(), [&](const Call& c) { return c.path == outbox; }));
    for (const Call& call : seen) {
        const bool inData = call.path.startsWith(data() + QLatin1Char('/'));
        QVERIFY2(call.raised == inData, qPrintable(call.what + QLatin1Char(' ') + call.path));
    }
    QCOMPARE(dataFolderFiles(), QStringList{kDatabase});
    QVERIFY(!quiltest::FakeGroupRights::raisedHere());
}

void GroupVfsTest::opensNothingThatOnlyALinkLeadsTo_data() {
    QTest::addColumn<QString>("link");   // below the home folder
    QTest::addColumn<QString>("target"); // below the data folder ("": the folder itself)
    QTest::addColumn<QString>("opened"); // below the home folder
    QTest::newRow("the outbox, a link to the database")
        << "outbox.sqlite" << kDatabase << "outbox.sqlite";
    QTest::newRow("the outbox's folder, a link to the data folder")
        << "quil-data-entry"
        << ""
        << "quil-data-entry/dbTWRes.mdb";
    QTest::newRow("a link to the journal's name") << "journal.sqlite"
                                                  << "dbTWRes.mdb-journal"
                                                  << "journal.sqlite";
    QTest::newRow("a link to another name there") << "other.sqlite"
                                                  << "planted.sqlite"
                                                  << "other.sqlite";
}

// Followed with the user's rights, the link would lead into the data folder: the engine gets
// no file, and nothing there changes or appears.
void GroupVfsTest::opensNothingThatOnlyALinkLeadsTo() {
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QString, opened);
    const QByteArray before = bytesOf(database());
    const QString to = target.isEmpty() ? data() : QDir(data()).filePath(target);
    QCOMPARE(::symlink(QFile::encodeName(to).constData(),
                       QFile::encodeName(QDir(home()).filePath(link)).constData()),
             0);

    const QString error = createTableIn(QDir(home()).filePath(opened));
    QVERIFY2(error.contains(QLatin1String("unable to open database file")), qPrintable(error));
    QCOMPARE(bytesOf(database()), before);
    QCOMPARE(dataFolderFiles(), QStringList{kDatabase});
    const QList<Call> seen = takeCalls();
    QVERIFY(std::none_of(seen.cbegin(), seen.cend(), [](const Call& c) { return c.raised; }));
}

// A link in the database's own place is not followed, by the start-up's look or the engine's
// open: the file it leads to is never opened with the group.
void GroupVfsTest::neverOpensALinkInTheDatabasesPlace() {
    const QString elsewhere = QDir(home()).filePath(QStringLiteral("elsewhere.mdb"));
    QVERIFY(QFile::rename(database(), elsewhere));
    QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(),
                       QFile::encodeName(database()).constData()),
             0);
    const QByteArray before = bytesOf(elsewhere);

    const store::Expected<void> opened =
        store::sqlite::openExisting(QStringLiteral("results"), database());
    QVERIFY(!opened);
    const QString error = opened.error().text;
    store::sqlite::drop(QStringLiteral("results"));
    QVERIFY2(error.contains(QLatin1String("symbolic link")), qPrintable(error));
    const QString engineSays = createTableIn(database());
    QVERIFY2(engineSays.contains(QLatin1String("unable to open database file")),
             qPrintable(engineSays));
    QCOMPARE(bytesOf(elsewhere), before);
}

void GroupVfsTest::raisesForNothingElse_data() {
    QTest::addColumn<QString>("where"); // "home", "data" (a name there), or "moved"
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");
    QTest::newRow("a database in the home folder") << "home"
                                                   << "results.sqlite" << true;
    QTest::newRow("another name in the data folder") << "data"
                                                     << "planted.sqlite" << false;
    // The engine asks for a main database: not what the name says.
    QTest::newRow("the journal's name opened as a database") << "data"
                                                             << "dbTWRes.mdb-journal" << true;
    QTest::newRow("the database in a folder put in the data folder's place")
        << "moved" << kDatabase << true;
}

// Run as root, the test opens what it opens either way: what counts is that the group was
// never raised for it.
void GroupVfsTest::raisesForNothingElse() {
    QFETCH(QString, where);
    QFETCH(QString, name);
    QFETCH(bool, opens);
    if (where == QLatin1String("moved")) {
        const QString made = QDir(home()).filePath(kDatabase);
        QString error;
        const store::Expected<void> created =
            store::createDatabase(made, QStringLiteral("admin-password"));
        QVERIFY2(created, qPrintable(created.error_or(store::Failure{}).text));
        QVERIFY(QDir().rename(data(), data() + QStringLiteral("-moved")));
        QVERIFY(QDir().mkpath(data()));
        QVERIFY(QFile::rename(made, database()));
        takeCalls();
    }
    const QString folder = where == QLatin1String("home") ? home() : data();
    const QString error = createTableIn(QDir(folder).filePath(name));
    QVERIFY2(error.isEmpty() == opens, qPrintable(error));
    const QList<Call> seen = takeCalls();
    QVERIFY(!seen.isEmpty() || !opens);
    QVERIFY(std::none_of(seen.cbegin(), seen.cend(), [](const Call& c) { return c.raised; }));
}

QTEST_GUILESS_MAIN(GroupVfsTest)
#include "tst_groupvfs.moc"
