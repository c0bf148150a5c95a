#include "platform/UserName.h"

#include <QFile>
#include <QVarLengthArray>
#include <pwd.h>
#include <unistd.h>

namespace platform {

QString userName() {
    const uid_t uid = ::getuid();
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QVarLengthArray<char, 1024> buffer(suggested > 0 ? suggested : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return QFile::decodeName(found->pw_name);
    return QString::number(uid);
}

} // namespace platform
