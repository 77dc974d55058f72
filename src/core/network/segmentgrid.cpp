#include "network/segmentgrid.h"

#include "calculation/decimaltext.h"
#include "hydraulics/ditchkinds.h"
#include "hydraulics/numberformat.h"
#include "network/elevationgrid.h"

#include <cmath>

namespace {

// A computed value the grid leaves empty while it is 0.
QString emptyWhenZero(double value, int decimals)
{
    return std::abs(value) < 1e-15 ? QString() : FormatDecimals(value, decimals);
}

QString shortestEmptyWhenZero(double value)
{
    return std::abs(value) < 1e-15 ? QString() : decimalText(value);
}

void fillDitchCells(const TDetailCalcData &segment, double freeboard_m, QStringList &cells)
{
    QString material = segment.D_管道材质 + QStringLiteral(" n=") + FormatDecimals(segment.D_粗糙系数, 3);
    if (IsTrapezoidDitch(segment.D_管道材质))
        material += QStringLiteral(" m=") + FormatDecimals(segment.D_沟边坡系数, 2);
    cells[ColMaterial] = material;
    cells[ColDiameter] = FormatDecimals(segment.D_沟底宽_m, 2);
    if (std::abs(segment.D_沟深度_m) >= 1e-15) {
        cells[ColInner] = FormatDecimals(segment.D_沟底宽_m, 2) + QChar(0x00D7)
            + FormatDecimals(segment.D_沟深度_m, 2);
        if (freeboard_m > 0)
            cells[ColInner] += QStringLiteral(" 沟深") + FormatDecimals(segment.D_沟深度_m + freeboard_m, 2);
    }
}

void fillPipeCells(const TDetailCalcData &segment, bool byInner, QStringList &cells)
{
    cells[ColMaterial] = segment.D_管道材质;
    if (std::abs(segment.D_管径mm) >= 1e-15)
        cells[ColDiameter] = segment.D_管径前缀 + decimalText(segment.D_管径mm);
    cells[ColInner] = shortestEmptyWhenZero(byInner ? segment.D_内径mm : segment.D_管径mm);
}

double sumOf(const SegmentList &segments, double TDetailCalcData::*field)
{
    double sum = 0;
    for (const TDetailCalcData &segment : segments)
        sum += segment.*field;
    return sum;
}

} // namespace

const QStringList &SegmentGridHeaders()
{
    static const QStringList headers{
        QStringLiteral("管段编号"),     QStringLiteral("管段长度m"),
        QStringLiteral("本段面积ha"),   QStringLiteral("转输面积ha"),
        QStringLiteral("重现期Y"),      QStringLiteral("汇流时间min"),
        QStringLiteral("管内时间min"),  QStringLiteral("暴雨强度L/s.ha"),
        QStringLiteral("径流系数"),     QStringLiteral("平均径流系数"),
        QStringLiteral("单位流量L/s.ha"), QStringLiteral("附加流量L/s"),
        QStringLiteral("设计流量L/s"),  QStringLiteral("管(沟)材质"),
        QStringLiteral("管径|沟底宽(m)"), QStringLiteral("内径mm|沟W×H(m)"),
        QStringLiteral("坡度‰"),        QStringLiteral("流速m/s"),
        QStringLiteral("排水能力L/s"),  QStringLiteral("管道坡降m"),
    };
    return headers;
}

QStringList SegmentRowCells(const TDetailCalcData &segment, int row, bool byInner, double ditchFreeboard_m)
{
    return SegmentRowCells(segment, segmentNumber(row), byInner, ditchFreeboard_m);
}

QStringList SegmentRowCells(const TDetailCalcData &segment, const QString &number, bool byInner,
                            double ditchFreeboard_m)
{
    QStringList cells(kSegmentGridColumns);
    cells[ColNumber] = number;
    cells[ColLength] = FormatDecimals(segment.D_管段长度_m, 2);
    cells[ColArea] = FormatDecimals(segment.D_本段汇水面积_ha, 4);
    cells[ColTransferArea] = emptyWhenZero(segment.D_转输汇水面积_ha, 4);
    cells[ColReturnPeriod] = FormatDecimals(segment.D_重现期_y, 1);
    cells[5] = emptyWhenZero(segment.D_汇流时间_min, 2);
    cells[6] = emptyWhenZero(segment.D_管内时间_min, 2);
    cells[7] = emptyWhenZero(segment.D_暴雨强度_lsha, 3);
    cells[ColRunoff] = FormatDecimals(segment.D_径流系数, 3);
    cells[9] = emptyWhenZero(segment.D_平均径流系数, 3);
    cells[10] = emptyWhenZero(segment.D_单位流量lsha, 3);
    cells[ColExtraFlow] = FormatDecimals(segment.D_附加流量_ls, 2);
    cells[12] = emptyWhenZero(segment.D_设计流量_ls, 2);
    if (IsDitchKind(segment.D_管道材质))
        fillDitchCells(segment, ditchFreeboard_m, cells);
    else
        fillPipeCells(segment, byInner, cells);
    cells[ColSlope] = FormatDecimals(segment.D_坡度千分之, 2);
    cells[17] = emptyWhenZero(segment.D_流速_ms, 2);
    cells[18] = emptyWhenZero(segment.D_排水能力_ls, 2);
    cells[19] = emptyWhenZero(segment.D_管道坡降_m, 2);
    return cells;
}

std::vector<QStringList> SegmentGridRows(const SegmentList &segments, bool byInner, double ditchFreeboard_m)
{
    return SegmentGridRows(segments, ResolveSegmentManholes(segments), byInner, ditchFreeboard_m);
}

std::vector<QStringList> SegmentGridRows(const SegmentList &segments, const std::vector<SegmentManholes> &manholes,
                                         bool byInner, double ditchFreeboard_m)
{
    std::vector<QStringList> rows;
    rows.reserve(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i)
        rows.push_back(SegmentRowCells(segments[i], manholes[i].label(), byInner, ditchFreeboard_m));
    if (rows.size() > 1 && std::abs(segments.front().D_转输汇水面积_ha) < 1e-15)
        rows.front()[ColTransferArea] = firstRowTransferAreaText();
    return rows;
}

QString firstRowTransferAreaText()
{
    return QStringLiteral("0.0000");
}

QString totalLengthText(const SegmentList &segments)
{
    return FormatDecimals(sumOf(segments, &TDetailCalcData::D_管段长度_m), 2);
}

QString totalAreaText(const SegmentList &segments)
{
    return FormatDecimals(sumOf(segments, &TDetailCalcData::D_本段汇水面积_ha), 4);
}

bool isComputedGridColumn(const TDetailCalcData &segment, int column)
{
    switch (column) {
    case ColTransferArea:
    case 5: case 6: case 7: case 9: case 10: case 12:
    case ColInner: case 17: case 18: case 19:
        return true;
    case ColDiameter:
        return !IsDitchKind(segment.D_管道材质);  // a ditch's bottom width is entered
    default:
        return false;
    }
}

int flaggedGridColumn(const QString &flag)
{
    const bool upstream = flag.startsWith(u"起点");
    // In this order: a ditch's water depth and the capacity name the design
    // flow too, and the cover flags name the ground.
    if (flag.contains(u"水深"))
        return ColInner;
    if (flag.contains(u"排水能力"))
        return 18;
    if (flag.contains(u"设计流量"))
        return 12;
    if (flag.contains(u"流速"))
        return 17;
    if (flag.contains(u"管径"))
        return ColDiameter;
    if (flag.contains(u"埋设深度"))
        return kSegmentGridColumns + (upstream ? ColDepthUp : ColDepthDown);
    if (flag.contains(u"覆土") || flag.contains(u"地面"))
        return kSegmentGridColumns + (upstream ? ColCoverUp : ColCoverDown);
    if (flag.contains(u"重现期"))
        return ColReturnPeriod;
    if (flag.contains(u"历时") || flag.contains(u"汇流时间"))
        return 5;
    if (flag.contains(u"暴雨强度") || flag.contains(u"公式"))
        return 7;
    return ColNumber;
}

QString outfallAreasText(const SegmentList &segments)
{
    return outfallAreasText(segments, NetworkTopology::of(segments));
}

QString outfallAreasText(const SegmentList &segments, const NetworkTopology &topology)
{
    const std::vector<OutfallArea> areas = OutfallAreas(segments, topology);
    if (areas.size() < 2)
        return QString();
    QStringList parts;
    for (const OutfallArea &area : areas)
        parts << QStringLiteral("出口%1：%2ha").arg(area.manhole, FormatDecimals(area.area_ha, 4));
    return parts.join(QStringLiteral("；"));
}
