#pragma once

#include "network/linedesignlines.h"
#include "network/lineelevations.h"
#include "network/manholecoordinates.h"
#include "network/tdetailcalcdata.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class PipeCatalogue;

// What a computation of a line reads besides its segments: the main window's
// inputs that reach the computation or are named beside its results on the
// calculation sheet. Texts as the controls hold them.
struct LineComputationInputs
{
    // The formula the line is computed with, as one key: the place, the
    // selected item and option, the formula's id and its display text (so an
    // edited formula counts as another one).
    QString formula;
    QString repeatYear;       // EditRepeatYear: the default P
    QString t1;               // EditStormTime: ground collection time t1, min
    QString defaultSlope;     // EditHengGuanPoDu, per mille
    QString defaultMaterial;  // cbb_Pipe
    bool calcByInner = true;  // chk_CalcByInner
    // The line's own inputs that reach the computation: the panel's
    // "附加流量计入下游管段" box and the settings' smallest diameter.
    bool carryAdditionalFlows = false;
    double minPipeDiameter_mm = 0;
};

// Whether the computed values of a line are the results of its inputs.
enum class LineResultState {
    Empty,        // no segment
    NotComputed,  // no segment carries a computed value
    OutOfDate,    // computed from other inputs than those now, or by a run that stopped
    Current       // the results of a complete run on exactly the inputs now
};

// One storm-sewer line of the detailed calculation: its segments, what is
// entered of its elevations, and the inputs its results come from. It is
// the whole of what an edit changes, so an earlier line put back (undo) is
// the line as it was, the state of its results included: that state is a
// property of these values alone.
struct DetailCalcLine
{
    SegmentList segments;
    // The ground of every segment (one entry per segment, moving with it),
    // the start of the inverts and the connection rule, as the data file
    // keeps them.
    LineElevationInputs elevations;
    // The surveyed positions of its manholes, from a loaded file; saved with it.
    ManholeCoordinates coordinates;
    // Its town size and area type (城镇类型, 城区类型) of the recommended
    // return period, saved with it; the segments carry their runoff mixes.
    LineDesignSettings design;
    // lineComputationKey of the inputs of the last complete run; nothing
    // when no complete run produced the values the segments hold.
    std::optional<QByteArray> computedFrom;
    // "附加流量计入下游管段": each segment's additional flow also counts in
    // every segment below it; kept in the data file.
    bool carryAdditionalFlows = false;

    // After a run: complete (the segments now hold its results) or not.
    void markComputed(const LineComputationInputs &inputs, const PipeCatalogue *pipes);
    void markNotComputed() { computedFrom.reset(); }
    LineResultState resultState(const LineComputationInputs &inputs, const PipeCatalogue *pipes) const;
};

// A digest of everything a run reads: every field of every segment in order
// (the entered values, the manhole names, and the sizes a recalculation
// keeps), the window's and the line's inputs, and, of each material the line uses, the catalogue's roughness and
// diameters (`pipes` may be nullptr). Two equal keys: the same results.
QByteArray lineComputationKey(const SegmentList &segments, const LineComputationInputs &inputs,
                              const PipeCatalogue *pipes);

// Every pipe has a diameter and every ditch a depth: a recalculation (复算)
// can run; otherwise only a first calculation (初算) sizes the line.
bool segmentsHaveSizes(const SegmentList &segments);

// Some segment holds a computed value (an intensity or a design flow).
bool anySegmentComputed(const SegmentList &segments);

// A digest of what the data file keeps of a line: its segments' rows with
// their manhole names and runoff mixes, the ground and the elevation inputs,
// the manholes' coordinates and the design settings. Equal digests: nothing
// to save.
QByteArray lineContentKey(const DetailCalcLine &line);

// Two lines hold the same: the same data file content and the same inputs
// of their results. A change that gives the same line is no change.
bool sameLine(const DetailCalcLine &a, const DetailCalcLine &b);

// No row names a manhole: the manholes are the line's 1 … n + 1.
bool rowsUnnamed(const SegmentList &segments);

// Rows first..last of the grid (1-based); none when first > last.
struct LineRows
{
    int first = 1;
    int last = 0;
    bool empty() const { return first > last; }
};

// The rows whose segments differ (in their row text or manhole names)
// between two lines: from the first to the
// last row that differs, to the end of the longer line when their lengths
// differ (a row that moved up or down counts as changed).
LineRows changedRows(const DetailCalcLine &a, const DetailCalcLine &b);

// The line with `count` segments from row `first` (1-based) replaced by
// `rows`, each with the ground of the same position in `ground` (none
// entered where `ground` is shorter); first = the number of segments + 1
// and count 0 append. The elevation inputs of the line and the inputs of its
// results are kept, so the results of a computation that the change touches
// are no longer current. In a line whose rows all go without names before
// and after, what the line keeps by manhole name (coordinates, grounds and
// starts by manhole) follows the renumbered manholes (RenumberLineManholes).
DetailCalcLine lineWithRowsReplaced(DetailCalcLine line, int first, int count, const SegmentList &rows,
                                    const std::vector<SegmentGround> &ground = {});

// The line with row `row` (1-based) and the row below it changing places,
// each with its ground; in a line without names the data kept by manhole
// name follows as on an insert or delete (LineManholeRenumbering::
// rowsSwapped). A row without one below changes nothing.
DetailCalcLine lineWithRowsSwapped(DetailCalcLine line, int row);
