#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <sys/types.h>

namespace install {

// An ordinary account of the test's own: a user with a group of its own, in no other group.
struct Account {
    QString name;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The built program installed as the package installs it, in a temporary folder, for a test
// run as root: a group made for the test, an ordinary user made for the test who is not in
// it, the program setgid that group, and a data folder root:group 2770 with a database that
// quil-dbinit made in it (root:group 0660). The installed data folder is fixed when the build
// is configured; the install names its own in a settings file beside the program, which a
// program with raised ids reads (only root writes the program folder). The user, the group and
// the folder are removed again when the object goes; those an earlier test process left behind
// when it died are removed when the next one is made.
class SetgidInstall {
public:
    SetgidInstall() = default;
    ~SetgidInstall();
    SetgidInstall(const SetgidInstall&) = delete;
    SetgidInstall& operator=(const SetgidInstall&) = delete;

    // Makes it from the build's folder of executables. False with skipReason() when this
    // machine cannot have one (not root, tools missing, every place mounted nosuid), else with
    // error().
    bool make(const QString& binDir);
    QString skipReason() const { return skip; }
    QString error() const { return failure; }

    const Account& user() const { return agent; }
    QString groupName() const { return groupNameMade; }
    gid_t group() const { return groupId; }
    QString home() const { return root->filePath(QStringLiteral("home")); }
    QString dataFolder() const { return root->filePath(QStringLiteral("data")); }
    QString database() const;
    QString folder() const { return root->path(); } // holds all of it, readable by the user
    QString settingsFile() const {
        return root->filePath(QStringLiteral("program/quil-data-entry.conf"));
    }

    // Empties the data folder and makes the database afresh, as quil-dbinit makes it.
    bool makeDatabase();

    // The settings file beside the program names a server instead of the data folder (an
    // empty uri: the data folder again).
    bool useServer(const QString& uri);

    // Starts the program as the user, on the X display, with --answer-boxes; what it says goes
    // to log. fileBlocks > 0: it may write no file past that many 1024-byte blocks (the
    // shell's ulimit -f, with SIGXFSZ ignored), so that a store fails with a disk I/O error.
    // saveAnswer, when given, is what its first save dialog chooses.
    void start(QProcess& process, const QString& display, const QString& log, int fileBlocks = 0,
               const QString& saveAnswer = {}) const;
    // Runs a command as the user and waits; its exit code (-1: it did not finish).
    int runAsUser(const QStringList& command) const;
    // Makes the user the owner of path (a link, a file or a folder the test made for them).
    bool giveToUser(const QString& path) const;

private:
    bool fail(const QString& text);
    bool makeAccounts();
    bool makeFolders(const QString& binDir);
    bool writeSettings(const QByteArray& line);

    std::unique_ptr<QTemporaryDir> root;
    QString bin;
    Account agent;
    QString groupNameMade;
    gid_t groupId = 0;
    QString skip;
    QString failure;
};

} // namespace install
