/*
 * Builds the two spellings of the connection string from the program folder, each paired with the
 * database file path it names, so that callers take the file from the pair instead of parsing the
 * text.
 */
#include "core/ConnectionString.h"

namespace core {
namespace {

QString databaseFileIn(const QString& programFolder) {
    // An empty folder gives an empty path, which Connection reads as naming no data source.
    return programFolder.isEmpty() ? QString() : QDir(programFolder).filePath(kDatabaseFileName);
}

} // namespace

Connection connectionStringA(const QString& programFolder) {
    return {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + programFolder +
                QLatin1Char('\\') + kDatabaseFileName +
                QStringLiteral(";Persist Security Info=False"),
            databaseFileIn(programFolder)};
}

Connection connectionStringB(const QString& programFolder) {
    return {QStringLiteral(" Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + programFolder +
                QLatin1Char('\\') + kDatabaseFileName +
                QStringLiteral(";Persist Security Info=False;"),
            databaseFileIn(programFolder)};
}

} // namespace core
