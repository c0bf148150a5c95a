#pragma once

#include "platform/Seam.h"

#include <QString>

namespace platform {

// The folder that holds the program file. A build or a copied program folder keeps the database
// and the banner movie there; an installed program keeps them apart (see dataFolder and
// InstallLayout.h).
class ProgramFolder : public Seam<ProgramFolder> {
public:
    virtual ~ProgramFolder() = default;
    virtual QString path() const = 0;

    // The folder of the running program file.
    static ProgramFolder& real();
};

inline QString programFolder() {
    return ProgramFolder::instance().path();
}

// The folder that holds the database, as start-up chose it; the program folder until then, and
// again after setDataFolder with an empty path.
QString dataFolder();
void setDataFolder(const QString& folder);

} // namespace platform
