#include "frame/filetrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString resolvedFilePath(const QString &fileName)
{
    // The limit of links in one path resolution on Linux (MAXSYMLINKS).
    constexpr int maxLinks = 40;
    QString path = QFileInfo(fileName).absoluteFilePath();
    for (int hop = 0; hop < maxLinks; ++hop) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            return path;
        path = info.symLinkTarget();
    }
    return QFileInfo(fileName).absoluteFilePath();
}

bool moveFileToTrash(const QString &fileName)
{
    QString pathInTrash;
    if (!QFile::moveToTrash(fileName, &pathInTrash))
        return false;
    if (QFileInfo(pathInTrash).isAbsolute())
        return true;
    const QFileInfo stray(QDir::current().absoluteFilePath(pathInTrash));
    QFile::rename(stray.absoluteFilePath(), fileName);
    QDir trash = stray.dir();
    trash.cdUp();
    QFile::remove(trash.absoluteFilePath(QStringLiteral("info/%1.trashinfo").arg(stray.fileName())));
    trash.rmdir(QStringLiteral("files"));
    trash.rmdir(QStringLiteral("info"));
    return false;
}
