#include "drawing/linedrawingnetwork.h"

#include "network/networktopology.h"
#include "network/segmentsection.h"

#include <QHash>

namespace {

DrawingSegment drawingSegment(const TDetailCalcData &record, const SegmentEnds &ends)
{
    DrawingSegment segment;
    segment.from = ends.upstream;
    segment.to = ends.downstream;
    segment.length_m = record.D_管段长度_m;
    // Without the catalogue: a pipe's inner height is its entered inner
    // diameter, else its nominal one (the computed elevations replace it).
    const SegmentSection section = ResolveSegmentSection(record, nullptr);
    if (section.ditch) {
        segment.kind = section.shape == SectionShape::Trapezoidal ? DrawingSectionKind::TrapezoidalDitch
                                                                  : DrawingSectionKind::RectangularDitch;
        segment.width_m = section.bottomWidth_m;
    } else {
        segment.diameterPrefix = record.D_管径前缀;
        segment.diameter_mm = record.D_管径mm;
    }
    segment.innerHeight_m = section.height_m;
    segment.slope_permille = record.D_坡度千分之;
    segment.designFlow_ls = record.D_设计流量_ls;
    segment.velocity_ms = record.D_流速_ms;
    segment.ownArea_ha = record.D_本段汇水面积_ha;
    return segment;
}

// Every segment's manholes: the topology's (one spelling per manhole) where
// the segments form a network, else the names as entered or continued, so
// that the drawings say what is wrong with them.
std::vector<SegmentEnds> segmentEnds(const SegmentList &segments, const NetworkTopology &topology)
{
    if (!topology.valid())
        return NetworkSegmentEnds(topology);
    std::vector<SegmentEnds> ends;
    ends.reserve(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i)
        ends.push_back({topology.manholeName(topology.upstreamManhole(i)), topology.manholeName(topology.downstreamManhole(i))});
    return ends;
}

} // namespace

DrawingNetwork DrawingNetworkOfLine(const SegmentList &segments, const LineElevationInputs &inputs,
                                    const LineElevations &elevations, const ManholeCoordinates &coordinates)
{
    return DrawingNetworkOfLine(segments, NetworkTopology::of(segments), inputs, elevations, coordinates);
}

DrawingNetwork DrawingNetworkOfLine(const SegmentList &segments, const NetworkTopology &topology,
                                    const LineElevationInputs &inputs, const LineElevations &elevations,
                                    const ManholeCoordinates &coordinates)
{
    DrawingNetwork network;
    const std::vector<SegmentEnds> ends = segmentEnds(segments, topology);
    // The manholes in the order the rows first name them (a line: 1 … n + 1).
    QHash<QString, std::size_t> index;
    auto manholeOf = [&](const QString &name) {
        const QString key = name.toUpper();
        const auto known = index.constFind(key);
        if (known != index.constEnd())
            return *known;
        DrawingManhole manhole;
        manhole.name = name;
        const auto position = coordinates.find(name);
        if (position != coordinates.end())
            manhole.position_m = position->second;
        network.manholes.push_back(manhole);
        return *index.insert(key, network.manholes.size() - 1);
    };
    std::vector<std::pair<std::size_t, std::size_t>> joined;
    joined.reserve(segments.size());
    for (const SegmentEnds &end : ends) {
        const std::size_t from = manholeOf(end.upstream);
        joined.emplace_back(from, manholeOf(end.downstream));
    }
    // A manhole's ground: the first segment end that gives one (the
    // elevations share a node's ground), else the ground entered by manhole.
    auto setGround = [&](std::size_t m, const std::optional<double> &ground) {
        if (ground && !network.manholes[m].ground_m)
            network.manholes[m].ground_m = ground;
    };
    for (std::size_t i = 0; i < segments.size(); ++i) {
        DrawingSegment segment = drawingSegment(segments[i], ends[i]);
        const auto [from, to] = joined[i];
        if (elevations.computed && i < elevations.segments.size()) {
            const SegmentElevations &e = elevations.segments[i];
            segment.upstreamInvert_m = e.upstreamInvert_m;
            segment.downstreamInvert_m = e.downstreamInvert_m;
            segment.innerHeight_m = e.innerHeight_m;
            setGround(from, e.upstreamGround_m);
            setGround(to, e.downstreamGround_m);
        } else if (i < inputs.ground.size()) {
            setGround(from, inputs.ground[i].upstream_m);
            setGround(to, inputs.ground[i].downstream_m);
        }
        network.segments.push_back(segment);
    }
    for (const ManholeGround &ground : inputs.manholeGround) {
        const auto known = index.constFind(ground.manhole.toUpper());
        if (known != index.constEnd())
            setGround(*known, ground.ground_m);
    }
    return network;
}
