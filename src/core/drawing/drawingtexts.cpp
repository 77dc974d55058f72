#include "drawing/drawingtexts.h"

#include "hydraulics/numberformat.h"

#include <algorithm>
#include <cmath>

QString sectionText(const DrawingSegment &segment)
{
    if (segment.kind != DrawingSectionKind::Pipe) {
        return QStringLiteral("B×H=%1×%2").arg(FormatDecimals(segment.width_m, 2),
                                               FormatDecimals(segment.innerHeight_m, 2));
    }
    const QString prefix = segment.diameterPrefix.isEmpty() ? QStringLiteral("d") : segment.diameterPrefix;
    return prefix + QString::number(segment.diameter_mm, 'g', 15);
}

QString slopeText(double slope_permille)
{
    const double tenths = slope_permille * 10;
    return FormatDecimals(slope_permille, std::abs(tenths - std::round(tenths)) < 1e-6 ? 1 : 2);
}

QString segmentLabel(const DrawingSegment &segment)
{
    return QStringLiteral("%1 i=%2‰ L=%3").arg(sectionText(segment), slopeText(segment.slope_permille),
                                              FormatDecimals(segment.length_m, 2));
}

QString areaLabel(const DrawingSegment &segment)
{
    if (segment.ownArea_ha <= 0)
        return {};
    return QStringLiteral("F=%1ha").arg(FormatDecimals(segment.ownArea_ha, 2));
}

QString missingCoordinatesText(const DrawingNetwork &network)
{
    const auto missing = std::count_if(network.manholes.begin(), network.manholes.end(),
                                       [](const DrawingManhole &manhole) { return !manhole.position_m; });
    if (missing == 0 || std::size_t(missing) == network.manholes.size())
        return QString();
    return QStringLiteral("（%1个检查井中%2个没有坐标，按示意绘制）").arg(network.manholes.size()).arg(missing);
}
