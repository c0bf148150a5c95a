#include "app/frmEntry.h"

#include "core/ConnectionString.h"
#include "core/DatabasePlace.h"
#include "core/IdleSelector.h"
#include "exam/NumericRound.h"
#include "exam/OwnRound.h"
#include "exam/WordRound.h"
#include "platform/Clock.h"
#include "platform/DataFolderRights.h"
#include "platform/InstallLayout.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"
#include "store/DataControl.h"
#include "store/EnginePath.h"
#include "store/StartupCheck.h"
#include "ui/BannerPlayer.h"
#include "ui/Counter.h"
#include "ui/ErrorPolicy.h"
#include "ui/Fonts.h"
#include "ui/Placement.h"
#include "ui/Zoom.h"
#include "ui/Zoomed.h"
#include "ui/clsOnTop.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace {

// The program never creates the database: where there is none yet, the message gives the
// command that does (unless the engine could not use the folder anyway).
// Installed setgid, the data folder's database is missing when the group finds nothing there.
bool databaseIsMissing(const QString& databaseFile) {
    const platform::DataFileRights rights(databaseFile);
    return platform::isMissing(databaseFile);
}

QString withCreation(const QString& fault, const QString& databaseFile) {
    if (!databaseIsMissing(databaseFile) || !store::pathTooLong(databaseFile).isEmpty())
        return fault;
    return fault + QStringLiteral("\nThere is no database file there yet. Create it with:\n") +
           core::creationCommand(platform::programFolder(), QFileInfo(databaseFile).path());
}

} // namespace

frmEntry::frmEntry(QWidget* parent) : QMainWindow(parent), random(platform::makeRandomSource()) {
    setObjectName(QStringLiteral("frmEntry"));
    setWindowTitle(QStringLiteral("Quil's DATA ENTRY TIMED!!!"));
    ui::useFont(*this, tahoma(9.75));
    createRegions();
    createCounters();
    createMenus();
    createMenuKeys();
    createTimers();
    adosearch = new store::DataControl(this);
    adosearch->setObjectName(QStringLiteral("adosearch"));
    createNumericTest();
    createWordTests();
    createOwnTests();
    describeControls();
    // Fixed size: the client area plus the menu bar, both as large as the zoom makes them.
    setFixedSize(sizeHint());
    connect(&ui::zoom(), &ui::Zoom::changed, this, [this] { setFixedSize(sizeHint()); });
}

frmEntry::~frmEntry() = default;

void frmEntry::draw(int range) {
    catchUpIdleTicks();
    a->setNumber(std::floor(random->next() * range));
}

void frmEntry::catchUpIdleTicks() {
    const qint64 due = Timer1->takeDueTicks();
    if (due <= 0)
        return;
    // Each tick drew as Timer1_Timer does; only the last one's draw stays in a.
    random->discard(quint64(due - 1));
    a->setNumber(std::floor(random->next() * 7));
}

void frmEntry::Form_Load() {
    draw(5);
    onTop().MakeTopMost(this);

    const QString folder = platform::dataFolder();
    // A file that would lose a finished result is refused now, before any window shows.
    const core::Connection connection = core::connectionStringA(folder);
    const store::Expected<void> usable = store::checkChosenStoreAtStartup(connection.databaseFile);
    if (!usable && !ui::notCaught(false, connection.databaseFile,
                                  withCreation(usable.error().text, connection.databaseFile)))
        return;
    adosearch->setConnectionString(connection);
    adosearch->setRecordSource(QStringLiteral("Select * from tblRem"));
    if (!ui::notCaught(adosearch->Refresh(), *adosearch))
        return;

    Label22->setText(platform::clock().dateText());
    sss->setMovie(platform::bannerMoviePath(platform::programFolder()));
    // The examiner's tests are read when an agent signs in and as the Test menu opens, not
    // here: the sign-in opens over this window at once, and start-up reads no more than it must.
}

void frmEntry::Timer1_Timer() {
    draw(7);
}

void frmEntry::Reste_Click() {
    // A running exam asks first, and is stored as abandoned when it ends.
    if (!ownRound->mayReset())
        return;
    Test->setEnabled(true);
    quilr->clear();
    for (exam::Round* round : std::as_const(rounds))
        round->reset();
    Reste->setEnabled(false);
}

exam::RoundView frmEntry::roundView() {
    return exam::RoundView{this,
                           *a,
                           *correct,
                           *error,
                           *ks,
                           *Label23,
                           *Label22,
                           *Label21,
                           *Label24,
                           *Test,
                           *Reste,
                           *Timer1,
                           *quilr,
                           *adosearch,
                           [this](int range) { draw(range); },
                           [this](QPushButton* button) { setDefaultButton(button); },
                           [this](exam::Round& shown) { showOnly(shown); },
                           [this](const exam::Round& running) { stopOtherCountdowns(running); }};
}

void frmEntry::showOnly(exam::Round& shown) {
    shown.showPanels();
    for (exam::Round* other : std::as_const(rounds))
        if (other != &shown)
            other->standAside();
}

void frmEntry::stopOtherCountdowns(const exam::Round& running) {
    for (exam::Round* other : std::as_const(rounds))
        if (other != &running)
            other->stopCountdown();
}

void frmEntry::Timer3_Timer() {
    Label25->clear();
    Timer3->stop();
}

void frmEntry::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (centred)
        return;
    centred = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ui::centreFrameOn(*this, screen->availableGeometry().center());
}

void frmEntry::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && defaultButton && defaultButton->isEnabled() && defaultButton->isVisibleTo(this)) {
        defaultButton->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
