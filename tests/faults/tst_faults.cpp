// The store under faults: killed writers, a second program on the same file, a lock held too
// long, a full disk.
#include "app/frmEntry.h"
#include "core/IdleSelector.h"
#include "exam/EntryField.h"
#include "store/Schema.h"
#include "support/Rows.h"
#include "support/Seams.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <utility>

namespace {

// Builds the path of the fault_writer program inside the folder named by QUIL_BIN_DIR; when that
// variable is unset, QDir of an empty path is the current directory, so the program is looked up
// there.
QString writerPath() {
    return QDir(qEnvironmentVariable("QUIL_BIN_DIR")).filePath(QStringLiteral("fault_writer"));
}

// Starts a writer on FOLDER with the given tag and row count; a failed start marks the test failed
// and returns from this helper only, so the caller goes on with a process that is not running.
void startWriter(QProcess& writer, const QString& folder, const QString& tag, int count) {
    writer.start(writerPath(), {folder, tag, QString::number(count)});
    QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
}

// The rows a writer said it had stored.
QSet<QString> confirmedRows(QProcess& writer) {
    // Reads everything the writer has printed so far and keeps the number after each "stored "
    // prefix (7 characters), e.g. "stored 12" gives "12"; the empty piece after the last newline
    // is skipped by the prefix test.
    QSet<QString> confirmed;
    const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith("stored "))
            confirmed.insert(QString::fromLatin1(line.mid(7)));
    return confirmed;
}

// Runs SQLite's integrity check on its own named connection and returns its first row, "ok" for a
// whole file, or an empty string when the file cannot be opened or queried. The inner block
// destroys the QSqlDatabase handle before removeDatabase, which Qt needs to drop the connection.
QString integrity(const QString& databasePath) {
    const QString name = QStringLiteral("faults-integrity");
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next())
                result = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// The Time values stored under one writer's tag.
QSet<QString> storedRows(const QString& databasePath, const QString& tag) {
    // Column 2 of each tblRem row is compared with the tag and column 1 is collected, so the set
    // holds the numbers one writer stored; value() gives an empty string for a short row.
    QSet<QString> stored;
    for (const QStringList& row : quiltest::rows(databasePath, QStringLiteral("tblRem")))
        if (row.value(2) == tag)
            stored.insert(row.value(1));
    return stored;
}

} // namespace

class FaultsTest : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with a fresh Seams and a newly created database, and cleanup destroys it,
    // so no test sees another's rows.
    void init() {
        seams = std::make_unique<quiltest::Seams>();
        seams->createDatabase();
    }
    void cleanup() { seams.reset(); }

    void killedWritersLoseNoStoredRow();
    void backupRestoredAfterAKillStaysAsItWas();
    void twoProgramsWriteOneFile();
    void aLockHeldTooLongIsOfferedAgainThenReported_data();
    void aLockHeldTooLongIsOfferedAgainThenReported();
    void aFullDiskIsReportedAndLeavesTheFileWhole();
    void hostileTextInTheEntryFieldsIsJustWrong();

private:
    std::unique_ptr<quiltest::Seams> seams;
};

void FaultsTest::killedWritersLoseNoStoredRow() {
    // A fixed seed gives the same sequence of kill delays in every run, so a failure can be
    // repeated.
    QRandomGenerator moments(20261210); // the same moments in every run
    QHash<QString, QSet<QString>> confirmed;
    for (int run = 0; run < 12; ++run) {
        const QString tag = QStringLiteral("run %1").arg(run);
        QProcess writer;
        // A million rows keeps the writer busy well past the longest wait, so it is always killed
        // mid-loop.
        startWriter(writer, seams->folder(), tag, 1000000);
        QTest::qWait(int(moments.bounded(40, 400)));
        // A writer that already stopped failed on its own, and its stderr is shown as the reason.
        QVERIFY2(writer.state() == QProcess::Running,
                 qPrintable(QStringLiteral("the writer stopped by itself: ") +
                            QString::fromLocal8Bit(writer.readAllStandardError())));
        writer.kill();
        QVERIFY(writer.waitForFinished());
        // The writer flushes stdout after each store returns, so every line read here names a row
        // whose store had finished before the kill.
        confirmed[tag] = confirmedRows(writer);
    }
    QCOMPARE(integrity(seams->databasePath()), QStringLiteral("ok"));
    int total = 0;
    for (auto it = confirmed.cbegin(); it != confirmed.cend(); ++it) {
        const QSet<QString> stored = storedRows(seams->databasePath(), it.key());
        // QSet::contains with a set is a subset test: every confirmed row must be in the file,
        // while a row stored but killed before its line was printed is allowed as an extra.
        QVERIFY2(stored.contains(it.value()), qPrintable(it.key()));
        total += it.value().size();
    }
    qInfo("%d rows confirmed by killed writers, all present", total);
    // At least one row must have been confirmed across all runs, or the check above would pass on
    // empty sets.
    QVERIFY(total > 0);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // A missing file, such as an absent journal, gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// After each kill: the file alone (when no write was cut short) holds every confirmed row; and
// a backup copied in over the killed file, its journal still beside it, is never changed by
// the next start, which refuses a journal not its own.
void FaultsTest::backupRestoredAfterAKillStaysAsItWas() {
    // The backup is a new database holding 100 rows named "kept 1" to "kept 100", made by the
    // recursive query; its bytes are kept to compare against after every restore.
    QTemporaryDir made;
    const QString backupPath = made.filePath(QStringLiteral("backup.mdb"));
    const store::Expected<void> created =
        store::createDatabase(backupPath, QStringLiteral("backup-password"));
    QVERIFY2(created, qPrintable(created.error_or(store::Failure{}).text));
    quiltest::execute(backupPath, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                                 "SELECT i + 1 FROM n WHERE i < 100) INSERT "
                                                 "INTO tblRem (Name) SELECT 'kept ' || i FROM n"));
    const QByteArray backup = bytesOf(backupPath);

    QRandomGenerator moments(20261211);
    int cutShort = 0, refused = 0;
    for (int run = 0; run < 12; ++run) {
        const QString tag = QStringLiteral("run %1").arg(run);
        QProcess writer;
        startWriter(writer, seams->folder(), tag, 1000000);
        QTest::qWait(int(moments.bounded(40, 400)));
        QVERIFY(writer.state() == QProcess::Running);
        writer.kill();
        QVERIFY(writer.waitForFinished());
        const QSet<QString> confirmed = confirmedRows(writer);
        const QString journal = seams->databasePath() + QStringLiteral("-journal");
        // A journal left beside the file means the kill came during a write.
        const bool unfinished = QFileInfo::exists(journal);
        // The engine rolls back only a journal whose header lists records (byte 8 on).
        const QByteArray header = bytesOf(journal).left(12);
        // A missing journal or one shorter than 12 bytes gives a short header and counts as not
        // cut short; the bool adds as 0 or 1.
        cutShort += header.size() == 12 && header.mid(8) != QByteArray(4, '\0');

        QTemporaryDir restored;
        const QString file = restored.filePath(QStringLiteral("dbTWRes.mdb"));
        QVERIFY(QFile::copy(seams->databasePath(), file));
        // Only with no journal must the copied file alone hold every confirmed row; with a journal
        // the copy may hold a half-written change.
        if (!unfinished)
            QVERIFY2(storedRows(file, tag).contains(confirmed), qPrintable(tag));
        // The journal goes beside the copy, then the copy is removed and replaced by the backup,
        // because QFile::copy does not overwrite an existing file; the journal now sits beside a
        // file it was not written for.
        if (unfinished)
            QVERIFY(QFile::copy(journal, file + QStringLiteral("-journal")));
        QFile::remove(file);
        QVERIFY(QFile::copy(backupPath, file));

        QProcess next;
        // A count of 0 makes the writer only open the store and exit, 0 when opening worked and 2
        // when it was refused.
        startWriter(next, restored.path(), tag, 0);
        QVERIFY(next.waitForFinished());
        refused += next.exitCode() != 0;
        // Whether refused or not, the start must leave the backup byte for byte as it was.
        QCOMPARE(bytesOf(file), backup);
    }
    qInfo("%d of 12 kills left a journal to roll back; %d starts refused it beside the backup",
          cutShort, refused);
    // The totals must match: exactly as many starts were refused as kills left a journal listing
    // records.
    QCOMPARE(refused, cutShort);
}

// Two writers store 300 rows each into the same file at once; both must finish within 60 s with
// exit code 0, and each tag must have 300 distinct numbers in the file.
void FaultsTest::twoProgramsWriteOneFile() {
    const int count = 300;
    QProcess other;
    startWriter(other, seams->folder(), QStringLiteral("other"), count);
    QProcess mine;
    startWriter(mine, seams->folder(), QStringLiteral("mine"), count);
    QVERIFY(other.waitForFinished(60000));
    QVERIFY(mine.waitForFinished(60000));
    QCOMPARE(other.exitCode(), 0);
    QCOMPARE(mine.exitCode(), 0);
    QCOMPARE(storedRows(seams->databasePath(), QStringLiteral("other")).size(), count);
    QCOMPARE(storedRows(seams->databasePath(), QStringLiteral("mine")).size(), count);
}

void FaultsTest::aLockHeldTooLongIsOfferedAgainThenReported_data() {
    // Each row runs the lock test once, with or without a retry answer.
    QTest::addColumn<bool>("retried");
    QTest::newRow("Retry once the lock is released") << true;
    QTest::newRow("given up while it is held") << false;
}

void FaultsTest::aLockHeldTooLongIsOfferedAgainThenReported() {
    QFETCH(bool, retried);
    frmEntry window;
    window.Form_Load();
    window.Timer1->stop();
    window.Label21->setText(QStringLiteral("Ana M. Reyes"));
    window.number_Click();
    for (EntryField* field : std::as_const(window.numericFields))
        QTest::keyClicks(field, QStringLiteral("0000"));

    // Another connection holds the write lock past the busy timeout.
    const QString name = QStringLiteral("faults-locker");
    {
        // A second connection on the same file takes the write lock with BEGIN IMMEDIATE and holds
        // it until release.
        QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        locker.setDatabaseName(seams->databasePath());
        QVERIFY(locker.open());
        QVERIFY(QSqlQuery(locker).exec(QStringLiteral("BEGIN IMMEDIATE")));
        bool held = true;
        // std::exchange makes the rollback run at most once, whether release is first called from
        // the box hook or after the click.
        const auto release = [&] {
            if (std::exchange(held, false))
                QVERIFY(QSqlQuery(locker).exec(QStringLiteral("ROLLBACK")));
        };
        if (retried) {
            // With a retry, the question box is answered Retry and the lock is released as that
            // box appears, so the retried store finds the file free.
            seams->answers = {ui::Answer::Retry};
            seams->onBox = [&](const quiltest::Box& box) {
                if (box.question)
                    release();
            };
        }
        window.Command1_Click();
        // Frees the lock in case no question box released it, before the connection is closed and
        // removed.
        release();
    }
    QSqlDatabase::removeDatabase(name);

    // The third box shown must be the question that names the lock.
    const quiltest::Box& offer = seams->boxes[2];
    QVERIFY(offer.question);
    QVERIFY2(offer.text.contains(QLatin1String("locked")), qPrintable(offer.text));
    const auto stored = quiltest::rows(seams->databasePath(), QStringLiteral("tblRem"));
    if (retried) {
        // After a retry exactly three boxes were shown, nothing ended the program, and the one
        // stored row carries the name in column 2.
        QCOMPARE(seams->boxes.size(), 3);
        QVERIFY(seams->endCodes.isEmpty());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].value(2), QStringLiteral("Ana M. Reyes"));
        return;
    }
    // Without a retry, an end with code 1 is expected, and the last box, shown critical, must
    // quote the lock error, the name and these result figures while nothing was stored.
    QCOMPARE(seams->endCodes, QList<int>{1});
    const quiltest::Box& report = seams->boxes.last();
    QCOMPARE(report.icon, ui::Icon::Critical);
    for (const char* part : {"locked", "Ana M. Reyes", "Errors: 20", "Accuracy: 72", "80"})
        QVERIFY2(report.text.contains(QLatin1String(part)), qPrintable(report.text));
    QVERIFY(stored.isEmpty());
}

void FaultsTest::aFullDiskIsReportedAndLeavesTheFileWhole() {
    QProcess writer;
    // No file of the writer may grow past 96 KiB: the disk is full for it.
    writer.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        // 96 * 1024 = 98304 bytes, as both soft and hard limit on any file the writer writes.
        const rlimit limit{96 * 1024, 96 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    // 100000 rows ensure the writer reaches the limit long before it finishes.
    startWriter(writer, seams->folder(), QStringLiteral("full"), 100000);
    QVERIFY(writer.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(writer.readAllStandardError()).trimmed();
    // The writer must end on its own with code 2 and a non-empty message, not by signal, after
    // confirming at least one row, with the file still passing the integrity check and holding
    // every confirmed row.
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 2);
    QVERIFY2(!said.isEmpty(), "the failure was not reported");
    qInfo("the full disk was reported as: %s", qPrintable(said));
    const QSet<QString> confirmed = confirmedRows(writer);
    QVERIFY(!confirmed.isEmpty());
    QCOMPARE(integrity(seams->databasePath()), QStringLiteral("ok"));
    QVERIFY(storedRows(seams->databasePath(), QStringLiteral("full")).contains(confirmed));
}

void FaultsTest::hostileTextInTheEntryFieldsIsJustWrong() {
    frmEntry window;
    window.Form_Load();
    window.Timer1->stop();
    // The name itself carries a quote and a statement, and must come back unchanged in column 2.
    window.Label21->setText(QStringLiteral("O'Brien; DROP TABLE tblNew; --"));
    window.an_Click();
    // Six strings: a statement after a quote, format specifiers with backslashes, a leading NUL,
    // right-to-left override marks, stacked combining accents and 5000 characters.
    const QStringList hostile{
        QStringLiteral("'; DROP TABLE tblRem; --"), QStringLiteral("%s%n%x \\ \\0"),
        QString(QChar(0)) + QStringLiteral("nul"),  QStringLiteral("\u202Eevil\u202C"),
        QStringLiteral("e\u0301\u0301\u0301"),      QString(5000, QLatin1Char('x'))};
    // Fields are filled in turn from the list, so field 6 gets the first string again.
    for (int k = 0; k < window.wordFields.size(); ++k)
        window.wordFields[k]->insert(hostile[k % hostile.size()]); // pasted
    window.Command2_Click();

    QVERIFY(seams->endCodes.isEmpty());
    const auto stored = quiltest::rows(seams->databasePath(), QStringLiteral("tblRem"));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0][2], window.Label21->text());
    QCOMPARE(stored[0][4], QStringLiteral("12")); // every slot wrong, nothing executed
    // tblNew must still have no rows after the name and fields were stored.
    QCOMPARE(quiltest::rows(seams->databasePath(), QStringLiteral("tblNew")).size(), 0);
}

// QTEST_MAIN makes a QApplication, which the frmEntry widgets need.
QTEST_MAIN(FaultsTest)
#include "tst_faults.moc"
