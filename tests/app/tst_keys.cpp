// The main window from the keyboard alone: the menu bar by Alt and F10, the tests by their
// shortcuts, only while no test runs.
#include "app/frmEntry.h"
#include "exam/EntryField.h"
#include "records/frmAdm.h"
#include "records/frmRemarks.h"
#include "support/MainWindow.h"
#include "ui/Counter.h"
#include "ui/Windows.h"
#include "ui/frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

enum class Way { Alt, F10, AltWithAKey, AltGr };

} // namespace

class KeysTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menuBarFromTheKeyboard_data();
    void menuBarFromTheKeyboard();
    void arrowsWalkEveryTitle_data();
    void arrowsWalkEveryTitle();
    void enterTriggersTheLitTitle_data();
    void enterTriggersTheLitTitle();
    void eachTestStartsByItsShortcutOnlyWhileIdle_data();
    void eachTestStartsByItsShortcutOnlyWhileIdle();

private:
    void enterTheBar(Way way, QWidget* focused);
    std::unique_ptr<quiltest::MainWindow> main;
    frmEntry* window() { return main->window.get(); }
};

void KeysTest::init() {
    main = std::make_unique<quiltest::MainWindow>();
}

void KeysTest::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    delete Windows::find<frmAdm>();
    delete Windows::find<frmRemarks>();
    delete Windows::find<frmAbout>();
    main.reset();
}

namespace {

// Where a key goes: an open menu has the keyboard.
QWidget* keyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::focusWidget();
}

} // namespace

void KeysTest::enterTheBar(Way way, QWidget* focused) {
    if (way == Way::Alt) {
        QTest::keyPress(focused, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(focused, Qt::Key_Alt, Qt::NoModifier);
    } else {
        QTest::keyClick(focused, Qt::Key_F10);
    }
}

void KeysTest::menuBarFromTheKeyboard_data() {
    QTest::addColumn<Way>("way");
    QTest::newRow("Alt alone lights the first title") << Way::Alt;
    QTest::newRow("F10 opens the first menu") << Way::F10;
    QTest::newRow("Alt held with a key is no way in") << Way::AltWithAKey;
    QTest::newRow("AltGr is no way in") << Way::AltGr;
}

// From a field of a running test, where a slip of the thumb is most likely.
void KeysTest::menuBarFromTheKeyboard() {
    QFETCH(Way, way);
    QMenuBar* bar = window()->menuBar();
    const QRect firstTitle = bar->actionGeometry(window()->menu);
    const QImage unlit = bar->grab(firstTitle).toImage();
    window()->number->trigger();
    EntryField* field = window()->numericFields.first();
    QCOMPARE(QApplication::focusWidget(), field);

    switch (way) {
    case Way::Alt:
        QTest::keyPress(field, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(field, Qt::Key_Alt, Qt::NoModifier);
        break;
    case Way::F10:
        QTest::keyClick(field, Qt::Key_F10);
        break;
    case Way::AltWithAKey:
        QTest::keyPress(field, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(field, Qt::Key_X, Qt::AltModifier);
        QTest::keyRelease(field, Qt::Key_Alt, Qt::NoModifier);
        break;
    case Way::AltGr:
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_AltGr, QString(), Qt::GroupSwitchModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_AltGr, QString(), Qt::NoModifier);
        break;
    }

    if (way == Way::Alt) {
        QCOMPARE(QApplication::focusWidget(), bar);
        QCOMPARE(bar->activeAction(), window()->menu);
        QVERIFY(!QApplication::activePopupWidget());
        // Seen, not only focused: the chosen title is drawn apart from the others.
        QVERIFY(bar->grab(firstTitle).toImage() != unlit);
        QTest::keyClick(bar, Qt::Key_Down);
        QCOMPARE(QApplication::activePopupWidget(), window()->menu->menu());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTest::keyClick(bar, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->text(), QString());
    } else if (way == Way::F10) {
        QCOMPARE(QApplication::activePopupWidget(), window()->menu->menu());
        QCOMPARE(field->text(), QString());
    } else {
        QCOMPARE(QApplication::focusWidget(), field);
        QVERIFY(!bar->activeAction());
        QVERIFY(!QApplication::activePopupWidget());
    }
}

void KeysTest::arrowsWalkEveryTitle_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("running"); // a Numeric test: Test disabled, Reset enabled
    QTest::addColumn<int>("arrow");
    QTest::addColumn<QStringList>("lit"); // after each arrow, once round the bar
    const QStringList idle{"Test", "amd", "result", "About", "help", "menu"};
    QStringList back = idle.mid(0, idle.size() - 1);
    std::reverse(back.begin(), back.end());
    back << "menu";
    const QStringList running{"Reste", "amd", "result", "About", "help", "menu"};
    QTest::newRow("Alt, Right") << Way::Alt << false << int(Qt::Key_Right) << idle;
    QTest::newRow("Alt, Left") << Way::Alt << false << int(Qt::Key_Left) << back;
    QTest::newRow("F10, Right") << Way::F10 << false << int(Qt::Key_Right) << idle;
    QTest::newRow("F10, Left") << Way::F10 << false << int(Qt::Key_Left) << back;
    QTest::newRow("F10, Right, a test running")
        << Way::F10 << true << int(Qt::Key_Right) << running;
    QTest::newRow("Alt, Right, a test running")
        << Way::Alt << true << int(Qt::Key_Right) << running;
}

// Each title is lit in turn, the disabled ones passed over, and seen lit. Begun with a menu
// open (F10), the walk opens the menus on its way until it reaches a title without one, which
// is lit as Alt lights a title.
void KeysTest::arrowsWalkEveryTitle() {
    QFETCH(Way, way);
    QFETCH(bool, running);
    QFETCH(int, arrow);
    QFETCH(QStringList, lit);
    QMenuBar* bar = window()->menuBar();
    QHash<QString, QImage> unlit;
    for (QAction* title : bar->actions())
        unlit.insert(title->objectName(), bar->grab(bar->actionGeometry(title)).toImage());
    QWidget* focused = window();
    if (running) {
        window()->number->trigger();
        focused = window()->numericFields.first();
    }
    enterTheBar(way, focused);
    QCOMPARE(bar->activeAction(), window()->menu);

    bool menusOpen = way == Way::F10;
    for (const QString& name : lit) {
        QTest::keyClick(keyTarget(), Qt::Key(arrow));
        QAction* title = bar->activeAction();
        QVERIFY2(title, qPrintable(name));
        QCOMPARE(title->objectName(), name);
        menusOpen = menusOpen && title->menu();
        QCOMPARE(QApplication::activePopupWidget(), menusOpen ? title->menu() : nullptr);
        if (!menusOpen) {
            QCOMPARE(QApplication::focusWidget(), bar);
            QVERIFY2(bar->grab(bar->actionGeometry(title)).toImage() != unlit.value(name),
                     qPrintable(name));
        }
    }
    // Escape goes back, to the field of a running test, which got no key.
    for (int k = 0; k < 2 && bar->activeAction(); ++k)
        QTest::keyClick(keyTarget(), Qt::Key_Escape);
    QVERIFY(!bar->activeAction());
    QVERIFY(!QApplication::activePopupWidget());
    if (running) {
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(static_cast<QLineEdit*>(focused)->text(), QString());
    }
}

void KeysTest::enterTriggersTheLitTitle_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("lefts"); // from the first title
    QTest::addColumn<int>("key");
    QTest::newRow("Alt to Help, Enter") << Way::Alt << "help" << 1 << int(Qt::Key_Return);
    QTest::newRow("F10 to Help, Space") << Way::F10 << "help" << 1 << int(Qt::Key_Space);
    QTest::newRow("F10 to About, keypad Enter") << Way::F10 << "About" << 2 << int(Qt::Key_Enter);
    QTest::newRow("Alt to Result, Space") << Way::Alt << "result" << 3 << int(Qt::Key_Space);
    QTest::newRow("F10 to Admin, Enter") << Way::F10 << "amd" << 4 << int(Qt::Key_Return);
}

// From a field of a running test: the lit title's item runs once, and the keys after it go
// to the field again.
void KeysTest::enterTriggersTheLitTitle() {
    QFETCH(Way, way);
    QFETCH(QString, title);
    QFETCH(int, lefts);
    QFETCH(int, key);
    auto* item = window()->findChild<QAction*>(title);
    QVERIFY(item);
    QSignalSpy triggered(item, &QAction::triggered);
    window()->number->trigger();
    EntryField* field = window()->numericFields.first();
    enterTheBar(way, field);
    for (int k = 0; k < lefts; ++k)
        QTest::keyClick(keyTarget(), Qt::Key_Left);
    QCOMPARE(window()->menuBar()->activeAction(), item);

    QTest::keyClick(keyTarget(), Qt::Key(key));
    QCOMPARE(triggered.size(), 1);
    QVERIFY(!window()->menuBar()->activeAction());
    QVERIFY(!QApplication::activePopupWidget());
    // Result and About disable the window while they are open; Help and Admin leave it be.
    if (window()->isEnabled())
        QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->text(), QString());
}

void KeysTest::eachTestStartsByItsShortcutOnlyWhileIdle_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("digit");
    QTest::addColumn<QString>("testName");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Ctrl+1: Alpha") << "alpha" << 1 << "alpha"
                                   << "Alpha";
    QTest::newRow("Ctrl+2: Numeric") << "number" << 2 << "Numeric"
                                     << "Numeric";
    QTest::newRow("Ctrl+3: Alpha-Numeric") << "an" << 3 << "alpha numeric"
                                           << "Alpha-Numeric";
}

void KeysTest::eachTestStartsByItsShortcutOnlyWhileIdle() {
    QFETCH(QString, item);
    QFETCH(int, digit);
    QFETCH(QString, testName);
    QFETCH(QString, caption);
    auto* action = window()->findChild<QAction*>(item);
    QVERIFY(action);
    // Shown beside the caption, which stays as it is.
    QCOMPARE(action->text(), caption);
    const QKeySequence keys(Qt::CTRL | Qt::Key(Qt::Key_0 + digit));
    QCOMPARE(action->shortcut(), keys);
    const QList<QKeySequence> all{QKeySequence(Qt::CTRL | Qt::Key_1),
                                  QKeySequence(Qt::CTRL | Qt::Key_2),
                                  QKeySequence(Qt::CTRL | Qt::Key_3)};
    auto press = [](QWidget* to, const QKeySequence& sequence) {
        QTest::keyClick(to, sequence[0].key(), sequence[0].keyboardModifiers());
    };
    QList<quiltest::Box>& boxes = main->seams.boxes; // one description box per test start

    // Nothing happens while another window is in front and the main window is disabled.
    window()->setEnabled(false);
    press(window(), keys);
    QCOMPARE(boxes.size(), 0);
    window()->setEnabled(true);

    press(window(), keys);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(window()->Label23->text(), testName);
    QVERIFY(!window()->Test->isEnabled());

    // While it runs, no shortcut starts a test, though some items stay enabled, and none of
    // them types into the field that has the focus.
    QWidget* field = QApplication::focusWidget();
    QVERIFY(qobject_cast<EntryField*>(field));
    for (const QKeySequence& other : all)
        press(field, other);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(window()->Label23->text(), testName);
    QCOMPARE(static_cast<QLineEdit*>(field)->text(), QString());

    // Idle again, the shortcut starts it again.
    window()->Reste->trigger();
    press(window(), keys);
    QCOMPARE(boxes.size(), 2);
}

QTEST_MAIN(KeysTest)
#include "tst_keys.moc"
