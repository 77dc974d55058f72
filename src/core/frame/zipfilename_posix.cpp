#include "frame/zipfilename.h"

#include <QFile>

QByteArray zipFileName(const QString &path)
{
    return QFile::encodeName(path);
}
