// A seat of a training room as the program runs it: the store the settings file chooses, the
// main window with the sign-in over it, every box answered and written to stderr, and the real
// end of the program. The test drives it line by line on stdin, as a person would the windows:
//   signin NAME   picks NAME in the sign-in window's list and presses Ok
//   minimize      minimizes the main window
//   state         says "minimized" or "normal": the main window's state
//   exit          the main window's Menu > Exit (the program ends)
// It says "ready" on stdout once the sign-in window is open, and "done" after each step.
#include "agents/frmLog.h"
#include "app/StartUp.h"
#include "app/StoreChoice.h"
#include "app/frmEntry.h"
#include "settings/SettingsLookup.h"
#include "ui/Dialogs.h"
#include "ui/Windows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const char* word) {
    std::printf("%s\n", word);
    std::fflush(stdout);
}

void signIn(const QString& name) {
    frmLog* window = Windows::find<frmLog>();
    if (!window || window->Combo1->findText(name) < 0) {
        std::fprintf(stderr, "seat_session: %s is not in an open sign-in list\n", qPrintable(name));
        return;
    }
    window->Combo1->setCurrentIndex(window->Combo1->findText(name));
    window->Command2->click();
}

void step(const QString& line) {
    if (line.startsWith(QLatin1String("signin ")))
        signIn(line.mid(7));
    else if (line == QLatin1String("minimize"))
        Windows::find<frmEntry>()->showMinimized();
    else if (line == QLatin1String("state"))
        say(Windows::find<frmEntry>()->isMinimized() ? "minimized" : "normal");
    else if (line == QLatin1String("exit"))
        Windows::find<frmEntry>()->exit->trigger();
    say("done");
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quil's Data Entry"));
    ui::AnsweredDialogs answered(stderr);
    ui::Dialogs::replaceWith(&answered);
    if (!app::chooseStore(settings::settingsFolders(false)))
        return 1;
    app::startUp();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&input, &pending] {
        char buffer[512];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, qsizetype(got));
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            step(QString::fromUtf8(line));
        }
    });
    QTimer::singleShot(0, [] { say("ready"); });
    return QApplication::exec();
}
