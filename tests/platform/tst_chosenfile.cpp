// A file the user chooses: written whole or not at all, with the user's own rights, and never
// the database or a file the engine would read as part of it, whatever links lead there.
#include "platform/ChosenFile.h"
#include "store/Schema.h"
#include "support/FileState.h"
#include "support/LinkChain.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <grp.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The bytes every in-process write puts in the chosen file. A replaced file's text is longer than
// this, so a replacement that did not truncate would leave a tail and fail the comparison.
const QByteArray kText = "the chosen file's text\n";

// What must never change in the data folder: the database's bytes, owner and inode, and the
// names the folder holds.
struct DataState {
    quiltest::FileState database;
    QStringList names;

    // The defaulted comparison lets one QCOMPARE check the database state and the folder listing
    // together. Names compare in entryList's order, which is by name because the QDir keeps its
    // default sorting.
    bool operator==(const DataState&) const = default;
};

// Returns an empty array when the file cannot be opened. A missing target therefore reads the same
// as an empty file.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Aborts the whole test binary on a failed or short write, so no row runs on a half-made fixture.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Hidden and system entries are included, so a leftover dot-file or FIFO still changes the
// listing. Dropping "." and ".." makes an empty folder give an empty list.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// A data folder with a database, and a home for the user's own files, side by side.
struct Places {
    // Declared first because the paths below are initialised from it in declaration order. Its
    // destructor removes the whole tree when the Places goes away.
    QTemporaryDir root;
    QString data = root.filePath(QStringLiteral("data"));
    QString home = root.filePath(QStringLiteral("home"));
    // The refusal texts in both tables quote "dbTWRes.mdb-journal" and "dbTWRes.mdb-wal", built
    // from this file name.
    QString database = data + QStringLiteral("/dbTWRes.mdb");

    // The parent lets the raised-id test place the tree on a mount that honours setgid.
    // QTemporaryDir replaces the XXXXXX with a unique suffix.
    explicit Places(const QString& parent = QDir::tempPath())
        : root(QDir(parent).filePath(QStringLiteral("quil-chosen-XXXXXX"))) {
        QDir().mkpath(data);
        QDir().mkpath(home);
        QString error;
        // A real database gives the hard-link and chain rows a file with content and an inode that
        // DataState can watch.
        const store::Expected<void> created =
            store::createDatabase(database, QStringLiteral("admin123"));
        if (!created)
            qFatal("%s", qPrintable(created.error().text));
    }

    // Taken before and after each write. Any difference in the database or in the data folder's
    // names fails the row.
    DataState state() const { return {quiltest::fileState(database), namesIn(data)}; }

    // "@" the data folder, "~" the home.
    QString resolve(QString path) const {
        // Only the first character is replaced, so "@/notes.txt" becomes data + "/notes.txt".
        // Paths without a prefix, such as "new.txt" or "../data/dbTWRes.mdb", stay relative and
        // resolve against the current folder.
        if (path.startsWith(QLatin1Char('@')))
            path.replace(0, 1, data);
        else if (path.startsWith(QLatin1Char('~')))
            path.replace(0, 1, home);
        return path;
    }
};

// What a row of the table finds in place before the file is chosen.
void prepare(const Places& at, const QString& fixture) {
    // Two fixtures share this path. "journal" creates the file and links to it, while "link to the
    // journal's name" only links, leaving a link that leads to no file.
    const QString journal = at.database + QStringLiteral("-journal");
    // An empty fixture matches no branch and leaves the folders as Places made them. The short
    // chain passes 10 to linkChain; this one takes its default length.
    if (fixture == QLatin1String("chain past the limit"))
        quiltest::linkChain(at.home + QStringLiteral("/ch"), at.database);
    else if (fixture == QLatin1String("short chain"))
        quiltest::linkChain(at.home + QStringLiteral("/ch"), at.database, 10);
    else if (fixture == QLatin1String("hard link"))
        QVERIFY(::link(QFile::encodeName(at.database).constData(),
                       QFile::encodeName(at.home + QStringLiteral("/hard.txt")).constData()) == 0);
    else if (fixture == QLatin1String("journal")) {
        writeFile(journal, QByteArray());
        QVERIFY(QFile::link(journal, at.home + QStringLiteral("/j.txt")));
    } else if (fixture == QLatin1String("link to the journal's name"))
        QVERIFY(QFile::link(journal, at.home + QStringLiteral("/j.txt")));
    else if (fixture == QLatin1String("link to the data folder"))
        QVERIFY(QFile::link(at.data, at.home + QStringLiteral("/data")));
    else if (fixture == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(at.home + QStringLiteral("/fifo")).constData(), 0600) ==
                0);
    else if (fixture == QLatin1String("dangling"))
        QVERIFY(QFile::link(at.home + QStringLiteral("/nowhere"),
                            at.home + QStringLiteral("/dangling")));
    else if (fixture == QLatin1String("read-only")) {
        // The mode is set after the write, which needs write access. Only the raised-id table uses
        // this fixture.
        writeFile(at.home + QStringLiteral("/readonly.txt"), "kept\n");
        QVERIFY(::chmod(QFile::encodeName(at.home + QStringLiteral("/readonly.txt")).constData(),
                        0444) == 0);
    } else if (fixture == QLatin1String("existing")) {
        // Mode 0640 is set here so that a successful replacement can be shown to carry these bits
        // over.
        writeFile(at.home + QStringLiteral("/old.txt"), "the old text, longer than the new\n");
        QVERIFY(::chmod(QFile::encodeName(at.home + QStringLiteral("/old.txt")).constData(),
                        0640) == 0);
    }
}

// Runs in folder, and back.
class InFolder {
public:
    // Saves the current folder for the destructor. Relative rows such as "new.txt" resolve against
    // the folder set here.
    explicit InFolder(const QString& folder) : before(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    // Restores on scope exit, including the early return after a refusal and a failing QCOMPARE.
    ~InFolder() { QDir::setCurrent(before); }

private:
    QString before;
};

// A file left behind by a write that was cancelled or refused.
bool holdsLeftovers(const QString& folder) {
    // Only direct entries are listed. A temporary file counts as left behind only when its name
    // ends in ".part".
    const QStringList names = namesIn(folder);
    return std::any_of(names.cbegin(), names.cend(),
                       [](const QString& name) { return name.endsWith(QLatin1String(".part")); });
}

QString binDir() {
    // Empty when QUIL_BIN_DIR is unset. The setgid check on it then fails, and the raised-id rows
    // are skipped.
    return qEnvironmentVariable("QUIL_BIN_DIR");
}

// As tst_program: a group no one is in, and a mount that honours the setgid bit.
gid_t unusedGroupId() {
    // Scans upward for the first id that getgrgid finds no group for. Returns gid_t(-1) when every
    // id in the range is taken, and the caller checks for that.
    for (gid_t id = 47100; id < 60000; ++id) {
        if (!::getgrgid(id))
            return id;
    }
    return gid_t(-1);
}

bool honoursSetgid(const QString& folder) {
    // Zero-initialised so f_flag is defined. A failing statvfs counts as not honouring setgid.
    struct statvfs info {};
    return ::statvfs(QFile::encodeName(folder).constData(), &info) == 0 &&
           !(info.f_flag & ST_NOSUID);
}

// A symlink is only re-owned. lchown changes the link itself, and chmod is skipped because it
// would follow the link to its target.
bool setAccess(const QString& path, uid_t owner, gid_t group, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    // chown clears the setgid bit: the mode comes after it.
    return ::lchown(name.constData(), owner, group) == 0 &&
           (QFileInfo(path).isSymLink() || ::chmod(name.constData(), mode) == 0);
}

// Owner of everything in home, and the real user and group the writer is run as through setpriv.
constexpr uid_t kNobody = 65534;

} // namespace

class ChosenFileTest : public QObject {
    Q_OBJECT
private slots:
    void writesOnlyWhatMayBeWritten_data();
    void writesOnlyWhatMayBeWritten();
    void keepLeavesAnExistingFile();
    void cancelledOrUnfinishedLeavesTheFileAsItWas();
    void raisedIdsWriteWithTheUsersOwnRights_data();
    void raisedIdsWriteWithTheUsersOwnRights();
};

// Each row gives a fixture for prepare, a path with an "@" or "~" prefix, and a fragment that
// errorString must contain when the write is refused.
void ChosenFileTest::writesOnlyWhatMayBeWritten_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("refusal"); // empty: written

    QTest::newRow("a new file") << ""
                                << "~/new.txt"
                                << "";
    QTest::newRow("an existing file, replaced whole") << "existing"
                                                      << "~/old.txt"
                                                      << "";
    // Resolves in the home folder, because the test changes into it before resolving.
    QTest::newRow("a relative path") << ""
                                     << "new.txt"
                                     << "";
    // Allowed here. In the raised-id table, a file in a data folder open to all is refused
    // instead.
    QTest::newRow("another file in the data folder") << ""
                                                     << "@/notes.txt"
                                                     << "";
    QTest::newRow("46 links to the database") << "chain past the limit"
                                              << "~/ch/head.txt"
                                              << "it is a chain of too many symbolic links";
    // With a chain short enough to follow, the refusal comes from finding the database itself
    // rather than from the link depth.
    QTest::newRow("10 links to the database") << "short chain"
                                              << "~/ch/head.txt"
                                              << "it is the database file itself";
    // Run from home, so "../data" reaches the data folder by a relative path.
    QTest::newRow("the database by a relative path") << ""
                                                     << "../data/dbTWRes.mdb"
                                                     << "it is the database file itself";
    QTest::newRow("a hard link to the database") << "hard link"
                                                 << "~/hard.txt"
                                                 << "it is the database file itself";
    QTest::newRow("a link to its journal")
        << "journal"
        << "~/j.txt"
        << "dbTWRes.mdb-journal is a name that belongs to the database's own files";
    // Database companion names are expected to be refused even when no such file exists yet.
    QTest::newRow("the journal's name, not there yet")
        << ""
        << "@/dbTWRes.mdb-journal"
        << "dbTWRes.mdb-journal is a name that belongs to the database's own files";
    QTest::newRow("the log's name, not there yet")
        << ""
        << "@/dbTWRes.mdb-wal"
        << "dbTWRes.mdb-wal is a name that belongs to the database's own files";
    // The name is expected to be recognised after the folder link is followed, not only by its
    // literal path.
    QTest::newRow("the log's name through a link to the folder")
        << "link to the data folder"
        << "~/data/dbTWRes.mdb-wal"
        << "dbTWRes.mdb-wal is a name that belongs to the database's own files";
    QTest::newRow("a link to the journal's name, not there yet")
        << "link to the journal's name"
        << "~/j.txt"
        << "it is a symbolic link that leads to no file";
    QTest::newRow("a FIFO") << "fifo"
                            << "~/fifo"
                            << "it is a FIFO, not a regular file";
    // "~" resolves to the home folder itself.
    QTest::newRow("a folder") << ""
                              << "~"
                              << "it is a folder, not a regular file";
    QTest::newRow("a dangling link") << "dangling"
                                     << "~/dangling"
                                     << "it is a symbolic link that leads to no file";
    QTest::newRow("a missing folder") << ""
                                      << "~/missing/new.txt"
                                      << "does not exist";
}

// Each row builds a fresh Places, so rows share no files.
void ChosenFileTest::writesOnlyWhatMayBeWritten() {
    QFETCH(QString, fixture);
    QFETCH(QString, chosen);
    QFETCH(QString, refusal);
    const Places at;
    prepare(at, fixture);
    // Taken after prepare, so the fixtures' own changes are part of the baseline.
    const DataState before = at.state();
    // Entered before resolving, so relative rows and absoluteFilePath both use home.
    const InFolder inHome(at.home);
    const QString path = at.resolve(chosen);
    const QString target = QFileInfo(path).absoluteFilePath();
    // isFile follows links and is false for a FIFO, a folder or a dangling link. For the chain and
    // hard-link rows, old holds the database's bytes.
    const bool existed = QFileInfo(target).isFile();
    // A FIFO is never opened: its reader would wait for a writer.
    const QByteArray old = existed ? contentOf(target) : QByteArray();

    platform::ChosenFile file(path, at.database);
    const bool opened = file.open(QIODevice::WriteOnly);
    // commit is reached only after a full write, so a short write counts as not written.
    const bool written = opened && file.write(kText) == kText.size() && file.commit();

    QCOMPARE(written, refusal.isEmpty());
    if (!written) {
        QVERIFY2(!opened, "refused only once opened");
        QVERIFY2(file.errorString().contains(refusal), qPrintable(file.errorString()));
        // On refusal, the data folder must be unchanged, an existing target must keep its bytes,
        // and home must hold no .part file.
        QCOMPARE(at.state(), before);
        if (existed)
            QCOMPARE(contentOf(target), old);
        QVERIFY(!holdsLeftovers(at.home));
        return;
    }
    QCOMPARE(contentOf(target), kText);
    // Looks for leftovers in the target's own folder, which is the data folder for the
    // "@/notes.txt" row.
    QVERIFY(!holdsLeftovers(QFileInfo(target).path()));
    DataState after = at.state();
    // The one name a successful row may add to the data folder. removeOne does nothing when it is
    // absent.
    after.names.removeOne(QStringLiteral("notes.txt"));
    QCOMPARE(after, before);
    // The replaced file's permission bits stay, whatever the umask.
    struct stat info {};
    // stat follows links, so the bits checked belong to the written file.
    QVERIFY(::stat(QFile::encodeName(target).constData(), &info) == 0);
    // A new file's mode depends on the umask and is not checked. Only a replaced file must keep
    // 0640.
    if (existed)
        QCOMPARE(info.st_mode & 0777, mode_t(0640));
}

// quil-report without --replace: a file there is left, also one that appears while the new
// one is written.
void ChosenFileTest::keepLeavesAnExistingFile() {
    const Places at;
    const QString path = at.home + QStringLiteral("/kept.txt");
    writeFile(path, "mine\n");
    // With Existing::Keep, an existing file is refused at open, and keptExisting tells that
    // refusal apart from other failures.
    platform::ChosenFile refused(path, at.database, platform::ChosenFile::Existing::Keep);
    QVERIFY(!refused.open(QIODevice::WriteOnly));
    QVERIFY(refused.keptExisting());
    QCOMPARE(contentOf(path), QByteArray("mine\n"));

    // A name absent at open appears before commit. writeFile creates it mid-write, and commit must
    // then refuse and leave that text.
    const QString fresh = at.home + QStringLiteral("/fresh.txt");
    platform::ChosenFile late(fresh, at.database, platform::ChosenFile::Existing::Keep);
    QVERIFY2(late.open(QIODevice::WriteOnly), qPrintable(late.errorString()));
    QVERIFY(!late.keptExisting());
    late.write(kText);
    writeFile(fresh, "came first\n");
    QVERIFY(!late.commit());
    QVERIFY2(late.keptExisting(), qPrintable(late.errorString()));
    QCOMPARE(contentOf(fresh), QByteArray("came first\n"));
    QVERIFY(!holdsLeftovers(at.home));

    // Once the file is gone, Keep writes like any other ChosenFile.
    QFile::remove(fresh);
    platform::ChosenFile kept(fresh, at.database, platform::ChosenFile::Existing::Keep);
    QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write(kText) > 0 && kept.commit());
    QCOMPARE(contentOf(fresh), kText);
}

void ChosenFileTest::cancelledOrUnfinishedLeavesTheFileAsItWas() {
    const Places at;
    const QString path = at.home + QStringLiteral("/old.txt");
    writeFile(path, "old\n");
    // Three endings of an unfinished write: way 0 cancels, way 1 closes, and way 2 only lets the
    // file leave scope. Short-circuiting means commit is never called for way 2.
    for (int way = 0; way < 3; ++way) {
        {
            platform::ChosenFile file(path, at.database);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(QByteArray(200000, 'x')), qint64(200000));
            // The 200000 bytes must already sit in a .part file beside the target, not in the
            // target.
            QVERIFY(holdsLeftovers(at.home));
            if (way == 0)
                file.cancelWriting();
            else if (way == 1)
                file.close();
            QVERIFY(way == 2 || !file.commit());
        }
        // Checked after the inner scope, so the ChosenFile's destructor has already run.
        QCOMPARE(contentOf(path), QByteArray("old\n"));
        QVERIFY(!holdsLeftovers(at.home));
    }
}

// Installed with raised ids (setgid to a group that owns the data folder), as a user who is
// not in that group: the user's own rights decide, and nothing of the data folder is written.
void ChosenFileTest::raisedIdsWriteWithTheUsersOwnRights_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("chosen");
    // Both modes set the setgid bit. 02770 shuts the user out of the data folder; 02777 opens it
    // to everyone.
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QString>("refusal"); // empty: written, as the user

    QTest::newRow("46 links to the database")
        << "chain past the limit"
        << "~/ch/head.txt" << 02770 << "it is a chain of too many symbolic links";
    // The user may not search the data folder, so following the last link fails with the system's
    // error before any database check.
    QTest::newRow("10 links to the database: the user may not look in the folder")
        << "short chain"
        << "~/ch/head.txt" << 02770 << "Permission denied";
    QTest::newRow("the journal's name") << ""
                                        << "@/dbTWRes.mdb-journal" << 02770 << "Permission denied";
    QTest::newRow("a file in a data folder open to all")
        << ""
        << "@/notes.txt" << 02777 << "it lies in the database's folder";
    QTest::newRow("the log's name in a data folder open to all")
        << ""
        << "@/dbTWRes.mdb-wal" << 02777 << "dbTWRes.mdb-wal is a name that belongs";
    QTest::newRow("a read-only file of the user's own")
        << "read-only"
        << "~/readonly.txt" << 02770 << "it is read-only for you";
    QTest::newRow("a file of the user's own") << ""
                                              << "~/out.txt" << 02770 << "";
}

void ChosenFileTest::raisedIdsWriteWithTheUsersOwnRights() {
    QFETCH(QString, fixture);
    QFETCH(QString, chosen);
    QFETCH(int, folderMode);
    QFETCH(QString, refusal);
    // Changing owners and running as another user with setpriv both need root.
    if (::geteuid() != 0)
        QSKIP("installing a program setgid and running it as another user needs root");
    // Falls back to the build folder when the temporary folder's mount ignores setgid, since the
    // copied writer's bit must take effect.
    QString parent = QDir::tempPath();
    if (!honoursSetgid(parent))
        parent = binDir();
    if (!honoursSetgid(parent))
        QSKIP("neither the temporary folder nor the build is on a mount that honours setgid");
    const gid_t group = unusedGroupId();
    QVERIFY(group != gid_t(-1));

    const Places at(parent);
    prepare(at, fixture);
    // Copied into the test's tree so its owner and mode can change without touching the built
    // program.
    const QString writer = at.root.filePath(QStringLiteral("chosen_writer"));
    QVERIFY(QFile::copy(QDir(binDir()).filePath(QStringLiteral("chosen_writer")), writer));
    QVERIFY(setAccess(at.root.path(), 0, 0, 0755));
    // 02755 sets setgid, so running the writer gains the unused group that owns the data folder
    // and database.
    QVERIFY(setAccess(writer, 0, group, 02755));
    QVERIFY(setAccess(at.data, 0, group, mode_t(folderMode)));
    QVERIFY(setAccess(at.database, 0, group, 0660));
    // Everything prepare put in home goes to the user. Folders get 0700, while files and links
    // only change owner, so the read-only file keeps 0444.
    for (const QString& name : namesIn(at.home)) {
        const QString path = at.home + QLatin1Char('/') + name;
        QVERIFY(QFileInfo(path).isDir()
                    ? setAccess(path, kNobody, kNobody, 0700)
                    : ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0);
    }
    QVERIFY(setAccess(at.home, kNobody, kNobody, 0700));
    // Taken after every ownership change, since the database's owner is part of the state.
    const DataState before = at.state();

    // setpriv sets the real and effective user and group to 65534 and drops supplementary groups.
    // Only the setgid bit then raises the effective group.
    QProcess process;
    process.start(QStringLiteral("setpriv"),
                  {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                   QStringLiteral("--clear-groups"), writer, at.database, at.resolve(chosen)});
    const quiltest::ToolRun run = quiltest::finished(process);

    // Compared before the exit code, so every row, refused or written, shows the data folder
    // unchanged.
    QCOMPARE(at.state(), before);
    if (!refusal.isEmpty()) {
        // 1 marks a refusal; a usage error exits 2.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(refusal), qPrintable(run.all()));
        return;
    }
    QVERIFY2(run.exitCode == 0, qPrintable(run.all()));
    const QString written = at.resolve(chosen);
    QCOMPARE(contentOf(written), QByteArray("written by chosen_writer\n"));
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(written).constData(), &info) == 0);
    // Not the group the program was raised to.
    QCOMPARE(info.st_uid, kNobody);
    QCOMPARE(info.st_gid, gid_t(kNobody));
}

// Builds main with a QCoreApplication. The moc include supplies the slot table for the class
// defined in this file.
QTEST_GUILESS_MAIN(ChosenFileTest)
#include "tst_chosenfile.moc"
