/*
 * Opens the test library of a store place: a local database file directly, or a server through a
 * seat connection. Reading uses the seat's own access, borrowed without ownership, while a change
 * signs in as the examiner with a password and gives the library that access. `OpenLibrary` keeps
 * the connection alive beside the library, and its destructor tears down the library first.
 */
#include "testsadmin/OpenLibrary.h"

#include "common/ExaminerSignIn.h"
#include "common/StorePlace.h"
#include "store/ReadSource.h"

namespace testsadmin {
namespace {

// How long a change on a server may take: a pool of 100,000 records goes in one statement.
constexpr int kExaminerAnswerMs = 120'000;

// The library's steps through the source's connection, which the library outlives never:
// both are kept together.
std::shared_ptr<store::Access> borrowed(store::ReadSource& source) {
    // The no-op deleter means the shared_ptr never frees the access, which stays valid only while
    // source lives.
    return std::shared_ptr<store::Access>(&source.access(), [](store::Access*) {});
}

// The error text filled in by `ReadSource::server` when it returns null becomes the failure.
core::Expected<std::unique_ptr<store::ReadSource>> connect(const core::ServerUri& server) {
    QString error;
    std::unique_ptr<store::ReadSource> source = store::ReadSource::server(server, &error);
    if (!source)
        return core::Unexpected(error);
    return source;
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
    // A file store needs no connection: source stays null, and where and databaseFile both name
    // the file.
    if (!place->server) {
        opened.library = std::make_unique<store::TestLibrary>(place->databaseFile);
        opened.where = place->databaseFile;
        opened.databaseFile = place->databaseFile;
        return opened;
    }
    core::Expected<std::unique_ptr<store::ReadSource>> seat = connect(*place->server);
    if (!seat)
        return core::Unexpected(seat.error());
    // where is read from the connection while it is still held in seat, before seat is moved into
    // opened.
    opened.where = (*seat)->where();
    if (use == Use::Read) {
        opened.source = std::move(*seat);
    } else {
        // The sign-in runs over the seat's access; the seat is moved into opened only after it
        // succeeds, so a refused password drops the connection along with the returned error.
        core::Expected<std::shared_ptr<store::Access>> examiner =
            tools::examinerAccess(*place->server, (*seat)->access(), password,
                                  QStringLiteral("quil-tests"), kExaminerAnswerMs);
        if (!examiner)
            return core::Unexpected(examiner.error());
        opened.source = std::move(*seat);
        opened.library = std::make_unique<store::TestLibrary>(std::move(*examiner));
        return opened;
    }
    // Only the read path reaches this line; the library borrows the connection now held by
    // opened.source.
    opened.library = std::make_unique<store::TestLibrary>(borrowed(*opened.source));
    return opened;
}

} // namespace testsadmin
