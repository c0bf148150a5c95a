/*
 * Builds one agent's key analysis from the store that store::ReadSource picks: readRows passes the
 * agent's key-record rows, the newest texts are kept in a sliding window, and each text that
 * decodes is added to one analysis.
 */
#include "app/PracticeDrill.h"

#include "report/ReportRows.h"
#include "store/ReadSource.h"

#include <QStringList>

namespace app {

core::Expected<core::KeyAnalysis> recentKeyAnalysis(const QString& databaseFile,
                                                    const QString& agent, int recent) {
    QString error;
    const std::unique_ptr<store::ReadSource> source =
        store::ReadSource::chosen(databaseFile, &error);
    if (!source)
        return core::Unexpected(error);
    report::Filter filter;
    filter.agent = agent;
    filter.keyRecords = true;
    // Read in key order: the last ones kept are the most recent.
    QStringList texts;
    report::Unreadable unreadable;
    const store::Outcome read = report::readRows(
        source->access(), filter,
        [&](const report::Row& row) {
            if (row.stored.keyRecord.isEmpty())
                return true;
            texts << row.stored.keyRecord;
            // The window holds at most recent texts: with recent 50, the 51st text read pushes out
            // the oldest, so the list ends with the last 50.
            if (texts.size() > recent)
                texts.removeFirst();
            return true;
        },
        &unreadable);
    if (!read.ok)
        return core::Unexpected(read.error);
    core::KeyAnalysis analysis;
    // A text that does not decode is skipped and does not fail the call.
    for (const QString& text : std::as_const(texts))
        if (const core::Expected<core::KeyRecord, QString> record = core::decodeKeyRecord(text))
            core::addToAnalysis(analysis, *record);
    return analysis;
}

} // namespace app
