#pragma once

#include "store/Outcome.h"

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace store {

// What a server grants its two roles on a table. A seat adds and reads, and never changes or
// removes a row; the examiner does what the admin window does, and adds nothing.
struct ServerRights {
    bool seatReads = true;        // the sign-in list, the windows' grids, the reports
    bool seatAdds = false;        // registration, a result, the usage row at Exit
    bool examinerReads = false;   // the admin window's grids
    bool examinerDeletes = false; // Del in those grids
    QStringList examinerEdits;    // the columns those grids edit in place
};

// The one description of the database, for the file and the server alike: each table's key
// column "ID" followed by its named text columns, in this order. On a server, a table whose
// rows come through the seats' outbox has one more column after them, kRowIdColumn.
//
// The last of a table's columns may have come later than the first files: the measures kept
// beside a result for the reports (the time used, the characters typed right) and what an
// examiner's test keeps with its result (its verdict and how it was reached). A file made
// before them lacks them and is used as it is, its rows then stored without them (quil-dbinit
// --upgrade adds them); no grid of the windows shows them.
struct TableSchema {
    QString name;
    QStringList columns; // named columns after ID, the later ones included
    bool throughOutbox = false;
    ServerRights rights;
    QStringList laterColumns; // the last of columns, which an older file may lack
};
const QList<TableSchema>& schema();

// The table of the schema that the name means, in any case; nullptr for none.
const TableSchema* knownTable(const QString& name);

// Whether the grids of the windows show the column of that table: every column but the later
// ones (and, on a server, the row id).
bool shownInGrids(const QString& table, const QString& column);

// The result table's measures, kept beside the system's columns: the milliseconds the agent
// used (measured by the window from the test's start to its scoring, the countdown's full
// length when it ran out), and the characters of the fields typed right.
inline const QString kResultTable = QStringLiteral("tblRem");
inline const QString kMillisecondsColumn = QStringLiteral("Milliseconds");
inline const QString kNetKeystrokesColumn = QStringLiteral("NetKeystrokes");
// What an examiner's test keeps beside them, empty for the system's tests: the verdict ("PASS",
// "FAIL" or empty) and the marks it was judged by at the time (net KPH, whole; accuracy, one
// decimal; empty when unset), "1" for an abandoned attempt, the times the program lost the
// focus during an exam, the records keyed and the fields typed exactly right.
inline const QString kVerdictColumn = QStringLiteral("Verdict");
inline const QString kPassKphColumn = QStringLiteral("PassKph");
inline const QString kPassAccuracyColumn = QStringLiteral("PassAccuracy");
inline const QString kAbandonedColumn = QStringLiteral("Abandoned");
inline const QString kFocusLostColumn = QStringLiteral("FocusLost");
inline const QString kRecordsColumn = QStringLiteral("Records");
inline const QString kFieldsRightColumn = QStringLiteral("FieldsRight");
// How the test was typed: every key event in its fields (core::KeyRecord, as its encoded text),
// empty for a result stored before the program kept it. Not sealed: a certificate's code covers
// the columns before it, so that codes given before it came still hold.
inline const QString kKeyRecordColumn = QStringLiteral("KeyRecord");

// The id a seat gives each row it sends through its outbox, made on the seat without asking
// the server; unique on the server, so that a row sent again after a lost answer is never
// stored twice.
inline const QString kRowIdColumn = QStringLiteral("RowId");

enum class Engine { File, Server };

// The named columns of the table in that engine, in their order (after ID).
QStringList namedColumns(const TableSchema& table, Engine engine);

// CREATE TABLE for the table. The file: "ID" INTEGER PRIMARY KEY AUTOINCREMENT, TEXT
// columns. The server: "ID" a bigint identity primary key, text columns, and the row id a
// uuid, NOT NULL and UNIQUE; the table in the schema public.
QString createTableSql(const TableSchema& table, Engine engine);

// Who may use a new database file: by default its owner alone. A group given is the file's
// group, and its bits in permissions apply to it.
struct FileAccess {
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    gid_t group = gid_t(-1); // -1: the creator's group
};

// The file's application id (SQLite's header field): "QUIL". Its user_version holds a random
// id of the file itself, set once at creation.
constexpr qint32 kApplicationId = 0x5155494c;

// Creates a new database file at filePath with the four tables, the audit trail (Audit.h) and
// the tables of the examiner's tests (TestTables.h), the certificates' secret (SealTable.h),
// the rollback journal, the file's ids and one tblAdm row holding adminPassword. Refuses to touch
// an existing file. Refused with the reason, leaving no file behind.
Expected<void> createDatabase(const QString& filePath, const QString& adminPassword,
                              const FileAccess& access = {});

} // namespace store
