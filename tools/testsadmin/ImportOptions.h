#pragma once

#include "core/Expected.h"
#include "core/TestDefinition.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>

namespace testsadmin {

// The options of `import` that set a test's parts; a part not given keeps what the test had (a
// new test: the form the file suggests and the definition's defaults).
struct ImportOptions {
    QCommandLineOption seconds{QStringLiteral("seconds"),
                               QStringLiteral("import: the test's duration, 10 to 900 seconds."),
                               QStringLiteral("N")};
    QCommandLineOption mode{QStringLiteral("mode"),
                            QStringLiteral("import: one-record, or until-time (record after "
                                           "record until the countdown ends)."),
                            QStringLiteral("MODE")};
    QCommandLineOption feedback{QStringLiteral("feedback"),
                                QStringLiteral("import: none (an exam), or red (a wrong field "
                                               "turns red on leaving it, for training)."),
                                QStringLiteral("KIND")};
    QCommandLineOption passKph{QStringLiteral("pass-kph"),
                               QStringLiteral("import: the lowest net KPH that passes; 0 sets "
                                              "no mark."),
                               QStringLiteral("N")};
    QCommandLineOption passAccuracy{QStringLiteral("pass-accuracy"),
                                    QStringLiteral("import: the lowest accuracy in percent that "
                                                   "passes; 0 sets no mark."),
                                    QStringLiteral("P")};
    QCommandLineOption attempts{QStringLiteral("attempts"),
                                QStringLiteral("import: attempts allowed per agent per day; 0 "
                                               "sets no limit."),
                                QStringLiteral("N")};
    QCommandLineOption practice{QStringLiteral("practice"),
                                QStringLiteral("import: yes or no: a practice record, never "
                                               "stored, before the scored test."),
                                QStringLiteral("YES|NO")};
    QCommandLineOption accepts{QStringLiteral("accepts"),
                               QStringLiteral("import: what every field takes: digits, "
                                              "digits-marks (0-9 . - /), letters (and spaces), "
                                              "anything."),
                               QStringLiteral("KIND")};
    QCommandLineOption limit{QStringLiteral("limit"),
                             QStringLiteral("import: every field's length limit, 1 to 64."),
                             QStringLiteral("N")};

    QList<QCommandLineOption> all() const {
        return {seconds, mode, feedback, passKph, passAccuracy, attempts, practice, accepts, limit};
    }
};

// Whether any of them was given.
bool anyGiven(const QCommandLineParser& parser, const ImportOptions& options);

// The definition with the options given applied to it; fails naming the option for a value that
// cannot be read. The result is not yet validated.
core::Expected<core::TestDefinition>
applied(core::TestDefinition test, const QCommandLineParser& parser, const ImportOptions& options);

} // namespace testsadmin
