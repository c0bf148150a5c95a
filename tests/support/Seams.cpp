/*
 * Replaces the program's dialogs, program end, clock, random sources and program folder with the
 * objects a Seams holds, for the life of one test. RecordedDialogs appends each box to boxes and
 * then calls onBox. It answers from the answers and chosenFiles queues, which a test fills
 * beforehand; when a queue runs out, the answer is Cancel, No or an empty path. The destructor
 * leaves the server and removes every replacement, so no test sees another's.
 */
#include "support/Seams.h"

#include "core/ConnectionString.h"
#include "store/Schema.h"
#include "store/ServerStore.h"
#include "support/TestStore.h"
#include "ui/ProgramFonts.h"

#include <QDir>
#include <QTest>

namespace quiltest {
namespace {
// Draws from the script it shares with ScriptedSources, so every source made in one test consumes
// one queue. Each draw is counted, even after the values run out, when it returns 0.0.
class ScriptedSource final : public platform::RandomSource {
public:
    explicit ScriptedSource(std::shared_ptr<RandomScript> s) : script(std::move(s)) {}
    double next() override {
        ++script->draws;
        if (script->values.empty())
            return 0.0;
        const double v = script->values.front();
        script->values.pop_front();
        return v;
    }

private:
    std::shared_ptr<RandomScript> script;
};

// Pops the front of a scripted queue, or returns whenEmpty and leaves the queue as it is.
template <typename T> T takeFirst(std::deque<T>& script, T whenEmpty) {
    if (script.empty())
        return whenEmpty;
    T first = std::move(script.front());
    script.pop_front();
    return first;
}
} // namespace

void RecordedDialogs::message(ui::Icon icon, const QString& text, const QString& title, QWidget*) {
    const Box box{icon, text, title, false};
    // The box is appended before onBox runs, so the hook sees it already recorded.
    seams.boxes.append(box);
    if (seams.onBox)
        seams.onBox(box);
}

ui::Answer RecordedDialogs::retryOrCancel(ui::Icon icon, const QString& text, const QString& title,
                                          QWidget*) {
    const Box box{icon, text, title, true};
    seams.boxes.append(box);
    if (seams.onBox)
        seams.onBox(box);
    // Retry/cancel and yes/no questions share the answers queue, so a script must order its
    // answers as the program asks.
    return takeFirst(seams.answers, ui::Answer::Cancel);
}

ui::Answer RecordedDialogs::yesOrNo(ui::Icon icon, const QString& text, const QString& title,
                                    QWidget*) {
    const Box box{icon, text, title, true};
    seams.boxes.append(box);
    if (seams.onBox)
        seams.onBox(box);
    // With no answers left, the answer is No.
    return takeFirst(seams.answers, ui::Answer::No);
}

QString RecordedDialogs::chooseSaveFile(const QString&, const QString& suggestedPath, QWidget*) {
    // Save and open dialogs both record into offeredFiles: here the suggested path, for opening
    // the folder. Once chosenFiles runs out, each returns an empty choice.
    seams.offeredFiles.append(suggestedPath);
    return takeFirst(seams.chosenFiles, QString());
}

QString RecordedDialogs::chooseOpenFile(const QString&, const QString& folder, QWidget*) {
    seams.offeredFiles.append(folder);
    return takeFirst(seams.chosenFiles, QString());
}

std::unique_ptr<platform::RandomSource> ScriptedSources::make() {
    return std::make_unique<ScriptedSource>(script);
}

Seams::Seams() {
    // The windows measure their texts in the faces the program loads.
    ui::loadProgramFonts();
    ui::Dialogs::replaceWith(&dialogs);
    ui::ProgramEnd::replaceWith(&end);
    platform::Clock::replaceWith(&clock);
    platform::RandomSources::replaceWith(&sources);
    platform::ProgramFolder::replaceWith(&programFolder);
    // The database beside the program, as in a build, until a test has start-up choose.
    platform::setDataFolder({});
}

Seams::~Seams() {
    // The server is left first, while the replacements are still in place.
    leaveServer();
    ui::Dialogs::replaceWith(nullptr);
    ui::ProgramEnd::replaceWith(nullptr);
    platform::Clock::replaceWith(nullptr);
    platform::RandomSources::replaceWith(nullptr);
    platform::ProgramFolder::replaceWith(nullptr);
    platform::setDataFolder({});
}

QString Seams::databasePath() const {
    return QDir(dir.path()).filePath(core::kDatabaseFileName);
}

QString Seams::databaseName() const {
    const store::ServerStore* server = store::chosenServer();
    // On a chosen server the database is named by the server store; otherwise it is named by its
    // file path.
    return server ? server->name() : databasePath();
}

void Seams::createDatabase(const QString& adminPassword) {
    QString error;
    if (onServer()) {
        // QFAIL returns from this function only; the test goes on unless its caller checks
        // QTest::currentTestFailed().
        if (!useServer(dir.path(), adminPassword, &error))
            QFAIL(qPrintable(QStringLiteral("cannot create the test database: ") + error));
        return;
    }
    const store::Expected<void> created = store::createDatabase(databasePath(), adminPassword);
    if (!created)
        QFAIL(
            qPrintable(QStringLiteral("cannot create the test database: ") + created.error().text));
}

} // namespace quiltest
