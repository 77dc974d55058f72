#include "swmm/swmmchecksummary.h"

#include "calculation/decimaltext.h"
#include "hydraulics/numberformat.h"
#include "network/tdetailcalcdata.h"
#include "swmm/swmmmodel.h"

#include <algorithm>

namespace {

QString nodeList(const QStringList &nodes)
{
    return nodes.join(QStringLiteral("、"));
}

} // namespace

QString SwmmStormText(const SwmmModel &model, SwmmCheckStorm storm)
{
    const Hyetograph &rain = model.storm;
    const QString name = storm == SwmmCheckStorm::Design ? QStringLiteral("设计暴雨") : QStringLiteral("内涝校核暴雨");
    return QStringLiteral("%1（芝加哥雨型）：重现期P=%2年，历时T=%3分钟，时间步长Δt=%4分钟，雨峰位置系数r=%5，总雨量%6mm")
        .arg(name, decimalText(rain.returnPeriod_years), decimalText(rain.duration_min), decimalText(rain.step_min),
             decimalText(rain.peakRatio), FormatDecimals(model.stormDepth_mm, 2));
}

QStringList SwmmModelNotes(const SwmmModel &model)
{
    QStringList coverNodes, ditchNodes;
    for (std::size_t i = 0; i < model.junctions.size() && i < model.segments.size(); ++i) {
        if (model.junctions[i].rim == SwmmRimSource::MinimumCover)
            coverNodes << model.segments[i].upstreamNode;
        else if (model.junctions[i].rim == SwmmRimSource::DitchTop)
            ditchNodes << model.segments[i].upstreamNode;
    }
    QStringList notes;
    if (!coverNodes.isEmpty()) {
        notes << QStringLiteral("检查井%1没有地面标高，按管顶以上最小覆土厚度%2m取地面")
                     .arg(nodeList(coverNodes), decimalText(model.settings.minCover_m));
    }
    if (!ditchNodes.isEmpty())
        notes << QStringLiteral("检查井%1接明沟，水位高出沟顶即为溢流").arg(nodeList(ditchNodes));
    if (model.hasDitches)
        notes << QStringLiteral("沟渠断面按有效水深加超高%1m").arg(decimalText(model.settings.ditchFreeboard_m));
    if (model.outfallFixed)
        notes << QStringLiteral("出口：固定水位%1m（FIXED）").arg(FormatDecimals(*model.settings.outletLevel_m, 2));
    else if (model.outletLevelIgnored)
        notes << QStringLiteral("出口：自由出流（FREE）；出口水位没有计入，因为没有输入起点高程");
    else
        notes << QStringLiteral("出口：自由出流（FREE），没有输入出口水位");
    return notes;
}

QString SwmmVerdictSummary(const SwmmCheckResult &result, SwmmCheckStorm storm)
{
    QStringList failed, unjudged;
    for (std::size_t i = 0; i < result.segments.size(); ++i) {
        const SwmmSegmentCheck &check = result.segments[i];
        const QString number = check.label.isEmpty() ? segmentNumber(int(i) + 1) : check.label;
        if (storm == SwmmCheckStorm::Waterlogging && check.rim == SwmmRimSource::MinimumCover)
            unjudged << number;
        else if (!SwmmSegmentPassed(check, storm))
            failed << number;
    }
    if (storm == SwmmCheckStorm::Design) {
        return failed.isEmpty() ? QStringLiteral("设计重现期校核：各管段均未超载（水位不高于管顶）")
                                : QStringLiteral("设计重现期校核：管段%1的上游检查井超载").arg(nodeList(failed));
    }
    if (unjudged.size() == int(result.segments.size()))
        return QStringLiteral("内涝校核：没有输入地面标高，不能判断地面积水");
    QString text = failed.isEmpty() ? QStringLiteral("内涝校核：有地面标高的检查井均无地面积水")
                                    : QStringLiteral("内涝校核：管段%1的上游检查井地面积水").arg(nodeList(failed));
    if (!unjudged.isEmpty())
        text += QStringLiteral("；管段%1的上游检查井没有地面标高，未判断").arg(nodeList(unjudged));
    return text;
}

QStringList SwmmCheckSummaryLines(const SwmmModel &model, const SwmmCheckResult &result, SwmmCheckStorm storm)
{
    const SwmmReport &report = result.report;
    QStringList lines{SwmmStormText(model, storm)};
    if (report.precipitation_mm) {
        lines << QStringLiteral("SWMM总降雨量 %1 mm；地表径流连续性误差 %2 %，流量演算连续性误差 %3 %")
                     .arg(FormatDecimals(*report.precipitation_mm, 3),
                          FormatDecimals(report.runoffContinuityError_pct.value_or(0), 3),
                          FormatDecimals(report.routingContinuityError_pct, 3));
    } else {
        lines << QStringLiteral("流量演算连续性误差 %1 %").arg(FormatDecimals(report.routingContinuityError_pct, 3));
    }
    lines << QStringLiteral("引擎运行时间：%1").arg(SwmmRunTimeText(result.runTime_s));
    if (!model.runoffRule.isEmpty())
        lines << QStringLiteral("子汇水区径流规则：%1").arg(model.runoffRule);
    lines << SwmmModelNotes(model).join(QStringLiteral("；"));
    lines << SwmmVerdictSummary(result, storm);
    for (const QString &warning : result.continuityWarnings)
        lines << QStringLiteral("注意：") + warning;
    for (const QString &warning : report.warnings)
        lines << QStringLiteral("注意：SWMM ") + warning;
    return lines;
}
