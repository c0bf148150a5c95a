#include "testsadmin/OpenLibrary.h"

#include "common/StorePlace.h"
#include "store/ExaminerSession.h"
#include "store/ReadSource.h"

namespace testsadmin {
namespace {

// The library's steps through the source's connection, which the library outlives never:
// both are kept together.
std::shared_ptr<store::Access> borrowed(store::ReadSource& source) {
    return std::shared_ptr<store::Access>(&source.access(), [](store::Access*) {});
}

core::Expected<std::unique_ptr<store::ReadSource>> connect(const core::ServerUri& server) {
    QString error;
    std::unique_ptr<store::ReadSource> source = store::ReadSource::server(server, &error);
    if (!source)
        return core::Unexpected(error);
    return source;
}

// Signs in as the examiner's role, named by the server to the seat, with the admin password.
core::Expected<std::unique_ptr<store::ReadSource>>
asExaminer(core::ServerUri server, store::ReadSource& seat,
           const std::function<core::Expected<QString>()>& password) {
    const store::Expected<QString> role = store::examinerRole(seat.access());
    if (!role)
        return core::Unexpected(role.error().text);
    const core::Expected<QString> typed = password();
    if (!typed)
        return core::Unexpected(typed.error());
    server.user = *role;
    server.password = *typed;
    core::Expected<std::unique_ptr<store::ReadSource>> examiner = connect(server);
    if (!examiner)
        return core::Unexpected(
            QStringLiteral("the server refused the admin password, or could not be reached: ") +
            examiner.error());
    return examiner;
}

} // namespace

OpenLibrary::OpenLibrary() = default;
OpenLibrary::OpenLibrary(OpenLibrary&&) noexcept = default;
OpenLibrary::~OpenLibrary() {
    // The library goes before the connection it borrows.
    library.reset();
    source.reset();
}

core::Expected<OpenLibrary> openLibrary(const QString& folder, Use use,
                                        const std::function<core::Expected<QString>()>& password) {
    const core::Expected<tools::StorePlace> place = tools::storePlace(folder);
    if (!place)
        return core::Unexpected(place.error());
    OpenLibrary opened;
    if (!place->server) {
        opened.library = std::make_unique<store::TestLibrary>(place->databaseFile);
        opened.where = place->databaseFile;
        opened.databaseFile = place->databaseFile;
        return opened;
    }
    core::Expected<std::unique_ptr<store::ReadSource>> seat = connect(*place->server);
    if (!seat)
        return core::Unexpected(seat.error());
    opened.where = (*seat)->where();
    if (use == Use::Read) {
        opened.source = std::move(*seat);
    } else {
        core::Expected<std::unique_ptr<store::ReadSource>> examiner =
            asExaminer(*place->server, **seat, password);
        if (!examiner)
            return core::Unexpected(examiner.error());
        opened.source = std::move(*examiner);
    }
    opened.library = std::make_unique<store::TestLibrary>(borrowed(*opened.source));
    return opened;
}

} // namespace testsadmin
