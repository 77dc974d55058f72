#pragma once

#include "drawing/drawingnetwork.h"
#include "network/lineelevations.h"
#include "network/manholecoordinates.h"
#include "network/tdetailcalcdata.h"

// The drawing input of a computed network (a line or a forest of trees,
// NetworkTopology): its manholes by name in the order the rows first name
// them (a line without names: 1, 2, … n + 1), each segment from its upstream
// to its downstream manhole, the ground and inverts of the computed
// elevations (the entered ground, by segment or by manhole, where none are
// computed) and the surveyed coordinates. The one place that knows how the
// segments become a drawing network.
DrawingNetwork DrawingNetworkOfLine(const SegmentList &segments, const LineElevationInputs &inputs,
                                    const LineElevations &elevations, const ManholeCoordinates &coordinates);
class NetworkTopology;
// The same over the segments' topology, already resolved.
DrawingNetwork DrawingNetworkOfLine(const SegmentList &segments, const NetworkTopology &topology,
                                    const LineElevationInputs &inputs, const LineElevations &elevations,
                                    const ManholeCoordinates &coordinates);
