/*
 * Sets up the built program in a temporary folder of its own and runs it for the end-to-end steps.
 * install() copies the program and, when present, the banner, then either writes a settings file
 * naming a server or makes a fresh database with quil-dbinit. start() and runTool() run from that
 * folder with an environment that keeps the user's own settings, data and runtime folders out. The
 * program's output goes to a log file that said() and state() read back. Each failure is kept by
 * fail() for error().
 */
#include "InstalledProgram.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace e2e {
namespace {

const QString kProgram = QStringLiteral("quil-data-entry");
const QString kBanner = QStringLiteral("quil.swf");

} // namespace

InstalledProgram::InstalledProgram(const QString& binDir) : bin(binDir) {}

InstalledProgram::~InstalledProgram() {
    if (!running())
        return;
    // The program is killed rather than asked to close, then given up to 5 s to end.
    process.kill();
    process.waitForFinished(5000);
}

QString InstalledProgram::databasePath() const {
    return dir.filePath(QStringLiteral("dbTWRes.mdb"));
}

QString InstalledProgram::logPath() const {
    return dir.filePath(QStringLiteral("program.log"));
}

bool InstalledProgram::install() {
    if (!dir.isValid())
        return fail(QStringLiteral("no temporary folder: ") + dir.errorString());
    const QDir from(bin);
    if (!QFile::copy(from.filePath(kProgram), dir.filePath(kProgram)))
        return fail(QStringLiteral("cannot copy %1 from %2").arg(kProgram, bin));
    // The banner is decoration: without it the program shows an empty strip.
    if (QFile::exists(from.filePath(kBanner)))
        QFile::copy(from.filePath(kBanner), dir.filePath(kBanner));

    // With a server URI the seat uses that server's store, so no database file is made and
    // quil-dbinit does not run.
    if (!serverUri.isEmpty()) {
        QFile settings(dir.filePath(QStringLiteral("quil-data-entry.conf")));
        if (!settings.open(QIODevice::WriteOnly) ||
            settings.write("[store]\nserver = " + serverUri.toUtf8() + "\n") < 0)
            return fail(QStringLiteral("cannot write the settings file: ") +
                        settings.errorString());
        return true;
    }
    QProcess dbinit;
    // quil-dbinit makes the store in the program folder with a fixed admin password, the same one
    // the steps later give quil-tests on its input.
    dbinit.start(from.filePath(QStringLiteral("quil-dbinit")),
                 {dir.path(), QStringLiteral("--admin-password"), QStringLiteral("e2e-admin")});
    // A tool that does not end within 30 s, or ends with a nonzero code, fails the install; its
    // error channel and QProcess's error text make the message.
    if (!dbinit.waitForFinished(30000) || dbinit.exitCode() != 0)
        return fail(QStringLiteral("quil-dbinit failed: ") +
                    QString::fromLocal8Bit(dbinit.readAllStandardError()) + dbinit.errorString());
    return true;
}

QProcessEnvironment InstalledProgram::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A private runtime folder, so that the toolkit does not complain about a missing one.
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // The user's own settings and data stay out of the run; the seat's outbox lies here.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    return environment;
}

bool InstalledProgram::start(const QString& display, const QStringList& arguments) {
    QProcessEnvironment environment = this->environment();
    // With WAYLAND_DISPLAY removed and the xcb platform chosen, the program draws on the given X
    // display rather than in the user's own session.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    // Into a file: a pipe that nobody reads while the steps run could fill and stop the program.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The file is truncated at each start, so the log holds only the latest run.
    process.setStandardOutputFile(logPath());
    process.start(dir.filePath(kProgram), arguments);
    if (!process.waitForStarted(30000))
        return fail(QStringLiteral("the program did not start: ") + process.errorString());
    return true;
}

bool InstalledProgram::runTool(const QString& tool, const QStringList& arguments,
                               const QByteArray& input, QString* output) {
    const QString path = dir.filePath(tool);
    // A tool copied by an earlier call is reused; otherwise it is copied from the build folder.
    if (!QFile::exists(path) && !QFile::copy(QDir(bin).filePath(tool), path))
        return fail(QStringLiteral("cannot copy %1 from %2").arg(tool, bin));
    QProcess run;
    run.setProcessEnvironment(environment());
    run.setWorkingDirectory(dir.path());
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(path, arguments);
    run.write(input);
    // Closing the write channel after the input lets a tool that reads to the end of its input go
    // on.
    run.closeWriteChannel();
    const bool ended = run.waitForFinished(30000);
    *output = QString::fromLocal8Bit(run.readAll()).trimmed();
    if (!ended || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return fail(QStringLiteral("%1 failed: %2 %3").arg(tool, *output, run.errorString()));
    return true;
}

bool InstalledProgram::waitForEnd(int timeoutMs) {
    // A program that has already ended counts as ended.
    if (running() && !process.waitForFinished(timeoutMs))
        return fail(
            QStringLiteral("the program was still running %1 s later").arg(timeoutMs / 1000));
    return true;
}

QString InstalledProgram::said() const {
    QFile log(logPath());
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()).trimmed()
                                         : QString();
}

QString InstalledProgram::state() const {
    const QString said = this->said();
    const QString status =
        running() ? QStringLiteral("the program is running")
                  : QStringLiteral("the program has ended with code %1").arg(process.exitCode());
    return said.isEmpty() ? status : status + QStringLiteral("; it said: ") + said;
}

bool InstalledProgram::fail(const QString& text) {
    // Returns false so that callers can end with return fail(...).
    lastError = text;
    return false;
}

} // namespace e2e
