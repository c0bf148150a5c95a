#include "reporting/ReportStore.h"

#include "common/StorePlace.h"

namespace reporttool {

OpenStore openStore(const QString& folder, QString* error) {
    const core::Expected<tools::StorePlace> place = tools::storePlace(folder);
    if (!place) {
        *error = place.error();
        return {};
    }
    if (place->server)
        return {store::ReadSource::server(*place->server, error), {}};
    return {store::ReadSource::file(place->databaseFile, error), place->databaseFile};
}

} // namespace reporttool
