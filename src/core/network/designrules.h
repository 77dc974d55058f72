#pragma once

#include "hydraulics/designlimits.h"
#include "network/tdetailcalcdata.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Checks of a computed network against the common design rules for storm
// sewers running full, and the notes of the computation on a segment. They
// only flag segments for the engineer's review; the computation does not
// change for them.

struct AppSettings;

// The rule values with the limits the user may set: the minimum cover, the
// maximum burial depth and the minimum diameter from the settings file.
DesignRuleValues designRuleValues(const AppSettings &settings);

struct LineElevations;

// The class of a pipe material ("铸铁管", "钢管", "塑料管", …) as the pipe
// catalogue knows it; may return an empty text.
using PipeTypeLookup = std::function<QString(const QString &material)>;

// The warnings of each segment, in table order (an empty list for a segment
// that breaks no rule): a design flow taken from the upstream segment, a P or
// t beyond the conditions of the formula that gave its intensity, a
// capacity below the design flow (for a ditch also the water depth that flow
// needs), velocities and diameters outside the rules. Segments not computed
// yet (velocity, diameter or capacity 0) are not judged on that value. A pipe counts as metal when its class is
// "铸铁管" or "钢管", or, without a class, when its name contains "铸铁" or
// "钢管". With `elevations` (computed for the same segments), the warnings of
// ElevationWarnings follow each segment's own. Every check uses `rules`.
std::vector<QStringList> NetworkDesignWarnings(const SegmentList &segments,
                                               const PipeTypeLookup &pipeTypeOf = {},
                                               const LineElevations *elevations = nullptr,
                                               const DesignRuleValues &rules = designRuleValues());
class NetworkTopology;
// The same over the segments' topology, already resolved.
std::vector<QStringList> NetworkDesignWarnings(const SegmentList &segments, const NetworkTopology &topology,
                                               const PipeTypeLookup &pipeTypeOf, const LineElevations *elevations,
                                               const DesignRuleValues &rules);

// The warnings of each segment's elevations, in table order (empty lists when
// the elevations are not computed): a pipe's cover at its upstream end below
// the minimum, the downstream ground above the pipe's top by less than the
// minimum cover (or below it), and a burial depth beyond the open-cut limit
// (the deeper end). Ends without a ground elevation are not judged; ditches
// are judged on their burial depth only.
std::vector<QStringList> ElevationWarnings(const LineElevations &elevations, const DesignRuleValues &rules);
