// The examiner's tests kept in the database file: definitions and their records saved, listed
// and removed, draws that go through a pool before any record repeats, the attempts of a day,
// and a file made before the tests that is used as it is and upgraded.
#include "RawDatabase.h"

#include "store/Schema.h"
#include "store/TestLibrary.h"
#include "store/Upgrade.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using storetest::RawDatabase;

Q_DECLARE_METATYPE(core::TestDefinition)
Q_DECLARE_METATYPE(std::optional<store::PoolRows>)

namespace {

const QStringList kLaterResultColumns = {
    QStringLiteral("Verdict"),    QStringLiteral("PassKph"),   QStringLiteral("PassAccuracy"),
    QStringLiteral("Abandoned"),  QStringLiteral("FocusLost"), QStringLiteral("Records"),
    QStringLiteral("FieldsRight")};

core::TestDefinition test(const QString& name, int fields = 2,
                          core::Content content = core::Content::Imported) {
    core::TestDefinition made;
    made.name = name;
    made.content = content;
    for (int i = 1; i <= fields; ++i)
        made.fields << core::FormField{QStringLiteral("Field %1").arg(i), 12,
                                       core::Accepts::Anything};
    return made;
}

// count records of two values each, "<tag><n>" and "<n>".
store::PoolRows pool(const QString& tag, int count) {
    store::PoolRows rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringList{tag + QString::number(i), QString::number(i)};
    return rows;
}

// The value, or an empty one with the failure told.
template <class T> T valueOf(const store::Expected<T>& got) {
    if (got)
        return *got;
    qWarning("%s", qPrintable(got.error().text));
    return T();
}

// Why it failed, for a check's message (empty when it did not).
template <class T> QString why(const store::Expected<T>& got) {
    return got ? QString() : got.error().text;
}

QStringList names(const QList<core::TestDefinition>& tests) {
    QStringList all;
    for (const core::TestDefinition& each : tests)
        all << each.name;
    return all;
}

// A file as versions before the examiner's tests made it: no tables of theirs, no later result
// columns, and a result stored.
void makeOlder(const QString& path) {
    RawDatabase raw(path);
    for (const char* table : {"tblTest", "tblPool", "tblDraw"})
        raw.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
    for (const QString& column : kLaterResultColumns)
        raw.exec(QStringLiteral("ALTER TABLE tblRem DROP COLUMN %1").arg(column));
    raw.exec(QStringLiteral("INSERT INTO tblRem (Date, Name, Test) VALUES ('12/10/2026', "
                            "'Ann', 'Numeric')"));
}

} // namespace

class TestLibraryTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void savedTestsAreListedByNameAndRemoved();
    void savingIsRefused_data();
    void savingIsRefused();
    void anEditKeepsItsRecordsUnlessNewOnesCome();
    void noRecordRepeatsUntilThePoolIsSpent();
    void aPoolImportedAnewStartsANewCycle();
    void attemptsCountTheDaysResults();
    void aFileMadeBeforeTheTestsHasNone();
    void upgradeAddsTheTablesAndColumnsAndKeepsRows();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

void TestLibraryTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    path = dir->filePath(QStringLiteral("dbTWRes.mdb"));
    QVERIFY(store::createDatabase(path, QStringLiteral("admin")));
}

void TestLibraryTest::savedTestsAreListedByNameAndRemoved() {
    store::TestLibrary library(path);
    QVERIFY(library.list() && library.list()->isEmpty());
    QVERIFY(library.save(test(QStringLiteral("Zip codes")), pool(QStringLiteral("z"), 3)));
    QVERIFY(library.save(test(QStringLiteral("amounts"), 1, core::Content::Generated), {}));
    const auto listed = library.list();
    QVERIFY2(listed, qPrintable(why(listed)));
    QCOMPARE(names(*listed), (QStringList{"amounts", "Zip codes"}));
    QCOMPARE(valueOf(library.poolSize(QStringLiteral("zip CODES"))), 3);
    QCOMPARE(valueOf(library.poolSize(QStringLiteral("amounts"))), 0);
    QCOMPARE(valueOf(library.poolRecords(QStringLiteral("Zip codes"), 1, 5)),
             (store::PoolRows{{"z2", "2"}, {"z3", "3"}}));
    QVERIFY(library.drawRecord(QStringLiteral("Zip codes"), QStringLiteral("Ann")));

    QVERIFY(library.remove(QStringLiteral("ZIP CODES")));
    QCOMPARE(names(valueOf(library.list())), QStringList{"amounts"});
    RawDatabase raw(path);
    QCOMPARE(raw.value(QStringLiteral("SELECT (SELECT count(*) FROM tblPool) + (SELECT "
                                      "count(*) FROM tblDraw)"))
                 .toInt(),
             0);
    const auto again = library.remove(QStringLiteral("Zip codes"));
    QVERIFY(!again);
    QCOMPARE(again.error().text, QStringLiteral("there is no test named \"Zip codes\""));
}

void TestLibraryTest::savingIsRefused_data() {
    QTest::addColumn<core::TestDefinition>("definition");
    QTest::addColumn<std::optional<store::PoolRows>>("records");
    QTest::addColumn<QString>("replacing");
    QTest::addColumn<QString>("reason");
    const auto none = std::optional<store::PoolRows>();
    QTest::newRow("invalid") << test(QString()) << std::optional(pool("a", 1)) << QString()
                             << "the test needs a name";
    QTest::newRow("a new test without records")
        << test("New") << none << QString() << "the test \"New\" needs its records: import them";
    QTest::newRow("records too narrow")
        << test("New", 3) << std::optional(pool("a", 2)) << QString()
        << "record 1 has 2 values for the form's 3 fields";
    QTest::newRow("no records") << test("New") << std::optional(store::PoolRows()) << QString()
                                << "a test holds 1 to 100000 records, not 0";
    QTest::newRow("records for generated numbers")
        << test("New", 1, core::Content::Generated) << std::optional(pool("a", 1)) << QString()
        << "the test \"New\" makes its numbers at each draw and keeps no records";
    QTest::newRow("renamed to another's name") << test("kept") << none << "Other"
                                               << "a test named \"Kept\" already exists";
    QTest::newRow("replacing none") << test("New") << std::optional(pool("a", 1)) << "Gone"
                                    << "there is no test named \"Gone\"";
}

// Nothing of a refused save is kept.
void TestLibraryTest::savingIsRefused() {
    QFETCH(core::TestDefinition, definition);
    QFETCH(std::optional<store::PoolRows>, records);
    QFETCH(QString, replacing);
    QFETCH(QString, reason);
    store::TestLibrary library(path);
    QVERIFY(library.save(test("Kept"), pool("k", 2)));
    QVERIFY(library.save(test("Other"), pool("o", 2)));
    const store::Expected<void> saved = library.save(definition, records, replacing);
    QVERIFY(!saved);
    QCOMPARE(saved.error().text, reason);
    QCOMPARE(names(valueOf(library.list())), (QStringList{"Kept", "Other"}));
    QCOMPARE(valueOf(library.poolRecords("Other", 0, 5)), pool("o", 2));
}

void TestLibraryTest::anEditKeepsItsRecordsUnlessNewOnesCome() {
    store::TestLibrary library(path);
    QVERIFY(library.save(test("Clerk"), pool("c", 2)));
    core::TestDefinition edited = test("Clerk II");
    edited.seconds = 600;
    const store::Expected<void> renamed = library.save(edited, {}, "clerk");
    QVERIFY2(renamed, qPrintable(why(renamed)));
    QCOMPARE(names(valueOf(library.list())), QStringList{"Clerk II"});
    QCOMPARE(valueOf(library.definition("clerk ii")).seconds, 600);
    QCOMPARE(valueOf(library.poolRecords("Clerk II", 0, 9)), pool("c", 2));
    // The same name in another case is the same test.
    QVERIFY(library.save(test("CLERK II"), pool("d", 1)));
    QCOMPARE(names(valueOf(library.list())), QStringList{"CLERK II"});
    QCOMPARE(valueOf(library.poolRecords("Clerk II", 0, 9)), pool("d", 1));
    // A form of other fields than the records kept needs new records.
    const store::Expected<void> wider = library.save(test("CLERK II", 3), {});
    QVERIFY(!wider);
}

void TestLibraryTest::noRecordRepeatsUntilThePoolIsSpent() {
    store::TestLibrary library(path);
    QVERIFY(library.save(test("Five"), pool("f", 5)));
    QSet<QString> seen;
    for (int i = 0; i < 5; ++i) {
        const store::Expected<QStringList> drawn = library.drawRecord("Five", "Ann");
        QVERIFY2(drawn, qPrintable(why(drawn)));
        seen << drawn->join('|');
    }
    QCOMPARE(seen.size(), 5);
    QVERIFY(library.drawRecord("Five", "Bo"));
    QVERIFY(library.drawRecord("Five", "Ann"));
    // Ann's sixth draw starts a new order, with a seed of its own; Bo's first is his own.
    RawDatabase raw(path);
    const auto draws =
        raw.rows("SELECT Agent, Position, Seed FROM tblDraw ORDER BY ID DESC LIMIT 3");
    QCOMPARE(draws.at(0).mid(0, 2), (QVariantList{"Ann", 0}));
    QCOMPARE(draws.at(1).mid(0, 2), (QVariantList{"Bo", 0}));
    QCOMPARE(draws.at(2).mid(0, 2), (QVariantList{"Ann", 4}));
    QVERIFY(draws.at(0).at(2) != draws.at(2).at(2));

    QVERIFY(library.save(test("Numbers", 1, core::Content::Generated), {}));
    const store::Expected<QStringList> generated = library.drawRecord("Numbers", "Ann");
    QVERIFY(!generated);
    QCOMPARE(generated.error().text, QStringLiteral("the test \"Numbers\" makes its numbers at "
                                                    "each draw"));
}

void TestLibraryTest::aPoolImportedAnewStartsANewCycle() {
    store::TestLibrary library(path);
    QVERIFY(library.save(test("Pool"), pool("old", 5)));
    QVERIFY(library.drawRecord("Pool", "Ann"));
    QVERIFY(library.drawRecord("Pool", "Ann"));
    QVERIFY(library.save(test("Pool"), pool("new", 5)));
    QSet<QString> seen;
    for (int i = 0; i < 5; ++i)
        seen << valueOf(library.drawRecord("Pool", "Ann")).value(0);
    QCOMPARE(seen, (QSet<QString>{"new1", "new2", "new3", "new4", "new5"}));
}

void TestLibraryTest::attemptsCountTheDaysResults() {
    {
        RawDatabase raw(path);
        for (const QStringList& row : QList<QStringList>{{"12/10/2026", "Ann", "Clerk", ""},
                                                         {"12/10/2026", "Ann", "Clerk", "1"},
                                                         {"12/11/2026", "Ann", "Clerk", ""},
                                                         {"12/10/2026", "Bo", "Clerk", ""},
                                                         {"12/10/2026", "Ann", "Numeric", ""}})
            raw.exec("INSERT INTO tblRem (Date, Name, Test, Abandoned) VALUES (?, ?, ?, ?)",
                     {row[0], row[1], row[2], row[3]});
    }
    store::TestLibrary library(path);
    QCOMPARE(valueOf(library.attemptsOn("Clerk", "Ann", "12/10/2026")), 2);
    QCOMPARE(valueOf(library.attemptsOn("Clerk", "Ann", "12/12/2026")), 0);
}

void TestLibraryTest::aFileMadeBeforeTheTestsHasNone() {
    makeOlder(path);
    store::TestLibrary library(path);
    const auto listed = library.list();
    QVERIFY2(listed, qPrintable(why(listed)));
    QVERIFY(listed->isEmpty());
    QCOMPARE(valueOf(library.attemptsOn("Numeric", "Ann", "12/10/2026")), 1);
    const store::Expected<void> saved = library.save(test("New"), pool("n", 1));
    QVERIFY(!saved);
    QVERIFY2(saved.error().text.contains("quil-dbinit --upgrade"), qPrintable(why(saved)));
    QVERIFY(!library.drawRecord("New", "Ann"));
}

void TestLibraryTest::upgradeAddsTheTablesAndColumnsAndKeepsRows() {
    makeOlder(path);
    const store::Expected<QStringList> done = store::upgradeFile(path);
    QVERIFY2(done, qPrintable(why(done)));
    for (const char* line :
         {"added the column tblRem.Verdict", "added the column tblRem.FieldsRight",
          "added the table tblTest (the examiner's tests)",
          "added the table tblDraw (the examiner's tests)"})
        QVERIFY2(done->contains(QLatin1String(line)), qPrintable(done->join('\n')));
    QCOMPARE(valueOf(store::upgradeFile(path)), QStringList());
    {
        RawDatabase raw(path);
        QCOMPARE(raw.rows("SELECT Name, Verdict FROM tblRem"),
                 (QList<QVariantList>{{"Ann", QVariant()}}));
    }
    store::TestLibrary library(path);
    QVERIFY(library.save(test("New"), pool("n", 2)));
    QCOMPARE(valueOf(library.drawRecord("New", "Ann")).size(), 2);
}

QTEST_GUILESS_MAIN(TestLibraryTest)
#include "tst_testlibrary.moc"
