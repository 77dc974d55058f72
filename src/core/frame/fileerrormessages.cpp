#include "frame/fileerrormessages.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

QString FileReadFailureMessage(const QFileDevice &file)
{
    const QString name = QDir::toNativeSeparators(file.fileName());
    if (!QFileInfo::exists(file.fileName()))
        return QStringLiteral("找不到文件“%1”").arg(name);
    return QStringLiteral("无法读取“%1”：%2").arg(name, file.errorString());
}

QString FileWriteFailureMessage(const QFileDevice &file)
{
    return QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
}
