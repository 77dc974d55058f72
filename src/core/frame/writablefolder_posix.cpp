#include "frame/writablefolder.h"

#include <QFileInfo>

bool isWritableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}
