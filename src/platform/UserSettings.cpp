#include "platform/UserSettings.h"

#include "platform/FolderBelow.h"
#include "platform/OwnRights.h"
#include "platform/RaisedIds.h"
#include "platform/RegularFile.h"
#include "platform/UserName.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <optional>
#include <unistd.h>

namespace platform {
namespace {

const QString kFolderName = QStringLiteral("quil-data-entry");
const QString kFileName = QStringLiteral("view.conf");

// A file of a few lines: anything larger is no file of the program's.
constexpr qsizetype kMostBytes = 64 * 1024;

// The value of key in the INI text QSettings writes ("key=value" lines; the keys are the
// program's own plain words, in the [General] section).
std::optional<int> valueIn(const QByteArray& text, const QString& key) {
    const QByteArray start = key.toUtf8() + '=';
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.startsWith(start))
            continue;
        bool ok = false;
        const int value = trimmed.mid(start.size()).trimmed().toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QString userSettingsPath() {
    const QString configHome =
        runsWithRaisedIds()
            ? QDir(userHome()).filePath(QStringLiteral(".config"))
            : QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(configHome).filePath(kFolderName + QLatin1Char('/') + kFileName);
}

int readUserSetting(const QString& path, const QString& key, int fallback) {
    const OwnRights own;
    // Judged once opened: anything but a regular file (a FIFO, say) would hold the program up,
    // and is not read.
    QByteArray text;
    QString error;
    if (readRegularFile(path, kMostBytes, &text, &error) != FileRead::Read)
        return fallback;
    return valueIn(text, key).value_or(fallback);
}

bool writeUserSetting(const QString& path, const QString& key, int value, QString* error) {
    const OwnRights own;
    const int folder = openOwnFolder(QFileInfo(path).absolutePath(), error);
    if (folder < 0)
        return false;
    ::close(folder);
    QSettings file(path, QSettings::IniFormat);
    file.setValue(key, value);
    file.sync();
    if (file.status() == QSettings::NoError)
        return true;
    *error = QStringLiteral("%1 cannot be written").arg(path);
    return false;
}

} // namespace platform
