#include "network/lineelevations.h"

#include "network/networktopology.h"
#include "network/segmentsection.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Two grounds of one manhole further apart than this are two different
// entries, not one surveyed twice, m.
constexpr double kGroundTolerance_m = 0.001 + 1e-9;

std::optional<double> difference(const std::optional<double> &ground_m, double level_m)
{
    if (!ground_m)
        return std::nullopt;
    return *ground_m - level_m;
}

QString metresText(double value_m)
{
    return QString::number(value_m, 'f', 3);
}

// One ground per manhole, from the manhole lines and both ends of every
// segment; a second value more than 1 mm off is a problem naming the manhole.
class ManholeGrounds
{
public:
    ManholeGrounds(const NetworkTopology &topology, const LineElevationInputs &inputs)
        : m_topology(topology), m_ground(topology.manholeCount())
    {
        for (const ManholeGround &g : inputs.manholeGround) {
            const int manhole = topology.manholeOf(g.manhole);
            if (manhole >= 0)
                add(manhole, g.ground_m);
        }
        const std::size_t n = std::min(inputs.ground.size(), topology.segmentCount());
        for (std::size_t i = 0; i < n && m_problem.isEmpty(); ++i) {
            if (inputs.ground[i].upstream_m)
                add(topology.upstreamManhole(i), *inputs.ground[i].upstream_m);
            if (inputs.ground[i].downstream_m)
                add(topology.downstreamManhole(i), *inputs.ground[i].downstream_m);
        }
    }

    const QString &problem() const { return m_problem; }
    const std::optional<double> &of(int manhole) const { return m_ground[std::size_t(manhole)]; }

private:
    void add(int manhole, double ground_m)
    {
        std::optional<double> &known = m_ground[std::size_t(manhole)];
        if (!known) {
            known = ground_m;
        } else if (std::abs(*known - ground_m) > kGroundTolerance_m && m_problem.isEmpty()) {
            m_problem = QStringLiteral("检查井“%1”有两个不同的设计地面标高：%2m和%3m，请统一")
                            .arg(m_topology.manholeName(manhole), metresText(*known), metresText(ground_m));
        }
    }

    const NetworkTopology &m_topology;
    std::vector<std::optional<double>> m_ground;
    QString m_problem;
};

// The invert of each head, where known.
std::vector<std::optional<double>> headInverts(const NetworkTopology &topology, const LineElevationInputs &inputs,
                                               const ManholeGrounds &grounds)
{
    std::vector<std::optional<double>> inverts(topology.manholeCount());
    const auto fromDepth = [&grounds](int manhole, const std::optional<double> &depth_m) -> std::optional<double> {
        const std::optional<double> &ground_m = grounds.of(manhole);
        if (!depth_m || !ground_m)
            return std::nullopt;
        return *ground_m - *depth_m;
    };
    QHash<int, const HeadStart *> own;
    for (const HeadStart &start : inputs.headStarts) {
        const int manhole = topology.manholeOf(start.manhole);
        if (manhole >= 0 && !own.contains(manhole))
            own.insert(manhole, &start);
    }
    // The network's start invert is the first head's in the table (a line's
    // first row's upstream end).
    const int firstHead = topology.heads().empty() ? -1 : topology.heads().front();
    for (const int head : topology.heads()) {
        std::optional<double> &invert_m = inverts[std::size_t(head)];
        if (const HeadStart *start = own.value(head, nullptr)) {
            invert_m = start->invert_m ? start->invert_m : fromDepth(head, start->depth_m);
        } else if (head == firstHead) {
            invert_m = inputs.startInvert_m ? inputs.startInvert_m : fromDepth(head, inputs.startDepth_m);
        } else {
            invert_m = fromDepth(head, inputs.startDepth_m);
        }
    }
    return inverts;
}

} // namespace

bool LineElevationInputs::empty() const
{
    if (startInvert_m || startDepth_m || !manholeGround.empty() || !headStarts.empty())
        return false;
    return std::none_of(ground.begin(), ground.end(),
                        [](const SegmentGround &g) { return g.upstream_m || g.downstream_m; });
}

LineElevations ComputeLineElevations(const SegmentList &segments, const LineElevationInputs &inputs,
                                     const PipeCatalogue *pipes)
{
    if (segments.empty())
        return LineElevations();
    const NetworkTopology topology = NetworkTopology::of(segments);
    return ComputeLineElevations(segments, topology, ResolveSegmentSections(segments, pipes), inputs);
}

LineElevations ComputeLineElevations(const SegmentList &segments, const NetworkTopology &topology,
                                     const std::vector<SegmentSection> &sections, const LineElevationInputs &inputs)
{
    LineElevations result;
    if (segments.empty() || inputs.empty())
        return result;
    if (!topology.valid()) {
        result.problem = topology.problem();
        return result;
    }
    const ManholeGrounds grounds(topology, inputs);
    if (!grounds.problem().isEmpty()) {
        result.problem = grounds.problem();
        return result;
    }
    result.manholeGrounds.reserve(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i)
        result.manholeGrounds.push_back(
            SegmentGround{grounds.of(topology.upstreamManhole(i)), grounds.of(topology.downstreamManhole(i))});
    const std::vector<std::optional<double>> heads = headInverts(topology, inputs, grounds);
    QStringList withoutStart;
    bool anyStart = false;
    for (const int head : topology.heads()) {
        if (heads[std::size_t(head)])
            anyStart = true;
        else
            withoutStart << QStringLiteral("“%1”").arg(topology.manholeName(head));
    }
    if (!withoutStart.isEmpty()) {
        if (anyStart) {
            result.problem = QStringLiteral("起点检查井%1没有起点管内底标高，也不能由起点埋深和地面标高得出")
                                 .arg(withoutStart.join(QStringLiteral("、")));
        }
        return result;
    }

    result.computed = true;
    result.segments.resize(segments.size());
    for (const int index : topology.flowOrder()) {
        const std::size_t i = std::size_t(index);
        const SegmentSection &section = sections[i];
        SegmentElevations &e = result.segments[i];
        e.innerHeight_m = section.height_m;
        if (section.ditch) {
            e.coverTo = CoverReference::NotApplicable;
        } else {
            e.wall_m = section.wall_m;
            e.coverTo = section.wallKnown ? CoverReference::OuterTop : CoverReference::InnerTop;
        }

        const SegmentIndexRange entering = topology.upstreamSegments(i);
        if (entering.empty()) {
            e.upstreamInvert_m = *heads[std::size_t(topology.upstreamManhole(i))];
        } else {
            double lowestInvert_m = result.segments[std::size_t(*entering.begin())].downstreamInvert_m;
            double lowestTop_m = lowestInvert_m + result.segments[std::size_t(*entering.begin())].innerHeight_m;
            for (const int u : entering) {
                const SegmentElevations &above = result.segments[std::size_t(u)];
                lowestInvert_m = std::min(lowestInvert_m, above.downstreamInvert_m);
                lowestTop_m = std::min(lowestTop_m, above.downstreamInvert_m + above.innerHeight_m);
            }
            e.upstreamInvert_m = lowestInvert_m;
            if (inputs.connection == PipeConnection::CrownMatching)
                e.upstreamInvert_m = std::min(lowestTop_m - e.innerHeight_m, lowestInvert_m);
            for (const int u : entering) {
                SegmentElevations &above = result.segments[std::size_t(u)];
                above.downstreamDrop_m = above.downstreamInvert_m - e.upstreamInvert_m;
            }
        }
        e.downstreamInvert_m = e.upstreamInvert_m - segments[i].D_管道坡降_m;

        e.upstreamGround_m = grounds.of(topology.upstreamManhole(i));
        e.downstreamGround_m = grounds.of(topology.downstreamManhole(i));
        e.upstreamDepth_m = difference(e.upstreamGround_m, e.upstreamInvert_m);
        e.downstreamDepth_m = difference(e.downstreamGround_m, e.downstreamInvert_m);
        if (!section.ditch) {
            const double above_m = e.innerHeight_m + e.wall_m;
            e.upstreamCover_m = difference(e.upstreamGround_m, e.upstreamInvert_m + above_m);
            e.downstreamCover_m = difference(e.downstreamGround_m, e.downstreamInvert_m + above_m);
        }
    }
    return result;
}
