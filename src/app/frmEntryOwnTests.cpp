// frmEntry: the examiner's own tests. Their Test menu items, where their definitions and
// records come from, the attempts allowed per day, their panels' parts and their round.
#include "app/frmEntry.h"
#include "core/GeneratedRecord.h"
#include "exam/OwnRound.h"
#include "platform/Random.h"
#include "store/DataControl.h"
#include "store/TestLibrary.h"
#include "ui/Counter.h"
#include "ui/MessageBox.h"
#include "ui/Zoomed.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

const QString kTitle = QStringLiteral("Quil's Data Entry");
// Ctrl+4 to Ctrl+9, after the system's three tests.
constexpr int kKeyedItems = 6;

QWidget* ownPanel(QWidget* parent, const char* name, QRect twips) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    ui::place(*panel, twips);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

} // namespace

// The one place the examiner's tests meet the store: the store the results view uses (the file
// it names, or the training room's server), opened when first asked, as the view's connection
// string is known only once the window has loaded. Attempts are counted by the date the rows
// store, the one captured at load.
frmEntry::OwnTestSource frmEntry::storedTests() {
    auto library = std::make_shared<std::unique_ptr<store::TestLibrary>>();
    auto opened = [this, library]() -> store::TestLibrary& {
        if (!*library)
            *library = std::make_unique<store::TestLibrary>(adosearch->databaseFile());
        return **library;
    };
    return {[opened]() -> core::Expected<QList<core::TestDefinition>> {
                store::Expected<QList<core::TestDefinition>> tests = opened().list();
                if (!tests)
                    return core::Unexpected(tests.error().text);
                return *tests;
            },
            [opened](const QString& agent,
                     const core::TestDefinition& test) -> core::Expected<QStringList> {
                store::Expected<QStringList> record = opened().drawRecord(test.name, agent);
                if (!record)
                    return core::Unexpected(record.error().text);
                return *record;
            },
            [this, opened](const QString& agent,
                           const core::TestDefinition& test) -> core::Expected<int> {
                const store::Expected<int> used =
                    opened().attemptsOn(test.name, agent, Label22->text());
                if (!used)
                    return core::Unexpected(used.error().text);
                return *used;
            }};
}

void frmEntry::createOwnTests() {
    ownTests = storedTests();
    QWidget* client = centralWidget();
    // The test area the system's tests use, parted for a caption above each reference.
    ownReferences = ownPanel(client, "ownReferences", QRect(0, 1320, 9255, 2835));
    ownEntries = ownPanel(client, "ownEntries", QRect(0, 4155, 9255, 2820));
    ownDone = new QPushButton(QStringLiteral("Done"), ownEntries);
    ownDone->setObjectName(QStringLiteral("ownDone"));
    ui::place(*ownDone, QRect(7680, 2340, 1335, 375));
    connect(ownDone, &QPushButton::clicked, this, &frmEntry::ownDone_Click);
    ownRecordLine = new QLabel(ownEntries);
    ownRecordLine->setObjectName(QStringLiteral("ownRecordLine"));
    ui::place(*ownRecordLine, QRect(240, 2340, 7200, 375));

    ownSeconds = new Counter(QStringLiteral("ownSeconds"), QStringLiteral("0"), this);
    Timer6 = new QTimer(this);
    Timer6->setObjectName(QStringLiteral("Timer6"));
    Timer6->setInterval(1000);
    Timer6->setTimerType(Qt::PreciseTimer);
    connect(Timer6, &QTimer::timeout, this, &frmEntry::Timer6_Timer);

    ownRound = std::make_unique<exam::OwnRound>(
        roundView(),
        exam::TestParts{*ownSeconds, *Timer6, *Test, *ownDone, {ownEntries, ownReferences}, {}, {}},
        exam::OwnSurfaces{*ownReferences, *ownEntries, *ownRecordLine,
                          [this](const core::TestDefinition& test) { return ownRecord(test); },
                          [this](bool locked) { lockMenus(locked); }});
    rounds.append(ownRound.get());

    QMenu* testList = Test->menu();
    ownSeparator = testList->addSeparator();
    ownSeparator->setVisible(false);
    connect(testList, &QMenu::aboutToShow, this, [this] { refreshOwnTests(false); });
}

void frmEntry::refreshOwnTests(bool told) {
    const core::Expected<QList<core::TestDefinition>> listed = ownTests.listTests();
    if (!listed) {
        if (told)
            ui::messageBox(ui::Icon::Exclamation,
                           QStringLiteral("The examiner's tests could not be listed.\n") +
                               listed.error(),
                           kTitle, this);
        return;
    }
    for (QAction* item : std::as_const(ownTestItems))
        item->deleteLater();
    for (QAction* item : std::as_const(ownTestItems))
        Test->menu()->removeAction(item);
    ownTestItems.clear();
    ownDefinitions = *listed;
    ownSeparator->setVisible(!ownDefinitions.isEmpty());
    for (int k = 0; k < ownDefinitions.size(); ++k) {
        // A name is shown as it is typed: an "&" is no mnemonic.
        QString caption = ownDefinitions[k].name;
        QAction* item =
            menuItem(Test->menu(), "", caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setObjectName(QStringLiteral("ownTest%1").arg(k));
        if (k < kKeyedItems)
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_4 + k)));
        connect(item, &QAction::triggered, this,
                [this, k] { startSignedIn([this, k] { startOwnTest(k); }); });
        ownTestItems.append(item);
    }
}

void frmEntry::startOwnTest(int index) {
    if (index < 0 || index >= ownDefinitions.size())
        return;
    const core::TestDefinition test = ownDefinitions[index];
    if (test.attemptsPerDay) {
        const core::Expected<int> used = ownTests.attemptsToday(Label21->text(), test);
        if (!used) {
            ui::messageBox(ui::Icon::Exclamation,
                           QStringLiteral("The attempts at \"%1\" today could not be counted, so "
                                          "it does not start.\n%2")
                               .arg(test.name, used.error()),
                           kTitle, this);
            return;
        }
        if (*used >= *test.attemptsPerDay) {
            ui::messageBox(ui::Icon::Exclamation,
                           QStringLiteral("%1 has used every attempt at \"%2\" allowed in a day "
                                          "(%3).\nIt can be taken again tomorrow.")
                               .arg(Label21->text(), test.name)
                               .arg(*test.attemptsPerDay),
                           kTitle, this);
            return;
        }
    }
    ownRound->start(test);
}

// Generated numbers come from the window's random source; a pool's records from the store.
core::Expected<QStringList> frmEntry::ownRecord(const core::TestDefinition& test) {
    if (test.content == core::Content::Generated)
        return core::generatedRecord(test.numbers, int(test.fields.size()), [this](quint32 n) {
            return std::min(n - 1, quint32(std::floor(random->next() * n)));
        });
    return ownTests.drawRecord(Label21->text(), test);
}

// While an exam runs only Reset is left: no other window, no other test, no Exit.
void frmEntry::lockMenus(bool locked) {
    for (QAction* item : {menu, amd, result, About, help})
        item->setEnabled(!locked);
}

void frmEntry::ownDone_Click() {
    ownRound->done();
}

void frmEntry::Timer6_Timer() {
    ownRound->tick();
}
