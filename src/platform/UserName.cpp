#include "platform/UserName.h"

#include "platform/RaisedIds.h"

#include <QDir>
#include <QFile>
#include <QVarLengthArray>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// A field of the real user's entry in the user database; empty when there is none.
QString listed(char* passwd::*field) {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QVarLengthArray<char, 1024> buffer(suggested > 0 ? suggested : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), size_t(buffer.size()), &found) == 0 &&
        found && found->*field && *(found->*field))
        return QFile::decodeName(found->*field);
    return {};
}

} // namespace

QString userName() {
    const QString name = listed(&passwd::pw_name);
    return name.isEmpty() ? QString::number(::getuid()) : name;
}

QString userHome() {
    return runsWithRaisedIds() ? listed(&passwd::pw_dir) : QDir::homePath();
}

} // namespace platform
