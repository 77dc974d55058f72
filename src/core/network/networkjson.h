#pragma once

#include "network/lineelevations.h"
#include "network/networkcomputation.h"
#include "network/tdetailcalcdata.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

class JsonWriter;

// The JSON of a network as the command line answers with it, written as it
// goes (JsonWriter) so that a network of any length is never held as a
// document. The keys of every object come in QJsonObject's (sorted) order,
// so the answer stays what QJsonDocument wrote before.

// The 22 numbers of a segment under their JSON keys (length_m, area_ha, …,
// fall_m), its material and its diameter prefix, as one object.
QJsonObject SegmentFieldsJson(const TDetailCalcData &segment);

// What a computed network adds to each segment's object; any of them may be
// missing (a loaded, uncomputed network has none).
struct ComputedSegmentsJson
{
    const std::vector<QStringList> *cells = nullptr;     // the grid's texts per segment ("cells")
    const std::vector<QStringList> *warnings = nullptr;  // the design-rule warnings ("warnings")
    const LineElevations *elevations = nullptr;          // "elevations" when computed
};

// The array of the segments' objects: SegmentFieldsJson's members, the
// manholes (upstream_node, downstream_node), the indexes of the segments
// entering the upstream manhole (upstream_segments, empty for a network the
// topology refuses) and what `computed` gives.
void WriteSegmentsJson(JsonWriter &json, const SegmentList &segments, const ComputedSegmentsJson &computed = {});

// The elevations of a segment under their JSON keys, m, to the micrometre
// (without the binary noise of the arithmetic); null where unknown.
void WriteElevationJson(JsonWriter &json, const SegmentElevations &elevations);

// The answer of `network compute --json`: the summary (completed, message,
// totals, formula, the outfalls with their areas), then the segments, last
// so that a reader of a long answer has the summary first.
struct ComputedNetworkJson
{
    const SegmentList &segments;
    const NetworkResult &result;
    QString formulaId;
    bool carryAdditionalFlows = false;
    const std::vector<QStringList> &cells;
    const std::vector<QStringList> &warnings;
    const LineElevations &elevations;
};
void WriteComputedNetworkJson(JsonWriter &json, const ComputedNetworkJson &network);
