/*
 * Takes the real program folder from Qt's application path and keeps start-up's chosen data folder
 * in a function-local static, which dataFolder replaces with the program folder while it is empty.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>

namespace platform {
namespace {
class RunningProgramFolder final : public ProgramFolder {
public:
    QString path() const override { return QCoreApplication::applicationDirPath(); }
};

QString& chosenDataFolder() {
    static QString folder;
    return folder;
}
} // namespace

ProgramFolder& ProgramFolder::real() {
    static RunningProgramFolder folder;
    return folder;
}

QString dataFolder() {
    const QString& chosen = chosenDataFolder();
    return chosen.isEmpty() ? programFolder() : chosen;
}

void setDataFolder(const QString& folder) {
    chosenDataFolder() = folder;
}

} // namespace platform
