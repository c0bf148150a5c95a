// The one door the group's rights open: the database's own files in the data folder chosen at
// start-up, named exactly, in the folder opened then, never through a link.
#include "platform/DataFolderRights.h"
#include "support/FakeGroupRights.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::DataFile;

namespace {

const QString kDatabase = QStringLiteral("dbTWRes.mdb");

bool makeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The first bytes of what the door opens at path, or why it did not.
QByteArray readThroughDoor(const QString& path) {
    const int fd = platform::openInDataFolder(QFile::encodeName(path).constData(), O_RDONLY, 0);
    if (fd < 0)
        return QByteArray("refused: ") + qt_error_string(errno).toUtf8();
    QByteArray bytes(64, '\0');
    const ssize_t got = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    bytes.truncate(got < 0 ? 0 : int(got));
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(platform::DataFile)

class DataFolderRightsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void namesTheDatabasesOwnFilesAlone_data();
    void namesTheDatabasesOwnFilesAlone();
    void raisesForThoseFilesWhileTheFolderIsTheOneOpened();
    void opensTheFileItselfInTheFolderOpenedAtStartUp();
    void opensNoLinkNorAnythingButAFile_data();
    void opensNoLinkNorAnythingButAFile();

private:
    QString data() const { return root->filePath(QStringLiteral("data")); }
    QString inData(const QString& name) const { return data() + QLatin1Char('/') + name; }

    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<quiltest::FakeGroupRights> rights;
};

void DataFolderRightsTest::init() {
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    QVERIFY(QDir().mkpath(data()));
    QVERIFY(makeFile(inData(kDatabase), "the database"));
    rights = std::make_unique<quiltest::FakeGroupRights>();
    platform::grantDataFolder(data(), kDatabase);
}

void DataFolderRightsTest::cleanup() {
    platform::grantDataFolder({}, kDatabase);
    rights.reset();
    root.reset();
}

void DataFolderRightsTest::namesTheDatabasesOwnFilesAlone_data() {
    QTest::addColumn<QString>("below"); // appended to the data folder's path
    QTest::addColumn<DataFile>("names");
    QTest::newRow("the database") << "/dbTWRes.mdb" << DataFile::Database;
    QTest::newRow("its journal") << "/dbTWRes.mdb-journal" << DataFile::Journal;
    QTest::newRow("its log") << "/dbTWRes.mdb-wal" << DataFile::Log;
    QTest::newRow("the log's shared memory") << "/dbTWRes.mdb-shm" << DataFile::SharedMemory;
    QTest::newRow("a longer name") << "/dbTWRes.mdb-journal2" << DataFile::None;
    QTest::newRow("another name") << "/rescued.txt" << DataFile::None;
    QTest::newRow("the name in a folder below") << "/sub/dbTWRes.mdb" << DataFile::None;
    QTest::newRow("a doubled slash") << "//dbTWRes.mdb" << DataFile::None;
    QTest::newRow("a dot on the way") << "/./dbTWRes.mdb" << DataFile::None;
    QTest::newRow("back up and down again") << "/../data/dbTWRes.mdb" << DataFile::None;
    QTest::newRow("a folder whose name begins alike") << "2/dbTWRes.mdb" << DataFile::None;
    QTest::newRow("the folder itself") << "" << DataFile::None;
}

// By the text alone: nothing is cleaned or resolved, so no other spelling reaches the door.
void DataFolderRightsTest::namesTheDatabasesOwnFilesAlone() {
    QFETCH(QString, below);
    QFETCH(DataFile, names);
    const QByteArray path = QFile::encodeName(data() + below);
    QCOMPARE(platform::dataFolderFile(path), names);
    QCOMPARE(platform::DataFileRights(QByteArrayView(path)).raised(), names != DataFile::None);
    platform::grantDataFolder({}, kDatabase);
    QCOMPARE(platform::dataFolderFile(path), DataFile::None);
}

// A folder put in the data folder's place after start-up (the folder moved away, another
// made at its path) is not the one the door was given.
void DataFolderRightsTest::raisesForThoseFilesWhileTheFolderIsTheOneOpened() {
    {
        const platform::DataFileRights journal(inData(QStringLiteral("dbTWRes.mdb-journal")));
        QVERIFY(journal.raised());
        QVERIFY(quiltest::FakeGroupRights::raisedHere());
        QVERIFY(platform::inDataFileRights());
    }
    QVERIFY(!quiltest::FakeGroupRights::raisedHere());
    QVERIFY(!platform::inDataFileRights());
    QVERIFY(!platform::DataFileRights(root->filePath(kDatabase)).raised());

    QVERIFY(QDir().rename(data(), data() + QStringLiteral("-moved")));
    QVERIFY(QDir().mkpath(data()));
    QVERIFY(!platform::DataFileRights(inData(kDatabase)).raised());
    QVERIFY(!quiltest::FakeGroupRights::raisedHere());
}

// The folder is the one opened when the door was given, whatever its path names later.
void DataFolderRightsTest::opensTheFileItselfInTheFolderOpenedAtStartUp() {
    QCOMPARE(readThroughDoor(inData(kDatabase)), QByteArray("the database"));
    QVERIFY(QDir().rename(data(), data() + QStringLiteral("-moved")));
    QVERIFY(QDir().mkpath(data()));
    QVERIFY(makeFile(inData(kDatabase), "a file put in its place"));
    QCOMPARE(readThroughDoor(inData(kDatabase)), QByteArray("the database"));
    QVERIFY(readThroughDoor(root->filePath(kDatabase)).startsWith("refused"));
}

void DataFolderRightsTest::opensNoLinkNorAnythingButAFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to a file") << "link";
    QTest::newRow("a link to nowhere") << "dangling link";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a folder") << "folder";
}

// In the journal's place: nothing is opened, nothing waits, and the link's target is untouched.
void DataFolderRightsTest::opensNoLinkNorAnythingButAFile() {
    QFETCH(QString, kind);
    const QString journal = inData(QStringLiteral("dbTWRes.mdb-journal"));
    const QString target = root->filePath(QStringLiteral("target"));
    QVERIFY(makeFile(target, "the target"));
    const QByteArray name = QFile::encodeName(journal);
    if (kind == QLatin1String("link"))
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), name.constData()), 0);
    if (kind == QLatin1String("dangling link"))
        QCOMPARE(::symlink("/nowhere/at/all", name.constData()), 0);
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(journal));

    QVERIFY(readThroughDoor(journal).startsWith("refused"));
    const int made = platform::openInDataFolder(name.constData(), O_RDWR | O_CREAT, 0600);
    QCOMPARE(made, -1);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/nowhere/at/all")));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the target"));
}

QTEST_GUILESS_MAIN(DataFolderRightsTest)
#include "tst_datafolderrights.moc"
