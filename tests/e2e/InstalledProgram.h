#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace e2e {

// The built program as a person installs it: a copy in a program folder of its own, with a fresh
// database made by quil-dbinit and the banner movie beside it, started on a given X display.
class InstalledProgram {
public:
    // binDir: the build's folder of executables (program, quil-dbinit, quil.swf).
    explicit InstalledProgram(const QString& binDir);
    ~InstalledProgram();
    InstalledProgram(const InstalledProgram&) = delete;
    InstalledProgram& operator=(const InstalledProgram&) = delete;

    // False, with error() set, when the folder cannot be made ready.
    bool install();
    // A training room's seat: a settings file beside the program names the server (whose
    // tables are ready), and the file is not made.
    void useServer(const QString& uri) { serverUri = uri; }
    // Started again once it has ended, it runs in the same folder and store; arguments are the
    // program's own (--answer-boxes).
    bool start(const QString& display, const QStringList& arguments = {});
    // A tool of the build, copied beside the program and run there with the program's
    // environment, input written to it; false with error() set when it does not end with 0.
    bool runTool(const QString& tool, const QStringList& arguments, const QByteArray& input,
                 QString* output);
    // Waits for the program to end by itself.
    bool waitForEnd(int timeoutMs);

    bool running() const { return process.state() != QProcess::NotRunning; }
    int exitCode() const { return process.exitCode(); }
    QString databasePath() const;
    QString folder() const { return dir.path(); }
    // What the program said on its error channel, and whether it still runs: the context of a
    // step that failed.
    QString state() const;
    // What the program has written on its channels since it was last started.
    QString said() const;
    QString error() const { return lastError; }

private:
    QString logPath() const;
    QProcessEnvironment environment() const;
    bool fail(const QString& text);

    QString bin;
    QString serverUri;
    QTemporaryDir dir;
    QProcess process;
    QString lastError;
};

} // namespace e2e
