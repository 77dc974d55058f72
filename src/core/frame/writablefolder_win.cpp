#include "frame/writablefolder.h"

#include <QFileInfo>

// Qt checks only the read-only attribute on NTFS unless this counter is
// raised; then QFileInfo::isWritable() asks the folder's access rights.
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;

bool isWritableFolder(const QString &folder)
{
    ++qt_ntfs_permission_lookup;
    const QFileInfo info(folder);
    const bool writable = info.isDir() && info.isWritable();
    --qt_ntfs_permission_lookup;
    return writable;
}
