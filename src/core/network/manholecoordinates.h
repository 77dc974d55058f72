#pragma once

#include "network/tdetailcalcdata.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// Surveyed positions of manholes: X (east) and Y (north) in metres, by
// manhole name. Kept in the data file after the segment rows, one line per
// manhole, "井坐标NAME=X|Y".
using ManholeCoordinates = std::map<QString, QPointF>;

// The manholes a segment joins, by name.
struct SegmentEnds
{
    QString upstream;
    QString downstream;
};

// The ends of the segments of a line in table order: segment i (from 0)
// runs from manhole i + 1 to manhole i + 2.
std::vector<SegmentEnds> LineSegmentEnds(std::size_t count);

// The ends of the segments of a network as entered or continued from the
// row above (ResolveSegmentManholes): a table without names gives the line's.
std::vector<SegmentEnds> NetworkSegmentEnds(const SegmentList &segments);
class NetworkTopology;
// The same from the segments' topology, already resolved.
std::vector<SegmentEnds> NetworkSegmentEnds(const NetworkTopology &topology);

// Whether segment `at`'s upstream manhole is a head: no other segment
// enters it (names compared as the topology does, without regard to case).
// Such a manhole's position is asked for with the segment's.
bool UpstreamIsHead(const std::vector<SegmentEnds> &ends, std::size_t at);

// The distance between a segment's manholes, m; nothing unless both have
// coordinates.
std::optional<double> CoordinateLength_m(const ManholeCoordinates &coordinates, const SegmentEnds &ends);

// Whether the entered length differs from the distance of the manholes by
// more than 1 % of that distance (false without both coordinates).
bool LengthDisagreesWithCoordinates(double length_m, const ManholeCoordinates &coordinates, const SegmentEnds &ends);

// The message a flagged segment shows: "管段长度50.00m与检查井坐标间的距离
// 45.00m相差超过1%".
QString LengthDisagreementMessage(double length_m, double distance_m);

// Appends LengthDisagreementMessage to the warnings of every segment whose
// length disagrees with its manholes' coordinates (`warnings`: one list per
// segment, as the design-rule checks give them).
void AddLengthDisagreements(const SegmentList &segments, const std::vector<SegmentEnds> &ends,
                            const ManholeCoordinates &coordinates, std::vector<QStringList> &warnings);

// Sets the length of every segment whose manholes both have coordinates to
// their distance rounded to the centimetre; returns how many changed.
int FillLengthsFromCoordinates(SegmentList &segments, const std::vector<SegmentEnds> &ends,
                               const ManholeCoordinates &coordinates);

// The data file's lines and their reading. A name after "井坐标" is any text
// without "="; a value that is not two numbers throws PluvixError naming
// the manhole.
QStringList ManholeCoordinateLines(const ManholeCoordinates &coordinates);
ManholeCoordinates ReadManholeCoordinates(const QStringList &lines);
