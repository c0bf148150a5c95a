#pragma once

#include "core/Expected.h"
#include "store/TestLibrary.h"

#include <QString>
#include <functional>
#include <memory>

namespace store {
class ReadSource;
}

namespace testsadmin {

// The examiner's tests of the store the program would use, open for reading or for changes.
struct OpenLibrary {
    OpenLibrary();
    OpenLibrary(OpenLibrary&&) noexcept;
    ~OpenLibrary();

    std::unique_ptr<store::ReadSource> source; // a server's connection, kept while in use
    std::unique_ptr<store::TestLibrary> library;
    QString where;        // the file or the server, as messages name it
    QString databaseFile; // the file, never written as an export; empty for a server
};

enum class Use { Read, Change };

// The store of folder (see tools::storePlace). On a server a change signs in as the examiner's
// role with the admin password that password() gives (asked only then); reading goes as the
// seat. Fails, saying why, when the store cannot be opened or the password is refused.
core::Expected<OpenLibrary> openLibrary(const QString& folder, Use use,
                                        const std::function<core::Expected<QString>()>& password);

} // namespace testsadmin
