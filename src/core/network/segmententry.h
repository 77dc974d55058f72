#pragma once

#include "network/detailcalcline.h"
#include "network/lineelevations.h"
#include "network/networktopology.h"
#include "network/tdetailcalcdata.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The rules of the segment dialog (添加 / 修改 / 插入): which rows it shows
// for a material, how its fields are checked and put into a segment, and how
// a modify dialog is filled from a row of the grid.

enum class SegmentDialogMode { Add, Modify, Insert };

// The texts of the dialog's fields, named after them.
struct SegmentEntry
{
    // 上游井号 and 下游井号 (edt_UpstreamNode, edt_DownstreamNode); empty: the
    // segment continues the row above.
    QString edt_UpstreamNode;
    QString edt_DownstreamNode;
    QString edt_PipeLength = QStringLiteral("30");
    QString lengthUnit = QStringLiteral("m");       // cbb_PipeLengthUnit: "m" or "km"
    QString edt_WaterArea = QStringLiteral("1000");
    QString areaUnit = QStringLiteral("m2");        // cbb_WaterAreaUnit: "ha" or "m2"
    QString edt_RepeatYear = QStringLiteral("3");
    QString edt_JingLiuXiShu = QStringLiteral("0.65");
    QString material;                               // cbb_Pipe
    QString diameterEntry;                          // cbb_Diameter's selected text ("dn300"); empty for none
    QString innerDiameter;                          // DialogInnerDiameters at the selected position
    QString EditGouShen = QStringLiteral("0.50");   // ditch depth, m
    QString EditGouKuan = QStringLiteral("0.40");   // ditch bottom width, m
    QString EditBianPoXiShu = QStringLiteral("2.00");
    QString EditGouCuCaoXiShu = QStringLiteral("0.013");
    QString edt_HengGuanPoDu = QStringLiteral("10");  // slope, per mille
    QString edt_ZhuanFlow = QStringLiteral("0");      // additional flow, L/s
    // 设计地面标高 at the segment's two ends, m; empty: not entered.
    QString edt_GroundUp;
    QString edt_GroundDown;
    // The surface kinds edt_JingLiuXiShu was composed from (综合径流系数);
    // nothing when the coefficient was typed.
    std::optional<RunoffMix> runoffMix;
};

// The rows of the dialog under the material, in stacking order.
enum class SegmentDialogRow { Diameter, Depth, Width, SideSlope, Roughness, Slope, ExtraFlow };

struct SegmentDialogLayout
{
    QList<SegmentDialogRow> rows;  // shown, top to bottom
    QString slopeLabel;            // "管道坡度:" or "明沟坡度"
};

// LayoutSegmentDialog: kindIndex 0 for a pipe, 1 … 4 for the ditch kinds.
// The diameter row (pipes) and the depth row (ditches) only outside add mode;
// the side slope only for the trapezoids.
SegmentDialogLayout LayoutSegmentDialog(bool addMode, int kindIndex);

// The outcome of the action button's checks.
struct SegmentEntryCheck
{
    bool ok = true;
    QString failedField;  // the field to focus and point the balloon at
    QString message;      // "出错：[管段长度]数值有误，请检查！"
};

// CheckNumberField on every checked field in the dialog's order, each that
// passes rewritten in shortest decimal form (also when a later one fails);
// values no segment can have fail too (a length not above 0, an area or
// additional flow below 0, a runoff coefficient outside 0…1, and then a
// return period not above 0), with the reason in the message
// ("出错：[径流系数]应在0到1之间，请检查！"). Then the segment is filled (the
// entered fields only; computed fields keep their values). Add and insert
// clear a ditch's depth and a pipe's diameters; modify takes the depth
// field and the selected diameter, none keeping the sizes. On a failed
// check nothing is changed. A return period or (modify mode) depth that is
// not a number throws PluvixError naming the segment (`row`, 1 for the
// first: the row it has or will have) and the field
// ("管段3-4的重现期''不是有效的数值"); the segment is not changed either.
SegmentEntryCheck ApplySegmentEntry(SegmentEntry &entry, SegmentDialogMode mode, TDetailCalcData &segment,
                                    int row);

// The two ground elevations of the dialog, checked after the other fields:
// empty (or blank) is "not entered", anything else must be a number within
// the elevations a place can have (impossibleValueReason). A field that
// passes is rewritten in shortest decimal form; on a failed check `ground` is
// not changed ("出错：[上端地面标高]应在-500到9000之间，请检查！").
SegmentEntryCheck ApplyGroundEntry(SegmentEntry &entry, SegmentGround &ground);

// ApplySegmentEntry, then ApplyGroundEntry; the segment and the ground are
// changed only when both pass.
SegmentEntryCheck ApplySegmentEntryWithGround(SegmentEntry &entry, SegmentDialogMode mode,
                                              TDetailCalcData &segment, SegmentGround &ground, int row);
// The same naming the segment by its manholes ("Y1-Y2") in the messages.
SegmentEntryCheck ApplySegmentEntry(SegmentEntry &entry, SegmentDialogMode mode, TDetailCalcData &segment,
                                    const QString &label);
SegmentEntryCheck ApplySegmentEntryWithGround(SegmentEntry &entry, SegmentDialogMode mode,
                                              TDetailCalcData &segment, SegmentGround &ground, const QString &label);

// A manhole has one ground elevation, whichever segments or manhole lines
// give it: the manholes are those of the table (ResolveSegmentManholes; one
// name in any letter case is one manhole, wherever its segments are), and
// two values that differ (to the millimetre, as elevations are surveyed) are
// a conflict.
struct GroundConflict
{
    QString manhole;
    double first_m = 0;
    QString firstAt;   // "管段1-2下端", or "检查井地面标高" for a manhole line
    double second_m = 0;
    QString secondAt;
};

// The first manhole of the table with two ground elevations: the manhole
// lines first, then the segments' ends in row order.
std::optional<GroundConflict> findGroundConflict(const SegmentList &segments, const std::vector<SegmentGround> &ground,
                                                 const std::vector<ManholeGround> &manholeGround = {});

// "检查井2有两个设计地面标高：11.9m（管段1-2下端）与12.65m（管段2-3上端）".
QString groundConflictMessage(const GroundConflict &conflict);

// The ground a manhole has in the table: from its manhole line, else from
// the first segment end there, leaving out the ends of row `except` (0 for
// the first; none left out when beyond the table).
struct KnownGround
{
    double ground_m = 0;
    QString at;  // as in GroundConflict
};
std::optional<KnownGround> knownManholeGround(const QString &manhole, const SegmentList &segments,
                                              const std::vector<SegmentGround> &ground,
                                              const std::vector<ManholeGround> &manholeGround,
                                              std::size_t except = std::size_t(-1));

// The ground fields of a new segment between the manholes its entry names:
// each end takes the ground its manhole has in the table, else stays empty.
void fillGroundFromNeighbours(SegmentEntry &entry, const SegmentList &segments, const std::vector<SegmentGround> &ground,
                              const std::vector<ManholeGround> &manholeGround);

// The entered ground of row `row` (0 for the first) of the table as it will
// be, against the ground its two manholes have from the other rows and the
// manhole lines; a differing value fails at its field:
// "出错：[上端地面标高]12.65m与检查井2的地面标高11.9m（管段1-2下端）不同，
// 一个检查井只有一个地面标高，请检查！".
SegmentEntryCheck checkGroundAgainstNeighbours(const SegmentList &segments, const std::vector<SegmentGround> &ground,
                                               const std::vector<ManholeGround> &manholeGround, std::size_t row);

// The manholes a segment without names gets at row `row` (0 for the first;
// the row count for an add): the row above's downstream manhole ("1" for
// the first row) and one more than the largest number of the rows above.
SegmentManholes continuedManholesAt(const SegmentList &segments, std::size_t row);

// The manholes the dialog offers for a segment added or inserted at row
// `row`: in a table whose rows all go without names those it gets there
// (continuedManholesAt: a line stays a line); otherwise the row above's
// downstream manhole and the manhole that continues it, the name with its
// number one up ("2" → "3", "Y2" → "Y3", "W09" → "W10"), where that manhole
// is free: no row names it yet, or a segment to it joins the table as the
// topology accepts (it fills the gap of a trunk entered in pieces); else
// one more than the largest number of the table.
SegmentManholes defaultManholesAt(const SegmentList &segments, std::size_t row);

// The manhole fields checked (before the other fields): each name, trimmed
// and rewritten so, empty or a name the topology accepts
// (manholeNameProblem); the two not one manhole. Fails at the field:
// "出错：[上游井号]井号“A 1”无效：…，请检查！".
SegmentEntryCheck ApplyManholeEntry(SegmentEntry &entry);

// Puts a segment with the manholes of `entry` into the table at row `row`
// (0 for the first): inserted there (`insert`; the row count appends), else
// replacing that row. A table of rows without names stays without them while
// the names entered are those the row continues with (a line stays a line,
// and its file as before); otherwise every row first gets the names it has
// now, so that this and later inserts, deletes and moves keep every name.
void placeSegment(SegmentList &segments, std::size_t row, bool insert, TDetailCalcData segment,
                  const SegmentEntry &entry);

// placeSegment on a whole line: the segment goes in with its ground (on a
// modify replacing the row's), and when an insert leaves every row without
// names the data the line keeps by manhole name follows the renumbered
// manholes (RenumberLineManholes).
void placeSegmentInLine(DetailCalcLine &line, std::size_t row, bool insert, const TDetailCalcData &segment,
                        const SegmentGround &ground, const SegmentEntry &entry);

// The table as it will be with the entered segment at row `row` (0 for the
// first) against the topology (NetworkTopology::of): when its manholes no
// longer form a network the computation takes, the check fails with the
// computation's own message at the manhole field that causes it (the
// upstream one when another segment leaves that manhole and the segment
// does not end there too, else the downstream one). A table refused already before the entry is not
// refused (introducedTopologyProblem), so a loaded one can be mended row by row.
SegmentEntryCheck checkEntryTopology(const SegmentList &before, const SegmentList &after, std::size_t row);

// The modify dialog's fields from a grid row as displayed (the 20 cells):
// values come back rounded as shown. materials is the dialog's list and
// fallbackMaterial the main window's selected position; materialIndex
// receives the list position to select.
SegmentEntry SegmentEntryFromRow(const QStringList &cells, const QStringList &materials, int fallbackMaterial,
                                 int &materialIndex);

// A modify dialog confirmed: each value whose field the user left as it was
// shown (the same number in the same unit) keeps the segment's own value,
// not the rounded one the dialog showed, so that opening a segment to enter
// its ground changes nothing else of it. `before` is the segment as it was
// when the dialog opened, `shown` the entry the dialog opened with.
void keepValuesNotEdited(TDetailCalcData &confirmed, const TDetailCalcData &before, const SegmentEntry &shown,
                         const SegmentEntry &entered);

// A field's text after its unit box changed from one unit to another: the
// value converted (area "m2" ↔ "ha", length "m" ↔ "km") in shortest form, so
// that 1000 m2 becomes 0.1 ha, never 1000 ha; a text that is not a number,
// or units the field does not know, leave the text as it is.
QString convertedUnitText(const QString &text, const QString &fromUnit, const QString &toUnit);

// The modify dialog's area in the unit the segment's area was typed in
// (TDetailCalcData::areaUnitEntered; "ha" when not known).
void showAreaInEnteredUnit(SegmentEntry &entry, const TDetailCalcData &segment);

// The part of text after the first `start`, up to the next `end` after it
// or the end of the text.
QString TextBetween(const QString &text, const QString &start, const QString &end);
