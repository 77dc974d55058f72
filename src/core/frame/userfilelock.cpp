#include "frame/userfilelock.h"

#include "frame/pluvixerror.h"

#include <QDir>
#include <QFileInfo>

UserFileLock::UserFileLock(const QString &fileName, int timeout_ms)
    : m_lock(lockFileName(fileName))
{
    if (m_lock.tryLock(timeout_ms))
        return;
    const QString shown = QDir::toNativeSeparators(fileName);
    switch (m_lock.error()) {
    case QLockFile::LockFailedError:
        throw PluvixError(QStringLiteral("文件正被另一个程序修改，请稍后再试：%1").arg(shown));
    case QLockFile::PermissionError:
        throw PluvixError(QStringLiteral("没有写入权限，无法修改文件：%1").arg(shown));
    default:
        throw PluvixError(QStringLiteral("无法锁定文件：%1").arg(shown));
    }
}

QString UserFileLock::lockFileName(const QString &fileName)
{
    return fileName + QStringLiteral(".lock");
}
