/*
 * Runs a command-line tool to completion and collects its exit code and both outputs as text, for
 * tests to check or print whole.
 */
#include "support/ToolRun.h"

namespace quiltest {

QString ToolRun::all() const {
    return QStringLiteral("exit %1\nstdout:\n%2\nstderr:\n%3").arg(exitCode).arg(out, err);
}

ToolRun finished(QProcess& process, int ms) {
    ToolRun run;
    // On a timeout or crash the exit code and outputs are not read, and err says why; the process
    // is then killed and waited for so it does not outlive the QProcess.
    if (!process.waitForFinished(ms) || process.exitStatus() != QProcess::NormalExit) {
        run.err = process.program() + QStringLiteral(" did not finish: ") + process.errorString();
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment, int ms) {
    QProcess process;
    process.setProcessEnvironment(environment);
    // Standard input is the null device, so a tool that reads it sees end of input at once rather
    // than waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return finished(process, ms);
}

} // namespace quiltest
