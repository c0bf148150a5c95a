/*
 * Tests the help box and the About window that the main entry window opens. Each test gets a fresh
 * seams object and database and a shown frmEntry with its Timer1 stopped; cleanup deletes any
 * About window still open, then the main window, then the seams. The help action must record one
 * information box in seams->boxes and leave the main window enabled. About must disable the main
 * window until the About window closes, by its three-second timer or its close box, and a second
 * show must reuse the open window without restarting that timer.
 */
#include "app/frmEntry.h"
#include "core/IdleSelector.h"
#include "support/Seams.h"
#include "ui/Windows.h"
#include "ui/frmAbout.h"

#include <QAction>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void helpShowsTheFourteenLines();
    void aboutDisablesTheMainWindowUntilItCloses_data();
    void aboutDisablesTheMainWindowUntilItCloses();
    void secondShowDoesNotRestartTheAboutTimer();

private:
    std::unique_ptr<quiltest::Seams> seams;
    QPointer<frmEntry> main;
};

void AboutTest::init() {
    seams = std::make_unique<quiltest::Seams>();
    seams->createDatabase();
    main = Windows::show<frmEntry>();
    main->Timer1->stop();
}

void AboutTest::cleanup() {
    // Deleting a null pointer does nothing, so this step does nothing when no About window is
    // left.
    delete Windows::find<frmAbout>();
    // main is a QPointer, so data() is null if the window was already deleted, and the delete then
    // does nothing.
    delete main.data();
    seams.reset();
}

void AboutTest::helpShowsTheFourteenLines() {
    main->help->trigger();
    QCOMPARE(seams->boxes.size(), 1);
    const quiltest::Box& box = seams->boxes.first();
    QCOMPARE(box.icon, ui::Icon::Information);
    QCOMPARE(box.title, QStringLiteral("Quil's Data Entry"));
    QCOMPARE(box.text,
             QStringLiteral(
                 "Quil's DATA ENTRY TIMED!\r\n"
                 "\r\n"
                 "This software features Alpha, Numeric and Alpha-Numeric Test.\r\n"
                 "\r\n"
                 "ALPHA TEST\r\n"
                 "This will test you speed typing using letters only. Up to 120 Keystroke for 35 "
                 "seconds! If you able to finish the text 100% with zero errors, you have the "
                 "chance to pass any data entry test.\r\n"
                 "\r\n"
                 "NUMERIC TEST\r\n"
                 "This test enables the agent to type numbers only consisted of 20 Fields with 80 "
                 "keystrokes. You have 25 seconds to finish this test.\r\n"
                 "\r\n"
                 "ALPHA-NUMERIC TEST\r\n"
                 "This is the combination of alpha and numeric test to see how long can you go "
                 "with their combination.\r\n"
                 "\r\n"
                 "Note: Use Tab in focusing. View Results for your records. Only admin is allowed "
                 "to delete the records save in database (located in Admin Menu)."));
    QVERIFY(main->isEnabled());
}

void AboutTest::aboutDisablesTheMainWindowUntilItCloses_data() {
    QTest::addColumn<bool>("byTimer");
    QTest::newRow("its timer, three seconds after it loaded") << true;
    QTest::newRow("the frame's close box") << false;
}

void AboutTest::aboutDisablesTheMainWindowUntilItCloses() {
    QFETCH(bool, byTimer);
    main->About->trigger();
    QPointer<frmAbout> about = Windows::find<frmAbout>();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QCOMPARE(about->windowTitle(), QStringLiteral("About"));
    QVERIFY(about->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!main->isEnabled());
    QCOMPARE(about->Timer1->interval(), 3000);
    QVERIFY(about->Timer1->isActive());

    // Calls the tick handler at once instead of waiting the 3000 ms.
    if (byTimer)
        about->Timer1_Timer();
    else
        about->close();
    QTRY_VERIFY(about.isNull()); // released: the next opening starts afresh
    QVERIFY(main->isEnabled());
    QVERIFY(main->isVisible());
}

// The timer is stopped between the two shows as a mark: a reload would start it again, and with
// it the three seconds over. Its tick still closes the window it was started for.
void AboutTest::secondShowDoesNotRestartTheAboutTimer() {
    // Calls the click handler directly rather than through the action, as the test above does.
    main->About_Click();
    QPointer<frmAbout> first = Windows::find<frmAbout>();
    QVERIFY(first && first->Timer1->isActive());
    first->Timer1->stop();
    // Windows::show returns the frmAbout already open, and the check after it shows that this did
    // not start its timer again.
    QCOMPARE(Windows::show<frmAbout>(), first.data());
    QVERIFY(!first->Timer1->isActive());
    first->Timer1_Timer();
    QTRY_VERIFY(first.isNull());
    QVERIFY(main->isEnabled());
}

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
