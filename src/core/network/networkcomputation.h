#pragma once

#include "calculation/calculationinputs.h"
#include "network/tdetailcalcdata.h"

#include <QString>

class PipeCatalogue;
class StormCalculation;
struct CityFormulaList;
struct TAllData;

// What the network computation reads from the main window.
struct NetworkInputs
{
    QString t1Text;             // EditStormTime: ground collection time t1, min
    QString defaultSlopeText;   // EditHengGuanPoDu: slope of segments entered with 0, per mille
    bool calcByInner = true;    // chk_CalcByInner: hydraulics with inner diameters
    bool recalculation = false; // A_是复算: sizes fixed (复算) rather than searched (初算)
    bool mainFormulaOnly = false;  // chk_ShowMainFOnly
    QString province;           // selected items of cbb_Province and cbb_City
    QString city;
    int selectedFormulaItem = -1;  // item of ComboBoxFormulaInCity
    QString stormTimeCaption = QStringLiteral("地面集水t1(分钟)：");  // btn_StormTime in this type
    // The selected formula is fixed for every segment (with mainFormulaOnly,
    // the command line's --formula-id) and used only where its conditions
    // admit the segment's P and t: elsewhere the run stops at that segment.
    bool checkFormulaConditions = false;
};

// The network inputs of the main window's inputs: t1 from the t edit, the
// default slope from the slope edit, the place, formula item and options.
NetworkInputs networkInputsOf(const CalculationInputs &inputs, bool recalculation);

// How a run ended.
struct NetworkResult
{
    enum class Stop {
        None,          // every segment computed
        Empty,         // no segment: nothing done
        DitchDepth,    // no ditch depth carries the flow
        MissingDepth,  // recalculation of a ditch without depth
        PipeNotFound,  // no diameter carries the flow, or the diameter is not in the list
        Intensity,     // the driver computed no intensity for the segment
        Fault          // another fault (bad default slope, division by zero)
    };

    Stop stop = Stop::None;
    bool completed() const { return stop == Stop::None; }
    QString message;            // the stop message; a fault's message starts with "出错："
    int stoppedSegment = -1;    // index of the segment the run stopped at
    bool gridRefreshed = true;  // false after a fault: the grid keeps what it showed
    QString totalLength;        // edt_TotalPipeLength, 2 decimals (empty when not reached)
    QString totalArea;          // edt_TotalAreaNum, 4 decimals (empty when not reached)
};

// ComputeNetwork: fills the computed fields of every segment in flow order
// (transferred areas, average runoff coefficients, confluence times,
// intensities, design flows, sizes or capacities), driving the calculation
// driver once per segment with the segment's P, t, F, ψ, material and ditch
// values in `data`. The rain flow of a segment is never below the one of the
// segment above it: a smaller computed one is replaced by the upstream value
// (designFlowFromUpstream), and the segment is sized for it; the additional
// flow adds to its own segment only. A stop leaves the segments before the
// failing one fully computed, the failing one with its intensity and design
// flow but its old sizes, and the later ones as they were.
NetworkResult ComputeNetwork(SegmentList &segments, const NetworkInputs &inputs, StormCalculation &calculation,
                             CityFormulaList &formulas, const PipeCatalogue &pipes, TAllData &data);
