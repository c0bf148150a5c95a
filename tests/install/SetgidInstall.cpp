/*
 * Builds, as root, a throwaway install in which the program runs setgid a test group, for the
 * setgid tests. make() checks for root and the account tools, then picks a temporary or build
 * folder on a mount that honours setgid. It sweeps accounts left by dead test processes, then
 * makes the group and user, the folders with their owners and modes, the setgid copy, the database
 * and the settings file, in that order. Every system tool goes through runTool. Tests then run the
 * program or other commands as the made user through setpriv, and the destructor deletes the
 * accounts it recorded.
 */
#include "SetgidInstall.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace install {
namespace {

const QString kProgram = QStringLiteral("quil-data-entry");
// Every account made here is named so, with the making process's id after it: qdetest-u1234
// for the user (and its own group), qdetest-g1234 for the program's group.
const QString kPrefix = QStringLiteral("qdetest-");
// Each tool gets a minute. A tool still running then is killed and counted as not finished.
constexpr int kToolMs = 60000;

// A mount flagged nosuid ignores the setgid bit, so a program installed there would run with the
// user's group alone. A folder whose statvfs call fails also counts as not honouring setgid.
bool honoursSetgid(const QString& folder) {
    struct statvfs info {};
    return ::statvfs(QFile::encodeName(folder).constData(), &info) == 0 &&
           !(info.f_flag & ST_NOSUID);
}

// The system's account tools live in sbin, which a root's PATH may lack.
QString toolPath(const QString& name) {
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(
                                 name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                           : found;
}

// Runs a tool as root; its exit code (-1: it did not finish), what it said in *said.
int runTool(const QString& program, const QStringList& arguments, QString* said = nullptr) {
    QProcess tool;
    // Standard error is merged into standard output, so *said carries both, after the process's
    // error text.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(toolPath(program), arguments);
    const bool finished = tool.waitForFinished(kToolMs);
    if (!finished) {
        tool.kill();
        tool.waitForFinished();
    }
    if (said)
        *said = tool.errorString() + QLatin1Char(' ') +
                QString::fromLocal8Bit(tool.readAllStandardOutput());
    return finished && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// Signal 0 only checks that the process exists. EPERM means it exists but the caller may not
// signal it.
bool isAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The names in an account file (/etc/passwd, /etc/group) that a test process made and left
// behind when it died.
QStringList leftBehind(const QString& accountFile) {
    QFile file(accountFile);
    QStringList names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString name = line.section(QLatin1Char(':'), 0, 0);
        // Skips other accounts and names with nothing after the kind letter. The letter itself (u
        // or g) is passed over, so qdetest-g1234 yields 1234.
        if (!name.startsWith(kPrefix) || name.size() <= kPrefix.size() + 1)
            continue;
        bool number = false;
        const int pid = name.mid(kPrefix.size() + 1).toInt(&number);
        // An account stays while any process with its id is running, so an id reused by an
        // unrelated process keeps a stale account until that process ends.
        if (number && pid > 0 && !isAlive(pid_t(pid)))
            names << name;
    }
    return names;
}

// The group file is read only after every user is deleted, so a private group that userdel already
// removed is not listed again. The results of both tools are ignored.
void sweepAccounts() {
    for (const QString& user : leftBehind(QStringLiteral("/etc/passwd")))
        runTool(QStringLiteral("userdel"), {user});
    for (const QString& group : leftBehind(QStringLiteral("/etc/group")))
        runTool(QStringLiteral("groupdel"), {group});
}

bool setOwner(const QString& path, uid_t owner, gid_t group, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    // chown clears the setgid bit: the mode comes after it.
    return ::chown(name.constData(), owner, group) == 0 && ::chmod(name.constData(), mode) == 0;
}

} // namespace

// The user goes first, then its own group, but only if userdel left it; the test's group goes
// last. Both names stay empty unless their accounts were made, so a failed make deletes only what
// it made. The folder goes afterwards, when root is destroyed with the object.
SetgidInstall::~SetgidInstall() {
    if (!agent.name.isEmpty()) {
        runTool(QStringLiteral("userdel"), {agent.name});
        if (::getgrnam(agent.name.toLocal8Bit().constData()))
            runTool(QStringLiteral("groupdel"), {agent.name});
    }
    if (!groupNameMade.isEmpty())
        runTool(QStringLiteral("groupdel"), {groupNameMade});
}

QString SetgidInstall::database() const {
    return QDir(dataFolder()).filePath(QStringLiteral("dbTWRes.mdb"));
}

// The checks before the folder is made set skip, so a caller can tell an unusable machine from a
// broken one. Later failures set only failure, through fail().
bool SetgidInstall::make(const QString& binDir) {
    if (::geteuid() != 0) {
        skip = QStringLiteral("making a user, a group and a setgid program needs root");
        return false;
    }
    for (const char* tool : {"useradd", "groupadd", "userdel", "groupdel", "setpriv", "bash"}) {
        if (toolPath(QLatin1String(tool)).isEmpty()) {
            skip = QStringLiteral("needs %1").arg(QLatin1String(tool));
            return false;
        }
    }
    QString parent = QDir::tempPath();
    if (!honoursSetgid(parent))
        parent = binDir;
    if (!honoursSetgid(parent)) {
        skip = QStringLiteral("neither the temporary folder nor the build is on a mount that "
                              "honours setgid (both are nosuid)");
        return false;
    }
    root = std::make_unique<QTemporaryDir>(
        QDir(parent).filePath(QStringLiteral("quil-setgid-XXXXXX")));
    // QTemporaryDir makes its folder 0700; 0755 lets the made user pass into it.
    if (!root->isValid() || ::chmod(QFile::encodeName(root->path()).constData(), 0755) != 0)
        return fail(QStringLiteral("no temporary folder: ") + root->errorString());
    sweepAccounts();
    return makeAccounts() && makeFolders(binDir);
}

bool SetgidInstall::makeAccounts() {
    // The process id makes the names unique per running test: pid 1234 gives qdetest-g1234 and
    // qdetest-u1234.
    const QString id = QString::number(::getpid());
    QString said;
    groupNameMade = kPrefix + QLatin1Char('g') + id;
    if (runTool(QStringLiteral("groupadd"), {groupNameMade}, &said) != 0) {
        // Cleared so the destructor does not delete a group this process did not make.
        groupNameMade.clear();
        return fail(QStringLiteral("groupadd failed: ") + said);
    }
    const struct group* made = ::getgrnam(groupNameMade.toLocal8Bit().constData());
    if (!made)
        return fail(QStringLiteral("the group made is not known"));
    groupId = made->gr_gid;

    const QString name = kPrefix + QLatin1Char('u') + id;
    // home() needs root, which make() creates before this call. The home folder itself is made
    // later by makeFolders, hence --no-create-home.
    if (runTool(QStringLiteral("useradd"),
                {QStringLiteral("--no-create-home"), QStringLiteral("--user-group"),
                 QStringLiteral("--home-dir"), home(), QStringLiteral("--shell"),
                 QStringLiteral("/bin/sh"), name},
                &said) != 0)
        return fail(QStringLiteral("useradd failed: ") + said);
    // Recorded before the lookup, so the destructor removes the user even if the lookup fails.
    agent.name = name;
    const struct passwd* user = ::getpwnam(name.toLocal8Bit().constData());
    if (!user)
        return fail(QStringLiteral("the user made is not known"));
    agent.uid = user->pw_uid;
    agent.gid = user->pw_gid;
    return true;
}

// Needs root and both accounts. The data folder gets mode 02770, so files made inside take its
// group. The program folder is root's alone, so only root writes the settings file there.
bool SetgidInstall::makeFolders(const QString& binDir) {
    const QString program = root->filePath(QStringLiteral("program"));
    const QString runtime = root->filePath(QStringLiteral("runtime"));
    if (!QDir().mkpath(home()) || !QDir().mkpath(runtime) || !QDir().mkpath(dataFolder()) ||
        !QDir().mkpath(program))
        return fail(QStringLiteral("cannot make the install's folders"));
    if (!setOwner(home(), agent.uid, agent.gid, 0700) ||
        !setOwner(runtime, agent.uid, agent.gid, 0700) ||
        !setOwner(dataFolder(), 0, groupId, 02770) || !setOwner(program, 0, 0, 0755))
        return fail(QStringLiteral("cannot give the install's folders their owners"));
    const QDir from(binDir);
    const QString installed = QDir(program).filePath(kProgram);
    // QFile::copy does not overwrite, so this relies on a fresh program folder. The copy becomes
    // root:group 02755, the setgid program.
    if (!QFile::copy(from.filePath(kProgram), installed) || !setOwner(installed, 0, groupId, 02755))
        return fail(QStringLiteral("cannot install %1 setgid").arg(from.filePath(kProgram)));
    // The banner is decoration: without it the program shows an empty strip.
    const QString banner = from.filePath(QStringLiteral("quil.swf"));
    if (QFile::exists(banner))
        QFile::copy(banner, QDir(program).filePath(QStringLiteral("quil.swf")));
    // bin must be set before makeDatabase, which runs quil-dbinit from it.
    bin = binDir;
    return makeDatabase() && useServer({});
}

bool SetgidInstall::makeDatabase() {
    // Every entry, hidden ones included, is removed before quil-dbinit runs. A symbolic link is
    // removed as a file, so a link to a folder is never followed.
    QDir data(dataFolder());
    for (const QString& name :
         data.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = data.filePath(name);
        if (!(QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()
                  ? QDir(path).removeRecursively()
                  : QFile::remove(path)))
            return fail(QStringLiteral("cannot empty the data folder: ") + path);
    }
    QString said;
    if (runTool(QDir(bin).filePath(QStringLiteral("quil-dbinit")),
                {dataFolder(), QStringLiteral("--group"), groupNameMade,
                 QStringLiteral("--admin-password"), QStringLiteral("setgid-admin")},
                &said) != 0)
        return fail(QStringLiteral("quil-dbinit failed: ") + said);
    return true;
}

bool SetgidInstall::useServer(const QString& uri) {
    // Example: an empty uri writes [store] and then folder = followed by the data folder's path.
    // The file is truncated each time.
    const QByteArray line =
        uri.isEmpty() ? "folder = " + QFile::encodeName(dataFolder()) : "server = " + uri.toUtf8();
    QFile settings(settingsFile());
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        settings.write("[store]\n" + line + '\n') < 0)
        return fail(QStringLiteral("cannot write the settings file: ") + settings.errorString());
    return true;
}

void SetgidInstall::start(QProcess& process, const QString& display, const QString& log,
                          int fileBlocks, const QString& saveAnswer) const {
    // Starts from an empty environment, so the program sees only the variables set here.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), home());
    environment.insert(QStringLiteral("USER"), agent.name);
    environment.insert(QStringLiteral("LOGNAME"), agent.name);
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       root->filePath(QStringLiteral("runtime")));
    if (!saveAnswer.isEmpty())
        environment.insert(QStringLiteral("QUIL_ANSWER_SAVE_AS"), saveAnswer);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home());
    // Into a file: a pipe that nobody reads while the steps run could fill and stop the program.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(log);
    // Example: fileBlocks 2 gives trap '' XFSZ; ulimit -f 2; so a write past 2048 bytes fails
    // instead of the program being killed by SIGXFSZ.
    const QString limit =
        fileBlocks > 0 ? QStringLiteral("trap '' XFSZ; ulimit -f %1; ").arg(fileBlocks) : QString();
    // setpriv takes on the user's uid, gid and groups. bash then applies the limit and execs the
    // program, with $0 its path and $@ holding --answer-boxes.
    process.start(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=%1").arg(agent.uid), QStringLiteral("--regid=%1").arg(agent.gid),
         QStringLiteral("--init-groups"), QStringLiteral("--"), QStringLiteral("bash"),
         QStringLiteral("-c"), limit + QStringLiteral("exec \"$0\" \"$@\""),
         root->filePath(QStringLiteral("program/")) + kProgram, QStringLiteral("--answer-boxes")});
}

int SetgidInstall::runAsUser(const QStringList& command) const {
    return runTool(QStringLiteral("setpriv"),
                   QStringList{QStringLiteral("--reuid=%1").arg(agent.uid),
                               QStringLiteral("--regid=%1").arg(agent.gid),
                               QStringLiteral("--init-groups"), QStringLiteral("--")} +
                       command);
}

bool SetgidInstall::giveToUser(const QString& path) const {
    // lchown changes a link itself, not what it points to.
    return ::lchown(QFile::encodeName(path).constData(), agent.uid, agent.gid) == 0;
}

// Lets callers return fail(...) in one step.
bool SetgidInstall::fail(const QString& text) {
    failure = text;
    return false;
}

} // namespace install
