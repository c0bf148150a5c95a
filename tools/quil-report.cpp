// quil-report: the results of Quil's Data Entry as a CSV file or a PDF report, or their keys
// as CSV, from the command line, for scripts and scheduled exports. It reads the store the program
// would use and changes nothing in it.

#include "common/ExaminerSignIn.h"
#include "core/Expected.h"
#include "core/ResultSeal.h"
#include "platform/ChosenFile.h"
#include "platform/DateText.h"
#include "report/CsvExport.h"
#include "report/KeystrokeCsv.h"
#include "report/Report.h"
#include "reporting/ReportStore.h"
#include "reporting/Verify.h"

#include "common/ToolOutput.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <optional>

namespace {

using tools::print;

// Both put the program's name before the message; tools decides the exit status.
int failure(const QString& message) {
    return tools::failure(QStringLiteral("quil-report"), message);
}

int usageError(const QString& message) {
    return tools::usageError(QStringLiteral("quil-report"), message);
}

// Every option of the tool. all() lists them for describe and request, and verify names its own
// subsets.
struct Options {
    QCommandLineOption csv{QStringLiteral("csv"),
                           QStringLiteral("Writes the results to FILE as CSV (RFC 4180, UTF-8, a "
                                          "header row)."),
                           QStringLiteral("FILE")};
    QCommandLineOption pdf{QStringLiteral("pdf"),
                           QStringLiteral("Writes the report to FILE as PDF: a page per agent."),
                           QStringLiteral("FILE")};
    QCommandLineOption keystrokes{
        QStringLiteral("keystrokes"),
        QStringLiteral("Writes every key event of the results' records to FILE as CSV, one row "
                       "an event; a result without a record writes none."),
        QStringLiteral("FILE")};
    QCommandLineOption summary{QStringLiteral("summary"),
                               QStringLiteral("With --pdf: one summary page of every agent "
                                              "instead of a page per agent.")};
    QCommandLineOption agent{QStringLiteral("agent"),
                             QStringLiteral("Only the results of the agent NAME (exactly as "
                                            "stored)."),
                             QStringLiteral("NAME")};
    QCommandLineOption test{QStringLiteral("test"),
                            QStringLiteral("Only the results of the test NAME (\"Numeric\", "
                                           "\"alpha\", \"alpha numeric\")."),
                            QStringLiteral("NAME")};
    QCommandLineOption from{QStringLiteral("from"),
                            QStringLiteral("Only results from DATE on (YYYY-MM-DD, or the "
                                           "program's short date)."),
                            QStringLiteral("DATE")};
    QCommandLineOption to{QStringLiteral("to"),
                          QStringLiteral("Only results up to DATE (included)."),
                          QStringLiteral("DATE")};
    QCommandLineOption replace{QStringLiteral("replace"),
                               QStringLiteral("Replaces FILE when it exists; without it an "
                                              "existing file is left as it is.")};
    QCommandLineOption verify{QStringLiteral("verify"),
                              QStringLiteral("Says which passing result has the certificate code "
                                             "CODE, stored unchanged (exit 0), or that none has "
                                             "(exit 1)."),
                              QStringLiteral("CODE")};
    QCommandLineOption passwordFile{
        QStringLiteral("admin-password-file"),
        QStringLiteral("With --verify on a server: the admin password from the first line of "
                       "FILE; - reads it from standard input. Without it, it is asked."),
        QStringLiteral("FILE")};
    // Eleven options, in the order they are added to the parser.
    QList<QCommandLineOption> all() const {
        return {csv,  pdf, keystrokes, summary, agent,       test,
                from, to,  replace,    verify,  passwordFile};
    }
};

// Returns the help option so main can test it. At most one FOLDER is allowed; request and verify
// check that later.
QCommandLineOption describe(QCommandLineParser& parser, const Options& options) {
    parser.setApplicationDescription(QStringLiteral(
        "Writes the results of Quil's Data Entry as a CSV file (--csv) or a PDF report (--pdf), "
        "or their key events as CSV (--keystrokes), chosen by agent, test and dates, or checks a "
        "certificate's code (--verify). It reads the "
        "store the program beside it uses: the "
        "database file in FOLDER when one is given, else the server its settings file names, "
        "else the file where the program looks for it. The store is only read. FILE is written "
        "whole or not at all. Exit status: 0 done, 1 the store or FILE failed (or no result has "
        "the code), 2 a wrong command line."));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOptions(options.all());
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("The folder of the database file dbTWRes.mdb."),
                                 QStringLiteral("[FOLDER]"));
    return help;
}

// Picks which writer writeOutput calls.
enum class Output { Csv, Pdf, Keystrokes };

// layout starts as PagePerAgent and only --summary changes it; folder is empty when none is given.
struct Request {
    report::Filter filter;
    QString file;
    Output output = Output::Csv;
    report::Layout layout = report::Layout::PagePerAgent;
    QString folder;
};

// The request; fails for a command line that cannot be followed.
core::Expected<Request> request(const QCommandLineParser& parser, const Options& options) {
    // Qt keeps the last of repeated values, so repeats are refused here. --verify never gets this
    // far, because main sends it to verify first.
    for (const QCommandLineOption& option : options.all()) {
        if (parser.values(option).size() > 1)
            return core::Unexpected(
                QStringLiteral("--%1 is given more than once").arg(option.names().first()));
    }
    // Only verify reads this option, and main sends --verify there before request is called, so
    // here it is always wrong.
    if (parser.isSet(options.passwordFile))
        return core::Unexpected(QStringLiteral("--admin-password-file is for --verify"));
    // Each output option sets the output and its FILE, and given counts them. "--csv a --pdf b"
    // gives 2 and no output option gives 0; both are refused, so only a single output survives.
    const std::pair<const QCommandLineOption*, Output> outputs[]{
        {&options.csv, Output::Csv},
        {&options.pdf, Output::Pdf},
        {&options.keystrokes, Output::Keystrokes}};
    Request made;
    int given = 0;
    for (const auto& [option, output] : outputs) {
        if (!parser.isSet(*option))
            continue;
        ++given;
        made.output = output;
        made.file = parser.value(*option);
    }
    if (given != 1)
        return core::Unexpected(
            QStringLiteral("give one of --csv FILE, --pdf FILE and --keystrokes FILE"));
    if (parser.positionalArguments().size() > 1)
        return core::Unexpected(QStringLiteral("more than one folder given"));
    // --summary is refused unless the output is PDF, and there it picks the summary layout.
    if (parser.isSet(options.summary) && made.output != Output::Pdf)
        return core::Unexpected(QStringLiteral("--summary is for --pdf"));
    if (parser.isSet(options.summary))
        made.layout = report::Layout::SummaryPage;
    // value(0) is empty when no FOLDER is given; an unset --agent or --test likewise gives an
    // empty string.
    made.folder = parser.positionalArguments().value(0);
    made.filter.agent = parser.value(options.agent);
    made.filter.test = parser.value(options.test);
    // From and to run through one loop, each writing its own filter field. "--from soon" fails
    // with "--from: "soon" is no date (give YYYY-MM-DD)".
    for (const auto& [option, day] :
         {std::pair{&options.from, &made.filter.from}, std::pair{&options.to, &made.filter.to}}) {
        if (!parser.isSet(*option))
            continue;
        *day = platform::readDateText(parser.value(*option));
        if (!*day)
            return core::Unexpected(QStringLiteral("--%1: \"%2\" is no date (give YYYY-MM-DD)")
                                        .arg(option->names().first(), parser.value(*option)));
    }
    // Checked only when both dates are given; equal dates pass.
    if (made.filter.from && made.filter.to && *made.filter.from > *made.filter.to)
        return core::Unexpected(QStringLiteral("--from is after --to"));
    return made;
}

// What a file written holds, in the words that say it, and what the store held that the
// file leaves out or shows as stored.
struct Written {
    // what is the summary for standard output, as "12 results". notes may hold empty strings,
    // which write skips.
    QString what;
    QStringList notes;
};

// The PDF's content is collected from the store before anything goes to file, so a failing read
// writes nothing to it. CSV and key events are written as the store is read. The writers report
// failure through error.
core::Expected<Written> writeOutput(const Request& asked, const reporttool::OpenStore& store,
                                    platform::ChosenFile& file) {
    QString error;
    store::Access& access = store.source->access();
    switch (asked.output) {
    case Output::Pdf: {
        report::ReportContent content;
        const store::Outcome read =
            report::collectReport(access, asked.filter, asked.layout, &content);
        if (!read.ok)
            return core::Unexpected(
                QStringLiteral("%1: %2").arg(store.source->where(), read.error));
        if (!report::writePdf(file, content, asked.layout, &error))
            return core::Unexpected(error);
        // content.results of 12 gives "12 results", with the note from content.unreadable.
        return Written{QStringLiteral("%1 results").arg(content.results),
                       {content.unreadable.text()}};
    }
    case Output::Csv: {
        report::Exported exported;
        if (!report::exportCsv(access, asked.filter, file, &exported, &error))
            return core::Unexpected(error);
        return Written{QStringLiteral("%1 results").arg(exported.rows),
                       {exported.unreadable.text()}};
    }
    case Output::Keystrokes: {
        report::KeystrokesExported exported;
        if (!report::exportKeystrokes(access, asked.filter, file, &exported, &error))
            return core::Unexpected(error);
        // Gives a summary such as "340 key events of 12 results", with two notes, from
        // exported.unreadable and from exported.unreadableText().
        return Written{QStringLiteral("%1 key events of %2 results")
                           .arg(exported.events)
                           .arg(exported.results),
                       {exported.unreadable.text(), exported.unreadableText()}};
    }
    }
    // Reached only when output holds none of the listed values.
    return core::Unexpected(QStringLiteral("nothing to write"));
}

// The file to write, judged once it is opened: never the database, whatever links lead there,
// and an existing file only when asked to replace it.
int write(const Request& asked, bool replace) {
    QString error;
    // The store is opened before the file, so a store that cannot be opened leaves FILE untouched.
    const reporttool::OpenStore store = reporttool::openStore(asked.folder, &error);
    if (!store.source)
        return failure(error);
    if (!store.note.isEmpty())
        print(stderr, QStringLiteral("quil-report: ") + store.note);
    // Set from the store before any writer runs.
    report::setCentreName(store.centre);
    // Keep unless --replace was given.
    platform::ChosenFile file(asked.file, store.databaseFile,
                              replace ? platform::ChosenFile::Existing::Replace
                                      : platform::ChosenFile::Existing::Keep);
    // keptExisting tells a refusal to overwrite apart from other errors, which get the device's
    // error text.
    if (!file.open(QIODevice::WriteOnly))
        return failure(
            file.keptExisting()
                ? QStringLiteral("%1 exists; give --replace to replace it").arg(asked.file)
                : QStringLiteral("%1 cannot be written: %2").arg(asked.file, file.errorString()));

    const core::Expected<Written> written = writeOutput(asked, store, file);
    if (!written)
        return failure(written.error());
    // Notes go to standard error and the one-line summary to standard output, as "Wrote 12 results
    // to out.csv".
    for (const QString& note : written->notes)
        if (!note.isEmpty())
            print(stderr, QStringLiteral("quil-report: ") + note);
    print(stdout, QStringLiteral("Wrote %1 to %2").arg(written->what, asked.file));
    return 0;
}

// A code's check: its own command line, nothing else asked of the report.
int verify(const QCommandLineParser& parser, const Options& options) {
    // verify does its own repeat check because request never runs for --verify.
    for (const QCommandLineOption* given : {&options.verify, &options.passwordFile})
        if (parser.values(*given).size() > 1)
            return usageError(
                QStringLiteral("--%1 is given more than once").arg(given->names().first()));
    // Any report option is refused, naming the first one found, as "--verify takes no --pdf".
    for (const QCommandLineOption* other :
         {&options.csv, &options.pdf, &options.keystrokes, &options.summary, &options.agent,
          &options.test, &options.from, &options.to, &options.replace})
        if (parser.isSet(*other))
            return usageError(QStringLiteral("--verify takes no --%1").arg(other->names().first()));
    if (parser.positionalArguments().size() > 1)
        return usageError(QStringLiteral("more than one folder given"));
    // readSealCode turns the typed text into a code or an error message; a code it cannot read is
    // a usage error, not a failure.
    const QString typed = parser.value(options.verify);
    const core::Expected<QString, QString> code = core::readSealCode(typed);
    if (!code)
        return usageError(QStringLiteral("--verify: %1").arg(code.error()));
    // verifiedResult gets the FOLDER if one is given, the code, and the admin password source;
    // without --admin-password-file, tools::adminPassword gets nullopt.
    const core::Expected<std::optional<report::Certificate>> found = reporttool::verifiedResult(
        parser.positionalArguments().value(0), *code,
        tools::adminPassword(parser.isSet(options.passwordFile)
                                 ? std::optional(parser.value(options.passwordFile))
                                 : std::nullopt));
    if (!found)
        return failure(found.error());
    // An empty optional means no stored result has the code; the grouped code is printed and the
    // exit is tools::kFailed.
    if (!*found) {
        print(stdout, QStringLiteral("%1: no result with this code is stored unchanged")
                          .arg(core::groupedCode(*code)));
        return tools::kFailed;
    }
    // Found: prints the stored code and the certificate's line, and exits with 0.
    print(stdout, QStringLiteral("%1: %2: stored unchanged")
                      .arg((*found)->code, report::certificateLine(**found)));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // A tool for scripts and scheduled runs: it never needs a screen, whatever DISPLAY says.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication, made only after the platform variable is settled.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("quil-report"));

    QCommandLineParser parser;
    const Options options;
    const QCommandLineOption help = describe(parser, options);
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // Help wins over everything else; --verify comes next, then the report request, whose FILE
    // write produces.
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // --verify takes its own way before request, whose check for exactly one output would refuse
    // it.
    if (parser.isSet(options.verify))
        return verify(parser, options);
    const core::Expected<Request> asked = request(parser, options);
    if (!asked)
        return usageError(asked.error());
    // --replace is read here, not kept in the Request.
    return write(*asked, parser.isSet(options.replace));
}
