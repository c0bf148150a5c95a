#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace quiltest {

// The system follows at most 40 symbolic links in one path: past them a path "does not exist"
// to anything that looks before it opens, while a writer that follows links one by one still
// gets to the end.
constexpr int kLinksPastTheLimit = 46;

// Makes a chain of count symbolic links in folder (made when missing), each leading to the
// next and the last to target; returns its head, folder/head.txt.
inline QString linkChain(const QString& folder, const QString& target,
                         int count = kLinksPastTheLimit) {
    QDir().mkpath(folder);
    const QDir dir(folder);
    QString next = target;
    for (int i = count - 1; i > 0; --i) {
        const QString link = dir.filePath(QStringLiteral("link%1").arg(i));
        if (!QFile::link(next, link))
            qFatal("cannot make the link %s", qPrintable(link));
        next = link;
    }
    const QString head = dir.filePath(QStringLiteral("head.txt"));
    if (!QFile::link(next, head))
        qFatal("cannot make the link %s", qPrintable(head));
    return head;
}

} // namespace quiltest
