#include "swmm/swmmmodel.h"

#include "calculation/decimaltext.h"
#include "catalogue/cityformulalist.h"
#include "frame/pluvixerror.h"
#include "hydraulics/ditchkinds.h"
#include "hydraulics/pipecatalogue.h"
#include "network/networkformulachoice.h"
#include "network/networktopology.h"
#include "network/segmentsection.h"
#include "rainfall/rainfallexport.h"
#include "swmm/swmmmodelvalues.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// The simulation starts on a fixed day; only times from the start matter.
const QDateTime kStart(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);

// After the rain the model runs on until the network has drained: two hours
// for the surface runoff to recede, plus the longest flow time from a head
// to an outfall.
constexpr double kDrainDownBase_min = 120;

// DYNWAVE routing step, s: short conduits (20–50 m at 1–3 m/s) need a few
// seconds; the variable step shortens it further where the Courant
// condition asks for it.
constexpr double kRoutingStep_s = 5;
// Runoff step while it rains, s: never longer than the rain gage's interval.
constexpr double kWetStep_s = 60;
constexpr double kDryStep_s = 300;

QString fixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 2)
        text.remove(0, 1);  // no "-0.0000"
    return text;
}

// Whole seconds as "H:MM:SS"; SWMM reads the hours beyond 24 as well.
QString clockText(long long seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

long long wholeSeconds(double minutes)
{
    const double seconds = minutes * 60;
    const double whole = std::round(seconds);
    if (std::abs(seconds - whole) > 1e-6)
        throw PluvixError(QStringLiteral("SWMM模型的时间须为整秒，%1分钟不是").arg(minutes));
    return static_cast<long long>(whole);
}

// The columns of an .inp section, padded for people who open the file.
class SectionWriter
{
public:
    explicit SectionWriter(QString &text)
        : m_text(text)
    {
    }
    void begin(const char *section, const QStringList &headings)
    {
        m_text += QLatin1Char('\n') + QLatin1String(section) + QLatin1Char('\n');
        if (!headings.isEmpty())
            m_text += QStringLiteral(";;") + headings.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    void row(const QStringList &cells)
    {
        for (int k = 0; k < cells.size(); ++k) {
            if (k > 0)
                m_text += QLatin1Char(' ');
            m_text += k + 1 < cells.size() ? cells.at(k).leftJustified(16) : cells.at(k);
        }
        m_text += QLatin1Char('\n');
    }

private:
    QString &m_text;
};

// What a segment looks like to SWMM.
struct ConduitShape
{
    QString shape;         // CIRCULAR, RECT_OPEN, RECT_CLOSED, TRAPEZOIDAL
    double height_m = 0;   // full depth (Geom1)
    double width_m = 0;    // bottom width of a ditch (Geom2)
    double sideSlope = 0;  // of a trapezoid (Geom3 and Geom4)
    double roughness = 0;  // Manning's n
    bool openDitch = false;
};

// `label` names the segment by its manholes ("1-2", "W1-W2").
QString segmentProblem(const QString &label, const QString &what)
{
    return QStringLiteral("管段%1%2，不能写成SWMM模型").arg(label, what);
}

// A length the engine reads as a positive number: finite and above 0.
bool positive(double value)
{
    return value > 0 && std::isfinite(value);
}

// A ditch is as deep as its design water depth plus the freeboard; a pipe is
// the pipe the elevations lay (`elevations.innerHeight_m`: the catalogue's
// inner diameter of the nominal size, whichever diameter the capacity was
// computed with). Kind, sizes and roughness come from the segment's section.
ConduitShape conduitShape(const SegmentSection &section, const SegmentElevations &elevations, const QString &label,
                          double freeboard_m)
{
    ConduitShape shape;
    if (section.ditch) {
        const bool trapezoid = section.shape == SectionShape::Trapezoidal;
        if (!positive(section.bottomWidth_m) && !(trapezoid && positive(section.sideSlope)))
            throw PluvixError(segmentProblem(label, QStringLiteral("的沟底宽不大于0")));
        if (!positive(section.height_m))
            throw PluvixError(segmentProblem(label, QStringLiteral("没有沟深度")));
        shape.height_m = section.height_m + freeboard_m;
        shape.width_m = std::max(0.0, section.bottomWidth_m);
        shape.openDitch = section.open;
        if (trapezoid) {
            // SWMM has no closed trapezoid: a covered one is modelled open,
            // which it is up to its full depth.
            shape.shape = QStringLiteral("TRAPEZOIDAL");
            shape.sideSlope = std::max(0.0, section.sideSlope);
            if (!std::isfinite(shape.sideSlope))
                throw PluvixError(segmentProblem(label, QStringLiteral("的沟边坡系数无效")));
        } else {
            shape.shape = shape.openDitch ? QStringLiteral("RECT_OPEN") : QStringLiteral("RECT_CLOSED");
        }
    } else {
        shape.height_m = elevations.innerHeight_m;
        if (!positive(shape.height_m))
            throw PluvixError(segmentProblem(label, QStringLiteral("没有管径")));
        shape.shape = QStringLiteral("CIRCULAR");
    }
    shape.roughness = section.roughness;
    if (!positive(shape.roughness))
        throw PluvixError(segmentProblem(label, QStringLiteral("的粗糙系数未知")));
    return shape;
}

QStringList xsectionCells(const ConduitShape &shape)
{
    if (shape.shape == QLatin1String("CIRCULAR"))
        return {shape.shape, SwmmModelNumber(shape.height_m), QStringLiteral("0"), QStringLiteral("0"),
                QStringLiteral("0")};
    if (shape.shape == QLatin1String("TRAPEZOIDAL"))
        return {shape.shape, SwmmModelNumber(shape.height_m), SwmmModelNumber(shape.width_m),
                SwmmModelNumber(shape.sideSlope), SwmmModelNumber(shape.sideSlope)};
    return {shape.shape, SwmmModelNumber(shape.height_m), SwmmModelNumber(shape.width_m), QStringLiteral("0"),
            QStringLiteral("0")};
}

// Everything the sections need, worked out once. Every manhole a segment
// leaves is a junction, and it is left by exactly one segment: the
// junctions are kept per segment, at its upstream end. The manholes no
// segment leaves are the outfalls.
struct NetworkModel
{
    std::vector<ConduitShape> shapes;
    std::vector<SwmmJunction> junctions;  // per segment: the junction at its upstream end
    std::vector<double> nodeInvert_m;     // per manhole: its junction's invert, or the outfall's
    std::vector<double> inOffset_m;       // per conduit: its upstream invert above its junction's
    std::vector<double> outOffset_m;      // per conduit: its downstream invert above the node's
    std::vector<double> x_m;              // per manhole: distance along the flow from the farthest head
    std::vector<double> y_m;              // per manhole: 0 on the first head's path, a row lower per further head
    double length_m = 0;                  // of all segments
};

SwmmConduitEnd conduitEnd(const ConduitShape &shape, const SegmentElevations &e, bool upstream)
{
    SwmmConduitEnd end;
    end.invert_m = upstream ? e.upstreamInvert_m : e.downstreamInvert_m;
    end.height_m = shape.height_m;
    // A pipe's cover reaches its outer top where the wall is known; a
    // ditch's top is its full section.
    end.top_m = end.invert_m + (shape.shape == QLatin1String("CIRCULAR") ? e.innerHeight_m + e.wall_m : shape.height_m);
    end.openDitch = shape.openDitch;
    return end;
}

// The manhole at segment i's upstream end: that end, the downstream ends of
// the segments entering it (in row order), and the ground entered for any
// of them (the leaving segment's first).
SwmmManhole networkManhole(const NetworkModel &model, const NetworkTopology &topology,
                           const std::vector<SegmentElevations> &e, std::size_t i)
{
    SwmmManhole manhole;
    manhole.ends.push_back(conduitEnd(model.shapes[i], e[i], true));
    manhole.ground_m = e[i].upstreamGround_m;
    for (const int u : topology.upstreamSegments(i)) {
        manhole.ends.push_back(conduitEnd(model.shapes[std::size_t(u)], e[std::size_t(u)], false));
        if (!manhole.ground_m)
            manhole.ground_m = e[std::size_t(u)].downstreamGround_m;
    }
    return manhole;
}

// The plan the model's map shows: along x by the distance from the farthest
// head, each head's path down to where it joins one drawn before on a row of
// its own, 30 m apart (a line: straight along x from its start).
void layOutPlan(NetworkModel &model, const SegmentList &segments, const NetworkTopology &topology)
{
    const std::size_t m = topology.manholeCount();
    model.x_m.assign(m, 0);
    for (const int i : topology.flowOrder()) {
        const std::size_t s = std::size_t(i);
        double &x_m = model.x_m[std::size_t(topology.downstreamManhole(s))];
        x_m = std::max(x_m, model.x_m[std::size_t(topology.upstreamManhole(s))] + segments[s].D_管段长度_m);
    }
    model.y_m.assign(m, 0);
    std::vector<char> placed(m, 0);
    double row_m = 0;
    for (const int head : topology.heads()) {
        for (int k = head; !placed[std::size_t(k)];) {
            placed[std::size_t(k)] = 1;
            model.y_m[std::size_t(k)] = row_m;
            const int leaving = topology.leavingSegment(k);
            if (leaving < 0)
                break;
            k = topology.downstreamManhole(std::size_t(leaving));
        }
        row_m -= 30;
    }
}

NetworkModel networkModel(const SegmentList &segments, const NetworkTopology &topology,
                          const std::vector<SegmentSection> &sections, const LineElevations &elevations,
                          const SwmmLineSettings &settings)
{
    const std::size_t n = segments.size();
    const std::vector<SegmentElevations> &e = elevations.segments;
    NetworkModel model;
    for (std::size_t i = 0; i < n; ++i) {
        const QString label = topology.segmentLabel(i);
        if (!positive(segments[i].D_管段长度_m))
            throw PluvixError(segmentProblem(label, QStringLiteral("的长度不大于0")));
        model.shapes.push_back(conduitShape(sections[i], e[i], label, settings.ditchFreeboard_m));
        if (!std::isfinite(e[i].upstreamInvert_m) || !std::isfinite(e[i].downstreamInvert_m))
            throw PluvixError(segmentProblem(label, QStringLiteral("的管内底标高无效")));
    }
    model.nodeInvert_m.assign(topology.manholeCount(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        model.junctions.push_back(SwmmJunctionOf(networkManhole(model, topology, e, i), settings.minCover_m));
        model.nodeInvert_m[std::size_t(topology.upstreamManhole(i))] = model.junctions.back().invert_m;
    }
    // An outfall lies at the lowest end entering it.
    for (const int outfall : topology.outfalls()) {
        bool first = true;
        for (const int u : topology.enteringSegments(outfall)) {
            const double invert_m = e[std::size_t(u)].downstreamInvert_m;
            double &node_m = model.nodeInvert_m[std::size_t(outfall)];
            node_m = first ? invert_m : std::min(node_m, invert_m);
            first = false;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        model.inOffset_m.push_back(SwmmEndOffset(conduitEnd(model.shapes[i], e[i], true), model.junctions[i]));
        const double downstreamNode_m = model.nodeInvert_m[std::size_t(topology.downstreamManhole(i))];
        model.outOffset_m.push_back(std::max(0.0, e[i].downstreamInvert_m - downstreamNode_m));
        model.length_m += segments[i].D_管段长度_m;
    }
    layOutPlan(model, segments, topology);
    return model;
}

// The falls from an invert of 0 at every head, crown to crown.
LineElevations elevationsFromFalls(const SegmentList &segments, const NetworkTopology &topology,
                                   const std::vector<SegmentSection> &sections)
{
    LineElevationInputs inputs;
    inputs.startInvert_m = 0;
    inputs.connection = PipeConnection::CrownMatching;
    for (const int head : topology.heads())
        inputs.headStarts.push_back(HeadStart{topology.manholeName(head), 0.0, std::nullopt});
    return ComputeLineElevations(segments, topology, sections, inputs);
}

bool groundEntered(const LineElevations &elevations)
{
    return std::any_of(elevations.segments.begin(), elevations.segments.end(), [](const SegmentElevations &e) {
        return e.upstreamGround_m.has_value() || e.downstreamGround_m.has_value();
    });
}

struct Names
{
    std::vector<QString> manholes;  // per manhole of the topology
    std::vector<QString> upstream;  // per segment: the node at its upstream end
    std::vector<QString> downstream;
    std::vector<QString> conduits;
    std::vector<QString> subcatchments;
};

// Nodes by their manholes' names, conduits "上游-下游", subcatchments "S"
// and the node they drain to (a line: 1, 2, …; 1-2, 2-3, …; S1, S2, …).
Names objectNames(const SegmentList &segments, const NetworkTopology &topology)
{
    Names names;
    QSet<QString> nodes, conduits, subcatchments;
    for (std::size_t k = 0; k < topology.manholeCount(); ++k)
        names.manholes.push_back(SwmmName(topology.manholeName(int(k)), nodes));
    for (std::size_t i = 0; i < segments.size(); ++i) {
        names.upstream.push_back(names.manholes[std::size_t(topology.upstreamManhole(i))]);
        names.downstream.push_back(names.manholes[std::size_t(topology.downstreamManhole(i))]);
        names.conduits.push_back(SwmmName(topology.segmentLabel(i), conduits));
        names.subcatchments.push_back(segments[i].D_本段汇水面积_ha > 0
                                          ? SwmmName(QLatin1Char('S') + names.upstream[i], subcatchments)
                                          : QString());
    }
    return names;
}

void writeTitle(QString &text, const SegmentList &segments, const NetworkTopology &topology, const Hyetograph &storm,
                const SwmmRunoffRule &rule, const LineElevations &entered, const NetworkModel &model,
                const SwmmLineSettings &settings, bool outfallFixed)
{
    text += QStringLiteral("[TITLE]\n");
    if (topology.isLine()) {
        text += QStringLiteral("Pluvix storm-sewer line: %1 segments, %2 m\n")
                    .arg(segments.size())
                    .arg(fixed(model.length_m, 2));
    } else {
        text += QStringLiteral("Pluvix storm-sewer network: %1 segments, %2 manholes, %3 outfalls, %4 m in all\n")
                    .arg(segments.size())
                    .arg(topology.manholeCount())
                    .arg(topology.outfalls().size())
                    .arg(fixed(model.length_m, 2));
    }
    text += QStringLiteral("Design storm: Chicago, P = %1 yr, T = %2 min, step %3 min, r = %4, total %5 mm\n")
                .arg(formatG(storm.returnPeriod_years), formatG(storm.duration_min), formatG(storm.step_min),
                     formatG(storm.peakRatio), fixed(storm.total_mm, 3));
    const QString coverGround = QStringLiteral("ground taken %1 m (minimum cover) above the highest pipe top")
                                    .arg(formatG(settings.minCover_m));
    if (!entered.computed) {
        text += QStringLiteral("No elevations entered: inverts follow from the segment falls with crown matching "
                               "from a start invert of 0 m%1; junctions reach the %2\n")
                    .arg(topology.heads().size() > 1 ? QStringLiteral(" at every head") : QString(), coverGround);
    } else if (!groundEntered(entered)) {
        text += QStringLiteral("Inverts from the entered start invert; no ground elevations entered: junctions "
                               "reach the %1\n")
                    .arg(coverGround);
    } else {
        text += QStringLiteral("Inverts and junction depths from the entered elevations (m); junctions without "
                               "ground reach the %1\n")
                    .arg(coverGround);
    }
    text += QStringLiteral("Ditches: water depth plus %1 m freeboard; an open ditch's junction ends at its top\n")
                .arg(formatG(settings.ditchFreeboard_m));
    const bool several = topology.outfalls().size() > 1;
    text += outfallFixed ? QStringLiteral("Outfall%1: FIXED at the outlet water level %2 m\n")
                               .arg(several ? QStringLiteral("s") : QString(), SwmmModelNumber(*settings.outletLevel_m))
                         : QStringLiteral("Outfall%1: FREE (no outlet water level)\n")
                               .arg(several ? QStringLiteral("s") : QString());
    text += SwmmRunoffRuleTitle(rule);
}

QString dateText(const QDateTime &time)
{
    return time.toString(QStringLiteral("MM/dd/yyyy"));
}

QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

void writeOptions(QString &text, long long stormStep_s, long long simulated_s)
{
    const QDateTime end = kStart.addSecs(simulated_s);
    const long long wet_s = std::min<long long>(stormStep_s, static_cast<long long>(kWetStep_s));
    const QList<QStringList> options{
        {QStringLiteral("FLOW_UNITS"), QStringLiteral("LPS")},
        {QStringLiteral("INFILTRATION"), QStringLiteral("HORTON")},
        {QStringLiteral("FLOW_ROUTING"), QStringLiteral("DYNWAVE")},
        {QStringLiteral("LINK_OFFSETS"), QStringLiteral("DEPTH")},
        {QStringLiteral("ALLOW_PONDING"), QStringLiteral("NO")},
        {QStringLiteral("SKIP_STEADY_STATE"), QStringLiteral("NO")},
        {QStringLiteral("START_DATE"), dateText(kStart)},
        {QStringLiteral("START_TIME"), timeText(kStart)},
        {QStringLiteral("REPORT_START_DATE"), dateText(kStart)},
        {QStringLiteral("REPORT_START_TIME"), timeText(kStart)},
        {QStringLiteral("END_DATE"), dateText(end)},
        {QStringLiteral("END_TIME"), timeText(end)},
        {QStringLiteral("DRY_DAYS"), QStringLiteral("0")},
        {QStringLiteral("REPORT_STEP"), clockText(stormStep_s)},
        {QStringLiteral("WET_STEP"), clockText(wet_s)},
        {QStringLiteral("DRY_STEP"), clockText(std::max<long long>(wet_s, static_cast<long long>(kDryStep_s)))},
        {QStringLiteral("ROUTING_STEP"), formatG(kRoutingStep_s)},
        {QStringLiteral("INERTIAL_DAMPING"), QStringLiteral("PARTIAL")},
        {QStringLiteral("NORMAL_FLOW_LIMITED"), QStringLiteral("BOTH")},
        {QStringLiteral("FORCE_MAIN_EQUATION"), QStringLiteral("H-W")},
        {QStringLiteral("VARIABLE_STEP"), QStringLiteral("0.75")},
        {QStringLiteral("LENGTHENING_STEP"), QStringLiteral("0")},
        {QStringLiteral("MIN_SURFAREA"), QStringLiteral("1.167")},  // m², a manhole of 1.2 m diameter
        {QStringLiteral("MAX_TRIALS"), QStringLiteral("8")},
        {QStringLiteral("HEAD_TOLERANCE"), QStringLiteral("0.0015")},
        {QStringLiteral("SYS_FLOW_TOL"), QStringLiteral("5")},
        {QStringLiteral("LAT_FLOW_TOL"), QStringLiteral("5")},
        {QStringLiteral("MINIMUM_STEP"), QStringLiteral("0.5")},
        {QStringLiteral("THREADS"), QStringLiteral("1")},
    };
    SectionWriter section(text);
    section.begin("[OPTIONS]", {QStringLiteral("Option           Value")});
    for (const QStringList &option : options)
        section.row(option);
}

void writeStorm(QString &text, const Hyetograph &storm, const QString &gage, const QString &series,
                long long stormStep_s)
{
    SectionWriter section(text);
    section.begin("[RAINGAGES]", {QStringLiteral("Name             Format           Interval         SCF              Source")});
    section.row({gage, QStringLiteral("INTENSITY"), clockText(stormStep_s), QStringLiteral("1.0"),
                 QStringLiteral("TIMESERIES"), series});
    section.begin("[TIMESERIES]", {QStringLiteral("Name             Time             Value (mm/h)")});
    for (const HyetographStep &step : storm.steps)
        section.row({series, clockText(wholeSeconds(step.start_min)), fixed(step.intensity_mmh, 6)});
    // Rain stops at the end of the storm.
    section.row({series, clockText(wholeSeconds(storm.duration_min)), QStringLiteral("0")});
}

// The ground as the design saw it, per segment ("等效于推理公式" only): t1
// and q(P, t1) at the segment's P. A head's segment starts at t1: its
// confluence time, and its intensity is q(P, t1) at its P. Every other
// segment's own ground collects in the t1 of the head its confluence time
// comes from (the entering segment with the longest confluence time plus
// flow time, the first in row order of equal ones); q at its P is a head's
// intensity where P and t1 are that head's, else from the source the
// intensities came from. A line: the first segment's t1 throughout.
std::vector<SwmmSurfaceDesign> surfaceDesigns(const SegmentList &segments, const NetworkTopology &topology,
                                              const SwmmRunoffRule &rule, IntensitySource *source)
{
    std::vector<SwmmSurfaceDesign> designs(segments.size());
    if (rule.kind != SwmmRunoffRuleKind::RationalEquivalent)
        return designs;
    const QString needed = QStringLiteral("（径流规则“等效于推理公式”由它们定子汇水区的宽度）");
    std::vector<double> t1_min(segments.size(), 0);
    QHash<std::pair<double, double>, double> intensity_lsha;  // (P, t1) → q
    for (const int i : topology.flowOrder()) {
        const std::size_t s = std::size_t(i);
        const SegmentIndexRange above = topology.upstreamSegments(s);
        if (above.empty()) {
            const TDetailCalcData &head = segments[s];
            if (!(head.D_汇流时间_min > 0) || !(head.D_暴雨强度_lsha > 0))
                throw PluvixError(segmentProblem(topology.segmentLabel(s),
                                                 QStringLiteral("没有地面集水时间t1或暴雨强度") + needed));
            t1_min[s] = head.D_汇流时间_min;
            intensity_lsha.insert({head.D_重现期_y, t1_min[s]}, head.D_暴雨强度_lsha);
            continue;
        }
        int longest = *above.begin();
        for (const int u : above) {
            const auto arrival = [&](int k) {
                return segments[std::size_t(k)].D_汇流时间_min + segments[std::size_t(k)].D_管内时间_min;
            };
            if (arrival(u) > arrival(longest))
                longest = u;
        }
        t1_min[s] = t1_min[std::size_t(longest)];
    }
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (!(segments[i].D_本段汇水面积_ha > 0))
            continue;
        const double p_years = segments[i].D_重现期_y;
        const double t1 = t1_min[i];
        auto known = intensity_lsha.constFind({p_years, t1});
        if (known == intensity_lsha.constEnd()) {
            const QString label = topology.segmentLabel(i);
            if (!source)
                throw PluvixError(segmentProblem(label, QStringLiteral("没有重现期P=%1年、t1=%2分钟的暴雨强度")
                                                            .arg(formatG(p_years), formatG(t1)) + needed));
            const IntensityPoint point = source->intensity(p_years, t1);
            if (!point.q_lsha || !(*point.q_lsha > 0))
                throw PluvixError(segmentProblem(label, QStringLiteral("没有重现期P=%1年、t1=%2分钟的暴雨强度：%3")
                                                            .arg(formatG(p_years), formatG(t1), point.reason)));
            known = intensity_lsha.insert({p_years, t1}, *point.q_lsha);
        }
        // 1 L/(s·ha) = 0.36 mm/h.
        designs[i] = {t1, *known * 0.36};
    }
    return designs;
}

double stormPeak_mmh(const Hyetograph &storm)
{
    double peak_mmh = 0;
    for (const HyetographStep &step : storm.steps)
        peak_mmh = std::max(peak_mmh, step.intensity_mmh);
    return peak_mmh;
}

void writeRunoff(QString &text, const SegmentList &segments, const Names &names, const QString &gage,
                 const SwmmRunoffRule &rule, const std::vector<SwmmSurfaceDesign> &designs, double peak_mmh)
{
    std::vector<SwmmSubcatchment> made(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (!names.subcatchments[i].isEmpty())
            made[i] = SwmmSubcatchmentOf(segments[i].D_本段汇水面积_ha, segments[i].D_径流系数, designs[i], peak_mmh, rule);
    }
    SectionWriter section(text);
    section.begin("[SUBCATCHMENTS]", {QStringLiteral("Name             Rain Gage        Outlet           "
                                                     "Area (ha)        %Imperv          Width (m)        "
                                                     "%Slope           CurbLen")});
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (names.subcatchments[i].isEmpty())
            continue;
        section.row({names.subcatchments[i], gage, names.upstream[i], fixed(segments[i].D_本段汇水面积_ha, 6),
                     fixed(made[i].imperviousPercent, 3), fixed(made[i].width_m, 3), formatG(made[i].slope_percent),
                     QStringLiteral("0")});
    }
    section.begin("[SUBAREAS]", {QStringLiteral("Subcatchment     N-Imperv         N-Perv           "
                                                "S-Imperv (mm)    S-Perv (mm)      PctZero          RouteTo")});
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (!names.subcatchments[i].isEmpty()) {
            section.row({names.subcatchments[i], formatG(made[i].imperviousN), formatG(made[i].perviousN),
                         formatG(made[i].imperviousStorage_mm), formatG(made[i].perviousStorage_mm),
                         formatG(made[i].zeroStorage_percent), QStringLiteral("OUTLET")});
        }
    }
    section.begin("[INFILTRATION]", {QStringLiteral("Subcatchment     MaxRate (mm/h)   MinRate (mm/h)   "
                                                    "Decay (1/h)      DryTime (d)      MaxInfil")});
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (!names.subcatchments[i].isEmpty()) {
            section.row({names.subcatchments[i], formatG(made[i].hortonMaxRate_mmh),
                         formatG(made[i].hortonMinRate_mmh), formatG(made[i].hortonDecay_per_h),
                         formatG(made[i].hortonDryTime_days), QStringLiteral("0")});
        }
    }
}

// A junction's depth as written: never below the offset plus height of a
// conduit meeting there once the engine has read both (it converts metres to
// feet and would otherwise deepen the junction itself, with WARNING 02, for
// a difference in the last binary digit).
QString junctionDepthText(double depth_m, const std::vector<std::pair<QString, QString>> &offsetsAndHeights)
{
    constexpr double kFoot_m = 0.3048;  // the engine's length unit
    QString text = SwmmModelNumber(depth_m);
    for (int trial = 0; trial < 4; ++trial) {
        const double written_ft = text.toDouble() / kFoot_m;
        bool deepEnough = true;
        for (const auto &[offset, height] : offsetsAndHeights)
            deepEnough = deepEnough && written_ft >= offset.toDouble() / kFoot_m + height.toDouble() / kFoot_m;
        if (deepEnough)
            break;
        depth_m += 1e-6;  // a micrometre deeper
        text = SwmmModelNumber(depth_m);
    }
    return text;
}

void writeNetwork(QString &text, const SegmentList &segments, const NetworkTopology &topology, const Names &names,
                  const NetworkModel &model, const std::optional<double> &outletLevel_m)
{
    const std::size_t n = segments.size();
    std::vector<QString> inOffsets, outOffsets, heights;
    for (std::size_t i = 0; i < n; ++i) {
        inOffsets.push_back(SwmmModelNumber(model.inOffset_m[i]));
        outOffsets.push_back(SwmmModelNumber(model.outOffset_m[i]));
        heights.push_back(SwmmModelNumber(model.shapes[i].height_m));
    }
    SectionWriter section(text);
    section.begin("[JUNCTIONS]", {QStringLiteral("Name             Elevation (m)    MaxDepth (m)     "
                                                 "InitDepth        SurDepth         Aponded")});
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::pair<QString, QString>> ends{{inOffsets[i], heights[i]}};
        for (const int u : topology.upstreamSegments(i))
            ends.emplace_back(outOffsets[std::size_t(u)], heights[std::size_t(u)]);
        // Behind a fixed outlet level the network starts filled to that
        // level, as it stands before the rain, not emptied and flooded back
        // from the outfalls in the first seconds.
        const SwmmJunction &junction = model.junctions[i];
        const double initial_m =
            outletLevel_m ? std::clamp(*outletLevel_m - junction.invert_m, 0.0, junction.maxDepth_m) : 0.0;
        section.row({names.upstream[i], SwmmModelNumber(junction.invert_m), junctionDepthText(junction.maxDepth_m, ends),
                     SwmmModelNumber(initial_m), QStringLiteral("0"), QStringLiteral("0")});
    }
    section.begin("[OUTFALLS]", {QStringLiteral("Name             Elevation (m)    Type             "
                                                "Stage Data       Gated")});
    for (const int outfall : topology.outfalls()) {
        const QString &name = names.manholes[std::size_t(outfall)];
        const QString invert = SwmmModelNumber(model.nodeInvert_m[std::size_t(outfall)]);
        if (outletLevel_m) {
            section.row({name, invert, QStringLiteral("FIXED"), SwmmModelNumber(*outletLevel_m), QStringLiteral("NO")});
        } else {
            section.row({name, invert, QStringLiteral("FREE"), QStringLiteral("NO")});
        }
    }

    section.begin("[CONDUITS]", {QStringLiteral("Name             From Node        To Node          "
                                                "Length (m)       Roughness        InOffset (m)     "
                                                "OutOffset (m)    InitFlow         MaxFlow")});
    for (std::size_t i = 0; i < n; ++i) {
        section.row({names.conduits[i], names.upstream[i], names.downstream[i],
                     SwmmModelNumber(segments[i].D_管段长度_m), SwmmModelNumber(model.shapes[i].roughness),
                     inOffsets[i], outOffsets[i], QStringLiteral("0"), QStringLiteral("0")});
    }
    section.begin("[XSECTIONS]", {QStringLiteral("Link             Shape            Geom1 (m)        "
                                                 "Geom2 (m)        Geom3            Geom4            Barrels")});
    for (std::size_t i = 0; i < n; ++i)
        section.row(QStringList{names.conduits[i]} + xsectionCells(model.shapes[i]) + QStringList{QStringLiteral("1")});

    bool anyInflow = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (segments[i].D_附加流量_ls == 0)
            continue;
        if (!anyInflow) {
            section.begin("[INFLOWS]", {QStringLiteral("Node             Constituent      Time Series      "
                                                       "Type             Mfactor          Sfactor          "
                                                       "Baseline (L/s)")});
            anyInflow = true;
        }
        section.row({names.upstream[i], QStringLiteral("FLOW"), QStringLiteral("\"\""), QStringLiteral("FLOW"),
                     QStringLiteral("1.0"), QStringLiteral("1.0"), SwmmModelNumber(segments[i].D_附加流量_ls)});
    }

    section.begin("[REPORT]", {});
    section.row({QStringLiteral("INPUT"), QStringLiteral("NO")});
    section.row({QStringLiteral("CONTROLS"), QStringLiteral("NO")});

    // The plan in metres (layOutPlan).
    section.begin("[COORDINATES]", {QStringLiteral("Node             X-Coord          Y-Coord")});
    for (std::size_t k = 0; k < topology.manholeCount(); ++k) {
        section.row({names.manholes[k], SwmmModelNumber(model.x_m[k]),
                     model.y_m[k] == 0 ? QStringLiteral("0") : SwmmModelNumber(model.y_m[k])});
    }
}

} // namespace


QString SwmmName(const QString &wanted, QSet<QString> &taken)
{
    QString name;
    for (const QChar c : wanted) {
        const bool kept = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                          || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
                          || c == QLatin1Char('_') || c == QLatin1Char('.');
        name += kept ? c : QLatin1Char('_');
    }
    if (name.isEmpty())
        name = QStringLiteral("_");
    QString unique = name;
    for (int k = 2; taken.contains(unique.toUpper()); ++k)
        unique = name + QLatin1Char('_') + QString::number(k);
    taken.insert(unique.toUpper());
    return unique;
}

double LineReturnPeriod(const SegmentList &segments)
{
    double p_years = 0;
    for (const TDetailCalcData &segment : segments)
        p_years = std::max(p_years, segment.D_重现期_y);
    return p_years;
}

IntensityChoice NetworkIntensityChoice(const CityFormulaList &formulas, int selectedItem, bool mainFormulaOnly)
{
    IntensityChoice choice;
    choice.province = formulas.province;
    choice.city = formulas.city;
    if (!formulas.autoCity || mainFormulaOnly)
        choice.formulaId = formulaIdOfItem(formulas, selectedItem);
    return choice;
}

namespace {

// The model; `source` gives q(P, t1) where no head's intensity is that one
// (surfaceDesigns), when there is one.
SwmmModel writeModel(const SegmentList &segments, const LineElevations &elevations, const PipeCatalogue &pipes,
                     const Hyetograph &storm, const SwmmRunoffRule &rule, const SwmmLineSettings &settings,
                     IntensitySource *source)
{
    if (segments.empty())
        throw PluvixError(QStringLiteral("没有管段，不能写成SWMM模型"));
    const NetworkTopology topology = NetworkTopology::of(segments);
    if (!topology.valid())
        throw PluvixError(topology.problem());
    if (const QString problem = SwmmRunoffRuleProblem(rule); !problem.isEmpty())
        throw PluvixError(problem);
    if (const QString problem = SwmmSettingRangeProblem(rule, settings); !problem.isEmpty())
        throw PluvixError(problem);
    if (settings.outletLevel_m && !std::isfinite(*settings.outletLevel_m))
        throw PluvixError(QStringLiteral("出口水位无效，不能写成SWMM模型"));
    if (storm.steps.empty())
        throw PluvixError(QStringLiteral("设计暴雨没有时段，不能写成SWMM模型"));
    const bool entered = elevations.computed && elevations.segments.size() == segments.size();
    const std::vector<SegmentSection> sections = ResolveSegmentSections(segments, &pipes);
    const NetworkModel model = networkModel(segments, topology, sections,
                                            entered ? elevations : elevationsFromFalls(segments, topology, sections),
                                            settings);
    // A water level is a level above the survey datum: against inverts that
    // start from 0 it would mean nothing.
    const bool outfallFixed = entered && settings.outletLevel_m.has_value();
    const Names names = objectNames(segments, topology);

    const long long stormStep_s = wholeSeconds(storm.step_min);
    if (stormStep_s <= 0)
        throw PluvixError(QStringLiteral("设计暴雨的时间步长须大于0"));
    // The longest flow time from a head to an outfall (a line: all of it).
    std::vector<double> arrival_min(segments.size(), 0);
    double flowTime_min = 0;
    for (const int i : topology.flowOrder()) {
        double start_min = 0;
        for (const int u : topology.upstreamSegments(std::size_t(i)))
            start_min = std::max(start_min, arrival_min[std::size_t(u)]);
        arrival_min[std::size_t(i)] = start_min + std::max(0.0, segments[std::size_t(i)].D_管内时间_min);
        flowTime_min = std::max(flowTime_min, arrival_min[std::size_t(i)]);
    }
    // Storm plus drain-down, in whole report steps.
    const long long drainSteps =
        static_cast<long long>(std::ceil((kDrainDownBase_min + flowTime_min) * 60 / double(stormStep_s)));
    const long long simulated_s = wholeSeconds(storm.duration_min) + drainSteps * stormStep_s;

    SwmmModel result;
    result.rainGage = QStringLiteral("RG1");
    QSet<QString> seriesNames;
    const QString series = SwmmName(defaultSwmmSeriesName(storm), seriesNames);

    QString text;
    writeTitle(text, segments, topology, storm, rule, entered ? elevations : LineElevations(), model, settings,
               outfallFixed);
    writeOptions(text, stormStep_s, simulated_s);
    writeStorm(text, storm, result.rainGage, series, stormStep_s);
    writeRunoff(text, segments, names, result.rainGage, rule, surfaceDesigns(segments, topology, rule, source),
                stormPeak_mmh(storm));
    writeNetwork(text, segments, topology, names, model, outfallFixed ? settings.outletLevel_m : std::nullopt);

    result.text = text.toLatin1();
    for (std::size_t i = 0; i < segments.size(); ++i)
        result.segments.push_back({names.conduits[i], names.upstream[i], names.subcatchments[i], topology.segmentLabel(i)});
    for (const int outfall : topology.outfalls())
        result.outfalls.push_back(names.manholes[std::size_t(outfall)]);
    result.outfall = result.outfalls.front();
    result.stormDepth_mm = storm.total_mm;
    result.storm = storm;
    result.enteredElevations = entered;
    result.simulated_min = simulated_s / 60.0;
    result.runoffRule = SwmmRunoffRuleName(rule.kind);
    result.junctions = model.junctions;
    result.hasDitches = std::any_of(sections.begin(), sections.end(), [](const SegmentSection &s) { return s.ditch; });
    for (const TDetailCalcData &segment : segments)
        result.designFlows_ls.push_back(segment.D_设计流量_ls);
    result.settings = settings;
    result.outfallFixed = outfallFixed;
    result.outletLevelIgnored = settings.outletLevel_m.has_value() && !outfallFixed;
    return result;
}

} // namespace

SwmmModel WriteSwmmModel(const SegmentList &segments, const LineElevations &elevations, const PipeCatalogue &pipes,
                         const Hyetograph &storm, const SwmmRunoffRule &rule, const SwmmLineSettings &settings)
{
    return writeModel(segments, elevations, pipes, storm, rule, settings, nullptr);
}

SwmmModel WriteSwmmModel(const SegmentList &segments, const LineElevations &elevations, const PipeCatalogue &pipes,
                         IntensitySource &source, const SwmmStormParameters &storm, const SwmmRunoffRule &rule,
                         const SwmmLineSettings &settings)
{
    const double p_years = storm.returnPeriod_years.value_or(LineReturnPeriod(segments));
    const Hyetograph hyetograph =
        buildChicagoHyetograph(source, p_years, storm.duration_min, storm.step_min, storm.peakRatio);
    return writeModel(segments, elevations, pipes, hyetograph, rule, settings, &source);
}
