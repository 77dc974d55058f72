#pragma once

#include "network/networktopology.h"
#include "network/tdetailcalcdata.h"

#include <QString>
#include <QStringList>
#include <vector>

// The texts of the segment grid: one header row and one row of 20 cells per
// segment. The window, the spreadsheet export and the command line all show
// these texts, so a segment reads the same everywhere.

constexpr int kSegmentGridColumns = 20;

// Column indices of the grid that other parts read back.
enum SegmentGridColumn : int {
    ColNumber = 0,
    ColLength = 1,
    ColArea = 2,
    ColTransferArea = 3,
    ColReturnPeriod = 4,
    ColRunoff = 8,
    ColExtraFlow = 11,
    ColMaterial = 13,
    ColDiameter = 14,    // pipe: prefix and nominal diameter; ditch: bottom width
    ColInner = 15,       // pipe: calculation or nominal diameter; ditch: width × depth
    ColSlope = 16,
};

// The columns a computation writes: transferred area, times, intensity,
// average runoff, unit and design flow, the sizes (a pipe's diameters, a
// ditch's width by depth), velocity, capacity and fall.
bool isComputedGridColumn(const TDetailCalcData &segment, int column);

// The cell a design-rule flag is about, from the quantity it names: the
// velocity, capacity, diameter, design flow, return period or intensity
// column, or an elevation column (kSegmentGridColumns + ElevationColumn) for
// a cover or burial depth; ColNumber for a flag about the segment as a whole.
int flaggedGridColumn(const QString &flag);

// The 20 column headers ("管段编号" … "管道坡降m").
const QStringList &SegmentGridHeaders();

// The 20 cells of grid row `row` (1 for the first segment) showing the
// segment. Column 15 of a pipe shows the calculation diameter when byInner is
// set (the "按内径计算" box), else the nominal one; of a ditch its width ×
// water depth, and with a freeboard (沟渠超高, m) above 0 its total depth
// after a blank, "0.40×0.50 沟深0.70" (the stored depth stays the water
// depth; the segment dialog reads the depth up to the blank). Values marked
// "empty when 0" in the grid are empty texts when the value is 0.
QStringList SegmentRowCells(const TDetailCalcData &segment, int row, bool byInner, double ditchFreeboard_m = 0);
// The same with the segment's number given: "上游-下游" (SegmentManholes).
QStringList SegmentRowCells(const TDetailCalcData &segment, const QString &number, bool byInner,
                            double ditchFreeboard_m = 0);

// The rows a refresh of the whole grid shows (rows 1 … N), each numbered by
// its manholes ("1-2", "W1-W2"). A refresh of more than one row leaves
// "0.0000" in the first row's transferred area when it has none (the head of
// a line has no upstream area), while a refresh of the first row alone shows
// its own value (empty when 0).
std::vector<QStringList> SegmentGridRows(const SegmentList &segments, bool byInner, double ditchFreeboard_m = 0);
// The same with the rows' manholes already resolved (NetworkTopology's
// segmentManholes, one per segment).
std::vector<QStringList> SegmentGridRows(const SegmentList &segments, const std::vector<SegmentManholes> &manholes,
                                         bool byInner, double ditchFreeboard_m = 0);

// The text a refresh puts into row 1, column 3, whenever it reaches a row
// below the first.
QString firstRowTransferAreaText();

// The totals below the grid: all lengths with 2 decimals ("管(沟)总长度"),
// all own areas with 4 decimals ("区域总面积").
QString totalLengthText(const SegmentList &segments);
QString totalAreaText(const SegmentList &segments);

// Beside the totals of a forest: the area drained to each outfall, 4
// decimals, "出口5：1.2000ha；出口B3：0.4500ha"; empty for one tree or a
// table that forms no network.
QString outfallAreasText(const SegmentList &segments);
QString outfallAreasText(const SegmentList &segments, const NetworkTopology &topology);
