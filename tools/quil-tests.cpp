// quil-tests: the examiner's own tests of Quil's Data Entry from the command line, for scripts:
// lists and shows them, imports a test's records from a CSV file, exports them, removes a test.
// It works on the store the program would use; on a training room's server a change signs in
// as the examiner's role with the admin password.

#include "common/ExaminerSignIn.h"
#include "core/PoolCsv.h"
#include "platform/ChosenFile.h"
#include "platform/RegularFile.h"
#include "testsadmin/DefinitionText.h"
#include "testsadmin/ImportOptions.h"
#include "testsadmin/OpenLibrary.h"

#include "common/ToolOutput.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// A pool's file at its largest: 100,000 records of 30 fields of 64 characters, each a few
// bytes in UTF-8, with room for quotes.
constexpr qsizetype kMostCsvBytes = qsizetype(512) * 1024 * 1024;
// This is the number of records asked of the store per request while exporting. A page shorter
// than this is taken as the last one.
constexpr int kExportPage = 5000;

using tools::print;

// Reports message, prefixed with the tool's name, through tools::failure and returns its exit
// status. Every store and file failure below goes through it.
int failure(const QString& message) {
    return tools::failure(QStringLiteral("quil-tests"), message);
}

// Works like failure, but for a wrong command line, which the help text gives exit status 2.
int usageError(const QString& message) {
    return tools::usageError(QStringLiteral("quil-tests"), message);
}

// Built once in main and passed to describe, run and the import path, so each parser.isSet test
// compares against the same QCommandLineOption objects that were registered.
struct Options {
    testsadmin::ImportOptions import;
    QCommandLineOption passwordFile{
        QStringLiteral("admin-password-file"),
        QStringLiteral("On a server, a change takes the admin password from the first line of "
                       "FILE; - reads it from standard input. Without it, it is asked."),
        QStringLiteral("FILE")};
    QCommandLineOption replace{QStringLiteral("replace"),
                               QStringLiteral("export: replaces FILE when it exists.")};
};

const QStringList kCommands = {QStringLiteral("list"), QStringLiteral("show"),
                               QStringLiteral("import"), QStringLiteral("export"),
                               QStringLiteral("remove")};

// The words after the folder: the command and its arguments.
struct Command {
    QString folder;
    QString name;
    QStringList arguments;
};

// Splits the positional words into an optional folder, the command and its arguments. The first
// word is a folder only when it is not in kCommands, so ["room", "show", "Speed"] gives folder
// "room", name "show" and arguments ["Speed"], while a folder literally named list would be read
// as the command.
core::Expected<Command> command(const QStringList& positional) {
    Command made;
    QStringList words = positional;
    if (!words.isEmpty() && !kCommands.contains(words.first()))
        made.folder = words.takeFirst();
    if (words.isEmpty())
        return core::Unexpected(QStringLiteral("no command given (list, show, import, export, "
                                               "remove)"));
    made.name = words.takeFirst();
    if (!kCommands.contains(made.name))
        return core::Unexpected(QStringLiteral("\"%1\" is no command").arg(made.name));
    // list takes 0 words, import and export take 2 (NAME and FILE.csv), and show and remove take
    // 1. Any other count is refused.
    const int wanted =
        made.name == QLatin1String("list")                                               ? 0
        : (made.name == QLatin1String("import") || made.name == QLatin1String("export")) ? 2
                                                                                         : 1;
    if (words.size() != wanted)
        return core::Unexpected(QStringLiteral("%1 takes %2")
                                    .arg(made.name, wanted == 0 ? QStringLiteral("nothing")
                                                    : wanted == 1
                                                        ? QStringLiteral("NAME")
                                                        : QStringLiteral("NAME FILE.csv")));
    made.arguments = words;
    return made;
}

// Passes the path of --admin-password-file when it was given. Otherwise it passes nullopt, so
// tools::adminPassword falls back to asking.
std::function<core::Expected<QString>()> adminPassword(const QCommandLineParser& parser,
                                                       const Options& options) {
    return tools::adminPassword(parser.isSet(options.passwordFile)
                                    ? std::optional(parser.value(options.passwordFile))
                                    : std::nullopt);
}

// Prints one listLine per stored test. A failing list ends the command, but a pool size that
// cannot be read is shown as 0, so one test does not stop the listing.
int list(testsadmin::OpenLibrary& opened) {
    const store::Expected<QList<core::TestDefinition>> tests = opened.library->list();
    if (!tests)
        return failure(QStringLiteral("%1: %2").arg(opened.where, tests.error().text));
    for (const core::TestDefinition& test : *tests) {
        const store::Expected<int> size = opened.library->poolSize(test.name);
        print(stdout, testsadmin::listLine(test, size ? *size : 0));
    }
    return 0;
}

// Unlike list, show fails outright when the pool size cannot be read.
int show(testsadmin::OpenLibrary& opened, const QString& name) {
    const store::Expected<core::TestDefinition> test = opened.library->definition(name);
    if (!test)
        return failure(QStringLiteral("%1: %2").arg(opened.where, test.error().text));
    const store::Expected<int> size = opened.library->poolSize(test->name);
    if (!size)
        return failure(QStringLiteral("%1: %2").arg(opened.where, size.error().text));
    print(stdout, testsadmin::definitionText(*test, *size));
    return 0;
}

// Writes the records of an imported test as CSV, with the captions of its fields, in form order,
// as the header row.
int exportPool(testsadmin::OpenLibrary& opened, const QString& name, const QString& fileName,
               bool replace) {
    const store::Expected<core::TestDefinition> test = opened.library->definition(name);
    if (!test)
        return failure(QStringLiteral("%1: %2").arg(opened.where, test.error().text));
    // Tests with generated content have no stored pool, so they are refused before any page is
    // read or any file is opened.
    if (test->content != core::Content::Imported)
        return failure(QStringLiteral("%1 makes its numbers at each draw: it has no records to "
                                      "export")
                           .arg(test->name));
    QList<QStringList> records;
    // Pages through the pool until a short page comes back. With 12,000 records the pages start at
    // 0, 5000 and 10000, and the last holds 2,000. With exactly 10,000, a third request at 10000
    // returns nothing and ends the loop. A store failure returns before the output file is
    // touched.
    for (int from = 0;; from += kExportPage) {
        const store::Expected<store::PoolRows> page =
            opened.library->poolRecords(test->name, from, kExportPage);
        if (!page)
            return failure(QStringLiteral("%1: %2").arg(opened.where, page.error().text));
        records << *page;
        if (page->size() < kExportPage)
            break;
    }
    QStringList header;
    for (const core::FormField& field : test->fields)
        header << field.caption;
    platform::ChosenFile file(fileName, opened.databaseFile,
                              replace ? platform::ChosenFile::Existing::Replace
                                      : platform::ChosenFile::Existing::Keep);
    // keptExisting tells an existing file kept because --replace was not given apart from any
    // other open failure, so the message can point to --replace.
    if (!file.open(QIODevice::WriteOnly))
        return failure(
            file.keptExisting()
                ? QStringLiteral("%1 exists; give --replace to replace it").arg(fileName)
                : QStringLiteral("%1 cannot be written: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = core::poolCsv(header, records);
    // A short write and a failed commit are both reported as a write failure with the file's error
    // string.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return failure(
            QStringLiteral("%1 cannot be written: %2").arg(fileName, file.errorString()));
    print(stdout, QStringLiteral("Wrote %1 records of %2 to %3")
                      .arg(records.size())
                      .arg(test->name, fileName));
    return 0;
}

} // namespace

namespace {

// The test as it will be: the stored one with the options applied, or a new one with the form
// the file suggests.
core::Expected<core::TestDefinition>
importedTest(testsadmin::OpenLibrary& opened, const QString& name, const core::ImportedPool& read,
             const QCommandLineParser& parser, const Options& options) {
    const store::Expected<core::TestDefinition> stored = opened.library->definition(name);
    core::TestDefinition test;
    if (stored) {
        test = *stored;
    } else {
        // A test that is not there is made; any other failure ends the import.
        const store::Expected<QList<core::TestDefinition>> all = opened.library->list();
        if (!all)
            return core::Unexpected(QStringLiteral("%1: %2").arg(opened.where, all.error().text));
        test.name = name;
        test.fields = core::suggestedForm(read);
    }
    // Content is set to Imported for both stored and new tests, so importing into a generated test
    // gives it a pool.
    test.content = core::Content::Imported;
    // The import options from the command line are applied next, and validate then checks the
    // result, so no combination of options is saved without passing validate.
    core::Expected<core::TestDefinition> made = applied(test, parser, options.import);
    if (!made)
        return made;
    if (const core::Expected<void> valid = core::validate(*made); !valid)
        return core::Unexpected(valid.error());
    return made;
}

// The file is read and parsed before the store is opened, so a missing or refused file stops the
// command before openLibrary is called for a change.
int importPool(const QString& folder, const QString& name, const QString& fileName,
               const QCommandLineParser& parser, const Options& options) {
    QByteArray bytes;
    QString error;
    // Missing and Refused are told apart so the message says whether the file is absent or cannot
    // be read, with error holding the reason.
    switch (platform::readRegularFile(fileName, kMostCsvBytes, &bytes, &error)) {
    case platform::FileRead::Read:
        break;
    case platform::FileRead::Missing:
        return failure(QStringLiteral("there is no file %1").arg(fileName));
    case platform::FileRead::Refused:
        return failure(QStringLiteral("%1 cannot be read: %2").arg(fileName, error));
    }
    const auto read = core::readPool(bytes);
    if (!read)
        return failure(
            QStringLiteral("%1 was refused:\n%2").arg(fileName, core::refusalText(read.error())));
    core::Expected<testsadmin::OpenLibrary> opened =
        testsadmin::openLibrary(folder, testsadmin::Use::Change, adminPassword(parser, options));
    if (!opened)
        return failure(opened.error());
    const core::Expected<core::TestDefinition> test =
        importedTest(*opened, name, *read, parser, options);
    if (!test)
        return failure(test.error());
    // The records again against the form they will be typed into.
    const auto fitted = core::readPool(bytes, &test->fields);
    if (!fitted)
        return failure(QStringLiteral("%1 does not fit the form of %2:\n%3")
                           .arg(fileName, test->name, core::refusalText(fitted.error())));
    const store::Expected<void> saved = opened->library->save(*test, fitted->records);
    if (!saved)
        return failure(QStringLiteral("%1: %2").arg(opened->where, saved.error().text));
    print(
        stdout,
        QStringLiteral("Imported %1 records into %2").arg(fitted->records.size()).arg(test->name));
    return 0;
}

// Dispatches the command after checking that options were given only to the command they belong
// to. import opens the store itself after its file checks. remove opens it for change, and list,
// show and export open it for reading, with the same password source in every case.
int run(const Command& asked, const QCommandLineParser& parser, const Options& options) {
    if (asked.name != QLatin1String("import") && testsadmin::anyGiven(parser, options.import))
        return usageError(QStringLiteral("the test's options are for import"));
    if (asked.name != QLatin1String("export") && parser.isSet(options.replace))
        return usageError(QStringLiteral("--replace is for export"));
    if (asked.name == QLatin1String("import"))
        return importPool(asked.folder, asked.arguments[0], asked.arguments[1], parser, options);
    const bool change = asked.name == QLatin1String("remove");
    core::Expected<testsadmin::OpenLibrary> opened = testsadmin::openLibrary(
        asked.folder, change ? testsadmin::Use::Change : testsadmin::Use::Read,
        adminPassword(parser, options));
    if (!opened)
        return failure(opened.error());
    if (asked.name == QLatin1String("list"))
        return list(*opened);
    if (asked.name == QLatin1String("show"))
        return show(*opened, asked.arguments[0]);
    if (asked.name == QLatin1String("export"))
        return exportPool(*opened, asked.arguments[0], asked.arguments[1],
                          parser.isSet(options.replace));
    const store::Expected<void> removed = opened->library->remove(asked.arguments[0]);
    if (!removed)
        return failure(QStringLiteral("%1: %2").arg(opened->where, removed.error().text));
    print(stdout, QStringLiteral("Removed %1").arg(asked.arguments[0]));
    return 0;
}

// Registers the help option, the import options, the password file, --replace and the positional
// usage. It returns the help option so main can test whether it was given.
QCommandLineOption describe(QCommandLineParser& parser, const Options& options) {
    parser.setApplicationDescription(QStringLiteral(
        "The examiner's own tests of Quil's Data Entry.\n"
        "  list                   every test, one line each\n"
        "  show NAME              the test's form, content, duration, mode and marks\n"
        "  import NAME FILE.csv   the test's records from a CSV file (UTF-8, a header row naming "
        "the fields, 1 to 100,000 records); a new test takes its form from the file\n"
        "  export NAME FILE.csv   the test's records as CSV\n"
        "  remove NAME            the test, its records and its draws\n"
        "It works on the store the program beside it uses: the database file in FOLDER when one "
        "is given, else the server its settings file names, else the file where the program "
        "looks for it. Exit status: 0 done, 1 the store or a file failed, 2 a wrong command "
        "line."));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOptions(options.import.all());
    parser.addOption(options.passwordFile);
    parser.addOption(options.replace);
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("The folder of the database file dbTWRes.mdb."),
                                 QStringLiteral("[FOLDER]"));
    parser.addPositionalArgument(QStringLiteral("COMMAND"),
                                 QStringLiteral("list, show, import, export or remove."),
                                 QStringLiteral("COMMAND [NAME [FILE.csv]]"));
    return help;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quil-tests"));
    QCommandLineParser parser;
    const Options options;
    const QCommandLineOption help = describe(parser, options);
    // Uses parse rather than process, so a bad option is reported through usageError with this
    // tool's exit status instead of QCommandLineParser ending the process itself.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        // Help goes to standard output with exit status 0, before any positional checks, so it
        // works even with an incomplete command line.
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // QCommandLineParser accepts a repeated option, so any import option given more than once is
    // refused here. The check is skipped when no option at all was given.
    for (const QCommandLineOption& option :
         parser.optionNames().isEmpty() ? QList<QCommandLineOption>() : options.import.all())
        if (parser.values(option).size() > 1)
            return usageError(
                QStringLiteral("--%1 is given more than once").arg(option.names().first()));
    const core::Expected<Command> asked = command(parser.positionalArguments());
    if (!asked)
        return usageError(asked.error());
    // run's return value becomes the process's exit status.
    return run(*asked, parser, options);
}
