/*
 * Builds a 30-field health claims form and made-up records for it from a seeded QRandomGenerator.
 * fields() pairs each form field (caption, length limit, accepted characters) with a generator
 * whose values fit that limit. claimsForm and claimsRecords both read that one list, so captions
 * and values stay aligned column by column, and claimsCsv, claimsTest and saveClaimsTest are built
 * on top of those two.
 */
#include "ClaimsForm.h"

#include "core/PoolCsv.h"
#include "store/TestLibrary.h"

#include <QRandomGenerator>
#include <cstdio>
#include <functional>

namespace bench {
namespace {

using core::Accepts;
using Make = std::function<QString(QRandomGenerator&)>;

QString pick(QRandomGenerator& random, const QStringList& choices) {
    // Uniform choice over the list; choices must not be empty.
    return choices[int(random.bounded(quint32(choices.size())))];
}

QString digits(QRandomGenerator& random, int count) {
    QString text;
    for (int k = 0; k < count; ++k)
        text += QChar(u'0' + int(random.bounded(10u)));
    return text;
}

// Formats a date as MM/DD/YYYY, always 10 characters. Days stop at 28 so that every month is
// valid, and the year lies between fromYear and fromYear + years - 1; for example, date(r, 2024,
// 3) gives 2024 to 2026.
QString date(QRandomGenerator& random, int fromYear, int years) {
    return QStringLiteral("%1/%2/%3")
        .arg(1 + random.bounded(12u), 2, 10, QChar(u'0'))
        .arg(1 + random.bounded(28u), 2, 10, QChar(u'0'))
        .arg(fromYear + int(random.bounded(quint32(years))));
}

// The whole part is below `below` and the cents are always two digits, so amount(r, 20000u) is at
// most "19999.99", 8 characters, within the Charge limit of 9.
QString amount(QRandomGenerator& random, quint32 below) {
    return QStringLiteral("%1.%2")
        .arg(random.bounded(below))
        .arg(random.bounded(100u), 2, 10, QChar(u'0'));
}

const QStringList kSurnames{
    QStringLiteral("Abernathy"), QStringLiteral("Delgado"),    QStringLiteral("Fitzgerald"),
    QStringLiteral("Halvorsen"), QStringLiteral("Kowalczyk"),  QStringLiteral("Marchetti"),
    QStringLiteral("Nakamura"),  QStringLiteral("Okonkwo"),    QStringLiteral("Pemberton"),
    QStringLiteral("Rasmussen"), QStringLiteral("Sutherland"), QStringLiteral("Van Buren")};
const QStringList kFirstNames{QStringLiteral("Alice"),   QStringLiteral("Bernard"),
                              QStringLiteral("Carmen"),  QStringLiteral("Desmond"),
                              QStringLiteral("Eleanor"), QStringLiteral("Francis"),
                              QStringLiteral("Gloria"),  QStringLiteral("Harold"),
                              QStringLiteral("Ingrid"),  QStringLiteral("Jerome")};
const QStringList kStreets{QStringLiteral("Oak Street"),  QStringLiteral("Maple Avenue"),
                           QStringLiteral("Harbor Road"), QStringLiteral("Mill Lane"),
                           QStringLiteral("Cedar Court"), QStringLiteral("Ridge Drive")};
const QStringList kCities{QStringLiteral("Springfield"), QStringLiteral("Fairview"),
                          QStringLiteral("New Haven"),   QStringLiteral("Greenville"),
                          QStringLiteral("Riverside"),   QStringLiteral("Lakewood")};
const QStringList kStates{QStringLiteral("OH"), QStringLiteral("PA"), QStringLiteral("NY"),
                          QStringLiteral("TX"), QStringLiteral("WA"), QStringLiteral("GA")};
const QStringList kEmployers{
    QStringLiteral("Northside Freight Lines"), QStringLiteral("County School District 4"),
    QStringLiteral("Riverside Mill & Supply"), QStringLiteral("Lakewood General Hospital")};
const QStringList kDiagnoses{QStringLiteral("J45.909"), QStringLiteral("E11.9"),
                             QStringLiteral("M54.5"), QStringLiteral("I10"),
                             QStringLiteral("S93.401")};
const QStringList kRemarks{QStringLiteral("Second notice"), QStringLiteral("Pending records"),
                           QStringLiteral("Paid in full"), QStringLiteral("Coordinate benefits"),
                           QStringLiteral("Resubmitted, corrected code")};

// One column of the form: what the examinee sees and checks, plus the generator for that column's
// values.
struct Field {
    core::FormField form;
    Make make;
};

QList<Field> fields() {
    // Shorthands: f builds one Field, n(count) makes a fixed-length digit generator, and
    // from(list) picks from a list that it captures by value.
    const auto f = [](const char* caption, int limit, Accepts accepts, Make make) {
        return Field{{QLatin1String(caption), limit, accepts}, std::move(make)};
    };
    const auto n = [](int count) {
        return [count](QRandomGenerator& r) { return digits(r, count); };
    };
    const auto from = [](const QStringList& list) {
        return [list](QRandomGenerator& r) { return pick(r, list); };
    };
    return {
        f("Claim number", 9, Accepts::Digits, n(9)),
        f("Policy", 12, Accepts::DigitsAndMarks,
          [](QRandomGenerator& r) {
              // 4 + 1 + 3 + 1 + 2 = 12 characters, exactly the Policy limit.
              return digits(r, 4) + u'-' + digits(r, 3) + u'-' + digits(r, 2);
          }),
        f("Surname", 20, Accepts::Letters, from(kSurnames)),
        f("First name", 15, Accepts::Letters, from(kFirstNames)),
        f("Initial", 1, Accepts::Letters,
          [](QRandomGenerator& r) { return QString(QChar(u'A' + int(r.bounded(26u)))); }),
        f("Date of birth", 10, Accepts::DigitsAndMarks,
          [](QRandomGenerator& r) { return date(r, 1940, 60); }),
        f("Sex", 1, Accepts::Letters, from({QStringLiteral("F"), QStringLiteral("M")})),
        f("Street", 30, Accepts::Anything,
          [](QRandomGenerator& r) {
              // A house number from 1 to 9999 plus a street name; the longest, "9999 Maple
              // Avenue", is 17 characters, within 30.
              return QString::number(1 + r.bounded(9999u)) + u' ' + pick(r, kStreets);
          }),
        f("City", 20, Accepts::Letters, from(kCities)),
        f("State", 2, Accepts::Letters, from(kStates)),
        f("Zip", 5, Accepts::Digits, n(5)),
        f("Phone", 12, Accepts::DigitsAndMarks,
          [](QRandomGenerator& r) {
              return digits(r, 3) + u'-' + digits(r, 3) + u'-' + digits(r, 4);
          }),
        f("Employer", 30, Accepts::Anything, from(kEmployers)),
        f("Group", 6, Accepts::Digits, n(6)),
        f("Date of service", 10, Accepts::DigitsAndMarks,
          [](QRandomGenerator& r) { return date(r, 2024, 3); }),
        f("Provider", 30, Accepts::Anything,
          [](QRandomGenerator& r) {
              // Gives "Dr. X. Surname"; the longest surname keeps it at 17 characters.
              return QStringLiteral("Dr. %1. %2")
                  .arg(QChar(u'A' + int(r.bounded(26u))))
                  .arg(pick(r, kSurnames));
          }),
        f("Provider ID", 10, Accepts::Digits, n(10)),
        f("Diagnosis", 7, Accepts::Anything, from(kDiagnoses)),
        f("Procedure", 5, Accepts::Digits, n(5)),
        f("Units", 2, Accepts::Digits,
          [](QRandomGenerator& r) { return QString::number(1 + r.bounded(12u)); }),
        f("Charge", 9, Accepts::DigitsAndMarks,
          [](QRandomGenerator& r) { return amount(r, 20000u); }),
        f("Paid", 9, Accepts::DigitsAndMarks,
          [](QRandomGenerator& r) { return amount(r, 15000u); }),
        f("Copay", 6, Accepts::DigitsAndMarks, [](QRandomGenerator& r) { return amount(r, 100u); }),
        f("Place", 2, Accepts::Digits, n(2)),
        f("Referral", 8, Accepts::Digits, n(8)),
        f("Account", 10, Accepts::DigitsAndMarks,
          [](QRandomGenerator& r) { return digits(r, 2) + u'-' + digits(r, 6); }),
        f("Check number", 7, Accepts::Digits, n(7)),
        f("Check date", 10, Accepts::DigitsAndMarks,
          [](QRandomGenerator& r) { return date(r, 2025, 2); }),
        f("Adjuster", 15, Accepts::Letters, from(kFirstNames)),
        f("Remarks", 30, Accepts::Anything, from(kRemarks)),
    };
}

} // namespace

// Calls fields() each time, so the list and its generators are rebuilt on every call.
QList<core::FormField> claimsForm() {
    QList<core::FormField> form;
    for (const Field& field : fields())
        form.append(field.form);
    return form;
}

// Values are drawn record by record in field order from a single generator, so the same seed
// repeats the same records. Reordering fields or changing how many draws one generator makes
// shifts every value drawn after it.
QList<QStringList> claimsRecords(int count, quint32 seed) {
    QRandomGenerator random(seed);
    const QList<Field> form = fields();
    QList<QStringList> records;
    records.reserve(count);
    for (int k = 0; k < count; ++k) {
        QStringList record;
        for (const Field& field : form)
            record.append(field.make(random));
        records.append(record);
    }
    return records;
}

QByteArray claimsCsv(int count, quint32 seed) {
    QStringList header;
    // The header uses the captions in the same order as the record values.
    for (const core::FormField& field : claimsForm())
        header.append(field.caption);
    return core::poolCsv(header, claimsRecords(count, seed));
}

core::TestDefinition claimsTest(const QString& name, core::Mode mode, int seconds) {
    core::TestDefinition test;
    test.name = name;
    test.fields = claimsForm();
    // Imported content with no feedback: the records are supplied with the test, not typed by the
    // examiner.
    test.content = core::Content::Imported;
    test.seconds = seconds;
    test.mode = mode;
    test.feedback = core::Feedback::None;
    return test;
}

bool saveClaimsTest(const QString& database, const core::TestDefinition& test, int records) {
    store::TestLibrary library(database);
    // The fixed seed 27 stores the same records on every run, so runs compare like with like.
    const store::Expected<void> saved = library.save(test, claimsRecords(records, 27));
    if (!saved)
        std::fprintf(stderr, "the test \"%s\" was not stored: %s\n", qPrintable(test.name),
                     qPrintable(saved.error().text));
    return bool(saved);
}

} // namespace bench
