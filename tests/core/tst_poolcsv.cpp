/*
 * Checks core::readPool, which reads CSV bytes and an optional form into a header and records, or
 * into a list of refusals, each with a line and a reason that refusalText joins one per line.
 * Refusals go on through the whole file rather than stopping at the first bad line, and past a
 * hundred they are counted in one last entry. core::suggestedForm derives a form from a pool that
 * readPool then accepts, and core::poolCsv writes a pool back as bytes that read to the same
 * header and records.
 */
#include "core/PoolCsv.h"

#include <QTest>

using Form = QList<core::FormField>;
using Records = QList<QStringList>;

namespace {

// A file of a header and count records, each a number, LF-ended.
QByteArray numbers(int count) {
    QByteArray bytes = "Number\n";
    // Seven bytes a record, six digits and a line feed, since 100000 + i keeps six digits, plus
    // seven for the header.
    bytes.reserve(count * 7 + 7);
    for (int i = 0; i < count; ++i)
        bytes += QByteArray::number(100000 + i) + '\n';
    return bytes;
}

// A form of one field, Zip, taking at most five characters, digits only.
const Form kZipForm = {{QStringLiteral("Zip"), 5, core::Accepts::Digits}};

} // namespace

class PoolCsvTest : public QObject {
    Q_OBJECT
private slots:
    void badFilesAreRefusedByLine_data();
    void badFilesAreRefusedByLine();
    void refusalsBeyondAHundredAreCounted();
    void goodFilesAreRead_data();
    void goodFilesAreRead();
    void theLargestPoolIsRead();
    void theSuggestedFormFitsThePool();
    void aPoolIsWrittenBackAsItWasRead();
};

void PoolCsvTest::badFilesAreRefusedByLine_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<Form>("form"); // none when empty
    QTest::addColumn<QString>("refusals");
    // Refusals of the whole file carry no line prefix; a file of line ends only counts as empty.
    QTest::newRow("empty") << QByteArray() << Form{} << "the file is empty";
    QTest::newRow("line ends only") << QByteArray("\r\n\n") << Form{} << "the file is empty";
    QTest::newRow("header only") << QByteArray("Name,Zip\r\n") << Form{}
                                 << "the file has a header but no records";
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBFName\nAna\n") << Form{}
        << "line 1: the file starts with a byte-order mark (BOM); save it as CSV in UTF-8 "
           "without one";
    const QString notUtf8 =
        QStringLiteral("bytes that are not UTF-8; save the file as CSV in UTF-8");
    // 0xEB on its own, followed by a comma, is not valid UTF-8; only that line is refused.
    QTest::newRow("Latin-1 bytes")
        << QByteArray("Name,Zip\nAna,1\nZo\xeb,2\nBo,3\n") << Form{} << "line 3: " + notUtf8;
    // C0 AF is an overlong form and ED A0 80 encodes a UTF-16 surrogate, both invalid UTF-8; both
    // are refused, and the good line between them is not.
    QTest::newRow("an overlong form and an encoded surrogate")
        << QByteArray("Name\n\xC0\xAF\nAna\n\xED\xA0\x80\n") << Form{}
        << "line 2: " + notUtf8 + "\nline 4: " + notUtf8;
    // C3 starts a two-byte sequence that the file ends before completing.
    QTest::newRow("a sequence cut off at the end")
        << QByteArray("Name\nAna\nZo\xC3") << Form{} << "line 3: " + notUtf8;
    // Each record must have as many values as the header has names.
    QTest::newRow("ragged rows") << QByteArray("Name,Zip\nAna,1\nBo\nCy,2,3\n") << Form{}
                                 << "line 3: 1 value where the header names 2 fields\n"
                                    "line 4: 3 values where the header names 2 fields";
    const QString noLetter = "has no letter in its name; the first line must name the fields";
    // Every header column needs a letter, and each one without is reported.
    QTest::newRow("no header") << QByteArray("12345,678\n1,2\n") << Form{}
                               << "line 1: the header's column 1 (\"12345\") " + noLetter +
                                      "\nline 1: the header's column 2 (\"678\") " + noLetter;
    QTest::newRow("a column without a name") << QByteArray("Name,,Zip\nAna,x,1\n") << Form{}
                                             << "line 1: the header's column 2 (\"\") has no name";
    // Names are trimmed and matched without regard to case, so "zip " repeats "Zip"; the message
    // quotes the trimmed name.
    QTest::newRow("a name twice") << QByteArray("Zip,Name,zip \n1,Ana,2\n") << Form{}
                                  << "line 1: the header's column 3 (\"zip\") has the name of "
                                     "another column";
    // F1 to F31 make 31 names; the record of 30 commas holds 31 empty values, so only the width is
    // refused.
    QByteArray wide = "F1";
    for (int i = 2; i <= 31; ++i)
        wide += ",F" + QByteArray::number(i);
    QTest::newRow("31 columns") << wide + '\n' + QByteArray(30, ',') + '\n'
                                << Form{}
                                << "line 1: the header names 31 fields; a test has at most 30";
    // One record over the cap, reported for the whole file with no line.
    QTest::newRow("100,001 records")
        << numbers(100001) << Form{}
        << "the file holds more than 100,000 records; a pool takes at most 100,000";
    // With kZipForm, six characters exceed the form's five.
    QTest::newRow("longer than its field") << QByteArray("Zip\n12345\n123456\n") << kZipForm
                                           << "line 3: the value of \"Zip\" has 6 characters; "
                                              "its field takes at most 5";
    // Without a form a value may hold at most 64 characters; 65 are refused.
    QTest::newRow("longer than any field")
        << "Note\n" + QByteArray(65, 'x') + '\n'
        << Form{} << "line 2: the value of \"Note\" has 65 characters; its field takes at most 64";
    QTest::newRow("a character its field does not take")
        << QByteArray("Zip\n12a45\n") << kZipForm
        << "line 2: the value of \"Zip\" holds \"a\"; its field takes digits only";
    // The header must name exactly the form's fields.
    QTest::newRow("a form of other fields")
        << QByteArray("Zip,Name\n1,Ana\n") << kZipForm
        << "line 1: the header names 2 fields where the test has 1";
    const QString formula = "starts as a spreadsheet formula does (=, +, @, a tab, a line "
                            "break, or - without a digit after it)";
    QTest::newRow("formula starts")
        << QByteArray("Name,Amount\nAna,-5\n=cmd(),1\n+1,1\n@SUM(A1),1\n\"\tx\",1\nBo,-x\n")
        << Form{}
        << "line 3: the value of \"Name\" " + formula + "\nline 4: the value of \"Name\" " +
               formula + "\nline 5: the value of \"Name\" " + formula +
               "\nline 6: the value of \"Name\" " + formula + "\nline 7: the value of \"Amount\" " +
               formula;
    // The record's first line is named, and lines inside quotes are counted.
    QTest::newRow("a line break inside quotes")
        << QByteArray("Name,Note\n\"Ana\",\"two\r\nlines\"\nBo,=x\n") << Form{}
        << "line 2: the value of \"Note\" holds a line break, which a field cannot take\n"
           "line 4: the value of \"Note\" " +
               formula;
    QTest::newRow("a quote never closed") << QByteArray("Name\nAna\n\"Bo\nCy\n") << Form{}
                                          << "line 3: a quoted value is never closed";
    QTest::newRow("a quote inside a value")
        << QByteArray("Name\nAn\"a\n") << Form{}
        << "line 2: a double quote in a value that is not quoted; quote the value and double "
           "the quote";
    QTest::newRow("text after a closing quote")
        << QByteArray("Name,Zip\n\"Ana\" R,1\n") << Form{}
        << "line 2: text follows a quoted value's closing quote; put the whole value in quotes";
    QTest::newRow("a CR without an LF")
        << QByteArray("Name,Zip\nAna,1\rBo,2\n") << Form{}
        << "line 2: a carriage return without a line feed; a value cannot hold a line break";
}

// An empty form in a row means no form: readPool gets a null pointer and applies its own limits,
// such as 64 characters.
void PoolCsvTest::badFilesAreRefusedByLine() {
    QFETCH(QByteArray, csv);
    QFETCH(Form, form);
    QFETCH(QString, refusals);
    const auto pool = core::readPool(csv, form.isEmpty() ? nullptr : &form);
    QVERIFY(!pool);
    QCOMPARE(core::refusalText(pool.error()), refusals);
}

void PoolCsvTest::refusalsBeyondAHundredAreCounted() {
    QByteArray csv = "Zip\n";
    for (int i = 0; i < 130; ++i)
        csv += "1\n=1\n";
    const auto pool = core::readPool(csv);
    QVERIFY(!pool);
    QCOMPARE(pool.error().size(), 101);
    QCOMPARE(pool.error().first().line, 3);
    QCOMPARE(pool.error().at(99).line, 201);
    QCOMPARE(pool.error().last().line, 0);
    QCOMPARE(pool.error().last().reason, QStringLiteral("and 30 more"));
}

void PoolCsvTest::goodFilesAreRead_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Records>("records");
    QTest::newRow("CR LF") << QByteArray("Name,Zip\r\nAna,1\r\nBo,2\r\n")
                           << QStringList{"Name", "Zip"} << Records{{"Ana", "1"}, {"Bo", "2"}};
    QTest::newRow("LF, no final line end")
        << QByteArray("Name,Zip\nAna,1\nBo,2") << QStringList{"Name", "Zip"}
        << Records{{"Ana", "1"}, {"Bo", "2"}};
    // Blank lines at the end, LF or CR LF, add no records.
    QTest::newRow("blank lines at the end")
        << QByteArray("Name\nAna\n\r\n\n") << QStringList{"Name"} << Records{{"Ana"}};
    QTest::newRow("quoted commas and doubled quotes")
        << QByteArray("Name,Town\n\"Reyes, Ana\",\"The \"\"Old\"\" Mill\"\n")
        << QStringList{"Name", "Town"} << Records{{"Reyes, Ana", "The \"Old\" Mill"}};
    // Header names are trimmed while values are kept as written; a quoted empty value reads as
    // empty like an unquoted one.
    QTest::newRow("empty values, a negative number, names trimmed")
        << QByteArray(" A , B,C\n,-5,\n\"\",-0.5,x\n") << QStringList{"A", "B", "C"}
        << Records{{"", "-5", ""}, {"", "-0.5", "x"}};
    QTest::newRow("other scripts") << QByteArray("Имя,名前\nЗоя,王芳\n")
                                   << QStringList{"Имя", "名前"} << Records{{"Зоя", "王芳"}};
}

void PoolCsvTest::goodFilesAreRead() {
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, header);
    QFETCH(Records, records);
    const auto pool = core::readPool(csv);
    QVERIFY2(pool, qPrintable(pool ? QString() : core::refusalText(pool.error())));
    QCOMPARE(pool->header, header);
    QCOMPARE(pool->records, records);
}

// Exactly 100,000 records are taken; the last is 100000 + 99999.
void PoolCsvTest::theLargestPoolIsRead() {
    const auto pool = core::readPool(numbers(100000));
    QVERIFY(pool);
    QCOMPARE(pool->records.size(), 100000);
    QCOMPARE(pool->records.last(), QStringList{QStringLiteral("199999")});
}

// Each suggested field takes the longest value's length and the narrowest kind accepting every
// value: Zip, 5 digits; Date has "12/05/2024" of 10 and "-3.5", so digits and marks; Name, "Ana
// Reyes" of 9, letters with its space; Note, "Flat 2, rear" of 12, anything; Blank is always empty
// yet gets width 1 and digits.
void PoolCsvTest::theSuggestedFormFitsThePool() {
    const QByteArray csv = "Zip,Date,Name,Note,Blank\n"
                           "12345,12/05/2024,Ana Reyes,\"Flat 2, rear\",\n"
                           "1,-3.5,Bo,x,\n";
    const auto pool = core::readPool(csv);
    QVERIFY(pool);
    const Form form = core::suggestedForm(*pool);
    const Form expected = {{"Zip", 5, core::Accepts::Digits},
                           {"Date", 10, core::Accepts::DigitsAndMarks},
                           {"Name", 9, core::Accepts::Letters},
                           {"Note", 12, core::Accepts::Anything},
                           {"Blank", 1, core::Accepts::Digits}};
    QCOMPARE(form, expected);
    // Read again with the form it suggested, the pool is taken as it is.
    const auto again = core::readPool(csv, &form);
    QVERIFY(again);
    QCOMPARE(again->records, pool->records);
}

// poolCsv ends each line with CR LF, quotes only values holding a comma or a quote, doubles inner
// quotes and leaves "-5" unquoted; reading it gives back the same header and records.
void PoolCsvTest::aPoolIsWrittenBackAsItWasRead() {
    const QStringList header = {QStringLiteral("Name"), QStringLiteral("Town")};
    const Records records = {{"Reyes, Ana", "The \"Old\" Mill"}, {"Зоя", "-5"}};
    const QByteArray csv = core::poolCsv(header, records);
    QCOMPARE(csv, QByteArray("Name,Town\r\n\"Reyes, Ana\",\"The \"\"Old\"\" Mill\"\r\n"
                             "Зоя,-5\r\n"));
    const auto pool = core::readPool(csv);
    QVERIFY(pool);
    QCOMPARE(pool->header, header);
    QCOMPARE(pool->records, records);
}

QTEST_GUILESS_MAIN(PoolCsvTest)
#include "tst_poolcsv.moc"
