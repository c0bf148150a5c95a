/*
 * Qt Test cases for the agent registration window, which the main window's New Agent item opens.
 * Each case gets a fresh database in init, and cleanup deletes every window the case loaded. Seams
 * records the message boxes and program-end codes the code under test would otherwise show or act
 * on, so a case can check them and keep running. A case opens the window through openFromMenu,
 * types into its three fields key by key or inserts text as a paste, and clicks Add or Cancel. It
 * then calls settle, so that closed windows are gone before Windows::find is asked for them again.
 */
#include "AgentWindows.h"

#include "core/ConnectionString.h"
#include "store/DataControl.h"
#include "support/Find.h"
#include "support/Rows.h"
#include "support/Seams.h"
#include "support/TestStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

using agenttest::activate;
using agenttest::settle;
using agenttest::typeText;

namespace {

// One character outside the Basic Multilingual Plane: two UTF-16 units, which the fields count as
// a single character.
const QString kEmoji = QStringLiteral("\U0001F600");
// The first half of a surrogate pair, standing alone with no low half after it.
const QString kHighSurrogate = QChar(0xD83D);
// U+FDF0, U+10FFFD and U+FFFD: characters next to the noncharacters, which the fields refuse.
const QString kBesideNoncharacters = QStringLiteral("\uFDF0\U0010FFFD\uFFFD");

// The sign-in list's entries in display order. They are compared whole, so an extra, missing or
// reordered entry fails.
QStringList listed(const frmLog* signIn) {
    QStringList list;
    for (int i = 0; i < signIn->Combo1->count(); ++i)
        list << signIn->Combo1->itemText(i);
    return list;
}

// Every tblNew row as a list of column texts. The comparisons below expect one column per row, the
// Name.
QList<QStringList> agentRows(const quiltest::Seams& seams) {
    return quiltest::rows(seams.databasePath(), QStringLiteral("tblNew"));
}

} // namespace

class RegistrationTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadOpensTheAgentsViewLeavingTheMainWindowEnabled();
    void loadWithoutTheAgentsTableEndsTheProgram();
    void addStoresTheNameAsTypedAndOpensTheSignIn_data();
    void addStoresTheNameAsTypedAndOpensTheSignIn();
    void fieldsKeepTheCharactersThatFit_data();
    void fieldsKeepTheCharactersThatFit();
    void aPasteIsCutWhereItGoes_data();
    void aPasteIsCutWhereItGoes();
    void addWithAnEmptyFieldStoresNothing_data();
    void addWithAnEmptyFieldStoresNothing();
    void aRegisteredNameIsRefused_data();
    void aRegisteredNameIsRefused();
    void fieldsAreYellowWhileFocused();
    void cancelStoresNothingAndKeepsTheAgent();
    void addTheDatabaseRefusesKeepsTheWindow_data();
    void addTheDatabaseRefusesKeepsTheWindow();
    void addDuringASwitchGivesAFreshSignIn();

private:
    frmAgent* openFromMenu();
    void fill(const QString& last, const QString& first, const QString& middle);
    // Both lookups are expected to give null once their window has been deleted, which is why
    // cases call settle before asking.
    frmEntry* main() { return Windows::find<frmEntry>(); }
    frmAgent* registration() { return Windows::find<frmAgent>(); }

    std::unique_ptr<quiltest::Seams> seams;
};

void RegistrationTest::init() {
    // A new Seams for each case, so recorded boxes, end codes and the database begin afresh.
    seams = std::make_unique<quiltest::Seams>();
    seams->createDatabase();
}

void RegistrationTest::cleanup() {
    // Windows go first, while the database they point to still exists; resetting seams afterwards
    // releases it.
    agenttest::unloadAll();
    seams.reset();
}

// The main window after a sign-in, then its "New Agent".
frmAgent* RegistrationTest::openFromMenu() {
    frmEntry* window = Windows::show<frmEntry>();
    window->Timer4->stop();
    // An agent shown as signed in. cancelStoresNothingAndKeepsTheAgent checks that this name is
    // still there after Cancel.
    window->Label21->setText(QStringLiteral("Ann M. Reyes"));
    window->new_->trigger();
    // Null when no registration window is left after the trigger, as when its load ended the
    // program.
    return registration();
}

void RegistrationTest::fill(const QString& last, const QString& first, const QString& middle) {
    frmAgent* window = registration();
    // Typed key by key, so the limits and refusals that apply to typing apply here too.
    typeText(window->Text1, last);
    typeText(window->Text2, first);
    typeText(window->Text3, middle);
}

void RegistrationTest::loadOpensTheAgentsViewLeavingTheMainWindowEnabled() {
    frmAgent* window = openFromMenu();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("New Agent"));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // New Agent leaves the main window enabled; only the sign-in disables it.
    QVERIFY(main()->isEnabled());
    QCOMPARE(window->adosearch->ConnectionString(), core::connectionStringA(seams->folder()).text);
    QCOMPARE(window->adosearch->RecordSource(), QStringLiteral("Select * from tblNew"));
    // With all three fields empty, the name is first + " " + middle + ". " + last, which leaves a
    // blank, a dot and a blank.
    QCOMPARE(window->Label4->text(), QStringLiteral(" . "));
    QVERIFY(seams->boxes.isEmpty() && seams->endCodes.isEmpty());
}

void RegistrationTest::loadWithoutTheAgentsTableEndsTheProgram() {
    Windows::show<frmEntry>(); // the table goes after the main window checked the file
    // The table is dropped after the main window's start-up check, so only the registration
    // window's load meets the missing table.
    quiltest::execute(seams->databasePath(), QStringLiteral("DROP TABLE tblNew"));
    openFromMenu();
    // The end is recorded rather than carried out, so the case goes on to check the one critical
    // box naming the table.
    QCOMPARE(seams->endCodes, QList<int>{1});
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes[0].icon, ui::Icon::Critical);
    QVERIFY2(seams->boxes[0].text.contains(quiltest::missingTableWords(QStringLiteral("tblNew"))),
             qPrintable(seams->boxes[0].text));
}

void RegistrationTest::addStoresTheNameAsTypedAndOpensTheSignIn_data() {
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("name");
    // Label4 and the stored row both read first name, blank, initial, dot, blank, last name.
    QTest::newRow("ordinary") << "Lastname"
                              << "First"
                              << "M"
                              << "First M. Lastname";
    // 14 + 1 + 1 + 2 + 14 = 32 characters: both long fields full, the initial and the separators.
    QTest::newRow("longest, 32 characters") << "Abcdefghijklmn"
                                            << "Nopqrstuvwxyza"
                                            << "Q"
                                            << "Nopqrstuvwxyza Q. Abcdefghijklmn";
    // Blanks are not trimmed: " " + " " + " " + ". " + "  " gives three blanks, a dot and three
    // blanks.
    QTest::newRow("blanks count as filled") << "  "
                                            << " "
                                            << " "
                                            << "   .   ";
    // The stored row must equal the typed name exactly, quotes and statement text included.
    QTest::newRow("quotes and SQL") << "x'); DROP --"
                                    << "O'Neil\";"
                                    << "'"
                                    << "O'Neil\"; '. x'); DROP --";
    QTest::newRow("non-Latin letters") << QStringLiteral("Żółć") << QStringLiteral("王明")
                                       << QStringLiteral("Ё") << QStringLiteral("王明 Ё. Żółć");
    // Each emoji counts as one character and lands whole in the composed name.
    QTest::newRow("emoji") << kEmoji + kEmoji << QStringLiteral("Ana") + kEmoji << kEmoji
                           << QStringLiteral("Ana") + kEmoji + " " + kEmoji + ". " + kEmoji +
                                  kEmoji;
    QTest::newRow("beside the noncharacters") << kBesideNoncharacters << "Ana"
                                              << "M"
                                              << "Ana M. " + kBesideNoncharacters;
}

void RegistrationTest::addStoresTheNameAsTypedAndOpensTheSignIn() {
    QFETCH(QString, last);
    QFETCH(QString, first);
    QFETCH(QString, middle);
    QFETCH(QString, name);
    openFromMenu();
    fill(last, first, middle);
    // Label4 already shows the composed name before Add is clicked.
    QCOMPARE(registration()->Label4->text(), name);

    registration()->Command2->click();
    // Lets the closed registration window be deleted, so registration() gives null below.
    settle();

    // Exactly one row, holding the name Label4 showed.
    QCOMPARE(agentRows(*seams), QList<QStringList>{{name}});
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes[0].icon, ui::Icon::Information);
    QCOMPARE(seams->boxes[0].title, QStringLiteral("TORLENWORKS"));
    QCOMPARE(seams->boxes[0].text, QStringLiteral("New Agent Added! Good Luck!"));
    QVERIFY(!registration());
    frmLog* signIn = Windows::find<frmLog>();
    QVERIFY(signIn && signIn->isVisible());
    // The sign-in list is read after the insert, so it holds the new agent and nothing else.
    QCOMPARE(listed(signIn), QStringList{name});
    // The same buttons as the sign-in shown at start-up: Exit visible, Cancel hidden.
    QVERIFY(signIn->Command1->isVisible() && !signIn->Command4->isVisible());
    // The sign-in disables the main window until someone signs in.
    QVERIFY(!main()->isEnabled());
}

void RegistrationTest::fieldsKeepTheCharactersThatFit_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");  // what typing it key by key leaves
    QTest::addColumn<QString>("pasted"); // what a paste of it leaves
    // Fourteen characters, the limit of the last-name and first-name fields; the initial field
    // takes one.
    const QString fourteen = QStringLiteral("Abcdefghijklmn");
    // The fifteenth letter is dropped when typed and cut off when pasted.
    QTest::newRow("15th of the last name") << "Text1" << fourteen + "o" << fourteen << fourteen;
    QTest::newRow("15th of the first name") << "Text2" << fourteen + "o" << fourteen << fourteen;
    QTest::newRow("2nd of the initial") << "Text3"
                                        << "MN"
                                        << "M"
                                        << "M";
    QTest::newRow("20 characters") << "Text1" << fourteen + "opqrst" << fourteen << fourteen;
    // Thirteen letters plus one emoji make 14 characters though 15 UTF-16 units, so the emoji
    // fits.
    QTest::newRow("an emoji as the 14th")
        << "Text1"
        << "Abcdefghijklm" + kEmoji << "Abcdefghijklm" + kEmoji << "Abcdefghijklm" + kEmoji;
    // As the fifteenth character, the emoji is dropped whole and never split into a lone
    // surrogate.
    QTest::newRow("an emoji as the 15th") << "Text2" << fourteen + kEmoji << fourteen << fourteen;
    QTest::newRow("an emoji as the initial") << "Text3" << kEmoji + "M" << kEmoji << kEmoji;
    // Fourteen emoji are 28 UTF-16 units; the limit counts characters, so all fourteen stay.
    QTest::newRow("15 emoji") << "Text1" << kEmoji.repeated(15) << kEmoji.repeated(14)
                              << kEmoji.repeated(14);
    // Noncharacters and halves of surrogate pairs: the database would not give back the name
    // stored. A paste holding one is refused whole.
    const auto refused = [](const char* row, const QString& odd) {
        // Typing skips only the odd character, so the c after it still arrives; a paste of the
        // same text leaves the field empty.
        QTest::newRow(row) << "Text1"
                           << "Ab" + odd + "c"
                           << "Abc"
                           << "";
    };
    refused("U+FFFF", QChar(0xFFFF));
    refused("U+FFFE", QChar(0xFFFE));
    refused("U+FDD0", QChar(0xFDD0));
    refused("U+FDEF", QChar(0xFDEF));
    refused("U+1FFFF", QString::fromUcs4(U"\U0001FFFF"));
    refused("U+10FFFF", QString::fromUcs4(U"\U0010FFFF"));
    refused("a lone low surrogate", QChar(0xDE00));
    // A high surrogate at the end has no low half to pair with. Typed, it is dropped; pasted, the
    // whole text is refused.
    QTest::newRow("a lone high surrogate") << "Text1"
                                           << "Abc" + kHighSurrogate << "Abc"
                                           << "";
    // The paste is refused even though the noncharacter lies past the fourteenth place, where it
    // would be cut anyway: the whole paste is judged before cutting.
    QTest::newRow("a noncharacter past the limit")
        << "Text1" << fourteen + QChar(0xFFFF) << fourteen << "";
    // Characters next to the noncharacters pass both when typed and when pasted.
    QTest::newRow("beside the noncharacters")
        << "Text1" << kBesideNoncharacters << kBesideNoncharacters << kBesideNoncharacters;
}

void RegistrationTest::fieldsKeepTheCharactersThatFit() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    auto* edit = quiltest::child<QLineEdit>(openFromMenu(), qPrintable(field));
    typeText(edit, text);
    // Typing stops at the limit and skips refused characters.
    QCOMPARE(edit->text(), typed);
    // Cleared so the paste starts from an empty field.
    edit->clear();
    edit->insert(text); // a paste
    QCOMPARE(edit->text(), pasted);
    // Refusals and cuts are silent: no message box.
    QVERIFY(seams->boxes.isEmpty());
}

void RegistrationTest::aPasteIsCutWhereItGoes_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor");
    // Sixteen characters, more than any field holds.
    const QString digits = QStringLiteral("0123456789ABCDEF");
    // Smith leaves 9 of 14 places. "012345678" goes in at 2, and the cursor ends at 2 + 9 = 11.
    QTest::newRow("into the middle") << "Smith" << 2 << 0 << digits << "Sm012345678ith" << 11;
    // The 3 selected letters "mit" go first, leaving "Sh" and 12 places. "0123456789AB" goes in at
    // 1, and the cursor ends at 1 + 12 = 13.
    QTest::newRow("over a selection") << "Smith" << 1 << 3 << digits << "S0123456789ABh" << 13;
    // Eleven letters leave 3 places, so 3 of the 4 emoji fit. The cursor counts UTF-16 units: 11 +
    // 3 × 2 = 17.
    QTest::newRow("emoji") << "Abcdefghijk" << 11 << 0 << kEmoji.repeated(4)
                           << "Abcdefghijk" + kEmoji.repeated(3) << 17;
    // No room left: the text stays and the cursor stays at 3.
    QTest::newRow("into a full field") << "Abcdefghijklmn" << 3 << 0 << "XY"
                                       << "Abcdefghijklmn" << 3;
}

void RegistrationTest::aPasteIsCutWhereItGoes() {
    QFETCH(QString, before);
    QFETCH(int, start);
    QFETCH(int, selected);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QFETCH(int, cursor);
    QLineEdit* edit = openFromMenu()->Text1;
    // Inserted in one step, so the field's undo history holds this single insertion.
    edit->insert(before);
    edit->setSelection(start, selected);
    edit->insert(pasted);
    QCOMPARE(edit->text(), after);
    QCOMPARE(edit->cursorPosition(), cursor);
    if (after == before) { // refused as a typed key is: the field's undo history stays
        edit->undo();
        // One undo removes the before text, which shows the refused paste added no undo step.
        QCOMPARE(edit->text(), QString());
    }
}

void RegistrationTest::addWithAnEmptyFieldStoresNothing_data() {
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("middle");
    QTest::newRow("no last name") << ""
                                  << "First"
                                  << "M";
    QTest::newRow("no first name") << "Lastname"
                                   << ""
                                   << "M";
    QTest::newRow("no middle initial") << "Lastname"
                                       << "First"
                                       << "";
}

void RegistrationTest::addWithAnEmptyFieldStoresNothing() {
    QFETCH(QString, last);
    QFETCH(QString, first);
    QFETCH(QString, middle);
    openFromMenu();
    fill(last, first, middle);
    registration()->Command2->click();
    settle();

    // Any empty field gives one information box and stores no row. The window stays with each
    // field as typed, so the agent can finish it.
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes[0].icon, ui::Icon::Information);
    QCOMPARE(seams->boxes[0].title, QStringLiteral("TORLENWORKS"));
    QCOMPARE(seams->boxes[0].text, QStringLiteral("Complete the infomation above."));
    QVERIFY(agentRows(*seams).isEmpty());
    QVERIFY(registration() && registration()->isVisible());
    QCOMPARE(registration()->Text1->text(), last);
    QCOMPARE(registration()->Text2->text(), first);
    QCOMPARE(registration()->Text3->text(), middle);
    // No sign-in window opens after a refused Add.
    QVERIFY(!Windows::find<frmLog>());
}

void RegistrationTest::aRegisteredNameIsRefused_data() {
    QTest::addColumn<QStringList>("registered");
    QTest::addColumn<QString>("last"); // typed with "First" and "M"
    QTest::addColumn<bool>("refused");
    const QString name = QStringLiteral("First M. Lastname");
    QTest::newRow("the same name") << QStringList{name} << "Lastname" << true;
    // Two people merged before names were checked stay as they were.
    QTest::newRow("listed twice already") << QStringList{name, name} << "Lastname" << true;
    QTest::newRow("among others") << QStringList{"Ann M. Reyes", name} << "Lastname" << true;
    // Compared as stored: another case or a blank more is another name.
    QTest::newRow("another case") << QStringList{"First M. LASTNAME"} << "Lastname" << false;
    QTest::newRow("a trailing blank") << QStringList{name} << "Lastname " << false;
    QTest::newRow("the name with a blank more stored")
        << QStringList{name + " "} << "Lastname" << false;
}

// One name is one person: a second agent of a registered name would share the first one's
// results from then on.
void RegistrationTest::aRegisteredNameIsRefused() {
    QFETCH(QStringList, registered);
    QFETCH(QString, last);
    QFETCH(bool, refused);
    // Written straight into the table without the window's own check, so the table can already
    // hold duplicates.
    for (const QString& name : registered)
        quiltest::execute(seams->databasePath(),
                          QStringLiteral("INSERT INTO tblNew (Name) VALUES ('%1')").arg(name));
    openFromMenu();
    fill(last, QStringLiteral("First"), QStringLiteral("M"));
    // The composed name from Label4, used for both the expected row and the box text.
    const QString typed = registration()->Label4->text();
    registration()->Command2->click();
    settle();

    QList<QStringList> expected;
    // Rows keep insertion order: the fixture names first, then the new one when it is accepted.
    for (const QString& name : registered)
        expected << QStringList{name};
    if (!refused)
        expected << QStringList{typed};
    QCOMPARE(agentRows(*seams), expected);
    QCOMPARE(seams->boxes.size(), 1);
    QCOMPARE(seams->boxes[0].icon, ui::Icon::Information);
    QCOMPARE(seams->boxes[0].title, QStringLiteral("TORLENWORKS"));
    if (!refused) {
        QCOMPARE(seams->boxes[0].text, QStringLiteral("New Agent Added! Good Luck!"));
        return;
    }
    // The refusal quotes the typed name after its heading and a blank line; whatever follows is
    // not checked.
    QVERIFY2(seams->boxes[0].text.startsWith(
                 QStringLiteral("Agent Already Registered!\r\n\r\n\"%1\"").arg(typed)),
             qPrintable(seams->boxes[0].text));
    QVERIFY(registration() && registration()->isVisible());
    QCOMPARE(registration()->Text1->text(), last);
    QVERIFY(!Windows::find<frmLog>());
    // A refused Add leaves the main window enabled, as it was before Add.
    QVERIFY(main()->isEnabled());
}

void RegistrationTest::fieldsAreYellowWhileFocused() {
    frmAgent* window = openFromMenu();
    // Focus changes reach only a window the window system has made active.
    QVERIFY(activate(window));
    const QColor yellow(255, 255, 0);
    const QColor white(255, 255, 255);
    // The Base palette colour is the background a line edit paints behind its text.
    auto background = [](QLineEdit* field) { return field->palette().color(QPalette::Base); };
    QCOMPARE(QApplication::focusWidget(), window->Text1);
    QCOMPARE(background(window->Text1), yellow);
    QCOMPARE(background(window->Text2), white);

    // The tab order runs Text1, Text2, Text3, then Command2, and each field turns white again when
    // it loses the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->Text2);
    QCOMPARE(background(window->Text1), white);
    QCOMPARE(background(window->Text2), yellow);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(background(window->Text2), white);
    QCOMPARE(background(window->Text3), yellow);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->Command2);
    QCOMPARE(background(window->Text3), white);
}

void RegistrationTest::cancelStoresNothingAndKeepsTheAgent() {
    openFromMenu();
    fill(QStringLiteral("Lastname"), QStringLiteral("First"), QStringLiteral("M"));
    // Command1 is the registration window's Cancel.
    registration()->Command1->click();
    settle();
    QVERIFY(!registration());
    QVERIFY(!Windows::find<frmLog>());
    QVERIFY(main()->isVisible() && main()->isEnabled());
    QCOMPARE(main()->Label21->text(), QStringLiteral("Ann M. Reyes"));
    QVERIFY(agentRows(*seams).isEmpty());
    QVERIFY(seams->boxes.isEmpty());
}

void RegistrationTest::addTheDatabaseRefusesKeepsTheWindow_data() {
    // A statement run on the database after the window has loaded, so only Add meets the failure.
    QTest::addColumn<QString>("sabotage");
    // Text the engine's error must contain; the box has to pass it on.
    QTest::addColumn<QString>("engineSays");
    const QString table = QStringLiteral("tblNew");
    QTest::newRow("table dropped") << "DROP TABLE tblNew" << quiltest::missingTableWords(table);
    QTest::newRow("row refused") << quiltest::refuseStatement(table, QStringLiteral("INSERT"),
                                                              QStringLiteral("disk quota exceeded"))
                                 << "disk quota exceeded";
}

void RegistrationTest::addTheDatabaseRefusesKeepsTheWindow() {
    QFETCH(QString, sabotage);
    QFETCH(QString, engineSays);
    openFromMenu();
    // Run after openFromMenu, so the window's own load still found the table.
    quiltest::execute(seams->databasePath(), sabotage);
    fill(QStringLiteral("Lastname"), QStringLiteral("First"), QStringLiteral("M"));
    registration()->Command2->click();
    settle();

    QCOMPARE(seams->boxes.size(), 1);
    const quiltest::Box& box = seams->boxes[0];
    QCOMPARE(box.title, QStringLiteral("TORLENWORKS"));
    QCOMPARE(box.icon, ui::Icon::Critical);
    // The critical box names the agent that failed, the engine's message and the database file,
    // and no end code follows.
    QVERIFY2(box.text.contains(QStringLiteral("\"First M. Lastname\" could not be stored")),
             qPrintable(box.text));
    QVERIFY2(box.text.contains(engineSays), qPrintable(box.text));
    QVERIFY2(box.text.contains(seams->databaseName()), qPrintable(box.text));
    QVERIFY(seams->endCodes.isEmpty());
    QVERIFY(registration() && registration()->isVisible());
    QCOMPARE(registration()->Text1->text(), QStringLiteral("Lastname"));
    QCOMPARE(registration()->Text2->text(), QStringLiteral("First"));
    QCOMPARE(registration()->Text3->text(), QStringLiteral("M"));
    QVERIFY(!Windows::find<frmLog>());
    // Rows are read only when the sabotage was a CREATE statement; after DROP TABLE there is no
    // table to read.
    if (sabotage.startsWith(QLatin1String("CREATE")))
        QVERIFY(agentRows(*seams).isEmpty());
}

// "New Agent" leaves the main window enabled, so "Swich Agent" can open the sign-in window
// while the registration is still open; after the Add it must list the new agent.
void RegistrationTest::addDuringASwitchGivesAFreshSignIn() {
    openFromMenu();
    main()->sa->trigger();
    // The sign-in opened by the switch shows Command4, the switch's Cancel.
    QVERIFY(Windows::find<frmLog>()->Command4->isVisible());
    fill(QStringLiteral("Lastname"), QStringLiteral("First"), QStringLiteral("M"));
    registration()->Command2->click();
    settle();

    // The sign-in found after Add shows the start-up buttons and a list read after the insert,
    // whatever the switch had opened before.
    frmLog* signIn = Windows::find<frmLog>();
    QVERIFY(signIn && signIn->isVisible());
    QCOMPARE(listed(signIn), QStringList{"First M. Lastname"});
    QVERIFY(signIn->Command1->isVisible() && !signIn->Command4->isVisible());
    QVERIFY(!main()->isEnabled());
}

QTEST_MAIN(RegistrationTest)
#include "tst_registration.moc"
