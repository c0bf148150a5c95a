#include "support/Rows.h"

#include "store/Schema.h"
#include "support/TestStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace quiltest {

QList<QStringList> rows(const QString& databasePath, const QString& table) {
    if (onServer())
        return serverRows(table);
    const QString name = QStringLiteral("quiltest-rows");
    QList<QStringList> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(databasePath));
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table)))
            qFatal("cannot read %s", qPrintable(table));
        while (query.next()) {
            QStringList row;
            for (int column = 1; column < query.record().count(); ++column)
                if (store::shownInGrids(table, query.record().fieldName(column)))
                    row.append(query.value(column).toString());
            result.append(row);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

QList<QStringList> measures(const QString& databasePath) {
    if (onServer())
        return serverMeasures();
    const QString name = QStringLiteral("quiltest-measures");
    QList<QStringList> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(databasePath));
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT Milliseconds, NetKeystrokes FROM tblRem ORDER BY "
                                       "ID")))
            qFatal("cannot read the measures of tblRem");
        while (query.next())
            result.append({query.value(0).toString(), query.value(1).toString()});
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

void execute(const QString& databasePath, const QString& statement) {
    if (onServer())
        return serverExecute(statement);
    const QString name = QStringLiteral("quiltest-execute");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        if (!db.open() || !QSqlQuery(db).exec(statement))
            qFatal("cannot run \"%s\" on %s", qPrintable(statement), qPrintable(databasePath));
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace quiltest
