#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quiltest {

// Every row of a table, in key order, each as its named columns' texts (the key and the
// later columns, the result's measures, left out), read through a connection of its own. On
// the server of a test run against it, the server's rows, once the outbox has sent what it
// keeps (the path is not used).
QList<QStringList> rows(const QString& databasePath, const QString& table);

// The measures of every result, in key order: its milliseconds and its characters typed right
// ("" for a Null value).
QList<QStringList> measures(const QString& databasePath);

// The named columns of every row of a table, in key order, the later ones too ("" for a Null
// value); on the server of a test run against it, once the outbox has sent what it keeps.
QList<QStringList> columns(const QString& databasePath, const QString& table,
                           const QStringList& names);

// Runs one statement through a connection of its own; fails the test when it fails. On the
// server of a test run against it, there.
void execute(const QString& databasePath, const QString& statement);

} // namespace quiltest
