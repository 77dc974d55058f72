#pragma once

#include "network/tdetailcalcdata.h"

#include <QString>
#include <optional>
#include <vector>

class PipeCatalogue;

// Elevations along a computed storm-sewer line: the inverts (管内底标高) of
// every segment's two ends from the start invert, the falls and the way
// segments meet in a manhole, and from the ground elevations the burial
// depths (埋设深度, ground to the inner bottom) and covers (覆土厚度, ground
// to the pipe's top). Elevations are in metres above the survey datum.
//
// Ditches: the invert is the ditch bottom and the ditch's top is its bottom
// plus its depth (D_沟深度_m), which takes the place of a pipe's crown in the
// connection rule; a ditch has no cover (open ditches have none, and the
// slab of a covered ditch is not known), only a burial depth.

// How the pipe leaving a manhole meets the pipes entering it.
enum class PipeConnection {
    // 管顶平接: the leaving pipe's inner top at the lowest inner top entering
    // (the usual rule for sewers designed full)
    CrownMatching,
    InvertMatching   // 管底平接: its invert at the lowest invert entering
};

// The ground elevations entered for one segment, m; nothing when not entered.
struct SegmentGround
{
    std::optional<double> upstream_m;    // 设计地面标高 at the upstream end
    std::optional<double> downstream_m;  // at the downstream end
};

// The ground elevation (设计地面标高) of one manhole, m.
struct ManholeGround
{
    QString manhole;
    double ground_m = 0;
};

// The start of a tree head (a manhole no segment enters): its invert, or
// its burial depth below its ground.
struct HeadStart
{
    QString manhole;
    std::optional<double> invert_m;
    std::optional<double> depth_m;
};

struct LineElevationInputs
{
    // One entry per segment in table order; missing trailing entries count as
    // not entered. Each side is the ground of the manhole at that end: a
    // manhole has one ground, whichever segment or line gives it.
    std::vector<SegmentGround> ground;
    std::vector<ManholeGround> manholeGround;  // grounds given by manhole
    // 起点管内底标高 of the first head the table names (a line's first
    // upstream end), unless that head has a start of its own.
    std::optional<double> startInvert_m;
    // Burial depth of a head, m: the first head's when no start invert is
    // given, and every other head's that has no start of its own; used with
    // the head's ground elevation.
    std::optional<double> startDepth_m;
    std::vector<HeadStart> headStarts;  // heads with a start of their own
    PipeConnection connection = PipeConnection::CrownMatching;
    // 出口水位: the water level at the line's outlet (a river, a larger
    // sewer), m; nothing: the line discharges freely. It sets no invert.
    std::optional<double> outletLevel_m;

    // Nothing entered: no ground elevation, start invert or start depth (the
    // outlet level alone lays no elevations).
    bool empty() const;
};

// What the top of a segment's cover is measured to.
enum class CoverReference {
    OuterTop,       // the pipe's outer top: the catalogue gives the wall or the outer diameter
    InnerTop,       // the pipe's inner top: the wall is not known
    NotApplicable   // a ditch
};

// The elevations of one segment.
struct SegmentElevations
{
    double upstreamInvert_m = 0;
    double downstreamInvert_m = 0;
    double innerHeight_m = 0;  // inner diameter of a pipe, depth of a ditch
    double wall_m = 0;         // wall thickness when the cover reaches the outer top, else 0
    CoverReference coverTo = CoverReference::InnerTop;
    std::optional<double> upstreamGround_m;
    std::optional<double> downstreamGround_m;
    std::optional<double> upstreamDepth_m;    // 埋设深度: ground − invert
    std::optional<double> downstreamDepth_m;
    std::optional<double> upstreamCover_m;    // 覆土厚度: ground − (invert + inner height + wall); pipes only
    std::optional<double> downstreamCover_m;
    // How far the leaving pipe's invert lies below this segment's downstream
    // invert in the manhole (跌水), m; 0 at an outfall.
    double downstreamDrop_m = 0;

    // The pipe's top (outer where known) or the ditch's top at the downstream end.
    double downstreamTop_m() const { return downstreamInvert_m + innerHeight_m + wall_m; }
};

struct LineElevations
{
    // False when a head's invert is not known (no start invert, and no start
    // depth with its ground elevation), when the segments do not form a
    // network, or when a manhole has two grounds: then `segments` is empty.
    bool computed = false;
    std::vector<SegmentElevations> segments;  // one per segment, in table order
    // Why nothing was computed although something was entered: two grounds
    // of one manhole more than 1 mm apart, a head without a start while
    // another has one, or the topology's problem. Empty otherwise.
    QString problem;
    // The ground of each segment's two manholes (one pair per segment, in
    // table order), known also when no start is given; empty when the
    // segments form no network or a manhole has two grounds.
    std::vector<SegmentGround> manholeGrounds;
};

// The elevations of the computed segments, in flow order. Each segment falls
// by its D_管道坡降_m. A head's segment starts at the head's invert. Below a
// junction the leaving segment starts at the lowest downstream invert
// entering with invert matching, or with its inner top at the lowest inner
// top entering with crown matching, but never above any entering invert (a
// smaller pipe below a larger one is laid invert to invert). The sections
// are those of ResolveSegmentSection: a pipe's wall is the catalogue's wall
// thickness where it gives one (the concrete series), else half the
// difference of the nominal and inner diameters where the nominal diameter is
// an outer diameter ("de"/"dn"), else unknown. `pipes` may be nullptr: then
// no wall is known.
LineElevations ComputeLineElevations(const SegmentList &segments, const LineElevationInputs &inputs,
                                     const PipeCatalogue *pipes);

class NetworkTopology;
struct SegmentSection;

// The same with the topology and the sections already resolved (one per
// segment).
LineElevations ComputeLineElevations(const SegmentList &segments, const NetworkTopology &topology,
                                     const std::vector<SegmentSection> &sections, const LineElevationInputs &inputs);
