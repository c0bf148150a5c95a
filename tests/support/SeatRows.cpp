#include "support/SeatRows.h"

#include "core/ServerUri.h"
#include "store/DataControl.h"
#include "store/ServerStore.h"

#include <QDir>
#include <cstdio>
#include <utility>

namespace quiltest {

bool addNumberedResult(store::DataControl& results, const QString& tag, int k) {
    store::RecordSet* rows = results.Recordset();
    rows->AddNew();
    const std::pair<const char*, QString> fields[] = {
        {"Date", QStringLiteral("12/10/2026")}, {"Name", tag},
        {"Test", QStringLiteral("Numeric")},    {"Time", QString::number(k)},
        {"Errors", QStringLiteral("1")},        {"Accuracy", QStringLiteral("96.2")},
        {"Keystroke", QStringLiteral("80")}};
    for (const auto& [name, value] : fields)
        if (!rows->setValue(QLatin1String(name), value))
            return false;
    return rows->Update();
}

store::ServerStore* useSeatServer(const QString& uri, const QString& folder) {
    QString error;
    const std::optional<store::ServerUri> server = store::parseServerUri(uri, &error);
    if (!server) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return nullptr;
    }
    store::chooseServer(std::make_unique<store::ServerStore>(
        *server, QDir(folder).filePath(QStringLiteral("outbox.sqlite"))));
    return store::chosenServer();
}

} // namespace quiltest
