/*
 * Opens the store a report reads and sets the centre's name that heads it. opened resolves folder
 * through tools::storePlace to either a server source, with databaseFile left empty, or a file
 * source, with server left absent. openStore reads the program's settings first: unusable settings
 * stop the call only when no folder is given, and otherwise leave a note.
 */
#include "reporting/ReportStore.h"

#include "common/ProgramSettings.h"
#include "common/StorePlace.h"

namespace reporttool {
namespace {

OpenStore opened(const QString& folder, QString* error) {
    const core::Expected<tools::StorePlace> place = tools::storePlace(folder);
    if (!place) {
        *error = place.error();
        return {};
    }
    if (place->server)
        return {store::ReadSource::server(*place->server, error), {}, *place->server};
    return {store::ReadSource::file(place->databaseFile, error), place->databaseFile};
}

} // namespace

OpenStore openStore(const QString& folder, QString* error) {
    const settings::SettingsLookup lookup = tools::programSettings();
    // Settings count as usable when no settings file was found or when one was read.
    const bool usable = lookup.path.isEmpty() || lookup.settings;
    const QString centre = lookup.settings ? lookup.settings->centre : core::kDefaultCentreName;
    if (folder.isEmpty() && !usable) {
        *error = tools::unusableSettings(lookup);
        return {};
    }
    OpenStore store = opened(folder, error);
    store.centre = centre;
    // With a folder given the store does not depend on the settings file.
    if (!usable)
        store.note = tools::unusableSettings(lookup) +
                     QStringLiteral("; the report is headed \"%1\"").arg(centre);
    return store;
}

} // namespace reporttool
