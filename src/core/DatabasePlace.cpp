#include "core/DatabasePlace.h"

#include "core/ConnectionString.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace core {
namespace {

// Anything at the path counts, a broken link or a FIFO included: the start-up check then says
// what is wrong with it, instead of the program quietly looking elsewhere.
bool holdsDatabase(const QString& folder) {
    const QFileInfo file(QDir(folder).filePath(kDatabaseFileName));
    return file.exists() || file.isSymLink();
}

QString shellWord(const QString& text) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+:@%=,-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

QString databaseFolder(const QString& programFolder, const QString& settingsFolder,
                       const QString& installedFolder) {
    if (holdsDatabase(programFolder))
        return programFolder;
    if (!settingsFolder.isEmpty())
        return settingsFolder;
    if (!installedFolder.isEmpty())
        return installedFolder;
    return programFolder;
}

QString creationCommand(const QString& programFolder, const QString& folder) {
    const QString beside = QDir(programFolder).filePath(kDbInitName);
    const QString tool = QFileInfo(beside).isExecutable() ? beside : kDbInitName;
    return shellWord(tool) + QLatin1Char(' ') + shellWord(folder);
}

} // namespace core
