#include "network/designrules.h"

#include "calculation/decimaltext.h"
#include "frame/appsettings.h"
#include "hydraulics/ditchhydraulics.h"
#include "hydraulics/ditchkinds.h"
#include "hydraulics/numberformat.h"
#include "network/lineelevations.h"
#include "network/networktopology.h"

#include <QHash>

namespace {

// A flow as the grid shows it, 2 decimals.
double shownFlow_ls(double flow_ls)
{
    return RoundToDecimals(flow_ls, 2);
}

void checkVelocity(const TDetailCalcData &segment, bool ditch, bool metal, const DesignRuleValues &rules,
                   QStringList &warnings)
{
    const QString note = VelocityNote(segment.D_流速_ms, ditch, metal, rules);
    if (!note.isEmpty())
        warnings << note;
}

// Capacity below the design flow, judged on the values the grid shows; a
// ditch also names the water depth the design flow needs, above its depth.
void checkCapacity(const TDetailCalcData &segment, bool ditch, QStringList &warnings)
{
    if (segment.D_排水能力_ls == 0 || segment.D_设计流量_ls == 0)
        return;
    if (!(shownFlow_ls(segment.D_排水能力_ls) < shownFlow_ls(segment.D_设计流量_ls)))
        return;
    warnings << QStringLiteral("排水能力小于设计流量");
    const double depth_m = segment.D_沟深度_m;
    if (!ditch || depth_m == 0)
        return;
    const DitchDepthResult needed =
        FindDitchDepth(segment.D_设计流量_ls, segment.D_沟底宽_m, segment.D_粗糙系数, segment.D_坡度千分之 / 1000,
                       segment.D_沟边坡系数, IsOpenDitch(segment.D_管道材质));
    if (!needed.found) {
        warnings << QStringLiteral("设计流量下水深超过沟深%1m").arg(FormatDecimals(depth_m, 2));
        return;
    }
    const QString neededText = FormatDecimals(needed.h_m, 3);
    warnings << QStringLiteral("设计流量下水深%1m超过沟深%2m")
                    .arg(neededText, textBeside(depth_m, RoundToDecimals(needed.h_m, 3), 2));
}

void checkDiameter(const TDetailCalcData &segment, const TDetailCalcData *upstreamPipe, const DesignRuleValues &rules,
                   QStringList &warnings)
{
    const double d_mm = segment.D_管径mm;
    if (d_mm == 0)
        return;
    if (const QString note = MinimumDiameterNote(d_mm, rules); !note.isEmpty())
        warnings << note;
    if (upstreamPipe && upstreamPipe->D_管径mm != 0 && d_mm < upstreamPipe->D_管径mm) {
        const bool steeper = segment.D_坡度千分之 > upstreamPipe->D_坡度千分之;
        warnings << (steeper ? QStringLiteral("管径小于上游管段的%1mm（坡度变陡处可由大改小），请复核")
                             : QStringLiteral("管径小于上游管段的%1mm，且坡度未变陡"))
                            .arg(decimalText(upstreamPipe->D_管径mm));
    }
}

// A length judged as elevations are surveyed, to the millimetre: a cover of
// 0.6999999 m from 11.1 − 10.4 is 0.700 m and meets a minimum of 0.7 m. The
// texts show the unrounded value, so 0.6049 m reads 0.60 m, not 0.61 m.
double millimetres(double length_m)
{
    return RoundToDecimals(length_m, 3);
}

// A drop in a manhole (跌水) of more than 1 m asks for a drop manhole, of
// more than 2 m requires one: GB 50014-2021 5.5.1 ("管道跌水水头为1.0m～2.0m
// 时，宜设跌水井；跌水水头大于2.0m时，应设跌水井"). Judged to the millimetre.
void checkDrop(const SegmentElevations &e, QStringList &warnings)
{
    constexpr double kDropAdvised_m = 1.0;
    constexpr double kDropRequired_m = 2.0;
    const double drop_m = millimetres(e.downstreamDrop_m);
    if (drop_m > kDropRequired_m)
        warnings << QStringLiteral("终点跌水%1m，应设跌水井").arg(textBeside(e.downstreamDrop_m, kDropRequired_m, 2));
    else if (drop_m > kDropAdvised_m)
        warnings << QStringLiteral("终点跌水%1m，宜设跌水井").arg(textBeside(e.downstreamDrop_m, kDropAdvised_m, 2));
}

// The largest pipe entering the segment's upstream manhole (the row above
// when the segments form no network), or nullptr.
const TDetailCalcData *largestPipeAbove(const SegmentList &segments, const NetworkTopology &topology, std::size_t i)
{
    const TDetailCalcData *largest = nullptr;
    const auto consider = [&largest](const TDetailCalcData &above) {
        if (!IsDitchKind(above.D_管道材质) && (!largest || above.D_管径mm > largest->D_管径mm))
            largest = &above;
    };
    if (!topology.valid()) {
        if (i > 0)
            consider(segments[i - 1]);
        return largest;
    }
    for (const int u : topology.upstreamSegments(i))
        consider(segments[std::size_t(u)]);
    return largest;
}

QString topName(const SegmentElevations &e)
{
    return e.coverTo == CoverReference::OuterTop ? QStringLiteral("管外顶") : QStringLiteral("管内顶");
}

// The cover of a pipe's upstream end, where its segment starts after the
// connection rule placed it.
void checkUpstreamCover(const SegmentElevations &e, const DesignRuleValues &rules, QStringList &warnings)
{
    if (e.coverTo == CoverReference::NotApplicable || !e.upstreamCover_m)
        return;
    const double cover_m = *e.upstreamCover_m;
    if (millimetres(cover_m) < 0) {
        warnings << QStringLiteral("起点地面低于%1%2m").arg(topName(e), textBeside(-cover_m, 0, 2));
    } else if (millimetres(cover_m) < rules.minCover_m) {
        const QString reference = e.coverTo == CoverReference::InnerTop ? QStringLiteral("（算至管内顶）") : QString();
        warnings << QStringLiteral("起点覆土厚度%1m%2小于最小覆土厚度%3m")
                        .arg(textBeside(cover_m, rules.minCover_m, 2), reference, decimalText(rules.minCover_m));
    }
}

// The ground at the pipe's downstream end against its top: where the ground
// falls less than the pipe, the cover thins towards the next manhole.
void checkDownstreamGround(const SegmentElevations &e, const DesignRuleValues &rules, QStringList &warnings)
{
    if (e.coverTo == CoverReference::NotApplicable || !e.downstreamGround_m)
        return;
    const double above_m = *e.downstreamGround_m - e.downstreamTop_m();
    if (millimetres(above_m) < 0) {
        warnings << QStringLiteral("终点地面低于%1%2m").arg(topName(e), textBeside(-above_m, 0, 2));
    } else if (millimetres(above_m) < rules.minCover_m) {
        warnings << QStringLiteral("终点地面仅高出%1%2m，小于最小覆土厚度%3m")
                        .arg(topName(e), textBeside(above_m, rules.minCover_m, 2), decimalText(rules.minCover_m));
    }
}

void checkBurialDepth(const SegmentElevations &e, const DesignRuleValues &rules, QStringList &warnings)
{
    const bool downstreamDeeper =
        e.downstreamDepth_m && (!e.upstreamDepth_m || *e.downstreamDepth_m >= *e.upstreamDepth_m);
    const std::optional<double> deepest_m = downstreamDeeper ? e.downstreamDepth_m : e.upstreamDepth_m;
    if (!deepest_m)
        return;
    const double depth_m = *deepest_m;
    if (!(millimetres(depth_m) > rules.maxBurialDepth_m))
        return;
    warnings << QStringLiteral("%1埋设深度%2m超过%3m，开槽施工代价较高，宜比较顶管等做法")
                    .arg(downstreamDeeper ? QStringLiteral("终点") : QStringLiteral("起点"),
                         textBeside(depth_m, rules.maxBurialDepth_m, 2), decimalText(rules.maxBurialDepth_m));
}

// An open ditch's top against the ground at both ends: a top far below the
// ground leaves a cut above the ditch that its section does not hold.
void checkOpenDitchTop(const TDetailCalcData &segment, const SegmentElevations &e, const DesignRuleValues &rules,
                       QStringList &warnings)
{
    const double total_m = segment.D_沟深度_m + rules.ditchFreeboard_m;
    const auto below = [](const std::optional<double> &ground_m, double top_m) {
        return ground_m ? std::optional<double>(*ground_m - top_m) : std::nullopt;
    };
    const std::pair<const char *, std::optional<double>> ends[] = {
        {"起点", below(e.upstreamGround_m, e.upstreamInvert_m + total_m)},
        {"终点", below(e.downstreamGround_m, e.downstreamInvert_m + total_m)}};
    for (const auto &[end, below_m] : ends) {
        if (!below_m || !(millimetres(*below_m) > rules.ditchFreeboard_m))
            continue;
        warnings << QStringLiteral("明沟%1沟顶低于地面%2m，多于超高%3m，沟顶以上的水按溢流计，请核对沟深")
                        .arg(QString::fromUtf8(end), textBeside(*below_m, rules.ditchFreeboard_m, 2),
                             decimalText(rules.ditchFreeboard_m));
    }
}

} // namespace

std::vector<QStringList> ElevationWarnings(const LineElevations &elevations, const DesignRuleValues &rules)
{
    std::vector<QStringList> warnings(elevations.segments.size());
    for (std::size_t i = 0; i < elevations.segments.size(); ++i) {
        const SegmentElevations &e = elevations.segments[i];
        checkUpstreamCover(e, rules, warnings[i]);
        checkDownstreamGround(e, rules, warnings[i]);
        checkBurialDepth(e, rules, warnings[i]);
        checkDrop(e, warnings[i]);
    }
    return warnings;
}

DesignRuleValues designRuleValues(const AppSettings &settings)
{
    DesignRuleValues values;
    values.minCover_m = settings.minCover_m;
    values.minPipeDiameter_mm = settings.minPipeDiameter_mm;
    values.maxBurialDepth_m = settings.maxBurialDepth_m;
    values.ditchFreeboard_m = settings.ditchFreeboard_m;
    return values;
}

std::vector<QStringList> NetworkDesignWarnings(const SegmentList &segments, const PipeTypeLookup &pipeTypeOf,
                                               const LineElevations *elevations, const DesignRuleValues &rules)
{
    return NetworkDesignWarnings(segments, NetworkTopology::of(segments), pipeTypeOf, elevations, rules);
}

std::vector<QStringList> NetworkDesignWarnings(const SegmentList &segments, const NetworkTopology &topology,
                                               const PipeTypeLookup &pipeTypeOf, const LineElevations *elevations,
                                               const DesignRuleValues &rules)
{
    QHash<QString, QString> pipeTypes;  // one catalogue lookup per material
    std::vector<QStringList> warnings(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TDetailCalcData &segment = segments[i];
        const bool ditch = IsDitchKind(segment.D_管道材质);
        if (segment.designFlowFromUpstream)
            warnings[i] << QStringLiteral("设计流量取上游管段值");
        warnings[i] << segment.formulaRangeNotes;
        checkCapacity(segment, ditch, warnings[i]);
        if (ditch) {
            checkVelocity(segment, true, false, rules, warnings[i]);
            continue;
        }
        const QString material = segment.D_管道材质.trimmed();
        if (pipeTypeOf && !pipeTypes.contains(material))
            pipeTypes.insert(material, pipeTypeOf(material));
        checkVelocity(segment, false, IsMetalPipe(material, pipeTypes.value(material)), rules, warnings[i]);
        checkDiameter(segment, largestPipeAbove(segments, topology, i), rules, warnings[i]);
    }
    if (elevations && elevations->computed) {
        const std::vector<QStringList> more = ElevationWarnings(*elevations, rules);
        for (std::size_t i = 0; i < warnings.size() && i < more.size(); ++i) {
            warnings[i] << more[i];
            if (IsOpenDitch(segments[i].D_管道材质) && segments[i].D_沟深度_m > 0)
                checkOpenDitchTop(segments[i], elevations->segments[i], rules, warnings[i]);
        }
    }
    return warnings;
}
