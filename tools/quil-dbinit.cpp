// quil-dbinit: creates the database file of Quil's Data Entry, or its tables on a PostgreSQL
// server, with its four tables and one admin password. The program itself never creates the
// file or a table.

#include "core/ConnectionString.h"
#include "dbinit/DefaultFolder.h"
#include "dbinit/Passwords.h"
#include "dbinit/ServerInit.h"
#include "dbinit/ServerUpgrade.h"
#include "platform/InstallLayout.h"
#include "store/EnginePath.h"
#include "store/Schema.h"
#include "store/ServerRoles.h"
#include "store/Upgrade.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes the text in the local 8-bit encoding with a line end added, as raw bytes, so nothing else
// is appended.
void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// The message, then the whole help text, both on standard error; exit status 1, as for any other
// failure.
int usageError(const QCommandLineParser& parser, const QString& message) {
    print(stderr, QStringLiteral("quil-dbinit: ") + message);
    std::fputs(parser.helpText().toLocal8Bit().constData(), stderr);
    return 1;
}

// The message on standard error after the program's name; exit status 1.
int failure(const QString& message) {
    print(stderr, QStringLiteral("quil-dbinit: ") + message);
    return 1;
}

// The option objects are made once in main and shared by describe, optionConflict and the actions,
// which ask the parser about them.
struct Options {
    QCommandLineOption password{
        QStringLiteral("admin-password"),
        QStringLiteral("The admin password. Other users of this machine can see it in the "
                       "process list, and the shell keeps it in its history: prefer "
                       "--admin-password-file or the prompt."),
        QStringLiteral("PW")};
    QCommandLineOption passwordFile{
        QStringLiteral("admin-password-file"),
        QStringLiteral("Takes the admin password from the first line of FILE; - reads it from "
                       "standard input."),
        QStringLiteral("FILE")};
    QCommandLineOption group{
        QStringLiteral("group"),
        QStringLiteral("Gives the file to group NAME, readable and writable by its members "
                       "(mode 0660). Without it only the file's owner may use it (0600), unless "
                       "the folder's setgid bit gives the files made in it the folder's group: "
                       "the file is then that group's too (0660)."),
        QStringLiteral("NAME")};
    QCommandLineOption server{
        QStringLiteral("server"),
        QStringLiteral("Creates the tables on the PostgreSQL server URI "
                       "(postgresql://[user@][host][:port][/dbname][?param=value&...]) instead "
                       "of a file, with the seats' and the examiner's roles and their GRANTs "
                       "(its user must be allowed to create roles), and prints what it did. "
                       "The URI may not hold the password: libpq reads it from ~/.pgpass or "
                       "the file PGPASSFILE names."),
        QStringLiteral("URI")};
    QCommandLineOption seatRole{
        QStringLiteral("seat-role"),
        QStringLiteral("With --server: the role the seats sign in as (default %1), made when "
                       "it does not stand yet. The seats read and add, and change nothing.")
            .arg(store::kSeatRole),
        QStringLiteral("NAME")};
    QCommandLineOption examinerRole{
        QStringLiteral("examiner-role"),
        QStringLiteral("With --server: the role the admin window signs in as, with the admin "
                       "password (default %1). It must not stand yet: each database on a "
                       "server needs an examiner's role of its own.")
            .arg(store::kExaminerRole),
        QStringLiteral("NAME")};
    // A flag without a value. With --server it leads to upgradeOnServer, else to upgradeIn.
    QCommandLineOption upgrade{
        QStringLiteral("upgrade"),
        QStringLiteral("Brings the existing file in FOLDER (or where the program looks) up to "
                       "this version: adds the columns and the audit trail it lacks, in one "
                       "transaction, and says what it did. Its rows are left as they are. With "
                       "--server, the tables on that server: adds the audit trail.")};
};

// Returns the help option.
QCommandLineOption describe(QCommandLineParser& parser, const Options& options) {
    // %1 is the database file's name and %2 the shortest password, so the text reads "at least 8
    // characters".
    parser.setApplicationDescription(
        QStringLiteral("Creates %1, the database of Quil's Data Entry, with its four tables and "
                       "one admin password of at least %2 characters; or, with --server, the "
                       "four tables on a PostgreSQL server. Without a password option a "
                       "terminal is asked for it; with no terminal one is made up and printed. "
                       "An existing file, or a database that holds any of the tables, is never "
                       "touched, except by --upgrade, which adds to an older file or server "
                       "what this version keeps.")
            .arg(core::kDatabaseFileName)
            .arg(dbinit::kShortestPassword));
    // Kept so main can test whether -h or --help was given.
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOptions({options.password, options.passwordFile, options.group, options.server,
                       options.seatRole, options.examinerRole, options.upgrade});
    parser.addPositionalArgument(
        QStringLiteral("FOLDER"),
        QStringLiteral("Where to create the file. Default: where the program beside this "
                       "tool looks for it: the folder that the settings file's [store] folder "
                       "names; else, for an installed program, %1; else the program folder.")
            .arg(platform::configuredDataFolder()),
        QStringLiteral("[FOLDER]"));
    return help;
}

// Each option once, and one source of the password at most; empty when so.
QString optionConflict(const QCommandLineParser& parser, const Options& options) {
    // Qt's parser accepts an option twice and value() returns the last, so repeats are counted
    // here. For example, "--group a --group b" gives two values and the message "--group is given
    // more than once".
    for (const QCommandLineOption* option :
         {&options.password, &options.passwordFile, &options.group, &options.server,
          &options.seatRole, &options.examinerRole, &options.upgrade}) {
        if (parser.values(*option).size() > 1)
            return QStringLiteral("--%1 is given more than once").arg(option->names().first());
    }
    if (parser.isSet(options.password) && parser.isSet(options.passwordFile))
        return QStringLiteral("--admin-password and --admin-password-file exclude each other: "
                              "give one");
    // A server run makes no file, so a FOLDER would go unused.
    if (parser.isSet(options.server) && !parser.positionalArguments().isEmpty())
        return QStringLiteral("--server and a FOLDER exclude each other: give one");
    // An upgrade neither sets a password nor changes who may use the file, so these options are
    // refused rather than ignored.
    if (parser.isSet(options.upgrade) &&
        (parser.isSet(options.password) || parser.isSet(options.passwordFile) ||
         parser.isSet(options.group)))
        return QStringLiteral("--upgrade takes a FOLDER alone, or --server: the database keeps "
                              "its password and its access");
    if (!parser.isSet(options.server) &&
        (parser.isSet(options.seatRole) || parser.isSet(options.examinerRole)))
        return QStringLiteral("--seat-role and --examiner-role name roles on a server: give "
                              "--server too");
    if (parser.isSet(options.server) && parser.isSet(options.group))
        return QStringLiteral("--group is for a file; on a server the seats' and the examiner's "
                              "roles say who may use the tables");
    return {};
}

// Its owner's alone, or shared with the group named. A folder whose setgid bit gives the files
// made in it its group is that group's: a file of the owner alone would be of no use to it.
core::Expected<store::FileAccess> fileAccess(const QCommandLineParser& parser,
                                             const Options& options, const QString& folder) {
    // Without --group, the folder is checked with stat. When stat succeeds and shows the setgid
    // bit, group read and write are added along with the folder's group. When stat fails or the
    // bit is clear, access stays as FileAccess makes it.
    store::FileAccess access;
    if (!parser.isSet(options.group)) {
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && (info.st_mode & S_ISGID)) {
            access.permissions |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
            access.group = info.st_gid;
        }
        return access;
    }
    const QString name = parser.value(options.group);
    // getgrnam gives null for an unknown name; its entry is read at once, for gr_gid alone.
    const group* entry = ::getgrnam(QFile::encodeName(name).constData());
    if (!entry)
        return core::Unexpected(QStringLiteral("there is no group named \"%1\"").arg(name));
    access.permissions |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    access.group = entry->gr_gid;
    return access;
}

// The password and whether it was made up; only a made-up one is printed once the file or tables
// are made.
struct AdminPassword {
    QString text;
    bool generated = false;
};

// From the option that names it, else the terminal, else made up.
core::Expected<AdminPassword> adminPassword(const QCommandLineParser& parser,
                                            const Options& options) {
    // The sources are tried in order: --admin-password, then --admin-password-file, then the
    // terminal when standard input is one, else a generated password. The generated one returns
    // before passwordProblem is asked.
    core::Expected<QString> text;
    if (parser.isSet(options.password))
        text = parser.value(options.password);
    else if (parser.isSet(options.passwordFile))
        text = dbinit::passwordFromFile(parser.value(options.passwordFile));
    else if (isatty(STDIN_FILENO))
        text = dbinit::passwordFromTerminal();
    else
        return AdminPassword{dbinit::generatedPassword(), true};
    if (!text)
        return core::Unexpected(text.error());
    // An empty problem text means the password may be used; otherwise that text is the failure.
    if (const QString problem = dbinit::passwordProblem(*text); !problem.isEmpty())
        return core::Unexpected(problem);
    return AdminPassword{*text, false};
}

// The path is built as for a new file and must exist. upgradeFile's steps print one line each, as
// "PATH: step", or a single line saying that nothing is lacking. A failure prints the path and, on
// its own line, the reason.
int upgradeIn(const QString& folder) {
    const QString path =
        QFileInfo(QDir(folder).filePath(core::kDatabaseFileName)).absoluteFilePath();
    if (const QString tooLong = store::pathTooLong(path); !tooLong.isEmpty())
        return failure(QStringLiteral("%1: %2").arg(path, tooLong));
    if (!QFileInfo::exists(path))
        return failure(QStringLiteral("there is no %1 to upgrade").arg(path));
    const store::Expected<QStringList> done = store::upgradeFile(path);
    if (!done)
        return failure(QStringLiteral("%1 was left as it was:\n%2").arg(path, done.error().text));
    if (done->isEmpty())
        print(stdout, QStringLiteral("%1 lacks nothing; it is left as it is").arg(path));
    for (const QString& step : *done)
        print(stdout, QStringLiteral("%1: %2").arg(path, step));
    return 0;
}

// Same output as upgradeIn, with the server's display text in place of the path. This helper
// shares its name with dbinit::upgradeOnServer, which it calls qualified.
int upgradeOnServer(const QCommandLineParser& parser, const Options& options) {
    const core::Expected<core::ServerUri> server =
        dbinit::serverFromArgument(parser.value(options.server));
    if (!server)
        return failure(server.error());
    const core::Expected<QStringList> done = dbinit::upgradeOnServer(*server);
    if (!done)
        return failure(done.error());
    const QString shown = core::displayText(*server);
    if (done->isEmpty())
        print(stdout, QStringLiteral("%1 lacks nothing; it is left as it is").arg(shown));
    for (const QString& step : *done)
        print(stdout, QStringLiteral("%1: %2").arg(shown, step));
    return 0;
}

// The URI and the roles' names are checked before the admin password is asked for.
int createOnServer(const QCommandLineParser& parser, const Options& options) {
    const core::Expected<core::ServerUri> server =
        dbinit::serverFromArgument(parser.value(options.server));
    if (!server)
        return failure(server.error());
    // Starts from ServerRoles' own names; each option replaces one of them, and roleNamesProblem
    // judges the pair before anything reaches the server.
    store::ServerRoles roles;
    if (parser.isSet(options.seatRole))
        roles.seat = parser.value(options.seatRole);
    if (parser.isSet(options.examinerRole))
        roles.examiner = parser.value(options.examinerRole);
    if (const QString problem = store::roleNamesProblem(roles); !problem.isEmpty())
        return failure(problem);
    const core::Expected<AdminPassword> password = adminPassword(parser, options);
    if (!password)
        return failure(password.error());
    const core::Expected<QString> script =
        dbinit::createOnServer(*server, password->text, password->generated, roles);
    if (!script)
        return failure(script.error());
    // scriptText already ends with a line end, so the bytes go out as they are, without print's
    // extra one.
    const QByteArray bytes = script->toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return 0;
}

} // namespace

// Parses and checks the whole command line first, then takes one of four ways: create or upgrade
// on a server, upgrade a file, or create one. Exit status is 0 on success and 1 otherwise.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quil-dbinit"));

    QCommandLineParser parser;
    const Options options;
    const QCommandLineOption help = describe(parser, options);
    // parse fails on an unknown option or on one that lacks its value; the parser's error text
    // says which.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser, parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // Only the number of folders is checked here; whether a folder may be given at all is decided
    // by optionConflict.
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1)
        return usageError(parser, QStringLiteral("more than one folder given"));
    if (const QString conflict = optionConflict(parser, options); !conflict.isEmpty())
        return usageError(parser, conflict);

    // The server ways return before any folder is resolved; optionConflict has already refused a
    // FOLDER with --server.
    if (parser.isSet(options.server))
        return parser.isSet(options.upgrade) ? upgradeOnServer(parser, options)
                                             : createOnServer(parser, options);

    // A given folder is used as typed; without one, dbinit::defaultFolder decides, and it may
    // fail.
    const core::Expected<QString> folder =
        folders.isEmpty() ? dbinit::defaultFolder() : folders.first();
    if (!folder)
        return failure(folder.error());
    if (parser.isSet(options.upgrade))
        return upgradeIn(*folder);
    // The same absolute path that upgradeIn builds. An existing file is refused before any group
    // lookup or password prompt.
    const QString path =
        QFileInfo(QDir(*folder).filePath(core::kDatabaseFileName)).absoluteFilePath();
    if (QFileInfo::exists(path))
        return failure(QStringLiteral("%1 already exists; it is left as it is").arg(path));

    // The group is resolved before the password, so an unknown group fails without a prompt at the
    // terminal.
    const core::Expected<store::FileAccess> access = fileAccess(parser, options, *folder);
    if (!access)
        return failure(access.error());
    const core::Expected<AdminPassword> password = adminPassword(parser, options);
    if (!password)
        return failure(password.error());

    // Only createDatabase writes; every failure before it leaves the folder as it was.
    if (const store::Expected<void> created = store::createDatabase(path, password->text, *access);
        !created)
        return failure(created.error().text);
    // A generated password is printed only once the file has been made.
    if (password->generated)
        print(stdout, QStringLiteral("Admin password: ") + password->text);
    // A group of gid_t(-1) is taken as none. getgrgid may also give null; in either case the line
    // is just "Created " and the path.
    const group* shared = access->group == gid_t(-1) ? nullptr : ::getgrgid(access->group);
    print(stdout, QStringLiteral("Created ") + path +
                      (shared ? QStringLiteral(", readable and writable by group ") +
                                    QString::fromLocal8Bit(shared->gr_name)
                              : QString()));
    return 0;
}
