#include "testsadmin/OpenLibrary.h"

#include "common/StorePlace.h"
#include "store/ExaminerSession.h"
#include "store/ReadSource.h"
#include "store/ServerThread.h"

#include <atomic>

namespace testsadmin {
namespace {

// How long a change on a server may take: a pool of 100,000 records goes in one statement.
constexpr int kExaminerAnswerMs = 120'000;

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

// The examiner's role, named by the server to the seat, signed in with the admin password on a
// thread of its own, where a large pool may take its time: the seat's read-only connection
// cannot change a test.
core::Expected<std::shared_ptr<store::Access>>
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
    auto thread = std::make_shared<store::ServerThread>(server, QStringLiteral("quil-tests"));
    auto bound = std::make_shared<const std::atomic<int>>(kExaminerAnswerMs);
    return store::serverAccess(std::move(thread), std::move(bound));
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
        core::Expected<std::shared_ptr<store::Access>> examiner =
            asExaminer(*place->server, **seat, password);
        if (!examiner)
            return core::Unexpected(examiner.error());
        opened.source = std::move(*seat);
        opened.library = std::make_unique<store::TestLibrary>(std::move(*examiner));
        return opened;
    }
    opened.library = std::make_unique<store::TestLibrary>(borrowed(*opened.source));
    return opened;
}

} // namespace testsadmin
