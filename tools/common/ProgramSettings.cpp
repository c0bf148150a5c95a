/*
 * Looks up the settings of the program beside the tool, leaving user folders out when that
 * program's file carries the setuid or setgid bit, and words a lookup fault as one message.
 */
#include "common/ProgramSettings.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace tools {
namespace {

// Installed setgid, the program leaves its caller's settings folders out.
bool programHasRaisedIds(const QString& programFolder) {
    struct stat info {};
    const QByteArray program =
        QFile::encodeName(QDir(programFolder).filePath(QStringLiteral("quil-data-entry")));
    // A program file that stat cannot read counts as having no raised ids.
    return ::stat(program.constData(), &info) == 0 && (info.st_mode & (S_ISUID | S_ISGID));
}

} // namespace

settings::SettingsLookup programSettings() {
    return settings::lookUpSettings(
        settings::settingsFolders(programHasRaisedIds(platform::programFolder())));
}

QString unusableSettings(const settings::SettingsLookup& lookup) {
    const core::IniFault& fault = lookup.fault;
    return QStringLiteral("the settings file %1 cannot be used: %2")
        .arg(lookup.path, fault.line > 0
                              ? QStringLiteral("line %1: %2").arg(fault.line).arg(fault.reason)
                              : fault.reason);
}

} // namespace tools
