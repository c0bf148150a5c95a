#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace quiltest {

// What a command-line tool did: its exit code (-1: it did not finish, or it crashed) and what it
// wrote.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;

    // All of it, for the message of a check that failed.
    QString all() const;
};

// Waits for a process already started. One that does not finish within ms, or crashes, gives
// exit code -1 and says so in err.
ToolRun finished(QProcess& process, int ms = 60000);

// Runs program with arguments in environment, with nothing on its standard input, and waits.
ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                int ms = 60000);

} // namespace quiltest
