#pragma once

#include "report/ReportRows.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <utility>

namespace report {

// One agent's results in one test: how many, best and average accuracy, fields right and
// speed, and the days of the first and the last. Each counts the rows that have its figure: an
// accuracy that is a number, a speed (a row stored before the time was kept has none). The
// accuracy is the test's own: credits for one of the system's tests, a percentage for an
// examiner's.
struct TestSummary {
    QString agent;
    QString test;
    bool systemTest = true;
    qint64 results = 0;
    std::optional<double> bestAccuracy;
    std::optional<double> averageAccuracy;
    std::optional<double> averageFieldsRight; // a percentage
    std::optional<qint64> bestKph;
    std::optional<qint64> averageKph;
    std::optional<qint64> bestNetKph;
    std::optional<qint64> averageNetKph;
    std::optional<QDate> first;
    std::optional<QDate> last;
    // The results flagged for a person to review (where the rows were read with their flags),
    // and the first kFlaggedNamed of them.
    qint64 flagged = 0;
    QList<Row> flaggedNamed;

    static constexpr int kFlaggedNamed = 20;
};

// Gathers the summaries row by row.
class Summaries {
public:
    void add(const Row& row);
    // By agent, then by test.
    QList<TestSummary> all() const;
    // The earliest and the latest day of the rows added, where any could be read.
    std::optional<QDate> first() const { return earliest; }
    std::optional<QDate> last() const { return latest; }

private:
    struct Sums {
        TestSummary summary;
        double accuracySum = 0;
        qint64 accuracies = 0;
        double kphSum = 0;
        qint64 speeds = 0;
        double netSum = 0;
        qint64 netSpeeds = 0;
        double fieldsRightSum = 0;
        qint64 fieldsRights = 0;
    };
    QMap<std::pair<QString, QString>, Sums> sums;
    std::optional<QDate> earliest;
    std::optional<QDate> latest;
};

// An accuracy or an average as the reports show it: at most one decimal, "." as separator.
QString decimalText(std::optional<double> value);

// The period a report covers, in words: the filter's days where it has them, else the first
// and the last day of its results.
QString periodText(const Filter& filter, std::optional<QDate> first, std::optional<QDate> last);

} // namespace report
