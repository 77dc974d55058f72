#include "detailcalcfixture.h"

#include "frame/gbkcodec.h"

QByteArray DetailCalcDataFile(const QStringList &rows, const QString &extra, const QString &province,
                              const QString &city)
{
    QStringList lines{QStringLiteral("室外详细计算文件，版本号1.20，"), QStringLiteral("省=") + province,
                      QStringLiteral("市=") + city, QStringLiteral("重现期=3"), QStringLiteral("地面集水时间t1=10"),
                      QStringLiteral("默认管道材质=HDPE双壁波纹管"), QStringLiteral("按内径计算=-1"),
                      QStringLiteral("默认坡度=3"), QStringLiteral("管段数=") + QString::number(rows.size())};
    for (int i = 0; i < rows.size(); ++i)
        lines << QString::number(i + 1) + QLatin1Char('=') + rows.at(i);
    if (!extra.isEmpty())
        lines << extra;
    return encodeGbk(QString(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))).bytes;
}
