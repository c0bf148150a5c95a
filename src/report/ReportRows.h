#pragma once

// The results a report covers, read from the store with their dates and speeds.

#include "core/KeyFlags.h"
#include "core/Speed.h"
#include "store/Access.h"
#include "store/ResultRows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

namespace report {

// What a report covers: one agent's results or every agent's, one test's or every test's, and
// the days from and to (both included; either end may stay open).
struct Filter {
    QString agent; // empty: every agent
    QString test;  // empty: every test
    std::optional<QDate> from;
    std::optional<QDate> to;
    std::optional<qint64> key = {}; // that one result alone
    bool keyRecords = false;        // each row read with the record of its keys
    // Each row's flags for a person to review, judged from its record of keys as it is read;
    // the record itself is let go unless keyRecords asks for it.
    bool flags = false;

    bool hasPeriod() const { return from || to; }
};

// A result as the reports show it: the row, its date and time read from their texts, and its
// speed and its fields right computed from its measures. The stored accuracy of one of the
// system's tests is a sum of credits per field; an examiner's test stores a percentage.
struct Row {
    store::ResultRow stored;
    std::optional<QDate> date;
    std::optional<QTime> time;
    core::Speed speed;
    bool systemTest = true;
    std::optional<double> fieldsRight; // a percentage
    QList<core::KeyFlag> flags = {};   // where the filter asks for them
};

// The results whose date text cannot be read: counted, and the first of them named, so that
// none is passed over unseen. Within a period they are left out (their day is unknown);
// without one they are reported with their text.
struct Unreadable {
    qint64 count = 0;
    QList<store::ResultRow> named; // the first kNamed
    bool leftOut = false;

    static constexpr int kNamed = 50;
    void add(const store::ResultRow& row);
    // One paragraph for a window, a page or standard error; empty when there are none.
    QString text() const;
};

// Hands each result the filter selects to take, in key order, until take returns false. The
// rows are read page by page (store::readResults), never held; with their records of keys, in
// smaller pages.
store::Outcome readRows(store::Access& access, const Filter& filter,
                        const std::function<bool(const Row&)>& take, Unreadable* unreadable);

// A date as the reports show it: the system's short date form with a four-digit year.
QString dateText(const QDate& date);

} // namespace report
