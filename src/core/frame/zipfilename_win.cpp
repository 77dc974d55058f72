#include "frame/zipfilename.h"

QByteArray zipFileName(const QString &path)
{
    return path.toUtf8();
}
