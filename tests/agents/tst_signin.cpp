/*
 * Qt Test cases for the sign-in window. It is reached through app::startUp, which shows the main
 * window disabled with the sign-in over it, or through the main window's sa action after someone
 * has signed in. Fixture agents are rows written straight into tblNew, and Seams records message
 * boxes and end codes. Cases pick names by keyboard or by index and then leave the window. Ok is
 * Command2 and Exit is Command1; Cancel is Command4, shown only in a switch, and Register Now is
 * Command3. Each case checks which agent the main window's Label21 shows and whether that window
 * is enabled.
 */
#include "AgentWindows.h"

#include "app/StartUp.h"
#include "core/ConnectionString.h"
#include "store/DataControl.h"
#include "support/Rows.h"
#include "support/Seams.h"
#include "ui/Counter.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

using agenttest::activate;
using agenttest::settle;

namespace {

// A tblNew fixture: each name a row in this order, a null QString a Name without a value.
void insertAgents(const QString& databasePath, const QStringList& names) {
    // One INSERT per name, so rows keep the list's order, which the combo list is compared
    // against.
    for (const QString& name : names) {
        // A null QString becomes SQL NULL; an empty one becomes an empty string.
        if (name.isNull()) {
            quiltest::execute(databasePath,
                              QStringLiteral("INSERT INTO tblNew (Name) VALUES (NULL)"));
            continue;
        }
        QString quoted = name;
        // Single quotes are doubled for the SQL literal, so O'Neil becomes O''Neil.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        quiltest::execute(databasePath,
                          QStringLiteral("INSERT INTO tblNew (Name) VALUES ('%1')").arg(quoted));
    }
}

QStringList entries(const QComboBox* combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

// How leavingASwitch leaves the switch: Ok, Cancel, or the Escape key.
enum class Leave { Ok, Cancel, Escape };

} // namespace

class SignInTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadShowsTheDisabledMainWindowAndListsEveryName();
    void unreadableAgentTableLeavesTheListEmpty();
    void typedCharactersAreDiscarded();
    void pickingMovesTheFocusToOkAndEnterSignsIn();
    void promptShowsUntilANameIsPicked();
    void listOpensFromTheKeyboard_data();
    void listOpensFromTheKeyboard();
    void arrowsOnOkPickInsteadOfReachingExit_data();
    void arrowsOnOkPickInsteadOfReachingExit();
    void okWithoutANameAsksForOne_data();
    void okWithoutANameAsksForOne();
    void leavingASwitch_data();
    void leavingASwitch();
    void registerNowThenCancelReachesTheMainWindowWithoutAgent();
    void noTestStartsWithNobodySignedIn_data();
    void noTestStartsWithNobodySignedIn();
    void exitEndsWithoutAUsageRow();

private:
    frmLog* startUp(const QStringList& agents);
    frmEntry* main() { return Windows::find<frmEntry>(); }
    frmLog* signIn() { return Windows::find<frmLog>(); }
    void signInAs(int index);

    std::unique_ptr<quiltest::Seams> seams;
};

void SignInTest::init() {
    seams = std::make_unique<quiltest::Seams>();
    seams->createDatabase();
}

void SignInTest::cleanup() {
    // Windows go first, while their database still exists.
    agenttest::unloadAll();
    seams.reset();
}

frmLog* SignInTest::startUp(const QStringList& agents) {
    insertAgents(seams->databasePath(), agents);
    // Shows the main window and the sign-in over it, read from this case's database.
    app::startUp();
    main()->Timer4->stop();
    return signIn();
}

void SignInTest::signInAs(int index) {
    // Picks by index, skipping the keyboard path; Command2 is Ok.
    signIn()->Combo1->setCurrentIndex(index);
    signIn()->Command2->click();
    // Deletes the closed sign-in, so signIn() gives null afterwards.
    settle();
}

void SignInTest::loadShowsTheDisabledMainWindowAndListsEveryName() {
    // A null Name, an empty one, a repeated one, SQL text with a quote, and non-Latin and emoji
    // names.
    const QStringList agents{"Ann M. Reyes",
                             QString(),
                             "",
                             "Bo K. Lind",
                             "Ann M. Reyes",
                             "O'Neil; DROP TABLE tblNew;--",
                             QStringLiteral("Łucja Ż. 王明"),
                             QStringLiteral("😀 X. Émoji")};
    frmLog* window = startUp(agents);

    QCOMPARE(window->windowTitle(), QStringLiteral("Select User"));
    QVERIFY(main() && main()->isVisible() && !main()->isEnabled());
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The sign-in reads through connectionStringB; the registration window reads through
    // connectionStringA.
    QCOMPARE(window->adosearch->ConnectionString(), core::connectionStringB(seams->folder()).text);
    QCOMPARE(window->adosearch->RecordSource(), QStringLiteral("Select * from tblNew"));
    // The Null name is left out; the empty one and the duplicate stay, in the table's order.
    QStringList listed = agents;
    // Index 1 is the null name, the only one left out of the list.
    listed.removeAt(1);
    QCOMPARE(entries(window->Combo1), listed);
    // Nothing is picked at load.
    QCOMPARE(window->Combo1->currentText(), QString());
    QVERIFY(window->Command1->isVisible() && !window->Command4->isVisible());
    // Exit and Cancel share one place, and only one of them is shown at a time.
    QCOMPARE(window->Command4->geometry(), window->Command1->geometry());
    QVERIFY(seams->boxes.isEmpty() && seams->endCodes.isEmpty());
}

// Start-up refuses a file without the agents table; one that loses it later meets the switch.
void SignInTest::unreadableAgentTableLeavesTheListEmpty() {
    frmEntry* entry = Windows::show<frmEntry>();
    quiltest::execute(seams->databasePath(), QStringLiteral("DROP TABLE tblNew"));
    // The switch shows the sign-in with an empty list, and no box or end code.
    entry->sa->trigger();
    frmLog* window = Windows::find<frmLog>();
    QVERIFY(window);
    QCOMPARE(window->Combo1->count(), 0);
    QVERIFY(window->isVisible() && !main()->isEnabled());
    QVERIFY(seams->boxes.isEmpty() && seams->endCodes.isEmpty());
}

void SignInTest::typedCharactersAreDiscarded() {
    frmLog* window = startUp({"Ann M. Reyes"});
    QVERIFY(activate(window));
    // The clipboard holds text, so Ctrl+V has something to paste.
    QApplication::clipboard()->setText(QStringLiteral("Zed"));
    window->Combo1->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "Zed");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    // Neither the typed letters nor the paste change the combo.
    QCOMPARE(window->Combo1->currentText(), QString());
    QCOMPARE(window->Combo1->currentIndex(), -1);
}

void SignInTest::pickingMovesTheFocusToOkAndEnterSignsIn() {
    frmLog* window = startUp({"Ann M. Reyes", "Bo K. Lind"});
    QVERIFY(activate(window));
    QCOMPARE(QApplication::focusWidget(), window->Combo1);
    // Down on the combo picks the first name and hands the focus to Ok.
    QTest::keyClick(window->Combo1, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), window->Command2);
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Ann M. Reyes"));
    // Sent to the combo again, not to the focused Ok button.
    QTest::keyClick(window->Combo1, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), window->Command2);
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Bo K. Lind"));

    // Enter on Ok signs the picked agent in: the sign-in closes and the main window is enabled.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    QVERIFY(!signIn());
    QCOMPARE(main()->Label21->text(), QStringLiteral("Bo K. Lind"));
    QVERIFY(main()->isEnabled());
}

void SignInTest::promptShowsUntilANameIsPicked() {
    frmLog* window = startUp({"Ann M. Reyes"});
    QLineEdit* text = window->Combo1->lineEdit();
    // The prompt is placeholder text, not an entry, so currentText stays empty and the index stays
    // at -1.
    QCOMPARE(text->placeholderText(), QStringLiteral("Pick your name"));
    QCOMPARE(window->Combo1->currentText(), QString());
    QCOMPARE(window->Combo1->currentIndex(), -1);
    // Ok with only the prompt showing asks for a name.
    window->Command2->click();
    // One box asks for a name; picking the first entry then replaces the prompt.
    QCOMPARE(seams->boxes.size(), 1);
    window->Combo1->setCurrentIndex(0);
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Ann M. Reyes"));
}

void SignInTest::listOpensFromTheKeyboard_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
}

void SignInTest::listOpensFromTheKeyboard() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    frmLog* window = startUp({"Ann M. Reyes", "Bo K. Lind"});
    QVERIFY(activate(window));
    // Key and modifiers are stored as ints in the data table and cast back here.
    QTest::keyClick(window->Combo1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(window->Combo1->view()->isVisible());
    // Opening picks nothing.
    QCOMPARE(window->Combo1->currentText(), QString());
    // Closed so the popup does not stay open into cleanup.
    window->Combo1->hidePopup();
}

void SignInTest::arrowsOnOkPickInsteadOfReachingExit_data() {
    QTest::addColumn<QStringList>("agents");
    QTest::addColumn<QList<int>>("keys");  // each to the widget with the focus, then Enter
    QTest::addColumn<QString>("signedIn"); // empty: still asked to pick one
    const QStringList two{"Ann M. Reyes", "Bo K. Lind"};
    const int down = Qt::Key_Down;
    const int up = Qt::Key_Up;
    // The first Down picks the first name and moves the focus to Ok; the second, sent to Ok, picks
    // the second name.
    QTest::newRow("Down, Down: the second") << two << QList<int>{down, down} << "Bo K. Lind";
    // A third Down stays on the last name rather than moving the focus on.
    QTest::newRow("past the last: the last") << two << QList<int>{down, down, down} << "Bo K. Lind";
    QTest::newRow("Down, Down, Up: the first")
        << two << QList<int>{down, down, up} << "Ann M. Reyes";
    // Up on the first name keeps the first name.
    QTest::newRow("above the first: the first")
        << two << QList<int>{down, up, up} << "Ann M. Reyes";
    QTest::newRow("one name: Down, Down")
        << QStringList{"Ann M. Reyes"} << QList<int>{down, down} << "Ann M. Reyes";
    // With no names, Enter on Ok only brings the box asking for a name.
    QTest::newRow("no name: Down, Down") << QStringList{} << QList<int>{down, down} << "";
}

// The first pick moves the focus to Ok; the arrows that follow must not carry it to Exit,
// where Enter would end the program.
void SignInTest::arrowsOnOkPickInsteadOfReachingExit() {
    QFETCH(QStringList, agents);
    QFETCH(QList<int>, keys);
    QFETCH(QString, signedIn);
    frmLog* window = startUp(agents);
    QVERIFY(activate(window));
    for (int key : keys) {
        // Each key goes to whatever has the focus, as an operator's keys would; Command1 is Exit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QVERIFY(QApplication::focusWidget() != window->Command1);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();

    // No end code: Exit was never pressed.
    QVERIFY(seams->endCodes.isEmpty());
    if (signedIn.isEmpty()) {
        QCOMPARE(seams->boxes.size(), 1);
        QCOMPARE(signIn(), window);
        return;
    }
    QVERIFY(!signIn());
    QCOMPARE(main()->Label21->text(), signedIn);
}

void SignInTest::okWithoutANameAsksForOne_data() {
    QTest::addColumn<QStringList>("agents");
    QTest::addColumn<int>("picked");
    QTest::newRow("empty table") << QStringList{} << -1;
    QTest::newRow("nothing picked") << QStringList{"Ann M. Reyes"} << -1;
    // An empty Name counts as no name, the same as nothing picked.
    QTest::newRow("the empty name picked") << QStringList{"Ann M. Reyes", ""} << 1;
}

void SignInTest::okWithoutANameAsksForOne() {
    QFETCH(QStringList, agents);
    QFETCH(int, picked);
    frmLog* window = startUp(agents);
    // An index of -1 leaves no entry picked.
    window->Combo1->setCurrentIndex(picked);
    window->Command2->click();
    settle();

    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes[0].icon, ui::Icon::Information);
    QCOMPARE(seams->boxes[0].title, QStringLiteral("TORLENWORKS"));
    QCOMPARE(seams->boxes[0].text,
             QStringLiteral("Select User!\r\n\r\nIf its not you, you may register"));
    // The sign-in stays open and the main window still shows no agent.
    QCOMPARE(signIn(), window);
    QVERIFY(window->isVisible() && !main()->isEnabled());
    QCOMPARE(main()->Label21->text(), QString());
}

void SignInTest::leavingASwitch_data() {
    QTest::addColumn<Leave>("leave");
    QTest::addColumn<QString>("agentAfter");
    QTest::newRow("Ok replaces the agent") << Leave::Ok << "Bo K. Lind";
    QTest::newRow("Cancel keeps the agent") << Leave::Cancel << "Ann M. Reyes";
    QTest::newRow("Escape keeps the agent") << Leave::Escape << "Ann M. Reyes";
}

void SignInTest::leavingASwitch() {
    QFETCH(Leave, leave);
    QFETCH(QString, agentAfter);
    startUp({"Ann M. Reyes", "Bo K. Lind"});
    // Ann is signed in before the switch.
    signInAs(0);
    // Registered meanwhile: the switch reads the list afresh.
    insertAgents(seams->databasePath(), {"Cy D. Moss"});

    main()->sa->trigger();
    frmLog* window = signIn();
    QVERIFY(window && window->isVisible());
    QVERIFY(activate(window));
    QVERIFY(!main()->isEnabled());
    // In a switch, Cancel (Command4) takes Exit's place.
    QVERIFY(window->Command4->isVisible() && !window->Command1->isVisible());
    QCOMPARE(entries(window->Combo1), (QStringList{"Ann M. Reyes", "Bo K. Lind", "Cy D. Moss"}));

    // Bo is picked in every row; only Ok takes him.
    window->Combo1->setCurrentIndex(1);
    if (leave == Leave::Ok)
        window->Command2->click();
    else if (leave == Leave::Cancel)
        window->Command4->click();
    else
        QTest::keyClick(window, Qt::Key_Escape);
    settle();

    QVERIFY(!signIn());
    QVERIFY(main()->isEnabled());
    QCOMPARE(main()->Label21->text(), agentAfter);
    // A Numeric test run out stores one result row under the agent signed in at that moment.
    agenttest::runNumericTestOut(main());
    const QList<QStringList> results =
        quiltest::rows(seams->databasePath(), QStringLiteral("tblRem"));
    QCOMPARE(results.size(), 1);
    QCOMPARE(results[0].value(2), agentAfter); // Date, Time, Name, ...
}

void SignInTest::registerNowThenCancelReachesTheMainWindowWithoutAgent() {
    frmLog* window = startUp({"Ann M. Reyes"});
    // Command3 is Register Now: it closes the sign-in and opens the registration over an enabled
    // main window.
    window->Command3->click();
    settle();
    QVERIFY(!signIn());
    frmAgent* registration = Windows::find<frmAgent>();
    QVERIFY(registration && registration->isVisible());
    QVERIFY(main()->isEnabled());

    registration->Command1->click();
    settle();
    QVERIFY(!Windows::find<frmAgent>());
    QVERIFY(main()->isEnabled());
    QCOMPARE(main()->Label21->text(), QString());
    // Only the fixture row: Cancel stored nothing.
    QCOMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblNew")).size(), 1);
}

void SignInTest::noTestStartsWithNobodySignedIn_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("digit"); // of its shortcut, Ctrl with the digit; 0: from the menu
    QTest::addColumn<QString>("testName");
    // The item is the menu action's object name; testName is what Label23 shows once that test
    // starts.
    QTest::newRow("Alpha") << "alpha" << 0 << "alpha";
    QTest::newRow("Numeric") << "number" << 0 << "Numeric";
    QTest::newRow("Alpha-Numeric") << "an" << 0 << "alpha numeric";
    QTest::newRow("Ctrl+1") << "alpha" << 1 << "alpha";
    QTest::newRow("Ctrl+2") << "number" << 2 << "Numeric";
    QTest::newRow("Ctrl+3") << "an" << 3 << "alpha numeric";
}

// At start-up, Tab, Tab, Tab, Space (Register Now!), then Escape leaves the registration: the
// main window is enabled with nobody signed in. A test asks for the sign-in first.
void SignInTest::noTestStartsWithNobodySignedIn() {
    QFETCH(QString, item);
    QFETCH(int, digit);
    QFETCH(QString, testName);
    QVERIFY(activate(startUp({"Ann M. Reyes"})));
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space})
        QTest::keyClick(QApplication::focusWidget(), key);
    settle();
    frmAgent* registration = Windows::find<frmAgent>();
    // The registration must be active for Escape to reach it.
    QVERIFY(registration && activate(registration));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    QVERIFY(!Windows::find<frmAgent>() && !signIn());
    QVERIFY(main()->isEnabled());
    QCOMPARE(main()->Label21->text(), QString());
    // Activated so the Ctrl shortcut reaches the main window.
    QVERIFY(activate(main()));

    auto choose = [&] {
        if (digit == 0)
            main()->findChild<QAction*>(item)->trigger();
        else
            QTest::keyClick(main(), Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
    };
    choose();
    frmLog* asked = signIn();
    QVERIFY(asked && asked->isVisible());
    QVERIFY(!main()->isEnabled());
    QCOMPARE(main()->Label23->text(), QStringLiteral("Label22")); // no test started
    QVERIFY(seams->boxes.isEmpty());                              // nor described

    // Signed in there, the same choice starts the test, for that agent.
    QVERIFY(activate(asked));
    // Down picks the only name and moves the focus to Ok; Return then signs in.
    QTest::keyClick(asked->Combo1, Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    QCOMPARE(main()->Label21->text(), QStringLiteral("Ann M. Reyes"));
    QVERIFY(activate(main()));
    choose();
    QCOMPARE(main()->Label23->text(), testName);
    QCOMPARE(seams->boxes.size(), 1);
    // Test is disabled once a test has started.
    QVERIFY(!main()->Test->isEnabled());
}

void SignInTest::exitEndsWithoutAUsageRow() {
    frmLog* window = startUp({"Ann M. Reyes"});
    // Exit records end code 0 and writes no tblSystem row.
    window->Command1->click();
    QCOMPARE(seams->endCodes, QList<int>{0});
    QVERIFY(quiltest::rows(seams->databasePath(), QStringLiteral("tblSystem")).isEmpty());
}

QTEST_MAIN(SignInTest)
#include "tst_signin.moc"
