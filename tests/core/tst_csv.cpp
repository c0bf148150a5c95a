/*
 * Checks the CSV writing helpers. csvField wraps a field in quotes only when it holds a comma, a
 * quote or a line break, doubling any inner quote; csvRecord joins fields with commas and ends the
 * record with CR LF; inertText puts an apostrophe before a text whose first character starts a
 * formula. Each data-driven case pairs an input with the exact text expected. QTEST_APPLESS_MAIN
 * runs the cases without an application object.
 */
#include "core/Csv.h"

#include <QTest>

class CsvTest : public QObject {
    Q_OBJECT
private slots:
    void fieldsAreQuotedWhereTheyMustBe_data();
    void fieldsAreQuotedWhereTheyMustBe();
    void aRecordEndsWithCrLf();
    void formulaStartsAreMadeInert_data();
    void formulaStartsAreMadeInert();
};

void CsvTest::fieldsAreQuotedWhereTheyMustBe_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "Ana Reyes"
                           << "Ana Reyes";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma") << "Reyes, Ana"
                           << "\"Reyes, Ana\"";
    QTest::newRow("quotes doubled") << "Ana \"the\" Reyes"
                                    << "\"Ana \"\"the\"\" Reyes\"";
    QTest::newRow("line feed") << "Ana\nReyes"
                               << "\"Ana\nReyes\"";
    QTest::newRow("carriage return") << "Ana\rReyes"
                                     << "\"Ana\rReyes\"";
    // Blanks and letters of any script stay as they are.
    QTest::newRow("blanks kept") << " Ana "
                                 << " Ana ";
    QTest::newRow("non-Latin") << QStringLiteral("Зоя 王芳 عائشة")
                               << QStringLiteral("Зоя 王芳 عائشة");
}

void CsvTest::fieldsAreQuotedWhereTheyMustBe() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(core::csvField(text), field);
}

void CsvTest::aRecordEndsWithCrLf() {
    // The empty third field still gets its separator: three fields give two commas, so the record
    // ends in a comma before CR LF.
    QCOMPARE(core::csvRecord({QStringLiteral("a"), QStringLiteral("b,c"), QString()}),
             QStringLiteral("a,\"b,c\",\r\n"));
    // With no fields the record is only its CR LF, an empty line.
    QCOMPARE(core::csvRecord({}), QStringLiteral("\r\n"));
}

void CsvTest::formulaStartsAreMadeInert_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("equals") << "=HYPERLINK(\"x\")"
                            << "'=HYPERLINK(\"x\")";
    QTest::newRow("plus") << "+1"
                          << "'+1";
    QTest::newRow("minus") << "-2+3"
                           << "'-2+3";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)";
    // A leading tab is a formula start too, and the apostrophe goes before the tab.
    QTest::newRow("tab") << "\t=1"
                         << "'\t=1";
    // Only the first character decides: an equals sign later in the text leaves it unchanged.
    QTest::newRow("inside is harmless") << "Ana=Reyes"
                                        << "Ana=Reyes";
    // Empty text gets no apostrophe.
    QTest::newRow("empty") << ""
                           << "";
}

void CsvTest::formulaStartsAreMadeInert() {
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(core::inertText(text), written);
}

QTEST_APPLESS_MAIN(CsvTest)
#include "tst_csv.moc"
