#include "update/updateresponse.h"

#include "frame/pluvixerror.h"

#include <QRegularExpression>

#include <cmath>

std::optional<double> versionNumber(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isNewerVersion(const QString &version, const QString &runningVersion)
{
    const std::optional<double> latest = versionNumber(version);
    if (!latest)
        throw PluvixError(QStringLiteral("更新信息中的版本号“%1”不是数字").arg(version.trimmed()));
    const std::optional<double> running = versionNumber(runningVersion);
    return running && *latest > *running;
}

UpdateInfo parseUpdateResponse(const QByteArray &body, const QString &runningVersion)
{
    const QString text = QString::fromUtf8(body);
    const qsizetype end = text.indexOf(QLatin1String("@@@@"));
    if (end < 0)
        throw PluvixError(QStringLiteral("更新信息无效：没有结束标记“@@@@”"));
    QString head = text.left(end);
    head.replace(QLatin1String("\r\n"), QLatin1String("|"));
    const QStringList fields = head.split(QLatin1Char('|'));
    if (fields.size() < 2)
        throw PluvixError(QStringLiteral("更新信息无效：缺少版本号或下载地址"));

    UpdateInfo info;
    info.version = fields.at(0).trimmed();
    info.archiveUrl = fields.at(1).trimmed();
    info.news = fields.mid(2);
    info.newer = isNewerVersion(info.version, runningVersion);
    return info;
}
