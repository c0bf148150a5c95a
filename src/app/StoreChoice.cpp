#include "app/StoreChoice.h"

#include "app/SeatClaim.h"
#include "core/ConnectionString.h"
#include "core/DatabasePlace.h"
#include "platform/DataFolderRights.h"
#include "platform/InstallLayout.h"
#include "platform/ProgramFolder.h"
#include "platform/RaisedIds.h"
#include "report/Report.h"
#include "settings/SettingsLookup.h"
#include "store/Outbox.h"
#include "store/Server.h"
#include "store/ServerStore.h"
#include "ui/ErrorPolicy.h"

#include <memory>

namespace app {
namespace {

QString faultText(const settings::SettingsLookup& lookup) {
    const core::IniFault& fault = lookup.fault;
    return QStringLiteral("The settings file could not be used, so Quil's Data Entry must "
                          "end.\n\nSettings file: %1\n%2")
        .arg(lookup.path, fault.line > 0
                              ? QStringLiteral("Line %1: %2").arg(fault.line).arg(fault.reason)
                              : QStringLiteral("Error: ") + fault.reason);
}

// How long the server is given to answer a new connection.
int connectSeconds(const core::ServerUri& server) {
    bool given = false;
    const int seconds = core::option(server, QStringLiteral("connect_timeout")).toInt(&given);
    return given && seconds > 0 ? seconds : store::kConnectSeconds;
}

// The file store: the folder of the database file by the rule that quil-dbinit follows too.
// Installed setgid, that folder's database files are the only ones the group's rights open.
bool useFileIn(const QString& settingsFolder) {
    const QString program = platform::programFolder();
    const QString folder =
        core::databaseFolder(program, settingsFolder, platform::installedDataFolder(program));
    platform::setDataFolder(folder);
    if (platform::runsWithRaisedIds())
        platform::grantDataFolder(folder, core::kDatabaseFileName);
    return true;
}

// Installed setgid, the folders are the program's own and the system's, which the caller
// does not choose: a settings file there that only the group may read (it may hold a server's
// password) is read with the group's rights, as is the look whether its folder is there.
settings::SettingsLookup lookUpWithGroup(const QStringList& folders) {
    const platform::RaisedGroup group;
    return settings::lookUpSettings(folders);
}

} // namespace

bool chooseStore(const QStringList& folders) {
    const settings::SettingsLookup lookup = platform::runsWithRaisedIds()
                                                ? lookUpWithGroup(folders)
                                                : settings::lookUpSettings(folders);
    if (lookup.path.isEmpty())
        return useFileIn({});
    if (!lookup.settings)
        return ui::endWithMessage(faultText(lookup));
    report::setCentreName(lookup.settings->centre);
    if (!lookup.settings->server)
        return useFileIn(lookup.settings->folder);
    const core::ServerUri& server = *lookup.settings->server;
    // Before a connection is made or a kept row sent: a copy that may not run does neither.
    if (!claimTheSeat(store::Outbox::defaultPath()))
        return false;
    auto chosen = std::make_unique<store::ServerStore>(server);
    // The windows go on with the connection this opens.
    const store::Expected<void> reached =
        chosen->reach(std::chrono::seconds(connectSeconds(server) + 5));
    if (!reached)
        return ui::endWithMessage(
            QStringLiteral("The training room's server could not be used, so Quil's Data "
                           "Entry must end.\n\n%3\n\nSettings file: %1\nServer: %2")
                .arg(lookup.path, core::displayText(server), reached.error().text));
    store::chooseServer(std::move(chosen));
    return true;
}

} // namespace app
