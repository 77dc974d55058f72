#include "detailcalcfixture.h"

#include "frame/gbkcodec.h"

QString DetailCalcDataText(const QStringList &rows, const QString &extra, const QString &province,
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
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QByteArray DetailCalcDataFile(const QStringList &rows, const QString &extra, const QString &province,
                              const QString &city)
{
    return encodeGbk(DetailCalcDataText(rows, extra, province, city)).bytes;
}

QString DetailCalcRow(double length_m, double area_ha, double p_y, double psi, const QString &material,
                      double slope_permille, double sideSlope, double diameter_mm)
{
    const bool ditch = material.contains(u"沟");
    return QStringLiteral("%1|%2|0|%3|0|0|0|%4|0|0|0|0|%5|%6|%7|0|%8||%9|0|%10|0|0|0")
        .arg(length_m).arg(area_ha).arg(p_y).arg(psi)
        .arg(material, ditch ? QStringLiteral("0.013") : QStringLiteral("0"), ditch ? QStringLiteral("0.4") : QStringLiteral("0"))
        .arg(sideSlope).arg(diameter_mm).arg(slope_permille);
}

QStringList FourSegmentLine(const QString &third, double sideSlope)
{
    const QString hdpe = QStringLiteral("HDPE双壁波纹管");
    const QString concrete = QStringLiteral("钢筋混凝土管");
    return {DetailCalcRow(40, 0.5, 3, 0.6, hdpe), DetailCalcRow(35, 0.8, 3, 0.7, hdpe, 4),
            DetailCalcRow(60, 1.2, 3, 0.5, third, 2, sideSlope), DetailCalcRow(50, 0.6, 3, 0.6, concrete)};
}

QString FourSegmentLineElevations()
{
    return QStringLiteral("起点管内底标高=48.5\r\n设计地面标高1=50.0|49.8\r\n设计地面标高2=|49.6\r\n"
                          "设计地面标高3=|49.4\r\n设计地面标高4=|49.2");
}

QString FourSegmentLineCoordinates()
{
    return QStringLiteral("井坐标1=1000|2000\r\n井坐标2=1040|2000\r\n井坐标3=1065|2025\r\n"
                          "井坐标4=1125|2025\r\n井坐标5=1160|1990");
}

QStringList TreeRows()
{
    const QString hdpe = QStringLiteral("HDPE双壁波纹管");
    QStringList rows;
    for (int i = 0; i < 9; ++i)
        rows << DetailCalcRow(40 + 5 * (i % 3), 0.2, 3, 0.6, hdpe, 5);
    for (int i = 0; i < 6; ++i)
        rows << DetailCalcRow(60, 0.25, 3, 0.7, hdpe, 6);
    return rows;
}

QString TreeBranchLines()
{
    return QStringLiteral("管段节点10=A1|A2\r\n管段节点11=A2|A3\r\n管段节点12=A3|4\r\n"
                          "管段节点13=B1|B2\r\n管段节点14=B2|B3\r\n管段节点15=B3|7");
}

QString TreeElevations()
{
    return QStringLiteral("起点管内底标高=48.5\r\n起点埋深=1.6\r\n检查井地面标高1=A1|50.8\r\n"
                          "检查井地面标高2=B1|50.6\r\n检查井地面标高3=1|50.1");
}
