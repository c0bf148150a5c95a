// The windows' zoom: every control laid out from its twips at the step chosen, its font with it,
// in the windows open and in those opened later; the choice kept for the next run; the keys that
// choose it, which no field types. Run once more under a desktop scale of 2 (QT_SCALE_FACTOR),
// which the zoom multiplies: the same logical geometry, pictures drawn at the screen's ratio.
#include "Fit.h"
#include "agents/frmLog.h"
#include "app/frmEntry.h"
#include "exam/EntryField.h"
#include "platform/UserSettings.h"
#include "support/MainWindow.h"
#include "ui/Fonts.h"
#include "ui/Twips.h"
#include "ui/Windows.h"
#include "ui/Zoom.h"
#include "ui/ZoomKeys.h"
#include "ui/frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

// A control's place and size within its parent, and its font's size, as the window should
// have them at percent.
void expectPlaced(QWidget* control, QRect twips, int percent) {
    QCOMPARE(control->geometry(), twipsRect(twips, percent));
}

void expectPoints(QWidget* control, double points, int percent) {
    QCOMPARE(control->font().pointSizeF(), points * percent / 100);
}

// With the face the windows are laid out for, a text shows whole, its ink within its control.
void expectFits(QWidget* control, const QString& text) {
    if (QFontInfo(tahoma(8.25)).family() != QLatin1String("Tahoma"))
        return; // a fallback face: tst_fit says why it does not count
    const fittest::Room room = fittest::roomFor(control, text);
    QVERIFY2(room.fits(), qPrintable(text + QStringLiteral(": ") + room.why()));
}

// A picture fills its label and is drawn at the screen's own ratio, never stretched.
void expectSharpPicture(QLabel* picture) {
    const QPixmap pixmap = picture->pixmap();
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), picture->size());
    QCOMPARE(pixmap.devicePixelRatio(), qApp->devicePixelRatio());
}

} // namespace

class ZoomTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlsFollowTheirTwips_data();
    void controlsFollowTheirTwips();
    void theChoiceIsKeptForTheNextRun();
    void aLinkIsNoPlaceToKeepIt();
    void aFifoIsNeverWaitedFor();
    void zoomKeysAreNoTyping_data();
    void zoomKeysAreNoTyping();

private:
    std::unique_ptr<quiltest::MainWindow> main;
    frmEntry* window() { return main->window.get(); }
};

void ZoomTest::initTestCase() {
    ui::followZoomKeys();
}

void ZoomTest::init() {
    main = std::make_unique<quiltest::MainWindow>();
}

// Nothing kept: the next case starts at 100 percent, as a run without a choice does.
void ZoomTest::cleanup() {
    ui::zoom().keepIn(QString());
    delete Windows::find<frmLog>();
    delete Windows::find<frmAbout>();
    main.reset();
}

void ZoomTest::controlsFollowTheirTwips_data() {
    QTest::addColumn<int>("percent");
    for (int percent : ui::Zoom::kSteps)
        QTest::addRow("%d %%", percent) << percent;
}

// The sign-in window is open when the zoom changes; About opens after.
void ZoomTest::controlsFollowTheirTwips() {
    QFETCH(int, percent);
    frmLog* signIn = window()->openSignIn();
    ui::zoom().setPercent(percent);
    frmAbout* about = Windows::show<frmAbout>();

    const QSize client = twipsSize(9225, 7335, percent);
    QCOMPARE(window()->centralWidget()->size(), client);
    QCOMPARE(window()->size(), client + QSize(0, window()->menuBar()->height()));
    expectPlaced(window()->Picture1, {0, 0, 9255, 1335}, percent);
    expectPlaced(window()->Command1, {7680, 3240, 1335, 375}, percent);
    expectPlaced(window()->numericFields.first(), {120, 120, 1095, 375}, percent);
    expectPlaced(window()->wordFields.last(), {5880, 2160, 3180, 375}, percent);
    expectPlaced(window()->Label21, {840, 0, 3855, 495}, percent);
    expectPoints(window(), 9.75, percent);
    expectPoints(window()->Label21, 11.25, percent);
    expectPoints(window()->menuBar(), 9.75, percent);
    expectSharpPicture(window()->Picture1);
    expectSharpPicture(window()->Picture5);
    // The digits rise above the face's ascent: larger, they would be cut at the label's top.
    expectFits(window()->numericReferences.first(), QStringLiteral("8096"));
    expectFits(window()->Label24, QStringLiteral("12:59:59 PM"));

    QCOMPARE(signIn->size(), twipsSize(4185, 1680, percent));
    expectPlaced(signIn->Combo1, {120, 120, 3855, 360}, percent);
    expectPoints(signIn->Command3, 8.25, percent);
    expectFits(signIn->Command3, signIn->Command3->text());

    QCOMPARE(about->size(), twipsSize(4680, 2295, percent));
    expectPoints(about->Label5, 24, percent);
    expectFits(about->Label6, about->Label6->text());
    expectSharpPicture(about->Image1);
}

// Kept in the user's settings file, read at the next start: a window made then is laid out at
// the kept step. A run with nothing kept starts at 100 percent, and keeps nothing.
void ZoomTest::theChoiceIsKeptForTheNextRun() {
    const QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("config/quil-data-entry/view.conf"));
    ui::zoom().keepIn(file);
    QCOMPARE(ui::zoom().percent(), 100);
    ui::zoom().zoomIn();
    ui::zoom().zoomIn();
    QCOMPARE(platform::readUserSetting(file, QStringLiteral("zoom"), 0), 150);

    main.reset();
    ui::zoom().keepIn(QString());
    QCOMPARE(ui::zoom().percent(), 100);
    QCOMPARE(platform::readUserSetting(file, QStringLiteral("zoom"), 0), 150);

    ui::zoom().keepIn(file);
    main = std::make_unique<quiltest::MainWindow>();
    QCOMPARE(ui::zoom().percent(), 150);
    QCOMPARE(window()->centralWidget()->size(), twipsSize(9225, 7335, 150));
    expectPoints(window()->Label21, 11.25, 150);
}

// A link in the place of the settings' folder is refused, not followed: nothing is written
// where it leads.
void ZoomTest::aLinkIsNoPlaceToKeepIt() {
    const QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("elsewhere")));
    QVERIFY(QFile::link(home.filePath(QStringLiteral("elsewhere")),
                        home.filePath(QStringLiteral("quil-data-entry"))));
    QString error;
    QVERIFY(!platform::writeUserSetting(home.filePath(QStringLiteral("quil-data-entry/view.conf")),
                                        QStringLiteral("zoom"), 150, &error));
    QVERIFY2(error.contains(QStringLiteral("symbolic link")), qPrintable(error));
    QVERIFY(QDir(home.filePath(QStringLiteral("elsewhere"))).isEmpty());
}

// A FIFO in the file's place is judged once opened, without waiting for a writer that never
// comes: the run starts at the fallback.
void ZoomTest::aFifoIsNeverWaitedFor() {
    const QTemporaryDir home;
    const QString file = home.filePath(QStringLiteral("view.conf"));
    QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    QCOMPARE(platform::readUserSetting(file, QStringLiteral("zoom"), 125), 125);
}

void ZoomTest::zoomKeysAreNoTyping_data() {
    QTest::addColumn<bool>("inSignIn");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("zoomed");
    QTest::addColumn<QString>("typed");
    const int ctrl = Qt::ControlModifier;
    const int shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
    const int keypadCtrl = Qt::KeypadModifier | Qt::ControlModifier;
    QTest::newRow("Ctrl+=") << false << 150 << int(Qt::Key_Equal) << ctrl << 175 << "12";
    QTest::newRow("Ctrl++") << false << 150 << int(Qt::Key_Plus) << shiftCtrl << 175 << "12";
    QTest::newRow("Ctrl+- on the keypad")
        << false << 150 << int(Qt::Key_Minus) << keypadCtrl << 125 << "12";
    QTest::newRow("Ctrl+0") << false << 150 << int(Qt::Key_0) << ctrl << 100 << "12";
    QTest::newRow("Ctrl+= at the last step")
        << false << 200 << int(Qt::Key_Equal) << ctrl << 200 << "12";
    QTest::newRow("Ctrl+- at the first step")
        << false << 100 << int(Qt::Key_Minus) << ctrl << 100 << "12";
    QTest::newRow("= alone is typed") << false << 150 << int(Qt::Key_Equal) << 0 << 150 << "12=";
    QTest::newRow("0 alone is typed") << false << 150 << int(Qt::Key_0) << 0 << 150 << "120";
    QTest::newRow("Ctrl+= in the sign-in window")
        << true << 150 << int(Qt::Key_Equal) << ctrl << 175 << "12";
}

// In a field of a running test, or in another window over the main one: the zoom keys change
// the zoom and nothing else; the field keeps its text and the focus, and goes on taking keys.
void ZoomTest::zoomKeysAreNoTyping() {
    QFETCH(bool, inSignIn);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, zoomed);
    QFETCH(QString, typed);
    ui::zoom().setPercent(from);
    window()->number->trigger();
    EntryField* field = window()->numericFields.first();
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClicks(field, QStringLiteral("12"));

    QWidget* target = field;
    if (inSignIn) {
        frmLog* signIn = window()->openSignIn();
        QApplication::setActiveWindow(signIn);
        target = signIn->Combo1;
    }
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ui::zoom().percent(), zoomed);
    QCOMPARE(window()->centralWidget()->size(), twipsSize(9225, 7335, zoomed));
    QCOMPARE(field->text(), typed);
    if (inSignIn)
        return;
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClicks(field, QStringLiteral("4"));
    QCOMPARE(field->text(), typed + QStringLiteral("4"));
}

QTEST_MAIN(ZoomTest)
#include "tst_zoom.moc"
