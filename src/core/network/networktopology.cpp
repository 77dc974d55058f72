#include "network/networktopology.h"

#include <QHash>

#include <algorithm>
#include <deque>

namespace {

constexpr int kMaxManholeName = 16;

QString quotedSegment(const QString &label)
{
    return QLatin1Char('"') + label + QLatin1Char('"');
}

QString quotedManhole(const QString &name)
{
    return QStringLiteral("“%1”").arg(name);
}

// The whole number a name is, or -1 when it is none.
long long wholeNumber(const QString &name)
{
    if (name.isEmpty() || name.size() > 15)
        return -1;
    long long value = 0;
    for (const QChar ch : name) {
        if (ch < u'0' || ch > u'9')
            return -1;
        value = value * 10 + (ch.unicode() - u'0');
    }
    return value;
}

// The manhole names of each row as entered or continued from the row above.
class NameResolver
{
public:
    std::pair<QString, QString> next(const TDetailCalcData &segment)
    {
        QString upstream = segment.upstreamNode.trimmed();
        if (upstream.isEmpty())
            upstream = m_previousDownstream.isEmpty() ? QStringLiteral("1") : m_previousDownstream;
        note(upstream);
        QString downstream = segment.downstreamNode.trimmed();
        if (downstream.isEmpty())
            downstream = QString::number(m_largest + 1);
        note(downstream);
        m_previousDownstream = downstream;
        return {upstream, downstream};
    }

    long long largest() const { return m_largest; }

private:
    void note(const QString &name) { m_largest = std::max(m_largest, wholeNumber(name)); }

    QString m_previousDownstream;
    long long m_largest = 0;
};

} // namespace

QString manholeNameProblem(const QString &name)
{
    const bool allowed = std::all_of(name.begin(), name.end(), [](QChar ch) {
        return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') || ch == u'-'
            || ch == u'_' || ch == u'.';
    });
    if (!name.isEmpty() && name.size() <= kMaxManholeName && allowed)
        return QString();
    return QStringLiteral("井号%1无效：井号由1到%2个字母、数字或“-”“_”“.”组成")
        .arg(quotedManhole(name))
        .arg(kMaxManholeName);
}

std::vector<SegmentManholes> ResolveSegmentManholes(const SegmentList &segments)
{
    NameResolver names;
    std::vector<SegmentManholes> resolved;
    resolved.reserve(segments.size());
    for (const TDetailCalcData &segment : segments) {
        auto [upstream, downstream] = names.next(segment);
        resolved.push_back({std::move(upstream), std::move(downstream)});
    }
    return resolved;
}

QString nextManholeNumber(const SegmentList &segments, std::size_t rows)
{
    NameResolver names;
    for (std::size_t i = 0; i < rows && i < segments.size(); ++i)
        names.next(segments[i]);
    return QString::number(std::max<long long>(names.largest(), 0) + 1);
}

QString introducedTopologyProblem(const SegmentList &before, const SegmentList &after)
{
    const NetworkTopology topology = NetworkTopology::of(after);
    if (topology.valid() || !NetworkTopology::of(before).valid())
        return QString();
    return topology.problem();
}

NetworkTopology NetworkTopology::of(const SegmentList &segments)
{
    NetworkTopology t;
    const std::size_t n = segments.size();
    t.m_upstreamNode.resize(n);
    t.m_downstreamNode.resize(n);
    QHash<QString, int> &ids = t.m_ids;
    ids.reserve(qsizetype(n) + 1);
    const auto manhole = [&](const QString &name) {
        // Most names are numbers: only a name with a lower-case letter needs a copy.
        const bool lower = std::any_of(name.begin(), name.end(), [](QChar ch) { return ch >= u'a' && ch <= u'z'; });
        const QString key = lower ? name.toUpper() : name;
        const auto found = ids.constFind(key);
        if (found != ids.constEnd())
            return *found;
        const int id = int(t.m_manholes.size());
        ids.insert(key, id);
        t.m_manholes.push_back(name);
        return id;
    };
    NameResolver resolver;
    t.m_rowManholes.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto [upstream, downstream] = resolver.next(segments[i]);
        t.m_upstreamNode[i] = manhole(upstream);
        t.m_downstreamNode[i] = manhole(downstream);
        t.m_rowManholes.push_back({std::move(upstream), std::move(downstream)});
    }
    const auto fail = [&t](const QString &problem) {
        NetworkTopology failed;  // nothing but the problem and the rows' manholes
        failed.m_problem = problem;
        failed.m_rowManholes = std::move(t.m_rowManholes);
        return failed;
    };

    for (std::size_t i = 0; i < n; ++i) {
        for (const QString *entered : {&segments[i].upstreamNode, &segments[i].downstreamNode}) {
            const QString name = entered->trimmed();
            if (!name.isEmpty() && !manholeNameProblem(name).isEmpty())
                return fail(QStringLiteral("管段%1的").arg(quotedSegment(t.segmentLabel(i))) + manholeNameProblem(name));
        }
        if (t.m_upstreamNode[i] == t.m_downstreamNode[i]) {
            return fail(QStringLiteral("管段%1的上游井号与下游井号都是%2：管段不能流回它出发的检查井")
                            .arg(quotedSegment(t.segmentLabel(i)), quotedManhole(t.manholeName(t.m_upstreamNode[i]))));
        }
    }

    const std::size_t m = t.m_manholes.size();
    t.m_leaving.assign(m, -1);
    for (std::size_t i = 0; i < n; ++i) {
        int &leaving = t.m_leaving[std::size_t(t.m_upstreamNode[i])];
        if (leaving >= 0) {
            return fail(QStringLiteral("检查井%1有两个出流管段（管段%2和管段%3）：不支持分流，一个检查井只能流向一个管段")
                            .arg(quotedManhole(t.manholeName(t.m_upstreamNode[i])),
                                 quotedSegment(t.segmentLabel(std::size_t(leaving))),
                                 quotedSegment(t.segmentLabel(i))));
        }
        leaving = int(i);
    }
    QHash<quint64, int> pairs;  // the two manholes of a segment, smaller first
    pairs.reserve(qsizetype(n));
    for (std::size_t i = 0; i < n; ++i) {
        const quint64 a = quint64(std::min(t.m_upstreamNode[i], t.m_downstreamNode[i]));
        const quint64 b = quint64(std::max(t.m_upstreamNode[i], t.m_downstreamNode[i]));
        const auto it = pairs.constFind(a << 32 | b);
        if (it != pairs.constEnd()) {
            return fail(QStringLiteral("管段%1和管段%2连接同一对检查井%3和%4：两个检查井之间只能有一个管段")
                            .arg(quotedSegment(t.segmentLabel(std::size_t(*it))), quotedSegment(t.segmentLabel(i)),
                                 quotedManhole(t.manholeName(int(a))), quotedManhole(t.manholeName(int(b)))));
        }
        pairs.insert(a << 32 | b, int(i));
    }

    t.m_downstreamSegment.resize(n);
    std::vector<int> enteringCount(m, 0);
    for (std::size_t i = 0; i < n; ++i) {
        t.m_downstreamSegment[i] = t.m_leaving[std::size_t(t.m_downstreamNode[i])];
        ++enteringCount[std::size_t(t.m_downstreamNode[i])];
    }
    t.m_enteringStart.assign(m + 1, 0);
    for (std::size_t k = 0; k < m; ++k)
        t.m_enteringStart[k + 1] = t.m_enteringStart[k] + enteringCount[k];
    t.m_entering.resize(n);
    std::vector<int> filled(t.m_enteringStart.begin(), t.m_enteringStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
        t.m_entering[std::size_t(filled[std::size_t(t.m_downstreamNode[i])]++)] = int(i);

    // Each segment once all segments entering its upstream manhole are placed.
    std::vector<int> pending(n);
    std::deque<int> ready;
    for (std::size_t i = 0; i < n; ++i) {
        pending[i] = enteringCount[std::size_t(t.m_upstreamNode[i])];
        if (pending[i] == 0)
            ready.push_back(int(i));
    }
    t.m_flowOrder.reserve(n);
    while (!ready.empty()) {
        const int i = ready.front();
        ready.pop_front();
        t.m_flowOrder.push_back(i);
        const int below = t.m_downstreamSegment[std::size_t(i)];
        if (below >= 0 && --pending[std::size_t(below)] == 0)
            ready.push_back(below);
    }
    if (t.m_flowOrder.size() < n) {
        // A segment never placed lies on a loop or below one; walking down
        // from it reaches the loop.
        std::vector<char> placed(n, 0);
        for (const int i : t.m_flowOrder)
            placed[std::size_t(i)] = 1;
        int start = 0;
        while (placed[std::size_t(start)])
            ++start;
        std::vector<int> seenAt(n, -1);
        std::vector<int> walk;
        int i = start;
        while (seenAt[std::size_t(i)] < 0) {
            seenAt[std::size_t(i)] = int(walk.size());
            walk.push_back(i);
            i = t.m_downstreamSegment[std::size_t(i)];
        }
        QStringList loopSegments;
        QStringList loopManholes;
        for (std::size_t k = std::size_t(seenAt[std::size_t(i)]); k < walk.size(); ++k) {
            loopSegments << quotedSegment(t.segmentLabel(std::size_t(walk[k])));
            loopManholes << quotedManhole(t.manholeName(t.m_upstreamNode[std::size_t(walk[k])]));
        }
        return fail(QStringLiteral("管段%1构成环路（检查井%2）：管网须为树状，水流不能回到上游的检查井")
                        .arg(loopSegments.join(QStringLiteral("、")), loopManholes.join(QStringLiteral("、"))));
    }

    // Outfalls and heads in the order of first mention; the outfall of each
    // segment from the segments below it, which the flow order puts later.
    for (std::size_t k = 0; k < m; ++k) {
        if (t.m_leaving[k] < 0)
            t.m_outfalls.push_back(int(k));
        if (enteringCount[k] == 0)
            t.m_heads.push_back(int(k));
    }
    t.m_outfallOf.assign(n, -1);
    for (auto it = t.m_flowOrder.rbegin(); it != t.m_flowOrder.rend(); ++it) {
        const int below = t.m_downstreamSegment[std::size_t(*it)];
        t.m_outfallOf[std::size_t(*it)] = below < 0 ? t.m_downstreamNode[std::size_t(*it)] : t.m_outfallOf[std::size_t(below)];
    }

    t.m_isLine = n > 0 && t.m_downstreamSegment[n - 1] < 0;
    for (std::size_t i = 0; t.m_isLine && i < n; ++i) {
        const SegmentIndexRange above = t.upstreamSegments(i);
        t.m_isLine = i == 0 ? above.empty() : above.size() == 1 && *above.begin() == int(i) - 1;
    }
    return t;
}

int NetworkTopology::manholeOf(const QString &name) const
{
    return m_ids.value(name.trimmed().toUpper(), -1);
}

QString NetworkTopology::segmentLabel(std::size_t segment) const
{
    return m_manholes[std::size_t(m_upstreamNode[segment])] + QLatin1Char('-')
        + m_manholes[std::size_t(m_downstreamNode[segment])];
}

SegmentIndexRange NetworkTopology::enteringSegments(int manhole) const
{
    const int *base = m_entering.data();
    return {base + m_enteringStart[std::size_t(manhole)], base + m_enteringStart[std::size_t(manhole) + 1]};
}

SegmentIndexRange NetworkTopology::upstreamSegments(std::size_t segment) const
{
    return enteringSegments(m_upstreamNode[segment]);
}

std::vector<int> NetworkTopology::longestPathTo(int outfall, const SegmentList &segments) const
{
    // In flow order, the longest path from any head down to each segment's
    // downstream end, and the segment above on it.
    const std::size_t n = m_flowOrder.size();
    std::vector<double> length_m(n, 0);
    std::vector<int> above(n, -1);
    int last = -1;
    for (const int i : m_flowOrder) {
        for (const int u : upstreamSegments(std::size_t(i))) {
            if (above[std::size_t(i)] < 0 || length_m[std::size_t(u)] > length_m[std::size_t(above[std::size_t(i)])])
                above[std::size_t(i)] = u;
        }
        const int a = above[std::size_t(i)];
        length_m[std::size_t(i)] = (a < 0 ? 0 : length_m[std::size_t(a)]) + segments[std::size_t(i)].D_管段长度_m;
        if (m_downstreamNode[std::size_t(i)] == outfall)
            last = i;
    }
    std::vector<int> path;
    for (int i = last; i >= 0; i = above[std::size_t(i)])
        path.push_back(i);
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<OutfallArea> OutfallAreas(const SegmentList &segments)
{
    return OutfallAreas(segments, NetworkTopology::of(segments));
}

std::vector<OutfallArea> OutfallAreas(const SegmentList &segments, const NetworkTopology &topology)
{
    std::vector<OutfallArea> areas;
    if (!topology.valid())
        return areas;
    std::vector<double> byManhole(topology.manholeCount(), 0);
    for (std::size_t i = 0; i < segments.size(); ++i)
        byManhole[std::size_t(topology.outfallOf(i))] += segments[i].D_本段汇水面积_ha;
    for (const int outfall : topology.outfalls())
        areas.push_back({topology.manholeName(outfall), byManhole[std::size_t(outfall)]});
    return areas;
}
