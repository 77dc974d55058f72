#include "drawing/linewaterlevels.h"

#include "network/networktopology.h"
#include "swmm/swmmcheck.h"
#include "swmm/swmmmodel.h"

DrawingWaterLevels LineWaterLevels(const SegmentList &segments, const SwmmModel &model, const SwmmCheckResult &result)
{
    return LineWaterLevels(NetworkTopology::of(segments), model, result);
}

DrawingWaterLevels LineWaterLevels(const NetworkTopology &topology, const SwmmModel &model, const SwmmCheckResult &result)
{
    DrawingWaterLevels levels;
    levels.label = QStringLiteral("P=%1年").arg(model.storm.returnPeriod_years);
    const std::size_t segments = topology.segmentManholes().size();
    if (!topology.valid() || model.segments.size() != segments)
        return levels;
    // The model names its nodes after the manholes, made unique and safe
    // for SWMM: the node is taken from the model, the name from the network.
    auto take = [&](const QString &node, int manhole) {
        const auto head = result.nodeMaxHeads_m.find(node);
        if (head != result.nodeMaxHeads_m.end())
            levels.level_m[topology.manholeName(manhole)] = head->second;
    };
    for (std::size_t i = 0; i < segments; ++i)
        take(model.segments[i].upstreamNode, topology.upstreamManhole(i));
    const auto &outfalls = topology.outfalls();
    for (std::size_t k = 0; k < outfalls.size() && k < model.outfalls.size(); ++k)
        take(model.outfalls[k], outfalls[k]);
    return levels;
}
