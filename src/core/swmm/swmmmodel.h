#pragma once

#include "network/lineelevations.h"
#include "swmm/swmmmanhole.h"
#include "swmm/swmmrunoffrule.h"
#include "network/tdetailcalcdata.h"
#include "rainfall/chicagohyetograph.h"
#include "rainfall/intensitysource.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

class PipeCatalogue;
struct CityFormulaList;

// A computed storm-sewer network (a line or a forest of trees,
// NetworkTopology) as an EPA SWMM 5 input file (.inp): one junction per
// manhole a segment leaves (swmmmanhole, over every conduit end meeting
// there), an outfall per tree (free, or fixed at the outlet's water level),
// one conduit per segment between its manholes, one subcatchment per segment
// with an own area at its upstream manhole, the Chicago design storm on one
// rain gage, and a constant inflow for every additional flow. Objects carry
// the manholes' names (a line without names: 1, 2, …; conduits 1-2, 2-3, …).
// Flow units are L/s, so the storm is read in mm/h and areas in ha.

// The Chicago design storm the model is run under.
struct SwmmStormParameters
{
    // P, years; nothing: the line's own return period (the largest P of
    // its segments).
    std::optional<double> returnPeriod_years;
    double duration_min = 120;  // T
    double step_min = 5;        // Δt; SWMM reads it in whole seconds
    double peakRatio = 0.4;     // r
};

// The SWMM names of one segment's objects.
struct SwmmSegmentNames
{
    QString conduit;       // "上游-下游": "1-2", "W1-W2"
    QString upstreamNode;  // the upstream manhole: "1", "W1"
    QString subcatchment;  // "S" and the upstream manhole; empty when the segment has no own area
    QString label;         // "上游-下游" as the grid names the segment (the manholes as entered)
};

// What of the design the model takes besides the segments and elevations.
struct SwmmLineSettings
{
    // 最小覆土厚度: a manhole without ground elevation has its ground this far
    // above the highest top meeting there.
    double minCover_m = 0.7;
    // 沟渠超高: the freeboard of open and covered ditches above the design
    // water depth; the model's section is the ditch's total depth.
    double ditchFreeboard_m = 0.2;
    // 出口水位: the water level at the outlet (a river, a larger sewer), m;
    // the outfall is FIXED at it, and in a forest every outfall is: the data
    // file holds one level, that of the water the network discharges into.
    // Nothing: FREE outfalls. Used only with
    // entered elevations (a level has no meaning against inverts from 0).
    std::optional<double> outletLevel_m;
};

struct SwmmModel
{
    QByteArray text;                         // the .inp file, ASCII, lines ending in "\n"
    std::vector<SwmmSegmentNames> segments;  // one per segment, in table order
    QString outfall;                         // the first tree's outfall (a line's last downstream end)
    std::vector<QString> outfalls;           // every tree's, in the topology's order
    QString rainGage;
    double stormDepth_mm = 0;                // the storm's total depth: SWMM's total precipitation
    Hyetograph storm;
    // True when the inverts come from the entered elevations; false when
    // they follow from the falls with crown matching from an invert of 0.
    bool enteredElevations = false;
    double simulated_min = 0;                // storm plus drain-down
    QString runoffRule;                      // the name of the rule that made the subcatchments
    // The rational-method design flow of each segment (D_设计流量_ls), L/s,
    // shown beside the engine's peak.
    std::vector<double> designFlows_ls;
    // The junction at each segment's upstream end, in table order (each
    // manhole is left by one segment at most).
    std::vector<SwmmJunction> junctions;
    SwmmLineSettings settings;               // as the model was written
    // The outfalls: FIXED at settings.outletLevel_m, or FREE (also when a
    // level was given without entered elevations: outletLevelIgnored).
    bool outfallFixed = false;
    bool outletLevelIgnored = false;
    bool hasDitches = false;                 // a segment is a ditch (its freeboard is modelled)
};

// The model of a completed computation. `elevations` are the network's
// elevations (ComputeLineElevations) or not computed: then the inverts follow
// from the falls with crown matching from an invert of 0 at every head.
// `pipes` gives the Manning's n and inner diameters of pipe materials (the
// model's pipe is the one the elevations lay: the catalogue's inner
// diameter); ditches carry their own n. The runoff rule "等效于推理公式"
// takes each segment's t1 from the head its confluence time comes from and
// q(P, t1) from that head's intensity, at other return periods from `source`
// (the second form only).
// Throws PluvixError with the topology's problem for segments that form no
// forest, naming the segment ("上游-下游") when a segment cannot be modelled
// (no length, no size, no roughness, a value the engine would refuse),
// naming the setting when the runoff rule or `settings` hold a value outside
// its physical range, when the runoff rule is unusable, and when the storm's
// step is not a whole number of seconds.
SwmmModel WriteSwmmModel(const SegmentList &segments, const LineElevations &elevations, const PipeCatalogue &pipes,
                         const Hyetograph &storm, const SwmmRunoffRule &rule,
                         const SwmmLineSettings &settings = SwmmLineSettings());

// The same under the Chicago storm of the formula `source` uses at the
// storm's P and T (buildChicagoHyetograph), whose PluvixError it passes on.
SwmmModel WriteSwmmModel(const SegmentList &segments, const LineElevations &elevations, const PipeCatalogue &pipes,
                         IntensitySource &source, const SwmmStormParameters &storm, const SwmmRunoffRule &rule,
                         const SwmmLineSettings &settings = SwmmLineSettings());

// The return period of the line: the largest P of its segments (0 for none).
double LineReturnPeriod(const SegmentList &segments);

// Where the network computation took its intensities from, as a source
// choice: the city's own choice in a city that chooses by P and t (unless
// the main formula is fixed), else the formula of the selected box item.
IntensityChoice NetworkIntensityChoice(const CityFormulaList &formulas, int selectedItem, bool mainFormulaOnly);

// A name SWMM reads as one token: every character other than an ASCII
// letter, digit, "-", "_" or "." becomes "_", and an empty name is "_".
// SWMM compares names without regard to case; `taken` holds the upper-case
// forms of the names already given to objects of the same kind, and a name
// already there gets "_2", "_3", … appended. The name given is added.
QString SwmmName(const QString &wanted, QSet<QString> &taken);
