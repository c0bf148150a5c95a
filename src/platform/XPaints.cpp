/*
 * Sets QT_XCB_NO_MITSHM to 1 unless it is already set, even to empty.
 */
#include "platform/XPaints.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void sendPaintsOverTheConnection() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", QByteArray("1"));
}

} // namespace platform
