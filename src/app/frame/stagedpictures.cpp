#include "frame/stagedpictures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

void takeOverStagedPictures(const QString &appDir)
{
    const QDir program(appDir);
    const QString staged = program.filePath(QStringLiteral("update/res"));
    if (!QFileInfo(staged).isDir())
        return;
    const QDir target(program.filePath(QStringLiteral("res")));
    if (!QDir().mkpath(target.path()))
        return;

    const QDir source(staged);
    QDirIterator it(staged, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString destination = target.filePath(source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(destination).path());
        if (QFileInfo::exists(destination))
            QFile::remove(destination);
        QFile::copy(file, destination);  // a file that fails is skipped
    }
    // The backup of an update that could not put every file back holds the
    // only copy of those files: it stays, and only the pictures go.
    if (QFileInfo::exists(program.filePath(QStringLiteral("update/backup"))))
        QDir(staged).removeRecursively();
    else
        QDir(program.filePath(QStringLiteral("update"))).removeRecursively();
}
