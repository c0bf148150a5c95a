/*
 * Helpers the benchmark programs share, used in order: offscreenByDefault before the QApplication
 * exists, answerBoxes to replace the dialog and program-end seams, makeProgramFolder and
 * fillResults to build a database, then startUp, signIn and makeActive to drive the real windows
 * to the point of typing. timedKey and typeNumericTest collect per-key costs that summarize
 * reduces and figure prints. Each database helper opens its own named SQLite connection inside an
 * inner block and removes that connection once the block has closed.
 */
#include "BenchSupport.h"

#include "BenchSeams.h"

#include "agents/frmLog.h"
#include "app/StartUp.h"
#include "app/frmEntry.h"
#include "exam/EntryField.h"
#include "platform/ProgramFolder.h"
#include "store/Schema.h"
#include "ui/EndProgram.h"
#include "ui/MessageBox.h"
#include "ui/Windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace bench {

// Takes the vector by value so it can sort its own copy; an empty input gives an all-zero Summary.
Summary summarize(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // Odd counts take the middle value; even counts average the two middle ones, e.g. 4 values
    // give (v[1] + v[2]) / 2.
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    // The 99th percentile index is n * 99 / 100, clamped to the last element: n = 10 gives index 9
    // (the max), n = 200 gives index 198.
    return {median, values.front(), values.back(), values[std::min(n - 1, n * 99 / 100)]};
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Converts a timeval of seconds and microseconds into seconds as a double.
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in KiB.
long statusKiB(const QByteArray& name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Takes the first line that starts with the name; the text after it is trimmed, and its first
    // space-separated word (the number before "kB") is parsed, so a missing field or a failed open
    // gives 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

long peakResidentKiB() {
    return statusKiB("VmHWM:");
}

long residentKiB() {
    return statusKiB("VmRSS:");
}

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

namespace {

// Holds the handler that was installed before withoutSizeHintNotes; offscreenByDefault sets it,
// and every message that is not filtered is passed on to it.
QtMessageHandler standardHandler = nullptr;

// The offscreen platform cannot pass a window's fixed size on and says so at every opening.
void withoutSizeHintNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.contains(QLatin1String("propagateSizeHints")))
        standardHandler(type, context, text);
}

} // namespace

void offscreenByDefault() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed unconditionally, so the filter applies on any platform, not only offscreen.
    standardHandler = qInstallMessageHandler(withoutSizeHintNotes);
}

void answerBoxes() {
    // Only Critical boxes reach stderr; every other box is answered silently. The seams keep
    // pointers to these statics, which live until the program exits.
    static AnsweringDialogs dialogs([](ui::Icon icon, const QString& text) {
        if (icon == ui::Icon::Critical)
            std::fprintf(stderr, "message box: %s\n", qPrintable(text));
    });
    static ReportedEnd end;
    ui::Dialogs::replaceWith(&dialogs);
    ui::ProgramEnd::replaceWith(&end);
}

namespace {

// Prints what failed, with the driver's error text, so callers can just chain the result with &&.
bool execute(QSqlQuery& query, const QString& what) {
    if (query.exec())
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(query.lastError().text()));
    return false;
}

} // namespace

bool makeProgramFolder(const QString& folder, bool withBanner, const QString& agentName) {
    const QString database = QDir(folder).filePath(QStringLiteral("dbTWRes.mdb"));
    QString error;
    if (const store::Expected<void> created =
            store::createDatabase(database, QStringLiteral("admin"));
        !created) {
        std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(database),
                     qPrintable(created.error().text));
        return false;
    }
    const QString movie = QCoreApplication::applicationDirPath() + QStringLiteral("/quil.swf");
    // A missing movie only gets a note on stderr and never makes the function fail.
    if (withBanner && !QFile::copy(movie, QDir(folder).filePath(QStringLiteral("quil.swf"))))
        std::fprintf(stderr, "no banner movie at %s: measured without it\n", qPrintable(movie));
    bool ok = false;
    {
        // The connection and query live in this block so that both are destroyed before
        // removeDatabase, which Qt expects when a connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench-agent");
        db.setDatabaseName(database);
        QSqlQuery query(db);
        ok = db.open() && query.prepare(QStringLiteral("INSERT INTO tblNew (Name) VALUES (?)"));
        query.addBindValue(agentName);
        ok = ok && execute(query, QStringLiteral("cannot add the agent"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-agent"));
    // The program folder seam is switched here whether or not the agent row was added.
    useProgramFolder(folder);
    return ok;
}

bool fillResults(const QString& databasePath, int rows) {
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench-fill");
        db.setDatabaseName(databasePath);
        ok = db.open() && db.transaction();
        QSqlQuery insert(db);
        ok = ok && insert.prepare(QStringLiteral(
                       "INSERT INTO tblRem (Date, Time, Name, Test, Errors, Accuracy, Keystroke) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // The loop stops at the first failed insert, and the commit below runs only when every row
        // went in. Rows differ only in name and errors: row 501 gives "Agent 1" and 501 % 21 = 18
        // errors.
        for (int row = 0; ok && row < rows; ++row) {
            const QStringList values{QStringLiteral("12/10/2026"),
                                     QStringLiteral("1:52:44 PM"),
                                     QStringLiteral("Agent %1").arg(row % 500),
                                     QStringLiteral("Numeric"),
                                     QString::number(row % 21),
                                     QStringLiteral("91.7"),
                                     QStringLiteral("80")};
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values[i]);
            ok = execute(insert, QStringLiteral("cannot fill tblRem"));
        }
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
    return ok;
}

int countRows(const QString& databasePath, const QString& table) {
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench-count");
        db.setDatabaseName(databasePath);
        QSqlQuery query(db);
        // The table name is quoted into the SQL text, not bound; -1 stays when the open, the query
        // or the first row fails.
        if (db.open() && query.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)) &&
            query.next())
            count = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-count"));
    return count;
}

frmLog* startUp() {
    app::startUp();
    return Windows::find<frmLog>();
}

frmEntry* signIn() {
    return signIn(startUp());
}

frmEntry* signIn(frmLog* signInWindow) {
    signInWindow->Combo1->setCurrentIndex(0);
    signInWindow->Command2_Click();
    // Windows scheduled with deleteLater (the sign-in window) are destroyed now, so the search
    // that follows cannot see them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return Windows::find<frmEntry>();
}

bool makeActive(frmEntry* main) {
    main->activateWindow();
    QApplication::setActiveWindow(main);
    // The window is first asked directly and then through QApplication to become active;
    // qWaitForWindowActive then waits for the platform to confirm it.
    if (QTest::qWaitForWindowActive(main))
        return true;
    std::fprintf(stderr, "the main window never became active\n");
    return false;
}

namespace {

template <class Key> double timed(QWidget* window, Key key) {
    QElapsedTimer timer;
    timer.start();
    // A null widget makes QTest deliver the key to the widget that has the focus, as the header
    // says.
    QTest::keyClick(static_cast<QWidget*>(nullptr), key);
    // Sending UpdateRequest synchronously makes the window paint what the key changed before the
    // timer stops, so the figure covers input and repaint; nanoseconds / 1e3 gives microseconds.
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &update);
    return double(timer.nsecsElapsed()) / 1e3;
}

} // namespace

double timedKey(QWidget* window, char character) {
    return timed(window, character);
}

double timedKey(QWidget* window, Qt::Key key) {
    return timed(window, key);
}

bool typeNumericTest(frmEntry* main, std::vector<double>* cost) {
    main->number_Click();
    // Each reference label's text is typed one character at a time, and each key's cost is
    // recorded in typing order.
    for (QLabel* reference : std::as_const(main->numericReferences))
        for (const QChar digit : reference->text())
            cost->push_back(timedKey(main, digit.toLatin1()));
    bool allTyped = true;
    // Field k is compared with reference k; a single mismatch makes the result false.
    for (int k = 0; k < main->numericFields.size(); ++k)
        allTyped = allTyped && main->numericFields[k]->text() == main->numericReferences[k]->text();
    // The test is closed after the check, whether or not everything was typed.
    main->Command1_Click();
    return allTyped;
}

void figure(const QString& what, const QString& value, const QString& goal) {
    std::printf("figure\t%s\t%s\t%s\n", qPrintable(what), qPrintable(value), qPrintable(goal));
    std::fflush(stdout);
}

QString mark(bool met) {
    return met ? QStringLiteral("PASS") : QStringLiteral("over");
}

} // namespace bench
