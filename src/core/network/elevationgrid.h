#pragma once

#include "network/lineelevations.h"

#include <QStringList>
#include <vector>

// The elevation columns that follow the 20 columns of the segment grid, and
// their texts: ground elevations, inverts, burial depths and covers of each
// segment's two ends, all in metres to the millimetre (3 decimals), as
// elevations are surveyed and as the elevation checks judge them.

enum ElevationColumn {
    ColGroundUp,
    ColGroundDown,
    ColInvertUp,
    ColInvertDown,
    ColDepthUp,
    ColDepthDown,
    ColCoverUp,
    ColCoverDown,
};
constexpr int kElevationColumns = 8;

// "上端地面标高m", "下端地面标高m", "上端管内底标高m", "下端管内底标高m",
// "上端埋深m", "下端埋深m", "上端覆土m", "下端覆土m".
const QStringList &ElevationGridHeaders();

// The headers' tooltips, column by column: what each value is measured
// from and to; the cover's names the outer top where the wall is known and
// the inner top elsewhere.
const QStringList &ElevationGridHeaderTips();

// Whether the grid shows the elevation columns: once anything of the
// elevations is entered (a ground elevation, the start invert or depth).
bool ElevationColumnsShown(const LineElevationInputs &inputs);

// The eight texts of each of `count` segments. With computed elevations:
// every value they hold, an unknown one (no ground at that end, the cover of
// a ditch) empty. Without (no start invert yet): the ground elevations of
// the inputs, a node's ground shared by the segments meeting there, the
// other cells empty.
// The line under the title of the spreadsheet's elevation sheet: the
// connection rule, the start and what the cover is measured to, e.g.
// "管道连接方式：管顶平接；起点管内底标高：48.500m；覆土厚度算至管外顶（管壁厚度
// 未知的管材算至管内顶），沟渠不计覆土".
QString ElevationSheetNote(const LineElevationInputs &inputs, const LineElevations &elevations);

// Why the elevations of a line whose start is entered were not computed,
// for the window to say under the start field, e.g. "管内底标高未计算：起点检查
// 井“B1”没有起点管内底标高，也不能由起点埋深和地面标高得出". Empty when they were
// computed or when no start is entered (the field then reads "不计高程").
QString ElevationProblemNote(const LineElevationInputs &inputs, const LineElevations &elevations);

std::vector<QStringList> ElevationGridRows(const LineElevations &elevations, const LineElevationInputs &inputs,
                                           std::size_t count);

// Why the invert columns of a shown elevation table are empty: the problem
// that stopped the elevations, or that no start was given
// ("未给出起点管内底标高（或起点埋深及起点地面标高），管内底标高未计算"); empty when
// they were computed.
QString ElevationsNotComputedText(const LineElevations &elevations);
