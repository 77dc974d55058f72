#pragma once

#include "network/tdetailcalcdata.h"

#include <QHash>
#include <QString>
#include <vector>

// How the segments of a storm-sewer network join: every segment runs from
// an upstream manhole (上游井号) to a downstream manhole (下游井号), and the
// segments form a forest of trees, each ending at an outfall (a manhole no
// segment leaves). The computation, the elevations, the grid, the sheet and
// the SWMM model all take the manholes, the flow order and the upstream
// segments of each segment from here.
//
// A segment without names continues the row above: its upstream manhole is
// the previous row's downstream one (the first row's is "1"), its
// downstream manhole the next number (one more than the largest whole-number
// name so far). A table without any names is thus today's line 1-2, 2-3, …
// Manholes are told apart without regard to letter case, as SWMM and the
// data file's name lookups do; a manhole keeps the spelling it first had.

// The manholes each row joins, as entered or continued from the row above
// (the names NetworkTopology::of gives them, before any check).
struct SegmentManholes
{
    QString upstream;
    QString downstream;
    QString label() const { return upstream + QLatin1Char('-') + downstream; }
};

// The indexes of some segments, in a stored order.
struct SegmentIndexRange
{
    const int *first = nullptr;
    const int *last = nullptr;
    const int *begin() const { return first; }
    const int *end() const { return last; }
    std::size_t size() const { return std::size_t(last - first); }
    bool empty() const { return first == last; }
};

class NetworkTopology
{
public:
    // The topology of the segments, or, when they do not form a forest, an
    // empty topology with problem() telling why (naming the segments and
    // manholes). Either way it holds the rows' manholes (segmentManholes),
    // so that one resolution serves every part of a refresh.
    static NetworkTopology of(const SegmentList &segments);

    bool valid() const { return m_problem.isEmpty(); }
    const QString &problem() const { return m_problem; }

    std::size_t segmentCount() const { return m_upstreamNode.size(); }
    // Each row's manholes as ResolveSegmentManholes gives them (the row's own
    // spelling), also when the segments form no forest.
    const std::vector<SegmentManholes> &segmentManholes() const { return m_rowManholes; }
    std::size_t manholeCount() const { return m_manholes.size(); }

    // The manholes, numbered in the order the rows first name them.
    const QString &manholeName(int manhole) const { return m_manholes[std::size_t(manhole)]; }
    int upstreamManhole(std::size_t segment) const { return m_upstreamNode[segment]; }
    int downstreamManhole(std::size_t segment) const { return m_downstreamNode[segment]; }
    // The manhole of that name (any letter case), or -1.
    int manholeOf(const QString &name) const;

    // "上游-下游": how the grid, the sheet and messages name the segment.
    QString segmentLabel(std::size_t segment) const;

    // The segments entering the segment's upstream manhole, in row order.
    SegmentIndexRange upstreamSegments(std::size_t segment) const;
    // The segments entering a manhole, in row order.
    SegmentIndexRange enteringSegments(int manhole) const;
    // The segment leaving the segment's downstream manhole; -1 at an outfall.
    int downstreamSegment(std::size_t segment) const { return m_downstreamSegment[segment]; }
    // The segment leaving a manhole; -1 for an outfall.
    int leavingSegment(int manhole) const { return m_leaving[std::size_t(manhole)]; }

    // Every segment after all segments upstream of it; rows keep their order
    // where the flow allows (a line: 0, 1, 2, …).
    const std::vector<int> &flowOrder() const { return m_flowOrder; }
    // Manholes no segment leaves, in the order of their first mention.
    const std::vector<int> &outfalls() const { return m_outfalls; }
    // Manholes no segment enters (the tree heads), in the same order.
    const std::vector<int> &heads() const { return m_heads; }
    // The outfall each segment drains to.
    int outfallOf(std::size_t segment) const { return m_outfallOf[segment]; }

    // True when every segment drains into the next row and only there: the
    // table is one line in row order, as before manholes had names.
    bool isLine() const { return m_isLine; }

    // The segments of the longest path (by length) from a head to the
    // outfall, head first: the trunk (干管) a profile follows.
    std::vector<int> longestPathTo(int outfall, const SegmentList &segments) const;

private:
    QString m_problem;
    std::vector<SegmentManholes> m_rowManholes;
    std::vector<QString> m_manholes;
    QHash<QString, int> m_ids;  // upper-case name → manhole
    std::vector<int> m_upstreamNode;
    std::vector<int> m_downstreamNode;
    std::vector<int> m_downstreamSegment;
    std::vector<int> m_leaving;
    std::vector<int> m_enteringStart;  // per manhole, into m_entering; one more entry at the end
    std::vector<int> m_entering;
    std::vector<int> m_flowOrder;
    std::vector<int> m_outfalls;
    std::vector<int> m_heads;
    std::vector<int> m_outfallOf;
    bool m_isLine = false;
};

std::vector<SegmentManholes> ResolveSegmentManholes(const SegmentList &segments);

// Why a manhole name cannot be used, or empty when it can: a name is 1 to 16
// ASCII letters, digits, "-", "_" or ".", which a data-file line and a SWMM
// name both hold unchanged.
QString manholeNameProblem(const QString &name);

// Why a change of a table from `before` to `after` is refused: the problem
// of the topology of `after` (NetworkTopology::problem) when `before` had
// none; empty when `after` forms a network or `before` did not either.
QString introducedTopologyProblem(const SegmentList &before, const SegmentList &after);

// One more than the largest whole-number manhole name of the first `rows`
// rows as resolved here (unnamed rows included): the downstream manhole a
// new segment below them defaults to.
QString nextManholeNumber(const SegmentList &segments, std::size_t rows);

// The area drained to each outfall of a forest, in the order of the
// outfalls, ha (the totals under the grid); empty when the segments form no
// network.
struct OutfallArea
{
    QString manhole;
    double area_ha = 0;
};
std::vector<OutfallArea> OutfallAreas(const SegmentList &segments);
// The same over the segments' topology, already resolved.
std::vector<OutfallArea> OutfallAreas(const SegmentList &segments, const NetworkTopology &topology);
