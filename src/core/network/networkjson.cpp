#include "network/networkjson.h"

#include "frame/jsonwriter.h"
#include "network/networktopology.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// JSON keys of the 22 numbers, in the record's order.
const std::vector<std::pair<QLatin1StringView, double TDetailCalcData::*>> &numberKeys()
{
    static const std::vector<std::pair<QLatin1StringView, double TDetailCalcData::*>> keys{
        {"length_m"_L1, &TDetailCalcData::D_管段长度_m},
        {"area_ha"_L1, &TDetailCalcData::D_本段汇水面积_ha},
        {"transfer_area_ha"_L1, &TDetailCalcData::D_转输汇水面积_ha},
        {"return_period_y"_L1, &TDetailCalcData::D_重现期_y},
        {"confluence_min"_L1, &TDetailCalcData::D_汇流时间_min},
        {"flow_time_min"_L1, &TDetailCalcData::D_管内时间_min},
        {"intensity_lsha"_L1, &TDetailCalcData::D_暴雨强度_lsha},
        {"runoff"_L1, &TDetailCalcData::D_径流系数},
        {"avg_runoff"_L1, &TDetailCalcData::D_平均径流系数},
        {"unit_flow_lsha"_L1, &TDetailCalcData::D_单位流量lsha},
        {"extra_flow_ls"_L1, &TDetailCalcData::D_附加流量_ls},
        {"design_flow_ls"_L1, &TDetailCalcData::D_设计流量_ls},
        {"roughness"_L1, &TDetailCalcData::D_粗糙系数},
        {"ditch_width_m"_L1, &TDetailCalcData::D_沟底宽_m},
        {"ditch_depth_m"_L1, &TDetailCalcData::D_沟深度_m},
        {"side_slope"_L1, &TDetailCalcData::D_沟边坡系数},
        {"diameter_mm"_L1, &TDetailCalcData::D_管径mm},
        {"inner_mm"_L1, &TDetailCalcData::D_内径mm},
        {"slope_permille"_L1, &TDetailCalcData::D_坡度千分之},
        {"velocity_ms"_L1, &TDetailCalcData::D_流速_ms},
        {"capacity_ls"_L1, &TDetailCalcData::D_排水能力_ls},
        {"fall_m"_L1, &TDetailCalcData::D_管道坡降_m},
    };
    return keys;
}

// A member of a segment's object.
struct SegmentMember
{
    enum class Kind { Number, Material, Prefix, UpstreamNode, DownstreamNode, UpstreamSegments, Cells, Warnings, Elevations };
    QLatin1StringView key;
    Kind kind = Kind::Number;
    double TDetailCalcData::*number = nullptr;
};

// Every member a segment's object can have, in key order as QJsonObject
// keeps them.
const std::vector<SegmentMember> &segmentMembers()
{
    static const std::vector<SegmentMember> members = [] {
        using Kind = SegmentMember::Kind;
        std::vector<SegmentMember> list;
        for (const auto &[key, field] : numberKeys())
            list.push_back({key, Kind::Number, field});
        list.push_back({"material"_L1, Kind::Material});
        list.push_back({"prefix"_L1, Kind::Prefix});
        list.push_back({"upstream_node"_L1, Kind::UpstreamNode});
        list.push_back({"downstream_node"_L1, Kind::DownstreamNode});
        list.push_back({"upstream_segments"_L1, Kind::UpstreamSegments});
        list.push_back({"cells"_L1, Kind::Cells});
        list.push_back({"warnings"_L1, Kind::Warnings});
        list.push_back({"elevations"_L1, Kind::Elevations});
        // Bytes compare as QJsonObject compares these ASCII keys.
        const auto bytes = [](QLatin1StringView key) { return std::string_view(key.data(), std::size_t(key.size())); };
        std::sort(list.begin(), list.end(),
                  [&bytes](const SegmentMember &a, const SegmentMember &b) { return bytes(a.key) < bytes(b.key); });
        return list;
    }();
    return members;
}

void writeStrings(JsonWriter &json, const QStringList &texts)
{
    json.beginArray();
    for (const QString &text : texts)
        json.value(text);
    json.endArray();
}

// An elevation, depth or cover to the micrometre, a thousand times finer
// than any survey: the sums and differences that made it leave binary noise
// (1.0279999999999916 for 1.028) that says nothing about the site. The
// result is the double nearest the value's text with six decimals, rounded
// half away from zero, as QString::number(value, 'f', 6).toDouble() gives
// it; without the texts, which cost more than the rest of the answer: the
// product x·10^6 is within half an ulp of the exact one, so its nearest
// integer is the exact product's unless it lies that close to a half, and
// the quotient by 10^6 is then that text's double (both exact operands, one
// correctly rounded division). Values near a half, beyond 10^9 m or not
// finite take the texts.
double surveyed(double value_m)
{
    if (value_m == 0)
        return 0.0;  // -0.0 too, as Qt reads "-0.000000" back
    const double magnitude = std::fabs(value_m);
    if (magnitude < 1e9) {
        const double micrometres = magnitude * 1e6;
        double whole = std::floor(micrometres);
        const double fraction = micrometres - whole;  // exact below 2^52
        if (std::fabs(fraction - 0.5) > micrometres * 0x1p-50) {
            if (fraction > 0.5)
                whole += 1;
            return std::copysign(whole / 1e6, value_m);
        }
    }
    return QString::number(value_m, 'f', 6).toDouble();
}

void writeMetres(JsonWriter &json, QLatin1StringView key, const std::optional<double> &value_m)
{
    json.key(key);
    if (value_m)
        json.value(surveyed(*value_m));
    else
        json.null();
}

QLatin1StringView coverReferenceText(CoverReference reference)
{
    switch (reference) {
    case CoverReference::OuterTop:
        return "outer_top"_L1;
    case CoverReference::InnerTop:
        return "inner_top"_L1;
    case CoverReference::NotApplicable:
        break;
    }
    return "none"_L1;
}

} // namespace

QJsonObject SegmentFieldsJson(const TDetailCalcData &segment)
{
    QJsonObject object;
    for (const auto &[key, field] : numberKeys())
        object.insert(key, segment.*field);
    object.insert("material"_L1, segment.D_管道材质);
    object.insert("prefix"_L1, segment.D_管径前缀);
    return object;
}

void WriteSegmentsJson(JsonWriter &json, const SegmentList &segments, const ComputedSegmentsJson &computed)
{
    using Kind = SegmentMember::Kind;
    const std::vector<SegmentManholes> manholes = ResolveSegmentManholes(segments);
    const NetworkTopology topology = NetworkTopology::of(segments);
    const bool elevations = computed.elevations && computed.elevations->computed;
    json.beginArray();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TDetailCalcData &segment = segments[i];
        json.beginObject();
        for (const SegmentMember &member : segmentMembers()) {
            if ((member.kind == Kind::Cells && !computed.cells) || (member.kind == Kind::Warnings && !computed.warnings)
                || (member.kind == Kind::Elevations && !elevations))
                continue;
            json.key(member.key);
            switch (member.kind) {
            case Kind::Number:
                json.value(segment.*member.number);
                break;
            case Kind::Material:
                json.value(segment.D_管道材质);
                break;
            case Kind::Prefix:
                json.value(segment.D_管径前缀);
                break;
            case Kind::UpstreamNode:
                json.value(manholes[i].upstream);
                break;
            case Kind::DownstreamNode:
                json.value(manholes[i].downstream);
                break;
            case Kind::UpstreamSegments:
                json.beginArray();
                if (topology.valid()) {
                    for (const int u : topology.upstreamSegments(i))
                        json.value(u);
                }
                json.endArray();
                break;
            case Kind::Cells:
                writeStrings(json, (*computed.cells)[i]);
                break;
            case Kind::Warnings:
                writeStrings(json, (*computed.warnings)[i]);
                break;
            case Kind::Elevations:
                WriteElevationJson(json, computed.elevations->segments[i]);
                break;
            }
        }
        json.endObject();
    }
    json.endArray();
}

void WriteElevationJson(JsonWriter &json, const SegmentElevations &e)
{
    // In key order.
    json.beginObject();
    json.key("cover_to"_L1);
    json.value(coverReferenceText(e.coverTo));
    writeMetres(json, "downstream_cover_m"_L1, e.downstreamCover_m);
    writeMetres(json, "downstream_depth_m"_L1, e.downstreamDepth_m);
    json.key("downstream_drop_m"_L1);
    json.value(surveyed(e.downstreamDrop_m));
    writeMetres(json, "downstream_ground_m"_L1, e.downstreamGround_m);
    json.key("downstream_invert_m"_L1);
    json.value(surveyed(e.downstreamInvert_m));
    writeMetres(json, "upstream_cover_m"_L1, e.upstreamCover_m);
    writeMetres(json, "upstream_depth_m"_L1, e.upstreamDepth_m);
    writeMetres(json, "upstream_ground_m"_L1, e.upstreamGround_m);
    json.key("upstream_invert_m"_L1);
    json.value(surveyed(e.upstreamInvert_m));
    json.endObject();
}

void WriteComputedNetworkJson(JsonWriter &json, const ComputedNetworkJson &network)
{
    // The summary in key order, the segments after it.
    json.beginObject();
    json.key("carry_additional_flows"_L1);
    json.value(network.carryAdditionalFlows);
    json.key("completed"_L1);
    json.value(network.result.completed());
    json.key("elevation_problem"_L1);
    json.value(network.elevations.problem);
    json.key("formula_id"_L1);
    json.value(network.formulaId);
    json.key("message"_L1);
    json.value(network.result.message);
    json.key("outfalls"_L1);
    json.beginArray();
    for (const OutfallArea &outfall : OutfallAreas(network.segments)) {
        json.beginObject();
        json.key("area_ha"_L1);
        json.value(outfall.area_ha);
        json.key("manhole"_L1);
        json.value(outfall.manhole);
        json.endObject();
    }
    json.endArray();
    json.key("total_area"_L1);
    json.value(network.result.totalArea);
    json.key("total_length"_L1);
    json.value(network.result.totalLength);
    json.key("segments"_L1);
    WriteSegmentsJson(json, network.segments, {&network.cells, &network.warnings, &network.elevations});
    json.endObject();
}
