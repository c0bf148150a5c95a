// The admin window's changes on the audit trail: each delete and edit made through its grids
// leaves its row, in the same transaction as the change, and the trail window shows them.
#include "Fill.h"
#include "Grids.h"
#include "core/IdleSelector.h"

#include "app/frmEntry.h"
#include "platform/UserName.h"
#include "records/DataGrid.h"
#include "records/frmAdm.h"
#include "records/frmTrail.h"
#include "store/DataControl.h"
#include "store/Upgrade.h"
#include "support/Rows.h"
#include "support/Seams.h"
#include "support/ServerConnection.h"
#include "support/TestStore.h"
#include "ui/Windows.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <memory>

using recordstest::expectNewFixedSize;
using recordstest::selectRows;

namespace {

// The password each case's database is made with and the one openRecordsStage types;
// deletesAndEditsLeaveTheirRows checks that neither it nor kNewPassword appears anywhere in a
// trail row.
const QString kPassword = QStringLiteral("0ld-Pw9");
const QString kNewPassword = QStringLiteral("n3w-pass");
// Kept with its double quotes, as it is handed to refuseStatement and allowStatement, while tblRem
// goes in bare.
const QString kTrailTable = QStringLiteral("\"tblAudit\"");

// The trail's changes, oldest first: table, action, who, before, after, when. The admin password
// that a server's tables were made with is left out.
QList<QStringList> trail(const QString& databasePath) {
    // Dropping INSERT rows leaves out the trace a server's tables begin with, so a file and a
    // server give the same list; ordering by ID gives the oldest change first.
    const QString sql =
        QStringLiteral("SELECT \"TableName\", \"Action\", \"Who\", \"Before\", \"After\", \"At\" "
                       "FROM \"tblAudit\" WHERE \"Action\" <> 'INSERT' ORDER BY \"ID\"");
    // On a server the trail is read through the connection the tests use, and databasePath is not
    // used.
    if (quiltest::onServer()) {
        QString error;
        quiltest::ServerConnection connection(quiltest::serverUri(&error));
        const QList<QStringList> rows = connection.rows(sql);
        // A trail that cannot be read stops the run, so it is never taken for an empty trail,
        // which aFailedChangeLeavesNoRow expects.
        if (!connection.error().isEmpty())
            qFatal("cannot read the trail: %s", qPrintable(connection.error()));
        return rows;
    }
    QList<QStringList> rows;
    // A named connection leaves the default connection alone; the inner scope destroys db and
    // query before removeDatabase, which Qt warns against while a connection is still in use.
    const QString name = QStringLiteral("trail-reader");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        QSqlQuery query(db);
        if (!db.open() || !query.exec(sql))
            qFatal("cannot read the trail: %s", qPrintable(query.lastError().text()));
        while (query.next()) {
            QStringList row;
            // NULL becomes a null QString, so a deletion's missing After can be told from an empty
            // one, as rows.at(0).at(4).isNull() does.
            for (int i = 0; i < query.record().count(); ++i)
                row << (query.isNull(i) ? QString() : query.value(i).toString());
            rows << row;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// A column of a row as the trail keeps it.
QString field(const QString& json, const char* column) {
    // A null After parses to an empty object, so every field of it reads as "", as in the
    // deletions' rows in deletesAndEditsLeaveTheirRows.
    const QJsonObject row = QJsonDocument::fromJson(json.toUtf8()).object();
    const QJsonValue value = row.value(QLatin1String(column));
    // Numbers are read as integers, so an ID stored as 4 compares as "4".
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// The results' dates, oldest first.
QStringList column(const QString& databasePath) {
    // Takes the first field of each row, which the tests compare with Date values.
    QStringList dates;
    for (const QStringList& row : quiltest::rows(databasePath, QStringLiteral("tblRem")))
        dates << row.first();
    return dates;
}

// Types text into the newest row's cell of the column, then stores it: Down leaves the row
// for the next, Return closes the editor.
void editNewest(DataGrid* grid, int column, const QString& text, Qt::Key store = Qt::Key_Down) {
    // The grid needs the focus for F2 to reach it; row 0 is the newest result, since the grid
    // lists newest first.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, column));
    QTest::keyClick(grid, Qt::Key_F2);
    // F2 moves the focus to the cell's editor; without one, the keys below would go elsewhere and
    // change nothing.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor)
        qFatal("no editor opened");
    // Selecting the whole value makes the typed text replace it rather than add to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, store);
}

} // namespace

// Each case makes its own database through Seams, and the entry window is shown on the first
// openRecordsStage of the case.
class AdminTrailTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void deletesAndEditsLeaveTheirRows();
    void aFailedChangeLeavesNoRow_data();
    void aFailedChangeLeavesNoRow();
    void trailWindowShowsTheChangesNewestFirst();
    void anOlderFileIsChangedUntracedUntilUpgraded();

private:
    frmAdm* openRecordsStage();

    std::unique_ptr<quiltest::Seams> seams;
    QPointer<frmEntry> main;
};

// Only the seams are made here: each case makes its database, since one drops tblAudit and others
// add refusing triggers.
void AdminTrailTest::init() {
    seams = std::make_unique<quiltest::Seams>();
}

// delete on a null pointer does nothing, so windows a case never opened are skipped.
void AdminTrailTest::cleanup() {
    delete Windows::find<frmTrail>();
    delete Windows::find<frmAdm>();
    delete main.data();
    seams.reset();
}

frmAdm* AdminTrailTest::openRecordsStage() {
    // cleanup deletes the entry window, so the QPointer reads null again at the next case and a
    // new one is shown.
    if (!main) {
        main = Windows::show<frmEntry>();
        main->Timer1->stop();
    }
    main->amd->trigger();
    frmAdm* adm = Windows::find<frmAdm>();
    if (!adm)
        qFatal("the admin window did not open");
    // The window must be active for the key clicks to reach Text1.
    QApplication::setActiveWindow(adm);
    if (!QTest::qWaitForWindowActive(adm))
        qFatal("the admin window did not become active");
    QTest::keyClicks(adm->Text1, kPassword);
    expectNewFixedSize();
    QTest::keyClick(adm->Text1, Qt::Key_Return);
    // qFatal, not QVERIFY, because QVERIFY returns from a void function and this helper returns a
    // pointer.
    if (!adm->Picture1->isVisible())
        qFatal("the records stage did not open");
    return adm;
}

// Two results deleted at once, a Date and the password edited: a row each, the row before and
// after, the password never in its text.
void AdminTrailTest::deletesAndEditsLeaveTheirRows() {
    seams->createDatabase(kPassword);
    recordstest::fillResults(seams->databasePath(), 4);
    frmAdm* adm = openRecordsStage();
    // Rows 0 and 1 are the newest two; with four results, 4 and 3.
    selectRows(adm->DataGrid1, 0, 1); // the newest two: results 4 and 3
    QTest::keyClick(adm->DataGrid1, Qt::Key_Delete);
    // With 4 and 3 gone, row 0 is result 2.
    editNewest(adm->DataGrid1, 1, QStringLiteral("12/31/2026")); // result 2
    QTest::mouseClick(adm->Option2, Qt::LeftButton);
    // Return, because the password grid has no row below its one row for Down to move to.
    editNewest(adm->DataGrid3, 1, kNewPassword, Qt::Key_Return); // its only row
    // The editor closes once the event loop runs.
    QTRY_COMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblAdm")),
                 QList<QStringList>{{kNewPassword}});
    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));

    const QList<QStringList> rows = trail(seams->databasePath());
    // Four rows: two deletions, the Date edit and the password edit; the INSERT rows are filtered
    // out by trail().
    QCOMPARE(rows.size(), 4);
    QList<QStringList> seen;
    for (const QStringList& row : rows)
        seen << QStringList{row.at(0), row.at(1), field(row.at(3), "ID"), field(row.at(3), "Date"),
                            field(row.at(4), "Date")};
    QCOMPARE(seen, (QList<QStringList>{{"tblRem", "DELETE", "4", "d 4", ""},
                                       {"tblRem", "DELETE", "3", "d 3", ""},
                                       {"tblRem", "UPDATE", "2", "d 2", "12/31/2026"},
                                       {"tblAdm", "UPDATE", "1", "", ""}}));
    QCOMPARE(field(rows.at(0).at(3), "Name"), QStringLiteral("agent 4"));
    QVERIFY(rows.at(0).at(4).isNull());
    // The trail marks the password as "(set)" and "(changed)" in place of either value.
    QCOMPARE(field(rows.at(3).at(3), "Password"), QStringLiteral("(set)"));
    QCOMPARE(field(rows.at(3).at(4), "Password"), QStringLiteral("(changed)"));
    // ISO 8601 with the offset from UTC, on the file the machine's local time.
    const QRegularExpression when(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d+[+-]\d\d:\d\d$)"));
    for (const QStringList& row : rows) {
        QVERIFY2(when.match(row.at(5)).hasMatch(), qPrintable(row.at(5)));
        QVERIFY(!row.join(QLatin1Char('|')).contains(kPassword));
        QVERIFY(!row.join(QLatin1Char('|')).contains(kNewPassword));
        // Who is checked only on a file: the machine's user name with " (admin window)" appended.
        if (!quiltest::onServer())
            QCOMPARE(row.at(2), platform::userName() + QStringLiteral(" (admin window)"));
    }
}

void AdminTrailTest::aFailedChangeLeavesNoRow_data() {
    QTest::addColumn<QString>("table"); // whose trigger refuses
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("deleting"); // else the Date is edited
    QTest::newRow("a deletion refused") << "tblRem"
                                        << "DELETE" << true;
    QTest::newRow("an edit refused") << "tblRem"
                                     << "UPDATE" << false;
    // Refusing the INSERT into the trail makes the trace fail; the case expects the change itself
    // undone with it.
    QTest::newRow("a deletion whose trace is refused") << kTrailTable << "INSERT" << true;
    QTest::newRow("an edit whose trace is refused") << kTrailTable << "INSERT" << false;
}

// Neither the change nor its row: both are in one transaction.
void AdminTrailTest::aFailedChangeLeavesNoRow() {
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(bool, deleting);
    seams->createDatabase(kPassword);
    recordstest::fillResults(seams->databasePath(), 3);
    frmAdm* adm = openRecordsStage();
    // The trigger is added once the records stage is open, so only the change below meets it.
    quiltest::execute(seams->databasePath(),
                      quiltest::refuseStatement(table, event, QStringLiteral("refused here")));
    // The results before the change, to compare with afterwards.
    const QList<QStringList> results =
        quiltest::rows(seams->databasePath(), QStringLiteral("tblRem"));
    if (deleting) {
        selectRows(adm->DataGrid1, 0, 1);
        QTest::keyClick(adm->DataGrid1, Qt::Key_Delete);
    } else {
        editNewest(adm->DataGrid1, 1, QStringLiteral("12/31/2026"));
    }
    // One message box, carrying the trigger's text.
    QCOMPARE(seams->boxes.size(), 1);
    QVERIFY2(seams->boxes.first().text.contains(QLatin1String("refused here")),
             qPrintable(seams->boxes.first().text));
    // The refusal is removed before the rows are read back and compared.
    quiltest::execute(seams->databasePath(), quiltest::allowStatement(table));
    QCOMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblRem")), results);
    QCOMPARE(trail(seams->databasePath()), QList<QStringList>());
}

// Read-only, newest first, the key hidden, the newest change chosen and shown whole; the admin
// window waits while it is open, and none of its controls moves.
void AdminTrailTest::trailWindowShowsTheChangesNewestFirst() {
    seams->createDatabase(kPassword);
    recordstest::fillResults(seams->databasePath(), 3);
    frmAdm* adm = openRecordsStage();
    // The admin window's controls' places before the trail opens, compared once it closes.
    QList<QRect> placed;
    const QList<QWidget*> system{adm->DataGrid1, adm->DataGrid2, adm->DataGrid3, adm->Label1,
                                 adm->Option1,   adm->Option2,   adm->Command3};
    for (QWidget* control : system)
        placed << control->geometry();
    selectRows(adm->DataGrid1, 0, 0);
    QTest::keyClick(adm->DataGrid1, Qt::Key_Delete);
    editNewest(adm->DataGrid1, 1, QStringLiteral("1/2/2027"));

    QTest::mouseClick(adm->Command5, Qt::LeftButton);
    frmTrail* shown = Windows::find<frmTrail>();
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(!adm->isEnabled());
    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
    QAbstractItemModel* model = shown->grid->model();
    // The window lists the trail's INSERT rows too, which trail() leaves out; on a file that
    // leaves the one deletion and the one edit.
    const int changes = quiltest::onServer() ? 3 : 2; // a server's tables began with a trace
    QCOMPARE(model->rowCount(), changes);
    // Column 0 is the hidden key; column 3 holds the table and column 4 the action.
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("TableName"));
    QCOMPARE(model->data(model->index(0, 4)).toString(), QStringLiteral("UPDATE"));
    QCOMPARE(model->data(model->index(1, 4)).toString(), QStringLiteral("DELETE"));
    QVERIFY(shown->grid->isColumnHidden(0));
    QCOMPARE(shown->grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Row 0, the newest change, is chosen on opening, so the detail shows the edit's new Date.
    QVERIFY2(shown->chosen->toPlainText().contains(QLatin1String("\"Date\":\"1/2/2027\"")),
             qPrintable(shown->chosen->toPlainText()));
    // Choosing the deletion switches the detail to it; a deletion has no After, shown as "(none)".
    shown->grid->setCurrentIndex(model->index(1, 1));
    QVERIFY2(shown->chosen->toPlainText().contains(QLatin1String("DELETE on tblRem")) &&
                 shown->chosen->toPlainText().endsWith(QLatin1String("After: (none)")),
             qPrintable(shown->chosen->toPlainText()));
    // The window must paint without failing.
    const QImage picture = shown->grab().toImage();
    QVERIFY(!picture.isNull());

    QTest::mouseClick(shown->closeButton, Qt::LeftButton);
    QVERIFY(adm->isEnabled());
    for (qsizetype i = 0; i < system.size(); ++i)
        QCOMPARE(system.at(i)->geometry(), placed.at(i));
    // DataGrid3 may share Command5's place, as it is shown only when Option2 is chosen.
    for (QWidget* control : system)
        QVERIFY(!control->geometry().intersects(adm->Command5->geometry()) ||
                control == adm->DataGrid3);
}

// A file made before the trail opens and is changed as it always was; quil-dbinit --upgrade
// adds the trail, and from then on the changes are on it.
void AdminTrailTest::anOlderFileIsChangedUntracedUntilUpgraded() {
    // A server's tables are always made with the trail, so there is no older case to try there.
    if (quiltest::onServer())
        QSKIP("a file's own case: a server's tables are made with their trail");
    seams->createDatabase(kPassword);
    recordstest::fillResults(seams->databasePath(), 4);
    // Without tblAudit the file stands for one made before the trail.
    quiltest::execute(seams->databasePath(), QStringLiteral("DROP TABLE tblAudit"));
    frmAdm* adm = openRecordsStage();
    selectRows(adm->DataGrid1, 0, 1);
    QTest::keyClick(adm->DataGrid1, Qt::Key_Delete);
    editNewest(adm->DataGrid1, 1, QStringLiteral("12/31/2026"));
    QVERIFY2(seams->boxes.isEmpty(), qPrintable(seams->boxes.value(0).text));
    // Results 4 and 3 deleted and result 2 edited, with no trail to write.
    QCOMPARE(column(seams->databasePath()), (QStringList{"d 1", "12/31/2026"}));

    // Opening the trail reports SQLite's missing table, yet frmTrail still opens and is closed
    // below.
    QTest::mouseClick(adm->Command5, Qt::LeftButton);
    QCOMPARE(seams->boxes.size(), 1);
    QVERIFY2(seams->boxes.first().text.contains(QLatin1String("no such table: tblAudit")),
             qPrintable(seams->boxes.first().text));
    QTest::mouseClick(Windows::find<frmTrail>()->closeButton, Qt::LeftButton);

    // error_or gives an empty Failure when the upgrade succeeded, so the message is read only on
    // failure.
    const store::Expected<QStringList> done = store::upgradeFile(seams->databasePath());
    QVERIFY2(done, qPrintable(done.error_or(store::Failure{}).text));
    QCOMPARE(*done, QStringList{QStringLiteral("added the table tblAudit (the audit trail)")});
    // The admin window still open from before the upgrade now writes to the trail: deleting result
    // 2 leaves one DELETE row whose Before holds the edited Date.
    selectRows(adm->DataGrid1, 0, 0);
    QTest::keyClick(adm->DataGrid1, Qt::Key_Delete);
    QCOMPARE(column(seams->databasePath()), QStringList{"d 1"});
    const QList<QStringList> rows = trail(seams->databasePath());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(1), QStringLiteral("DELETE"));
    QCOMPARE(field(rows.first().at(3), "Date"), QStringLiteral("12/31/2026"));
}

QTEST_MAIN(AdminTrailTest)
#include "tst_admintrail.moc"
