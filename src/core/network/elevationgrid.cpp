#include "network/elevationgrid.h"

#include "hydraulics/numberformat.h"

namespace {

QString metresText(const std::optional<double> &value_m)
{
    return value_m ? FormatDecimals(*value_m, 3) : QString();
}

std::optional<double> enteredGround(const LineElevationInputs &inputs, std::size_t i, bool upstream)
{
    if (i >= inputs.ground.size())
        return std::nullopt;
    return upstream ? inputs.ground[i].upstream_m : inputs.ground[i].downstream_m;
}

} // namespace

const QStringList &ElevationGridHeaders()
{
    static const QStringList headers{
        QStringLiteral("上端地面标高m"), QStringLiteral("下端地面标高m"), QStringLiteral("上端管内底标高m"),
        QStringLiteral("下端管内底标高m"), QStringLiteral("上端埋深m"),  QStringLiteral("下端埋深m"),
        QStringLiteral("上端覆土m"),     QStringLiteral("下端覆土m"),
    };
    return headers;
}

const QStringList &ElevationGridHeaderTips()
{
    const QString ground = QStringLiteral("设计地面标高（m），同一检查井的上下游管段共用");
    const QString invert = QStringLiteral("管内底标高（m）");
    const QString depth = QStringLiteral("埋设深度（m）：地面至管内底");
    const QString cover = QStringLiteral("覆土厚度（m）：地面至管外顶（管材表给出管壁厚度或外径的管材，如钢筋混凝土管、"
                                         "PVC-U排水管），管壁厚度未知的管材至管内顶；沟渠不计覆土");
    static const QStringList tips{ground, ground, invert, invert, depth, depth, cover, cover};
    return tips;
}

QString ElevationsNotComputedText(const LineElevations &elevations)
{
    if (elevations.computed)
        return QString();
    if (!elevations.problem.isEmpty())
        return QStringLiteral("管内底标高未计算：") + elevations.problem;
    return QStringLiteral("未给出起点管内底标高（或起点埋深及起点地面标高），管内底标高未计算");
}

QString ElevationSheetNote(const LineElevationInputs &inputs, const LineElevations &elevations)
{
    QStringList parts;
    parts << QStringLiteral("管道连接方式：%1")
                 .arg(inputs.connection == PipeConnection::InvertMatching ? QStringLiteral("管底平接")
                                                                          : QStringLiteral("管顶平接"));
    if (inputs.startInvert_m)
        parts << QStringLiteral("起点管内底标高：%1m").arg(FormatDecimals(*inputs.startInvert_m, 3));
    else if (inputs.startDepth_m)
        parts << QStringLiteral("起点埋深：%1m").arg(FormatDecimals(*inputs.startDepth_m, 3));
    if (!elevations.computed) {
        parts << ElevationsNotComputedText(elevations);
        return parts.join(QStringLiteral("；"));
    }
    bool inner = false;
    bool outer = false;
    bool ditch = false;
    for (const SegmentElevations &e : elevations.segments) {
        inner = inner || e.coverTo == CoverReference::InnerTop;
        outer = outer || e.coverTo == CoverReference::OuterTop;
        ditch = ditch || e.coverTo == CoverReference::NotApplicable;
    }
    if (outer && inner)
        parts << QStringLiteral("覆土厚度算至管外顶（管壁厚度未知的管材算至管内顶）");
    else if (outer)
        parts << QStringLiteral("覆土厚度算至管外顶");
    else if (inner)
        parts << QStringLiteral("覆土厚度算至管内顶（管壁厚度未知）");
    if (ditch)
        parts << QStringLiteral("沟渠不计覆土");
    return parts.join(QStringLiteral("；"));
}

bool ElevationColumnsShown(const LineElevationInputs &inputs)
{
    return !inputs.empty();
}

QString ElevationProblemNote(const LineElevationInputs &inputs, const LineElevations &elevations)
{
    if (elevations.computed || (!inputs.startInvert_m && !inputs.startDepth_m))
        return QString();
    if (!elevations.problem.isEmpty())
        return QStringLiteral("管内底标高未计算：") + elevations.problem;
    return QStringLiteral("管内底标高未计算：未给出起点管内底标高（或起点埋深及起点地面标高）");
}

std::vector<QStringList> ElevationGridRows(const LineElevations &elevations, const LineElevationInputs &inputs,
                                           std::size_t count)
{
    std::vector<QStringList> rows(count, QStringList(kElevationColumns));
    for (std::size_t i = 0; i < count; ++i) {
        QStringList &cells = rows[i];
        if (elevations.computed && i < elevations.segments.size()) {
            const SegmentElevations &e = elevations.segments[i];
            cells[ColGroundUp] = metresText(e.upstreamGround_m);
            cells[ColGroundDown] = metresText(e.downstreamGround_m);
            cells[ColInvertUp] = metresText(e.upstreamInvert_m);
            cells[ColInvertDown] = metresText(e.downstreamInvert_m);
            cells[ColDepthUp] = metresText(e.upstreamDepth_m);
            cells[ColDepthDown] = metresText(e.downstreamDepth_m);
            cells[ColCoverUp] = metresText(e.upstreamCover_m);
            cells[ColCoverDown] = metresText(e.downstreamCover_m);
            continue;
        }
        // Each end's manhole's ground, wherever in the table it was entered.
        if (i < elevations.manholeGrounds.size()) {
            cells[ColGroundUp] = metresText(elevations.manholeGrounds[i].upstream_m);
            cells[ColGroundDown] = metresText(elevations.manholeGrounds[i].downstream_m);
            continue;
        }
        std::optional<double> up_m = enteredGround(inputs, i, true);
        if (!up_m && i > 0)
            up_m = enteredGround(inputs, i - 1, false);
        std::optional<double> down_m = enteredGround(inputs, i, false);
        if (!down_m)
            down_m = enteredGround(inputs, i + 1, true);
        cells[ColGroundUp] = metresText(up_m);
        cells[ColGroundDown] = metresText(down_m);
    }
    return rows;
}
