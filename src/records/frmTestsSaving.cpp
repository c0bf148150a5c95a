// The Tests window's saves: the records judged by the test's form, then stored; a large pool off
// the event thread while a busy box shows.
#include "records/BusyBox.h"
#include "records/TestSaving.h"
#include "records/frmTests.h"

#include <QLocale>

namespace records {
namespace {

// The refusals told in a box; the rest are counted.
constexpr int kRefusalsTold = 10;

bool sameForm(const QList<core::FormField>& a, const QList<core::FormField>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).limit != b.at(i).limit || a.at(i).accepts != b.at(i).accepts)
            return false;
    return true;
}

// The records judged by the form as a file of them would be: the same rules as an import.
// Lines are numbered as the export writes them.
core::Expected<void> recordsFit(const PoolRecords& rows, const QList<core::FormField>& form) {
    QStringList header;
    const qsizetype width = rows.isEmpty() ? form.size() : rows.first().size();
    for (qsizetype i = 0; i < width; ++i)
        header << QStringLiteral("Field %1").arg(i + 1);
    const auto read = core::readPool(core::poolCsv(header, rows), &form);
    if (read)
        return {};
    QList<core::CsvRefusal> told = read.error().mid(0, kRefusalsTold);
    QString text = core::refusalText(told);
    if (read.error().size() > kRefusalsTold)
        text += QStringLiteral("\n... and %1 more").arg(read.error().size() - kRefusalsTold);
    return core::Unexpected(
        QStringLiteral("the records do not fit the form (lines as an export writes them):\n") +
        text);
}

// A pool given is the one stored with the test; without one, the records the test keeps are
// read, unless they were judged by this very form already.
core::Expected<void> recordsFitForm(const TestShelf& shelf, const Saving& saving) {
    if (saving.pool)
        return saving.judged ? core::Expected<void>()
                             : recordsFit(*saving.pool, saving.edited.fields);
    if (saving.was.content == core::Content::Imported &&
        sameForm(saving.was.fields, saving.edited.fields))
        return {};
    const core::Expected<PoolRecords> kept =
        shelf.poolRecords(saving.replacing, 0, core::kMaxPoolRecords);
    if (!kept)
        return core::Unexpected(kept.error());
    if (kept->isEmpty())
        return core::Unexpected(QStringLiteral("the test has no records: import them with "
                                               "Import CSV..."));
    return recordsFit(kept.value(), saving.edited.fields);
}

} // namespace

core::Expected<void> saveSteps(const TestShelf& shelf, const Saving& saving,
                               const std::function<bool()>& begin) {
    const bool imported = saving.edited.content == core::Content::Imported;
    if (imported)
        if (core::Expected<void> fits = recordsFitForm(shelf, saving); !fits)
            return fits;
    const std::optional<PoolRecords> given = imported ? saving.pool : std::nullopt;
    if (begin && shelf.saveAtLength)
        return shelf.saveAtLength(saving.edited, given, saving.replacing, begin);
    if (begin && !begin())
        return core::Unexpected(QStringLiteral("the save was cancelled before it began"));
    return shelf.save(saving.edited, given, saving.replacing);
}

QString recordCount(qsizetype records) {
    if (records == 1)
        return QStringLiteral("1 record");
    return QStringLiteral("%1 records").arg(QLocale(QLocale::English).toString(records));
}

} // namespace records

// records: those the test holds already, when no pool comes with it.
void frmTests::storeTest(const records::Saving& saving, int records, const records::Told& told) {
    const qsizetype count = saving.pool ? saving.pool->size() : records;
    const QString name = saving.edited.name;
    if (count <= records::kQuickRecords) {
        const core::Expected<void> stored = records::saveSteps(shelf, saving, {});
        if (stored)
            showAfterStoring(name);
        return told(stored);
    }
    auto gate = std::make_shared<records::StartGate>();
    auto* box =
        new records::BusyBox(QStringLiteral("Saving %1...").arg(records::recordCount(count)), this);
    // Before the transaction nothing is written; once it has begun, stopping it would leave
    // the engine to roll it back anyway, so it is let land whole or fail whole.
    box->offerCancel([gate] { return gate->cancel(); },
                     QStringLiteral("The save has begun: the records are stored whole, or not "
                                    "at all if it fails."));
    box->run<core::Expected<void>>(
        [shelf = shelf, saving, gate] {
            return records::saveSteps(shelf, saving, [gate] { return gate->begin(); });
        },
        [this, name, told](core::Expected<void> stored) {
            if (stored)
                showAfterStoring(name);
            told(stored);
        });
}
