#include "report/CsvExport.h"

#include "core/Csv.h"
#include "platform/ChosenFile.h"

namespace report {
namespace {

// Rows between two words to the caller.
constexpr qint64 kProgressRows = 5000;

// A number as stored; a text that is none (a hand-made row) made inert like any other text.
QString numberField(const QString& text) {
    bool number = false;
    text.toDouble(&number);
    return number ? text : core::inertText(text);
}

} // namespace

QStringList csvHeader() {
    return {QStringLiteral("Date"),       QStringLiteral("Time"),
            QStringLiteral("Agent"),      QStringLiteral("Test"),
            QStringLiteral("Errors"),     QStringLiteral("Accuracy"),
            QStringLiteral("Keystrokes"), QStringLiteral("Seconds used"),
            QStringLiteral("Gross KPH"),  QStringLiteral("Net KPH")};
}

QStringList csvFields(const Row& row) {
    const store::ResultRow& s = row.stored;
    return {row.date ? row.date->toString(Qt::ISODate) : core::inertText(s.date),
            row.time ? row.time->toString(QStringLiteral("HH:mm:ss")) : core::inertText(s.time),
            core::inertText(s.agent),
            core::inertText(s.test),
            numberField(s.errors),
            numberField(s.accuracy),
            numberField(s.keystrokes),
            core::secondsText(row.speed.milliseconds),
            core::wholeText(row.speed.gross),
            core::wholeText(row.speed.net)};
}

bool exportCsv(store::Access& access, const Filter& filter, platform::ChosenFile& file,
               Exported* exported, QString* error, const std::function<bool(qint64)>& progress) {
    *exported = Exported{};
    const QString path = file.path();
    if (!file.isOpen() && !file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    bool written = file.write(core::csvRecord(csvHeader()).toUtf8()) >= 0;
    const store::Outcome outcome = readRows(
        access, filter,
        [&](const Row& row) {
            written = file.write(core::csvRecord(csvFields(row)).toUtf8()) >= 0;
            if (!written)
                return false;
            ++exported->rows;
            if (progress && exported->rows % kProgressRows == 0 && !progress(exported->rows)) {
                exported->cancelled = true;
                return false;
            }
            return true;
        },
        &exported->unreadable);
    if (!outcome.ok || !written || exported->cancelled) {
        const QString reason = !outcome.ok ? outcome.error : file.errorString();
        file.cancelWriting();
        if (exported->cancelled)
            return true;
        *error = outcome.ok ? QStringLiteral("%1 cannot be written: %2").arg(path, reason) : reason;
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace report
