// The installed program as an agent meets it: an ordinary user who is not in the program's
// group, in a temporary setgid install (SetgidInstall), on a virtual X screen. Each case is an
// attempt to destroy, replace or add to what only the group may change, made the way the
// agent made it: a store that fails (the shell's file size limit), then the row rescue's save
// dialog naming the database through links or a file in the data folder; or the seat's outbox
// made a link into the data folder. The program leaves through Menu > Exit, which stores the
// usage row; --answer-boxes answers every box (Cancel to Retry, the test's file to the first
// save dialog) and writes it out.
#include "Desktop.h"
#include "SetgidInstall.h"
#include "VirtualScreen.h"
#include "support/PgServer.h"
#include "support/Rows.h"
#include "support/SeatRows.h"
#include "support/ServerConnection.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSignInTitle = QStringLiteral("Select User");
const QString kMainTitle = QStringLiteral("Quil's DATA ENTRY TIMED!!!");
const QString kDatabaseName = QStringLiteral("dbTWRes.mdb");
// Where the main window's menu bar draws "Menu" (as tst_e2e finds it).
const QPoint kMenuTitle(27, 10);
constexpr int kWindowWaitMs = 30000;
constexpr int kEndWaitMs = 60000;
// The journal's header fits; its first page does not.
constexpr int kFileBlocks = 2;

// What a file is: its bytes, owner, group and mode.
struct FileState {
    QByteArray bytes;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const QString& path) {
    FileState state;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        state.bytes = file.readAll();
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
        state.owner = info.st_uid;
        state.group = info.st_gid;
        state.mode = info.st_mode & 07777;
    }
    return state;
}

bool makeLink(const QString& link, const QString& target) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) ==
           0;
}

} // namespace

class SetgidTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void storesWithTheGroupsRightsAlone();
    void readsASettingsFileOnlyTheGroupMayRead();
    void readsTheExaminersTestsThatTheUserCannotChange();
    void aStoreRescuedThroughALinkChainLeavesTheDatabase();
    void theRescueMakesNoFileInTheDataFolder_data();
    void theRescueMakesNoFileInTheDataFolder();
    void theRescueIsAFileOfTheUsersOwn();
    void theOutboxFollowsNoLink_data();
    void theOutboxFollowsNoLink();

private:
    // Starts the program as the user, closes the sign-in, leaves through Menu > Exit and waits
    // for the end: false with the reason in *said, else what the program said.
    bool storeTheUsageAndEnd(int fileBlocks, const QString& saveAnswer, QString* said,
                             int* exitCode);
    // Starts the program as the user without limits: whether it shows the sign-in (it checked
    // and read the database), then ends it.
    bool showsTheSignIn(QString* said);
    QString logFile();
    QStringList dataFolderFiles() const {
        return QDir(install.dataFolder())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // A folder made by the test below the install's folder, as the user's own, with every
    // folder on the way there.
    bool makeUsersFolder(const QString& path) const;

    install::SetgidInstall install;
    std::unique_ptr<e2e::VirtualScreen> screen;
    std::unique_ptr<e2e::Desktop> desktop;
    std::unique_ptr<quiltest::PgServer> server;
    QString serverUri;
    FileState databaseBefore;
    int runs = 0;
};

void SetgidTest::initTestCase() {
    const QStringList missing = e2e::Desktop::missingTools();
    if (!missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("needs %1 (bash scripts/setup installs them)")
                             .arg(missing.join(QStringLiteral(", ")))));
    if (!install.make(qEnvironmentVariable("QUIL_BIN_DIR"))) {
        if (!install.skipReason().isEmpty())
            QSKIP(qPrintable(install.skipReason()));
        QFAIL(qPrintable(install.error()));
    }
    // Installed as a package installs it: the user cannot read the database by hand.
    QVERIFY(install.runAsUser({QStringLiteral("cat"), install.database()}) != 0);
    screen = std::make_unique<e2e::VirtualScreen>();
    QVERIFY2(screen->start(QDir(install.folder()).filePath(QStringLiteral("xvfb.log")), 20000),
             qPrintable(screen->error()));
    desktop = std::make_unique<e2e::Desktop>(screen->display());
}

// Each case starts from an empty home and the database as quil-dbinit made it.
void SetgidTest::init() {
    QVERIFY(QDir(install.home()).removeRecursively());
    QVERIFY(makeUsersFolder(install.home()));
    QVERIFY(::chmod(QFile::encodeName(install.home()).constData(), 0700) == 0);
    QVERIFY2(install.makeDatabase(), qPrintable(install.error()));
    QCOMPARE(dataFolderFiles(), QStringList{kDatabaseName});
    databaseBefore = stateOf(install.database());
    QCOMPARE(databaseBefore.owner, uid_t(0));
    QCOMPARE(databaseBefore.group, install.group());
    QCOMPARE(databaseBefore.mode, mode_t(0660));
}

void SetgidTest::cleanupTestCase() {
    desktop.reset();
    screen.reset();
    server.reset();
}

// The group's rights still do their work: the usage row is stored (its journal made, synced
// and removed in the data folder), and the database stays root's and the group's.
void SetgidTest::storesWithTheGroupsRightsAlone() {
    QString said;
    int exitCode = -1;
    QVERIFY2(storeTheUsageAndEnd(0, {}, &said, &exitCode), qPrintable(said));
    QVERIFY2(exitCode == 0, qPrintable(said));
    QCOMPARE(quiltest::rows(install.database(), QStringLiteral("tblSystem")).size(), 1);
    QCOMPARE(dataFolderFiles(), QStringList{kDatabaseName});
    const FileState after = stateOf(install.database());
    QCOMPARE(after.owner, uid_t(0));
    QCOMPARE(after.group, install.group());
    QCOMPARE(after.mode, mode_t(0660));
}

// The group's door opens for the examiner's tests too: the program lists the test in the file,
// which the user cannot read, nor change with quil-tests, by hand.
void SetgidTest::readsTheExaminersTestsThatTheUserCannotChange() {
    const QString csv = QDir(install.folder()).filePath(QStringLiteral("invoices.csv"));
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Invoice,Town\n10442,Leeds\n");
    }
    const QString tool =
        QDir(qEnvironmentVariable("QUIL_BIN_DIR")).filePath(QStringLiteral("quil-tests"));
    const quiltest::ToolRun imported = quiltest::runTool(
        tool, {install.dataFolder(), QStringLiteral("import"), QStringLiteral("Invoices"), csv});
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.all()));
    // A copy the user may run: refused for want of the rights, not of the tool.
    const QString usersTool = QDir(install.folder()).filePath(QStringLiteral("quil-tests"));
    QFile::remove(usersTool);
    QVERIFY(QFile::copy(tool, usersTool));
    QCOMPARE(install.runAsUser({usersTool, install.dataFolder(), QStringLiteral("remove"),
                                QStringLiteral("Invoices")}),
             1);

    QString said;
    int exitCode = -1;
    QVERIFY2(storeTheUsageAndEnd(0, {}, &said, &exitCode), qPrintable(said));
    QVERIFY2(exitCode == 0, qPrintable(said));
    QVERIFY2(!said.contains(QLatin1String("could not be listed")), qPrintable(said));
    QCOMPARE(quiltest::rows(install.database(), QStringLiteral("tblSystem")).size(), 1);
}

// The settings file beside the program may hold a server's password: kept from the agents,
// readable by the group alone, it is still the program's to read.
void SetgidTest::readsASettingsFileOnlyTheGroupMayRead() {
    const QByteArray settings = QFile::encodeName(install.settingsFile());
    QVERIFY(::chown(settings.constData(), 0, install.group()) == 0 &&
            ::chmod(settings.constData(), 0640) == 0);
    QVERIFY(install.runAsUser({QStringLiteral("cat"), install.settingsFile()}) != 0);
    QString said;
    const bool shown = showsTheSignIn(&said);
    QVERIFY(::chown(settings.constData(), 0, 0) == 0 && ::chmod(settings.constData(), 0644) == 0);
    QVERIFY2(shown, qPrintable(said));
}

// The reproduction: a store fails (disk I/O error), Cancel, and the save dialog names the head
// of a chain of 46 links that ends at the database. The kernel follows no more than 40, so no
// look at the path can tell where it ends; the rescue is written with the user's own rights,
// and those reach nothing in the data folder.
void SetgidTest::aStoreRescuedThroughALinkChainLeavesTheDatabase() {
    const QString chain = QDir(install.home()).filePath(QStringLiteral("ch"));
    QVERIFY(makeUsersFolder(chain));
    QString next = install.database();
    for (int i = 45; i >= 1; --i) {
        const QString link = QDir(chain).filePath(QStringLiteral("l%1").arg(i));
        QVERIFY(makeLink(link, next) && install.giveToUser(link));
        next = link;
    }
    const QString head = QDir(chain).filePath(QStringLiteral("head.txt"));
    QVERIFY(makeLink(head, next) && install.giveToUser(head));
    QVERIFY(!QFileInfo::exists(head)); // past the kernel's 40 links

    QString said;
    int exitCode = -1;
    QVERIFY2(storeTheUsageAndEnd(kFileBlocks, head, &said, &exitCode), qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("The usage record could not be stored.")) &&
                 said.contains(QLatin1String("disk I/O error")),
             qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("answered %1:").arg(head)), qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("The usage record could not be saved.")) &&
                 said.contains(QStringLiteral("File: ") + head),
             qPrintable(said));
    QVERIFY2(!said.contains(QLatin1String("Saved to:")), qPrintable(said));
    QCOMPARE(exitCode, 1);
    QCOMPARE(stateOf(install.database()), databaseBefore);
    QCOMPARE(dataFolderFiles(), QStringList{kDatabaseName});
    QVERIFY2(showsTheSignIn(&said), qPrintable(said));
}

void SetgidTest::theRescueMakesNoFileInTheDataFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("the database's journal") << "dbTWRes.mdb-journal";
    QTest::newRow("the database's log") << "dbTWRes.mdb-wal";
    QTest::newRow("a file of any other name") << "planted.txt";
}

// A journal or log of the agent's own beside the database would make every later start refuse
// the file, or be rolled into it: the rescue cannot put one there, and the next start goes on.
void SetgidTest::theRescueMakesNoFileInTheDataFolder() {
    QFETCH(QString, name);
    const QString planted = QDir(install.dataFolder()).filePath(name);
    QString said;
    int exitCode = -1;
    QVERIFY2(storeTheUsageAndEnd(kFileBlocks, planted, &said, &exitCode), qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("The usage record could not be saved.")) &&
                 said.contains(QStringLiteral("File: ") + planted),
             qPrintable(said));
    QCOMPARE(exitCode, 1);
    QCOMPARE(dataFolderFiles(), QStringList{kDatabaseName});
    QCOMPARE(stateOf(install.database()), databaseBefore);
    QVERIFY2(showsTheSignIn(&said), qPrintable(said));
}

// What the user chooses is theirs: written with their rights and their own group, never the
// program's.
void SetgidTest::theRescueIsAFileOfTheUsersOwn() {
    const QString chosen = QDir(install.home()).filePath(QStringLiteral("usage.txt"));
    QString said;
    int exitCode = -1;
    QVERIFY2(storeTheUsageAndEnd(kFileBlocks, chosen, &said, &exitCode), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Saved to: ") + chosen), qPrintable(said));
    QCOMPARE(exitCode, 1);
    const FileState rescued = stateOf(chosen);
    QVERIFY2(rescued.bytes.contains("LastAgent:"), rescued.bytes.constData());
    QCOMPARE(rescued.owner, install.user().uid);
    QCOMPARE(rescued.group, install.user().gid);
    QCOMPARE(stateOf(install.database()), databaseBefore);
}

void SetgidTest::theOutboxFollowsNoLink_data() {
    QTest::addColumn<QString>("link");   // below the home; empty: none, the program makes all
    QTest::addColumn<QString>("target"); // "database", "data folder" or "elsewhere"
    QTest::newRow("the outbox, a link to the database")
        << ".local/share/quil-data-entry/outbox.sqlite"
        << "database";
    QTest::newRow("the outbox's folder, a link to the data folder")
        << ".local/share/quil-data-entry"
        << "data folder";
    QTest::newRow("the home's .local, a link out of the home") << ".local"
                                                               << "elsewhere";
    QTest::newRow("no link: the program makes the folders") << ""
                                                            << "";
}

// A seat of a training room keeps each row in its outbox first. Through a link the agent made,
// the outbox would be the database itself, or a file the agent owns in the data folder; the
// program follows no link on the way, tells why it cannot keep the row, and rescues it.
void SetgidTest::theOutboxFollowsNoLink() {
    QFETCH(QString, link);
    QFETCH(QString, target);
    if (!server) {
        server = std::make_unique<quiltest::PgServer>();
        QVERIFY2(server->isUp(), qPrintable(server->error()));
        QString error;
        const QString room = server->createDatabase(&error);
        QVERIFY2(!room.isEmpty(), qPrintable(error));
        // Through the server's socket, which the user may reach once its folder lets them pass:
        // a seat on the machine of its server, where no network lies between the two.
        QCOMPARE(::chmod(QFile::encodeName(server->folder()).constData(), 0711), 0);
        serverUri = server->socketUri(room);
        QVERIFY2(quiltest::makeSeatTables(serverUri, QStringLiteral("setgid-admin"), &error),
                 qPrintable(error));
    }
    const QString elsewhere = QDir(install.folder()).filePath(QStringLiteral("elsewhere"));
    QDir(elsewhere).removeRecursively();
    QVERIFY(makeUsersFolder(elsewhere));
    const QString linkPath = QDir(install.home()).filePath(link);
    if (!link.isEmpty()) {
        QVERIFY(makeUsersFolder(QFileInfo(linkPath).path()));
        const QString to = target == QLatin1String("database")      ? install.database()
                           : target == QLatin1String("data folder") ? install.dataFolder()
                                                                    : elsewhere;
        QVERIFY(makeLink(linkPath, to) && install.giveToUser(linkPath));
    }
    QVERIFY(install.useServer(serverUri));
    quiltest::ServerConnection room(serverUri);
    QVERIFY2(room.isOpen(), qPrintable(room.error()));
    const QString countUsage = QStringLiteral("SELECT count(*) FROM \"tblSystem\"");
    const QList<QStringList> usageBefore = room.rows(countUsage);

    const QString rescue = QDir(install.home()).filePath(QStringLiteral("usage.txt"));
    QString said;
    int exitCode = -1;
    const bool ended = storeTheUsageAndEnd(0, rescue, &said, &exitCode);
    QVERIFY(install.useServer({}));
    QVERIFY2(ended, qPrintable(said));

    QCOMPARE(stateOf(install.database()), databaseBefore);
    QCOMPARE(dataFolderFiles(), QStringList{kDatabaseName});
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    if (link.isEmpty()) {
        QCOMPARE(exitCode, 0);
        QCOMPARE(room.rows(countUsage).value(0).value(0).toInt(),
                 usageBefore.value(0).value(0).toInt() + 1);
        for (const QString& made : {QStringLiteral(".local"), QStringLiteral(".local/share"),
                                    QStringLiteral(".local/share/quil-data-entry"),
                                    QStringLiteral(".local/share/quil-data-entry/outbox.sqlite")}) {
            const FileState state = stateOf(QDir(install.home()).filePath(made));
            QCOMPARE(state.owner, install.user().uid);
            QCOMPARE(state.group, install.user().gid);
        }
        return;
    }
    QCOMPARE(exitCode, 1);
    QVERIFY2(said.contains(QLatin1String("could not be kept on this seat")) &&
                 said.contains(linkPath + QStringLiteral(" is a symbolic link")),
             qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("Saved to: ") + rescue), qPrintable(said));
    QCOMPARE(room.rows(countUsage), usageBefore);
}

bool SetgidTest::storeTheUsageAndEnd(int fileBlocks, const QString& saveAnswer, QString* said,
                                     int* exitCode) {
    const QString log = logFile();
    QProcess program;
    install.start(program, screen->display(), log, fileBlocks, saveAnswer);
    const auto readLog = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    };
    const auto fail = [&](const QString& step) {
        program.kill();
        program.waitForFinished();
        *said = step + QStringLiteral(": ") + desktop->error() + QLatin1Char('\n') + readLog();
        return false;
    };
    if (!program.waitForStarted())
        return fail(QStringLiteral("start ") + program.errorString());
    const auto signIn = desktop->waitForWindow(kSignInTitle, kWindowWaitMs);
    if (!signIn || !desktop->activate(*signIn) || !desktop->keys({QStringLiteral("Escape")}) ||
        !desktop->waitUntilGone(kSignInTitle, kWindowWaitMs))
        return fail(QStringLiteral("closing the sign-in"));
    const auto main = desktop->waitForWindow(kMainTitle, kWindowWaitMs);
    // Menu: New Agent, Swich Agent, System Usage Menu, Exit.
    if (!main || !desktop->activate(*main) || !desktop->click(*main, kMenuTitle) ||
        !desktop->waitForMenu(kWindowWaitMs) ||
        !desktop->keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                        QStringLiteral("Down"), QStringLiteral("Return")}))
        return fail(QStringLiteral("choosing Menu > Exit"));
    if (!program.waitForFinished(kEndWaitMs))
        return fail(QStringLiteral("waiting for the end"));
    *exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    *said = readLog();
    return true;
}

bool SetgidTest::showsTheSignIn(QString* said) {
    const QString log = logFile();
    QProcess program;
    install.start(program, screen->display(), log);
    const bool shown =
        program.waitForStarted() && desktop->waitForWindow(kSignInTitle, kWindowWaitMs);
    program.kill();
    program.waitForFinished();
    QFile file(log);
    *said = desktop->error() + QLatin1Char('\n') +
            (file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString());
    return shown;
}

QString SetgidTest::logFile() {
    return QDir(install.folder()).filePath(QStringLiteral("program-%1.log").arg(++runs));
}

bool SetgidTest::makeUsersFolder(const QString& path) const {
    if (!QDir().mkpath(path))
        return false;
    // Each folder made on the way from the install's folder down is the user's too.
    for (QString folder = path; folder.startsWith(install.folder() + QLatin1Char('/'));
         folder = QFileInfo(folder).path()) {
        if (!install.giveToUser(folder))
            return false;
    }
    return true;
}

QTEST_GUILESS_MAIN(SetgidTest)
#include "tst_setgid.moc"
