#pragma once

#include "drawing/drawingnetwork.h"
#include "network/tdetailcalcdata.h"

struct SwmmCheckResult;
struct SwmmModel;

// The maximum water levels of one storm's SWMM check of a network, by the
// names its drawing gives the manholes (NetworkTopology's), labelled with
// the storm's return period ("P=3年"). `segments` are those the model was
// written from: the junction at each segment's upstream end and each
// outfall are the model's nodes in the same order. A manhole whose node the
// run did not report has no level; segments that form no network give none.
DrawingWaterLevels LineWaterLevels(const SegmentList &segments, const SwmmModel &model, const SwmmCheckResult &result);
class NetworkTopology;
// The same over the segments' topology, already resolved.
DrawingWaterLevels LineWaterLevels(const NetworkTopology &topology, const SwmmModel &model, const SwmmCheckResult &result);
