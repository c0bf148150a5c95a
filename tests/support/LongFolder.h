#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>

namespace quiltest {

// Makes a folder below parent whose absolute path is length characters long (ASCII, each
// name at most 200), and returns its path. parent's own path must be shorter by at least two.
inline QString folderOfLength(const QString& parent, int length) {
    QString path = QFileInfo(parent).absoluteFilePath();
    while (path.size() < length) {
        const qsizetype remaining = length - path.size() - 1; // after the slash
        qsizetype take = std::min<qsizetype>(remaining, 200);
        // Never leave room for a slash alone.
        if (remaining - take == 1)
            --take;
        path += QLatin1Char('/') + QString(take, QLatin1Char('f'));
    }
    if (!QDir().mkpath(path))
        qFatal("cannot make %s", qPrintable(path));
    return path;
}

} // namespace quiltest
