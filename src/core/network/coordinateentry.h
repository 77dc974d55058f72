#pragma once

#include "network/manholecoordinates.h"
#include "network/segmententry.h"

#include <QPointF>
#include <QString>
#include <optional>

// The manhole coordinates of the segment dialog and how they follow the
// line's edits. The dialog has X and Y for the segment's downstream manhole
// and, when its upstream manhole is a head (no segment enters it), for that
// one; both fields of a manhole empty is "not surveyed".

// The texts of the coordinate fields.
struct CoordinateEntry
{
    QString edt_UpX;
    QString edt_UpY;
    QString edt_DownX;
    QString edt_DownY;
};

// Plane coordinates a survey in China can give, m: Gauss-Krüger northings
// stay below 10 000 km and eastings with their zone number in front below
// 100 000 km; a site grid has small, also negative, values. Beyond that is
// a slip (a pasted figure, a missing decimal point).
constexpr double kCoordinateLimit_m = 100000000;

// Why a value cannot be a coordinate ("应在-100000000到100000000之间"); empty
// when it can.
QString impossibleCoordinateReason(double value);

// The checked coordinates of a segment's manholes.
struct SegmentCoordinates
{
    std::optional<QPointF> upstream;
    std::optional<QPointF> downstream;
};

// Checks the fields (the upstream ones only when `withUpstream`): each
// manhole's X and Y both empty or both numbers within the limit; passed
// fields are rewritten in shortest form. On a failed check `coordinates` is
// not changed and the message names the field
// ("出错：[下端井Y]应与X一起填写，请检查！").
SegmentEntryCheck ApplyCoordinateEntry(CoordinateEntry &entry, bool withUpstream, SegmentCoordinates &coordinates);

// The fields of a segment's manholes from the coordinates held.
CoordinateEntry CoordinateEntryOf(const ManholeCoordinates &coordinates, const SegmentEnds &ends);

// Puts the checked coordinates of a segment's manholes in (or takes them
// out when not entered); the upstream one only when `withUpstream`.
void StoreSegmentCoordinates(ManholeCoordinates &coordinates, const SegmentEnds &ends,
                             const SegmentCoordinates &entered, bool withUpstream);

// The coordinates of a line whose rows all go without names as `removed`
// rows from row `first` (1-based) are replaced by `added` rows
// (LineManholeRenumbering::rowsReplaced; RenumberLineManholes moves the
// other data kept by manhole as well).
void FollowLineRows(ManholeCoordinates &coordinates, int first, int removed, int added);
