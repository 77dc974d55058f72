#pragma once

#include "network/compositerunoff.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One segment of the outdoor detailed calculation: a pipe or ditch between
// two nodes of a storm-sewer line. Entered fields come from the segment
// dialog or the data file; computed fields are written by ComputeNetwork.
// The field order from D_管段长度_m on is the order of the data file's row
// text.
struct TDetailCalcData
{
    // 上游井号 and 下游井号: the manholes the segment joins (entered; kept in
    // the data file's "管段节点N" lines, not in the row text). Empty: the
    // segment continues the row above (NetworkTopology).
    QString upstreamNode;
    QString downstreamNode;
    double D_管段长度_m = 0;        // segment length, m (entered)
    double D_本段汇水面积_ha = 0;   // area drained by this segment itself, ha (entered)
    double D_转输汇水面积_ha = 0;   // area transferred from upstream segments, ha (computed)
    double D_重现期_y = 0;          // return period P, years (entered)
    double D_汇流时间_min = 0;      // confluence time at the upstream end, min (computed)
    double D_管内时间_min = 0;      // time of flow through the segment, min (computed)
    double D_暴雨强度_lsha = 0;     // rainfall intensity q, L/(s·ha) (computed)
    double D_径流系数 = 0;          // runoff coefficient of the own area (entered)
    double D_平均径流系数 = 0;      // area-weighted runoff coefficient of all area drained (computed)
    double D_单位流量lsha = 0;      // q times the average runoff coefficient, L/(s·ha) (computed)
    double D_附加流量_ls = 0;       // flow entering from outside the table, L/s (entered)
    double D_设计流量_ls = 0;       // design flow, L/s (computed)
    QString D_管道材质;             // pipe material or ditch kind (entered)
    double D_粗糙系数 = 0;          // ditch roughness n (entered, ditches only)
    double D_沟底宽_m = 0;          // ditch bottom width, m (entered, ditches only)
    double D_沟深度_m = 0;          // ditch water depth, m (computed; entered when modified)
    double D_沟边坡系数 = 0;        // ditch side slope m (trapezoids; 0 otherwise)
    QString D_管径前缀;             // diameter prefix (computed; empty for ditches)
    double D_管径mm = 0;            // nominal diameter, mm (computed; may be chosen)
    double D_内径mm = 0;            // calculation diameter, mm (computed)
    double D_坡度千分之 = 0;        // slope, per mille (entered; 0 takes the default slope)
    double D_流速_ms = 0;           // velocity, m/s (computed)
    double D_排水能力_ls = 0;       // capacity, L/s (computed)
    double D_管道坡降_m = 0;        // fall over the segment, m (computed)
    // The bounds of the formula's conditions that the segment's P or t lies
    // beyond (FormulaRangeNotes; computed, not kept in the data file).
    QStringList formulaRangeNotes;
    // The design flow is the upstream segment's rather than this segment's own
    // smaller one (computed; not kept in the data file, a load recomputes it).
    bool designFlowFromUpstream = false;
    // The unit the own area was typed in ("m2" or "ha"), so that the modify
    // dialog shows it so again; empty (a pasted or imported segment): "ha",
    // as stored. Kept in the data file's "汇水面积单位N" lines when "m2".
    QString areaUnitEntered;
    // The surface kinds D_径流系数 was composed from (综合径流系数; entered),
    // kept in the data file's "径流组成N" lines, not in the row text; nothing
    // when the coefficient was typed.
    std::optional<RunoffMix> runoffMix;
};

// The segments in flow order: the first is the most upstream one, and every
// segment receives the area and flow of all segments before it.
using SegmentList = std::vector<TDetailCalcData>;

// Every number 0, both texts empty.
void InitSegment(TDetailCalcData &segment);

// The number of the segment shown in grid row `row` (1 for the first
// segment): "1-2", from node row to node row + 1.
QString segmentNumber(int row);
