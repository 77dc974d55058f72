#include "network/networktopology.h"

#include <QObject>
#include <QTest>

namespace {

// A segment from `up` to `down` (empty: continue the row above), length m.
TDetailCalcData joining(const QString &up, const QString &down, double length_m = 50)
{
    TDetailCalcData s;
    s.upstreamNode = up;
    s.downstreamNode = down;
    s.D_管段长度_m = length_m;
    return s;
}

SegmentList rows(const QStringList &pairs)
{
    SegmentList segments;
    for (const QString &pair : pairs) {
        const QStringList names = pair.split(QLatin1Char('>'));
        segments.push_back(joining(names.value(0), names.value(1)));
    }
    return segments;
}

QStringList labels(const NetworkTopology &t, const std::vector<int> &segments)
{
    QStringList out;
    for (const int i : segments)
        out << t.segmentLabel(std::size_t(i));
    return out;
}

QStringList manholes(const NetworkTopology &t, const std::vector<int> &ids)
{
    QStringList out;
    for (const int k : ids)
        out << t.manholeName(k);
    return out;
}

} // namespace

class TestNetworkTopology final : public QObject
{
    Q_OBJECT

private slots:
    void forests_data();
    void forests();
    void upstreamSegments();
    void refusals_data();
    void refusals();
    void manholeNames_data();
    void manholeNames();
    void longestPath();
    void nextNumber();
    void rowManholesKept_data();
    void rowManholesKept();
};

void TestNetworkTopology::forests_data()
{
    QTest::addColumn<QStringList>("pairs");  // "up>down" per row, either side may be empty
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("flowOrder");
    QTest::addColumn<QStringList>("outfalls");
    QTest::addColumn<QStringList>("heads");
    QTest::addColumn<bool>("line");

    QTest::newRow("line without names") << QStringList{">", ">", ">"} << QStringList{"1-2", "2-3", "3-4"}
                                        << QStringList{"1-2", "2-3", "3-4"} << QStringList{"4"} << QStringList{"1"}
                                        << true;
    QTest::newRow("named line, names only on the first row")
        << QStringList{"Y1>Y2", ">", ">"} << QStringList{"Y1-Y2", "Y2-1", "1-2"} << QStringList{"Y1-Y2", "Y2-1", "1-2"}
        << QStringList{"2"} << QStringList{"Y1"} << true;
    // Trunk 1-2-3-4 with a branch W1-W2-2 entered after the trunk.
    QTest::newRow("branch entered after the trunk")
        << QStringList{">", ">", ">", "W1>W2", "W2>2"} << QStringList{"1-2", "2-3", "3-4", "W1-W2", "W2-2"}
        << QStringList{"1-2", "W1-W2", "W2-2", "2-3", "3-4"} << QStringList{"4"} << QStringList{"1", "W1"} << false;
    // The same branch entered before the trunk.
    QTest::newRow("branch entered before the trunk")
        << QStringList{"W1>W2", "W2>2", "1>2", "2>3", "3>4"} << QStringList{"W1-W2", "W2-2", "1-2", "2-3", "3-4"}
        << QStringList{"W1-W2", "1-2", "W2-2", "2-3", "3-4"} << QStringList{"4"} << QStringList{"W1", "1"} << false;
    QTest::newRow("forest of two outfalls")
        << QStringList{"A1>A2", "A2>A3", "B1>B2"} << QStringList{"A1-A2", "A2-A3", "B1-B2"}
        << QStringList{"A1-A2", "B1-B2", "A2-A3"} << QStringList{"A3", "B2"} << QStringList{"A1", "B1"} << false;
    QTest::newRow("names differing in case are one manhole")
        << QStringList{"y1>y2", "Y2>Y3"} << QStringList{"y1-y2", "y2-Y3"} << QStringList{"y1-y2", "y2-Y3"}
        << QStringList{"Y3"} << QStringList{"y1"} << true;
    QTest::newRow("rows out of flow order") << QStringList{"2>3", "1>2"} << QStringList{"2-3", "1-2"}
                                            << QStringList{"1-2", "2-3"} << QStringList{"3"} << QStringList{"1"}
                                            << false;
}

void TestNetworkTopology::forests()
{
    QFETCH(QStringList, pairs);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, flowOrder);
    QFETCH(QStringList, outfalls);
    QFETCH(QStringList, heads);
    QFETCH(bool, line);

    const NetworkTopology t = NetworkTopology::of(rows(pairs));
    QVERIFY2(t.valid(), qPrintable(t.problem()));
    QStringList shown;
    for (std::size_t i = 0; i < t.segmentCount(); ++i)
        shown << t.segmentLabel(i);
    QCOMPARE(shown, labels);
    QCOMPARE(::labels(t, t.flowOrder()), flowOrder);
    QCOMPARE(manholes(t, t.outfalls()), outfalls);
    QCOMPARE(manholes(t, t.heads()), heads);
    QCOMPARE(t.isLine(), line);
}

void TestNetworkTopology::upstreamSegments()
{
    // A Y: two branches into manhole 3, then the trunk on.
    const NetworkTopology t = NetworkTopology::of(rows({"1>2", "2>3", "W1>3", "3>4", "4>5"}));
    QVERIFY2(t.valid(), qPrintable(t.problem()));
    const auto indexes = [](SegmentIndexRange range) { return std::vector<int>(range.begin(), range.end()); };
    QCOMPARE(indexes(t.upstreamSegments(3)), (std::vector<int>{1, 2}));
    QCOMPARE(indexes(t.upstreamSegments(0)), std::vector<int>{});
    QCOMPARE(indexes(t.upstreamSegments(4)), std::vector<int>{3});
    QCOMPARE(t.downstreamSegment(2), 3);
    QCOMPARE(t.downstreamSegment(4), -1);
    QCOMPARE(t.manholeName(t.outfallOf(2)), QStringLiteral("5"));
    QCOMPARE(t.leavingSegment(t.manholeOf("w1")), 2);
}

void TestNetworkTopology::refusals_data()
{
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QString>("problem");

    QTest::newRow("loop") << QStringList{"1>2", "2>3", "3>1"}
                          << "管段\"1-2\"、\"2-3\"、\"3-1\"构成环路（检查井“1”、“2”、“3”）：管网须为树状，水流不能回到上游的检查井";
    QTest::newRow("loop below a branch") << QStringList{"W1>2", "2>3", "3>4", "4>2"}
                                         << "管段\"2-3\"、\"3-4\"、\"4-2\"构成环路（检查井“2”、“3”、“4”）：管网须为树状，水流不能回到上游的检查井";
    QTest::newRow("diversion") << QStringList{"1>2", "2>3", "2>W1"}
                               << "检查井“2”有两个出流管段（管段\"2-3\"和管段\"2-W1\"）：不支持分流，一个检查井只能流向一个管段";
    QTest::newRow("self loop") << QStringList{"1>2", "2>2"}
                               << "管段\"2-2\"的上游井号与下游井号都是“2”：管段不能流回它出发的检查井";
    QTest::newRow("two segments between the same manholes")
        << QStringList{"1>3", "2>3", "W>1", "W2>3", "3>1"}
        << "管段\"1-3\"和管段\"3-1\"连接同一对检查井“1”和“3”：两个检查井之间只能有一个管段";
    QTest::newRow("bad name") << QStringList{"1>2", "2>井3"}
                              << "管段\"2-井3\"的井号“井3”无效：井号由1到16个字母、数字或“-”“_”“.”组成";
}

void TestNetworkTopology::refusals()
{
    QFETCH(QStringList, pairs);
    QFETCH(QString, problem);
    const NetworkTopology t = NetworkTopology::of(rows(pairs));
    QVERIFY(!t.valid());
    QCOMPARE(t.problem(), problem);
}

void TestNetworkTopology::manholeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");
    QTest::newRow("number") << "12" << true;
    QTest::newRow("letters and hyphen") << "W2-1" << true;
    QTest::newRow("dot and underscore") << "Y3.a_b" << true;
    QTest::newRow("sixteen characters") << "ABCDEFGHIJKLMNOP" << true;
    QTest::newRow("seventeen characters") << "ABCDEFGHIJKLMNOPQ" << false;
    QTest::newRow("blank inside") << "W 2" << false;
    QTest::newRow("bar of the data file") << "W|2" << false;
    QTest::newRow("equals sign") << "W=2" << false;
    QTest::newRow("Chinese") << "雨1" << false;
    QTest::newRow("empty") << "" << false;
}

void TestNetworkTopology::manholeNames()
{
    QFETCH(QString, name);
    QFETCH(bool, usable);
    QCOMPARE(manholeNameProblem(name).isEmpty(), usable);
}

void TestNetworkTopology::longestPath()
{
    // Into manhole 3: the trunk 1-2-3 (50 + 50 m) and the branch W1-3 (120 m).
    SegmentList segments = rows({"1>2", "2>3", "W1>3", "3>4", "B1>B2"});
    segments[2].D_管段长度_m = 120;
    const NetworkTopology t = NetworkTopology::of(segments);
    QVERIFY(t.valid());
    QCOMPARE(labels(t, t.longestPathTo(t.manholeOf("4"), segments)), (QStringList{"W1-3", "3-4"}));
    segments[2].D_管段长度_m = 90;
    QCOMPARE(labels(t, t.longestPathTo(t.manholeOf("4"), segments)), (QStringList{"1-2", "2-3", "3-4"}));
    QCOMPARE(labels(t, t.longestPathTo(t.manholeOf("B2"), segments)), QStringList{"B1-B2"});
}

void TestNetworkTopology::nextNumber()
{
    const SegmentList segments = rows({">", ">", "W1>W2", "W2>7"});
    QCOMPARE(nextManholeNumber(segments, 0), QStringLiteral("1"));
    QCOMPARE(nextManholeNumber(segments, 2), QStringLiteral("4"));
    QCOMPARE(nextManholeNumber(segments, 4), QStringLiteral("8"));
}

void TestNetworkTopology::rowManholesKept_data()
{
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("valid");
    QTest::newRow("line without names") << QStringList{">", ">", ">"} << QStringList{"1-2", "2-3", "3-4"} << true;
    // The row's own spelling, though the topology knows the manhole as "J".
    QTest::newRow("tree, letter case") << QStringList{"A1>J", "B1>j", "J>OUT"} << QStringList{"A1-J", "B1-j", "J-OUT"}
                                       << true;
    QTest::newRow("loop") << QStringList{"1>2", "2>3", "3>1"} << QStringList{"1-2", "2-3", "3-1"} << false;
    QTest::newRow("diversion, continued rows") << QStringList{"1>2", ">3", "2>"} << QStringList{"1-2", "2-3", "2-4"}
                                               << false;
    QTest::newRow("bad name") << QStringList{"1>2", "2>井3"} << QStringList{"1-2", "2-井3"} << false;
}

// The topology holds each row's manholes as ResolveSegmentManholes gives
// them, also when it refuses the segments: a refresh resolves once and the
// grid still numbers the rows of a refused network.
void TestNetworkTopology::rowManholesKept()
{
    QFETCH(QStringList, pairs);
    QFETCH(QStringList, expected);
    QFETCH(bool, valid);
    const SegmentList segments = rows(pairs);
    const NetworkTopology t = NetworkTopology::of(segments);
    QCOMPARE(t.valid(), valid);
    QStringList kept;
    for (const SegmentManholes &row : t.segmentManholes())
        kept << row.label();
    QCOMPARE(kept, expected);
    QStringList resolved;
    for (const SegmentManholes &row : ResolveSegmentManholes(segments))
        resolved << row.label();
    QCOMPARE(kept, resolved);
}

QTEST_GUILESS_MAIN(TestNetworkTopology)
#include "tst_networktopology.moc"
