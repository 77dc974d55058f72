// The plan and the profile as vector pictures: the network's shape, the
// schematic layout of a forest, the scales, labels, the band table, drop
// manholes and water levels, and the line's drawing network.
#include "drawingfixtures.h"

#include "drawing/drawingsheet.h"
#include "drawing/drawingtexts.h"
#include "drawing/drawingtopology.h"
#include "drawing/linedrawingnetwork.h"
#include "drawing/plandrawing.h"
#include "drawing/planlayout.h"
#include "drawing/profiledrawing.h"
#include "frame/pluvixerror.h"

#include <QLineF>
#include <QTest>
#include <cmath>

namespace {

QStringList textsOn(const Picture &picture, DrawingLayer layer)
{
    QStringList texts;
    for (const PictureText &text : picture.texts)
        if (text.layer == layer)
            texts << text.text;
    return texts;
}

const PicturePolyline *lineOn(const Picture &picture, DrawingLayer layer, int index = 0)
{
    for (const PicturePolyline &line : picture.polylines)
        if (line.layer == layer && index-- == 0)
            return &line;
    return nullptr;
}

int circlesOn(const Picture &picture, DrawingLayer layer)
{
    return int(std::count_if(picture.circles.begin(), picture.circles.end(),
                             [&](const PictureCircle &c) { return c.layer == layer; }));
}

// A straight line of `count` segments of `length_m`, falling 2 m per segment,
// from manhole "1".
DrawingNetwork straightLine(int count, double length_m, double fall_m = 0.1)
{
    DrawingNetwork n;
    for (int i = 0; i <= count; ++i)
        n.manholes.push_back({QString::number(i + 1), std::nullopt, 50.0 - i * fall_m + 1.5});
    for (int i = 0; i < count; ++i) {
        DrawingSegment s;
        s.from = QString::number(i + 1);
        s.to = QString::number(i + 2);
        s.length_m = length_m;
        s.diameter_mm = 600;
        s.innerHeight_m = 0.6;
        s.slope_permille = 1000 * fall_m / length_m;
        s.upstreamInvert_m = 50.0 - i * fall_m;
        s.downstreamInvert_m = 50.0 - (i + 1) * fall_m;
        n.segments.push_back(s);
    }
    return n;
}

} // namespace

class TestDrawings final : public QObject
{
    Q_OBJECT

private slots:
    void refusedShapes_data();
    void refusedShapes();
    void longestPathIsTheTrunk();
    void schematicKeepsLengths();
    void schematicTrunkAndBranches();
    void forestTreesApart();
    void chooseScale_data();
    void chooseScale();
    void planTitlesAndLabels_data();
    void planTitlesAndLabels();
    void planOfSurveyedNetworkInMetres();
    void planLabelsKeepApart_data();
    void planLabelsKeepApart();
    void profilePathAndFrame_data();
    void profilePathAndFrame();
    void profileScalesFitTheSheet_data();
    void profileScalesFitTheSheet();
    void profileTable();
    void profileMarksDrops();
    void profileWaterLevels();
    void profileLabelsOfLevelsEndingTogether();
    void lineNetworkFromTheLine();
    void treeNetworkFromTheTopology();
    void profileWithoutElevations();
    void profileOfAnOutfallAlone();
    void noticeBesideTheTitle_data();
    void noticeBesideTheTitle();
    void planSaysWhyItIsASchematic_data();
    void planSaysWhyItIsASchematic();
};

void TestDrawings::refusedShapes_data()
{
    QTest::addColumn<QStringList>("segments");  // "from>to" pairs
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown manhole") << QStringList{"1>2", "2>9"} << QStringLiteral("检查井“9”不存在");
    QTest::newRow("two leaving") << QStringList{"1>2", "1>3"} << QStringLiteral("检查井“1”有两个出水管段");
    QTest::newRow("loop") << QStringList{"1>2", "2>3", "3>1"} << QStringLiteral("管段连成了环路，无法绘图");
}

void TestDrawings::refusedShapes()
{
    QFETCH(QStringList, segments);
    QFETCH(QString, message);
    DrawingNetwork n;
    for (const char *name : {"1", "2", "3"})
        n.manholes.push_back({QString::fromLatin1(name), std::nullopt, std::nullopt});
    for (const QString &pair : segments) {
        DrawingSegment s;
        s.from = pair.section(QLatin1Char('>'), 0, 0);
        s.to = pair.section(QLatin1Char('>'), 1, 1);
        s.length_m = 10;
        n.segments.push_back(s);
    }
    try {
        DrawingTopology topology(n);
        QFAIL("the shape was accepted");
    } catch (const PluvixError &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
}

void TestDrawings::longestPathIsTheTrunk()
{
    // B1 → B2 → 2 is 80.62 m against 1 → 2's 40 m: the trunk starts at B1.
    const DrawingNetwork tree = treeWithTwoBranches();
    const DrawingTopology topology(tree);
    QCOMPARE(tree.manholes[std::size_t(topology.longestPathStart())].name, QStringLiteral("B1"));
    QStringList path;
    for (const int m : topology.pathFrom(topology.manholeIndex(QStringLiteral("C1"))))
        path << tree.manholes[std::size_t(m)].name;
    QCOMPARE(path, (QStringList{"C1", "3", "4", "5"}));
    QCOMPARE(topology.outfalls().size(), std::size_t(1));
    QCOMPARE(topology.upstreamLength_m(topology.manholeIndex(QStringLiteral("5"))), 80.62 + 35 + 60 + 50);
}

void TestDrawings::schematicKeepsLengths()
{
    const DrawingNetwork forest = forestWithoutCoordinates();
    const DrawingTopology topology(forest);
    const PlanLayout layout = LayOutPlan(forest, topology);
    QVERIFY(layout.schematic);
    for (std::size_t s = 0; s < forest.segments.size(); ++s) {
        const QLineF drawn(layout.position_m[std::size_t(topology.segmentFrom(int(s)))],
                           layout.position_m[std::size_t(topology.segmentTo(int(s)))]);
        QVERIFY2(std::abs(drawn.length() - forest.segments[s].length_m) < 1e-9,
                 qPrintable(forest.segments[s].from + QLatin1Char('-') + forest.segments[s].to));
    }
}

void TestDrawings::schematicTrunkAndBranches()
{
    const DrawingNetwork forest = forestWithoutCoordinates();
    const DrawingTopology topology(forest);
    const PlanLayout layout = LayOutPlan(forest, topology);
    auto at = [&](const char *name) { return layout.position_m[std::size_t(topology.manholeIndex(QString::fromLatin1(name)))]; };
    // The trunk B1 → … → 5 on one horizontal line, flowing to the right.
    for (const char *name : {"B1", "B2", "2", "3", "4"}) {
        QCOMPARE(at(name).y(), at("5").y());
        QVERIFY(at(name).x() < at("5").x());
    }
    // The branches meet the trunk at 45°, on the two sides of it.
    const double a1 = QLineF(at("2"), at("1")).angleTo(QLineF(at("2"), at("B2")));
    const double a2 = QLineF(at("3"), at("C1")).angleTo(QLineF(at("3"), at("2")));
    QVERIFY2(std::abs(std::min(a1, 360 - a1) - 45) < 1e-9, qPrintable(QString::number(a1)));
    QVERIFY2(std::abs(std::min(a2, 360 - a2) - 45) < 1e-9, qPrintable(QString::number(a2)));
}

void TestDrawings::forestTreesApart()
{
    const DrawingNetwork forest = forestWithoutCoordinates();
    const DrawingTopology topology(forest);
    const PlanLayout layout = LayOutPlan(forest, topology);
    QCOMPARE(topology.outfalls().size(), std::size_t(2));
    double lowestOfFirst = 1e9, highestOfSecond = -1e9;
    for (std::size_t m = 0; m < forest.manholes.size(); ++m) {
        const bool second = forest.manholes[m].name.startsWith(QLatin1Char('D'));
        if (second)
            highestOfSecond = std::max(highestOfSecond, layout.position_m[m].y());
        else
            lowestOfFirst = std::min(lowestOfFirst, layout.position_m[m].y());
    }
    QVERIFY2(highestOfSecond + 20 <= lowestOfFirst, qPrintable(QStringLiteral("%1 %2").arg(highestOfSecond).arg(lowestOfFirst)));
    QCOMPARE(textsOn(DrawPlan(forest).picture, DrawingLayer::Annotation).count(QStringLiteral("出水口")), 2);
}

void TestDrawings::chooseScale_data()
{
    QTest::addColumn<double>("extent_m");
    QTest::addColumn<double>("room_mm");
    QTest::addColumn<int>("scale");
    QTest::newRow("fits at 1:500") << 150.0 << 320.0 << 500;
    QTest::newRow("just fits at 1:500") << 160.0 << 320.0 << 500;
    QTest::newRow("needs 1:1000") << 161.0 << 320.0 << 1000;
    QTest::newRow("needs 1:2000") << 500.0 << 320.0 << 2000;
    QTest::newRow("fits nowhere") << 5000.0 << 320.0 << 2000;
}

void TestDrawings::chooseScale()
{
    QFETCH(double, extent_m);
    QFETCH(double, room_mm);
    QTEST(::chooseScale(extent_m, room_mm, profileHorizontalScales()), "scale");
}

void TestDrawings::planTitlesAndLabels_data()
{
    QTest::addColumn<bool>("surveyed");
    QTest::addColumn<QString>("title");
    QTest::newRow("coordinates") << true << QStringLiteral("平面图");
    QTest::newRow("schematic") << false << QStringLiteral("示意图");
}

void TestDrawings::planTitlesAndLabels()
{
    QFETCH(bool, surveyed);
    DrawingNetwork line = lineWithElevations();
    if (!surveyed)
        line.manholes.back().position_m.reset();  // one manhole without: the whole plan is a schematic
    const PlanDrawing plan = DrawPlan(line);
    QTEST(plan.picture.title, "title");
    QCOMPARE(plan.schematic, !surveyed);
    const QStringList labels = textsOn(plan.picture, DrawingLayer::Annotation);
    QVERIFY2(labels.contains(QStringLiteral("d600 i=3.0‰ L=60.00")), qPrintable(labels.join(QLatin1Char('|'))));
    QVERIFY(labels.contains(QStringLiteral("F=1.20ha")));
    QVERIFY(labels.contains(QStringLiteral("N")));
    QVERIFY(labels.contains(QStringLiteral("比例 1:%1").arg(plan.scale)));
    QVERIFY(labels.contains(QStringLiteral("出水口")));
    QCOMPARE(textsOn(plan.picture, DrawingLayer::Manhole), (QStringList{"1", "2", "3", "4", "5"}));
    QCOMPARE(circlesOn(plan.picture, DrawingLayer::Manhole), 5);
    // One arrow head per segment and the outfall's.
    const auto arrows = std::count_if(plan.picture.polylines.begin(), plan.picture.polylines.end(),
                                      [](const PicturePolyline &l) { return l.layer == DrawingLayer::Pipe && l.filled; });
    QCOMPARE(int(arrows), 5);
}

void TestDrawings::planOfSurveyedNetworkInMetres()
{
    const DrawingNetwork tree = treeWithTwoBranches();
    const PlanDrawing plan = DrawPlan(tree);
    QCOMPARE(plan.picture.unit, DrawingUnit::Metre);
    QCOMPARE(plan.picture.paperMmPerUnit, 1000.0 / plan.scale);
    for (const DrawingManhole &m : tree.manholes) {
        const auto drawn = std::find_if(plan.picture.manholes.begin(), plan.picture.manholes.end(),
                                        [&](const PictureManhole &p) { return p.name == m.name; });
        QVERIFY(drawn != plan.picture.manholes.end());
        QCOMPARE(drawn->position, *m.position_m);
    }
    // The tree spans 218 m × 120 m: at 1:500 it would not fit A3's room.
    QCOMPARE(plan.scale, 1000);
}

// A schematic 9-segment trunk 1 … 10 with two 3-segment branches A1-A2-A3
// into 4 and B1-B2-B3 into 7, of `length_m` each, every segment DN400 with
// its own area: a plan drawn at 1:2000 where a label is longer than its pipe.
DrawingNetwork shortTree(double length_m)
{
    DrawingNetwork n;
    auto segment = [&](const QString &from, const QString &to) {
        DrawingSegment s;
        s.from = from;
        s.to = to;
        s.length_m = length_m;
        s.diameterPrefix = QStringLiteral("DN");
        s.diameter_mm = 400;
        s.innerHeight_m = 0.4;
        s.slope_permille = 5;
        s.ownArea_ha = 0.25;
        n.segments.push_back(s);
    };
    for (int i = 1; i <= 10; ++i)
        n.manholes.push_back({QString::number(i), std::nullopt, std::nullopt});
    for (const char *branch : {"A", "B"})
        for (int k = 1; k <= 3; ++k)
            n.manholes.push_back({QStringLiteral("%1%2").arg(QLatin1String(branch)).arg(k), std::nullopt, std::nullopt});
    for (int i = 1; i <= 9; ++i)
        segment(QString::number(i), QString::number(i + 1));
    for (const auto &[branch, into] : {std::pair{"A", 4}, std::pair{"B", 7}}) {
        for (int k = 1; k <= 3; ++k) {
            const QString up = QStringLiteral("%1%2").arg(QLatin1String(branch)).arg(k);
            segment(up, k < 3 ? QStringLiteral("%1%2").arg(QLatin1String(branch)).arg(k + 1) : QString::number(into));
        }
    }
    return n;
}

void TestDrawings::planLabelsKeepApart_data()
{
    QTest::addColumn<double>("length_m");
    QTest::addColumn<bool>("namesClear");  // no label over a manhole's name
    QTest::newRow("60 m segments") << 60.0 << true;
    // The junctions' names may meet a label squeezed between two branches.
    QTest::newRow("40 m segments") << 40.0 << false;
    QTest::newRow("20 m segments") << 20.0 << false;
}

// The manholes' names, the segments' labels and the areas meet none of each
// other where the pipes leave room: a label longer than its pipe is made
// smaller or goes to the other side, an area without room is left out; every
// segment keeps its label.
void TestDrawings::planLabelsKeepApart()
{
    QFETCH(double, length_m);
    QFETCH(bool, namesClear);
    const DrawingNetwork tree = shortTree(length_m);
    const PlanDrawing plan = DrawPlan(tree);
    const QStringList labels = textsOn(plan.picture, DrawingLayer::Annotation);
    for (const DrawingSegment &segment : tree.segments)
        QVERIFY2(labels.contains(segmentLabel(segment)), qPrintable(segment.from));
    if (length_m >= 40)
        QVERIFY(labels.count(QStringLiteral("F=0.25ha")) >= int(tree.segments.size()) / 2);
    std::vector<const PictureText *> placed;
    for (const PictureText &text : plan.picture.texts) {
        if (text.layer == DrawingLayer::Manhole || text.text.contains(QLatin1Char('=')) || text.text == u"出水口")
            placed.push_back(&text);
    }
    // Two boxes overlap when a point of a fine grid over one lies inside
    // the other (strictly, by the side of each edge).
    const auto inside = [](const std::array<QPointF, 4> &box, QPointF point) {
        int left = 0, right = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const QPointF e = box[(k + 1) % 4] - box[k];
            const QPointF d = point - box[k];
            const double cross = e.x() * d.y() - e.y() * d.x();
            left += cross > 1e-9;
            right += cross < -1e-9;
        }
        return left == 4 || right == 4;
    };
    const auto meets = [&](const PictureText &a, const PictureText &b) {
        const auto boxA = textCorners(a);
        const auto boxB = textCorners(b);
        for (int u = 1; u < 20; ++u) {
            for (int v = 1; v < 4; ++v) {
                const QPointF along = (boxA[1] - boxA[0]) * (u / 20.0);
                const QPointF up = (boxA[3] - boxA[0]) * (v / 4.0);
                if (inside(boxB, boxA[0] + along + up))
                    return true;
            }
        }
        return false;
    };
    QStringList labelsMet, namesMet;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (std::size_t j = 0; j < placed.size(); ++j) {
            if (i == j || !meets(*placed[i], *placed[j]))
                continue;
            const bool name = placed[i]->layer == DrawingLayer::Manhole || placed[j]->layer == DrawingLayer::Manhole;
            (name ? namesMet : labelsMet) << placed[i]->text + QStringLiteral(" / ") + placed[j]->text;
        }
    }
    // 20 m at 1:2000 is 10 mm of paper: the labels cannot all keep apart.
    if (length_m >= 40)
        QVERIFY2(labelsMet.isEmpty(), qPrintable(labelsMet.join(QStringLiteral("; "))));
    if (namesClear)
        QVERIFY2(namesMet.isEmpty(), qPrintable(namesMet.join(QStringLiteral("; "))));
}

void TestDrawings::profilePathAndFrame_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("path");
    QTest::newRow("default: the longest") << QString() << QStringList{"B1", "B2", "2", "3", "4", "5"};
    QTest::newRow("from a branch") << QStringLiteral("C1") << QStringList{"C1", "3", "4", "5"};
    QTest::newRow("from the trunk's middle") << QStringLiteral("3") << QStringList{"3", "4", "5"};
}

void TestDrawings::profilePathAndFrame()
{
    QFETCH(QString, from);
    const DrawingNetwork tree = treeWithTwoBranches();
    const ProfileDrawing profile = DrawProfile(tree, from);
    QTEST(QStringList(profile.path.begin(), profile.path.end()), "path");
    // The invert line runs through both ends of every segment at the frame's
    // scales: its first vertex is the path's first invert at chainage 0.
    const auto first = std::find_if(tree.segments.begin(), tree.segments.end(),
                                    [&](const DrawingSegment &s) { return s.from == profile.path.front(); });
    const PicturePolyline *inverts = lineOn(profile.picture, DrawingLayer::Invert);
    QVERIFY(inverts);
    QCOMPARE(inverts->points.size(), 2 * (profile.path.size() - 1));
    QCOMPARE(inverts->points.front(), profile.frame.at(0, *first->upstreamInvert_m));
    // The datum lies a whole metre or more below the lowest invert.
    QCOMPARE(profile.frame.datum_m, std::floor(*tree.segments[3].downstreamInvert_m) - 1);
    QVERIFY(textsOn(profile.picture, DrawingLayer::Annotation).join(QLatin1Char('|'))
                .contains(QStringLiteral("横向 1:%1    竖向 1:%2").arg(profile.frame.horizontalScale).arg(profile.frame.verticalScale)));
}

void TestDrawings::profileScalesFitTheSheet_data()
{
    QTest::addColumn<int>("segments");
    QTest::addColumn<double>("length_m");
    QTest::addColumn<double>("fall_m");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::newRow("short and flat") << 4 << 40.0 << 0.1 << 500 << 50;
    QTest::newRow("300 m") << 6 << 50.0 << 0.1 << 1000 << 50;
    QTest::newRow("long and deep") << 20 << 60.0 << 0.7 << 2000 << 200;
    QTest::newRow("longer than any scale fits") << 100 << 50.0 << 0.05 << 2000 << 100;
}

void TestDrawings::profileScalesFitTheSheet()
{
    QFETCH(int, segments);
    QFETCH(double, length_m);
    QFETCH(double, fall_m);
    const ProfileDrawing profile = DrawProfile(straightLine(segments, length_m, fall_m));
    QTEST(profile.frame.horizontalScale, "horizontal");
    QTEST(profile.frame.verticalScale, "vertical");
}

void TestDrawings::profileTable()
{
    DrawingOptions options;
    options.showDesignFlow = true;
    options.showVelocity = true;
    const ProfileDrawing profile = DrawProfile(lineWithElevations(), {}, options);
    const QStringList table = textsOn(profile.picture, DrawingLayer::Table);
    for (const char *expected : {"检查井编号", "设计地面标高(m)", "管内底标高(m)", "埋深(m)", "管径(mm)", "坡度(‰)", "管长(m)",
                                 "设计流量(L/s)", "流速(m/s)",
                                 // manhole 2: ground, the entering and the leaving invert, depth to the lower one
                                 "49.800", "48.380", "48.280", "1.520",
                                 // segment 3-4
                                 "d600", "3.0", "60.00", "400.00", "1.10"})
        QVERIFY2(table.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(!DrawProfile(lineWithElevations()).picture.texts.empty());
    QVERIFY(!textsOn(DrawProfile(lineWithElevations()).picture, DrawingLayer::Table).contains(QStringLiteral("流速(m/s)")));
}

void TestDrawings::profileMarksDrops()
{
    const Picture withDrop = DrawProfile(lineWithDrop()).picture;
    QCOMPARE(textsOn(withDrop, DrawingLayer::Manhole).filter(QStringLiteral("跌水井")),
             QStringList{QStringLiteral("跌水井 Δh=1.60m")});
    QVERIFY(textsOn(DrawProfile(lineWithElevations()).picture, DrawingLayer::Manhole).filter(QStringLiteral("跌水井")).isEmpty());
    // On the plan, a drop manhole has a second ring.
    QCOMPARE(circlesOn(DrawPlan(lineWithDrop()).picture, DrawingLayer::Manhole), 6);
}

void TestDrawings::profileWaterLevels()
{
    DrawingNetwork line = lineWithElevations();
    line.waterLevels = twoStormLevels();
    const ProfileDrawing profile = DrawProfile(line);
    QCOMPARE(textsOn(profile.picture, DrawingLayer::WaterLevel),
             (QStringList{QStringLiteral("最高水位 P=3年"), QStringLiteral("最高水位 P=50年")}));
    const PicturePolyline *p50 = lineOn(profile.picture, DrawingLayer::WaterLevel, 1);
    QVERIFY(p50 && p50->dashed);
    QCOMPARE(p50->points.size(), std::size_t(5));
    QCOMPARE(p50->points[2], profile.frame.at(75, 49.1));
    // The levels widen the frame: 49.6 lies above the ground of manhole 2.
    QVERIFY(profile.picture.bounds.bottom() > profile.frame.at(0, 49.6).y());

    // Both storms ending at one level (an outfall held at its water level):
    // the second label stands clear above the first.
    line.waterLevels[1].level_m["5"] = 48.1;
    std::vector<QPointF> labels;
    for (const PictureText &text : DrawProfile(line).picture.texts)
        if (text.layer == DrawingLayer::WaterLevel)
            labels.push_back(text.position);
    QCOMPARE(labels.size(), std::size_t(2));
    QCOMPARE(labels[0].x(), labels[1].x());
    QVERIFY(std::abs(labels[1].y() - labels[0].y()) >= 2.0);
}

// Both storms ending at one outfall level, for levels all over a metre: the
// second label is pushed above the first by exactly the label pitch, which in
// floating point can come out a hair short of the pitch; the drawing must
// still finish, with the labels apart.
void TestDrawings::profileLabelsOfLevelsEndingTogether()
{
    DrawingNetwork line = lineWithElevations();
    line.waterLevels = twoStormLevels();
    // 47.636 m puts the first label at 124.52 mm, just under 128.
    std::vector<double> outfalls{47.636};
    for (int k = 0; k < 100; ++k)
        outfalls.push_back(47.5 + 0.01 * k);
    for (const double outfall_m : outfalls) {
        line.waterLevels[0].level_m["5"] = outfall_m;
        line.waterLevels[1].level_m["5"] = outfall_m;
        std::vector<double> labels;
        for (const PictureText &text : DrawProfile(line).picture.texts)
            if (text.layer == DrawingLayer::WaterLevel)
                labels.push_back(text.position.y());
        QCOMPARE(labels.size(), std::size_t(2));
        QVERIFY2(labels[1] - labels[0] >= 3.0, qPrintable(QString::number(outfall_m)));
    }
}

void TestDrawings::lineNetworkFromTheLine()
{
    SegmentList segments(2);
    segments[0].D_管段长度_m = 40;
    segments[0].D_管径前缀 = QStringLiteral("DN");
    segments[0].D_管径mm = 400;
    segments[0].D_内径mm = 390;
    segments[0].D_坡度千分之 = 3;
    segments[1].D_管段长度_m = 30;
    segments[1].D_管道材质 = QStringLiteral("矩形明沟");
    segments[1].D_沟底宽_m = 0.4;
    segments[1].D_沟深度_m = 0.5;
    LineElevationInputs inputs;
    inputs.ground = {SegmentGround{50.0, std::nullopt}, SegmentGround{std::nullopt, 49.5}};
    LineElevations none;
    const ManholeCoordinates coordinates{{QStringLiteral("2"), QPointF(10, 20)}};
    const DrawingNetwork n = DrawingNetworkOfLine(segments, inputs, none, coordinates);
    QCOMPARE(n.manholes.size(), std::size_t(3));
    QCOMPARE(n.manholes[0].name, QStringLiteral("1"));
    QCOMPARE(n.manholes[2].name, QStringLiteral("3"));
    QCOMPARE(n.manholes[0].ground_m, std::optional<double>(50.0));
    QVERIFY(!n.manholes[1].ground_m);
    QCOMPARE(n.manholes[2].ground_m, std::optional<double>(49.5));
    QCOMPARE(n.manholes[1].position_m, std::optional<QPointF>(QPointF(10, 20)));
    QVERIFY(!n.manholes[0].position_m);
    QCOMPARE(n.segments[0].from, QStringLiteral("1"));
    QCOMPARE(n.segments[1].to, QStringLiteral("3"));
    QCOMPARE(n.segments[0].innerHeight_m, 0.39);
    QCOMPARE(n.segments[1].kind, DrawingSectionKind::RectangularDitch);
    QCOMPARE(n.segments[1].innerHeight_m, 0.5);
    QVERIFY(!n.segments[0].upstreamInvert_m);

    // With computed elevations the inverts and the shared ground come from them.
    LineElevations computed;
    computed.computed = true;
    computed.segments.resize(2);
    computed.segments[0].upstreamInvert_m = 48.5;
    computed.segments[0].downstreamInvert_m = 48.38;
    computed.segments[0].innerHeight_m = 0.39;
    computed.segments[0].downstreamGround_m = 49.8;
    computed.segments[1].upstreamInvert_m = 48.28;
    computed.segments[1].upstreamGround_m = 49.8;
    const DrawingNetwork e = DrawingNetworkOfLine(segments, inputs, computed, {});
    QCOMPARE(e.segments[0].downstreamInvert_m, std::optional<double>(48.38));
    QCOMPARE(e.segments[1].upstreamInvert_m, std::optional<double>(48.28));
    QCOMPARE(e.manholes[1].ground_m, std::optional<double>(49.8));
}

// A tree's drawing input: its manholes by name in the order the rows first
// name them (one spelling however the rows write it), each segment between
// its manholes, the ground entered by manhole; its profile follows the
// longest path and its plan draws every manhole.
void TestDrawings::treeNetworkFromTheTopology()
{
    SegmentList segments(4);
    for (TDetailCalcData &s : segments) {
        s.D_管段长度_m = 40;
        s.D_管道材质 = QStringLiteral("钢筋混凝土管");
        s.D_管径mm = 400;
    }
    segments[2].upstreamNode = QStringLiteral("W1");
    segments[2].downstreamNode = QStringLiteral("W2");
    segments[2].D_管段长度_m = 70;
    segments[3].upstreamNode = QStringLiteral("w2");
    segments[3].downstreamNode = QStringLiteral("2");
    LineElevationInputs inputs;
    inputs.manholeGround = {ManholeGround{QStringLiteral("w1"), 50.5}, ManholeGround{QStringLiteral("3"), 49.0}};
    const DrawingNetwork n = DrawingNetworkOfLine(segments, inputs, LineElevations(), {});
    QStringList names;
    for (const DrawingManhole &manhole : n.manholes)
        names << manhole.name;
    QCOMPARE(names, (QStringList{"1", "2", "3", "W1", "W2"}));
    QCOMPARE(n.segments[3].from, QStringLiteral("W2"));
    QCOMPARE(n.segments[3].to, QStringLiteral("2"));
    QCOMPARE(n.segments[2].from, QStringLiteral("W1"));
    QCOMPARE(n.manholes[3].ground_m, std::optional<double>(50.5));
    QCOMPARE(n.manholes[2].ground_m, std::optional<double>(49.0));
    QVERIFY(!n.manholes[0].ground_m);
    QCOMPARE(DrawProfile(n).path, (std::vector<QString>{"W1", "W2", "2", "3"}));
    QCOMPARE(DrawProfile(n, QStringLiteral("w2")).path, (std::vector<QString>{"W2", "2", "3"}));
    QCOMPARE(textsOn(DrawPlan(n).picture, DrawingLayer::Manhole), names);
}

void TestDrawings::profileWithoutElevations()
{
    // Before the first calculation: no inverts, no ground; the table and the
    // manholes still stand, no invert or ground line is drawn.
    DrawingNetwork line = lineWithElevations();
    for (DrawingManhole &m : line.manholes)
        m.ground_m.reset();
    for (DrawingSegment &s : line.segments) {
        s.upstreamInvert_m.reset();
        s.downstreamInvert_m.reset();
    }
    const ProfileDrawing profile = DrawProfile(line);
    QVERIFY(!lineOn(profile.picture, DrawingLayer::Invert));
    QVERIFY(!lineOn(profile.picture, DrawingLayer::Ground));
    QCOMPARE(textsOn(profile.picture, DrawingLayer::Manhole), (QStringList{"1", "2", "3", "4", "5"}));
    QVERIFY(textsOn(profile.picture, DrawingLayer::Table).contains(QStringLiteral("60.00")));
    QVERIFY(profile.picture.bounds.isValid());
}

void TestDrawings::profileOfAnOutfallAlone()
{
    const ProfileDrawing profile = DrawProfile(lineWithElevations(), QStringLiteral("5"));
    QCOMPARE(QStringList(profile.path.begin(), profile.path.end()), QStringList{QStringLiteral("5")});
    QVERIFY(!lineOn(profile.picture, DrawingLayer::Invert));
    QVERIFY(textsOn(profile.picture, DrawingLayer::Table).contains(QStringLiteral("49.200")));
}

void TestDrawings::noticeBesideTheTitle_data()
{
    QTest::addColumn<bool>("profile");
    QTest::addColumn<int>("segments");
    QTest::newRow("plan") << false << 4;
    QTest::newRow("profile") << true << 4;
    QTest::newRow("profile filling the sheet") << true << 20;
}

// A network's notice is written once beside the drawing's title (the plan's
// under it, the profile's above it), and the deepest profile still fits its
// sheet with it.
void TestDrawings::noticeBesideTheTitle()
{
    QFETCH(bool, profile);
    QFETCH(int, segments);
    DrawingNetwork network = straightLine(segments, 60, 0.7);
    const auto draw = [&] { return profile ? DrawProfile(network).picture : DrawPlan(network).picture; };
    const Picture plain = draw();
    network.notice = QStringLiteral("计算结果已过期，请复算或初算");
    const Picture noted = draw();
    QCOMPARE(noted.texts.size(), plain.texts.size() + 1);
    const QStringList annotations = textsOn(noted, DrawingLayer::Annotation);
    QCOMPARE(annotations.count(network.notice), 1);
    const auto at = [&](const QString &text) {
        return std::find_if(noted.texts.begin(), noted.texts.end(), [&](const PictureText &t) { return t.text == text; })
            ->position.y();
    };
    const double title = at(noted.title);
    QVERIFY(profile ? at(network.notice) > title : at(network.notice) < title);
    if (profile) {
        const QSizeF sheet = sheetSize_mm(DrawingSheet::A3Landscape);
        QVERIFY2(noted.bounds.height() <= sheet.height() - 30, qPrintable(QString::number(noted.bounds.height())));
    }
}

void TestDrawings::planSaysWhyItIsASchematic_data()
{
    QTest::addColumn<int>("surveyed");  // manholes with coordinates, of 12
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("why");   // the line beside the title; empty: none

    QTest::newRow("three of twelve surveyed") << 3 << "示意图" << "（12个检查井中9个没有坐标，按示意绘制）";
    QTest::newRow("all but one surveyed") << 11 << "示意图" << "（12个检查井中1个没有坐标，按示意绘制）";
    QTest::newRow("none surveyed") << 0 << "示意图" << "";
    QTest::newRow("all surveyed") << 12 << "平面图" << "";
}

// A network where only some manholes have coordinates is drawn as a
// schematic whose title stays "示意图", and a line to the right of the
// title, level with it, says how many manholes lack them.
void TestDrawings::planSaysWhyItIsASchematic()
{
    QFETCH(int, surveyed);
    QFETCH(QString, why);
    DrawingNetwork line = straightLine(11, 60);
    for (int m = 0; m < surveyed; ++m)
        line.manholes[std::size_t(m)].position_m = QPointF(1000 + 60.0 * m, 2000);
    const Picture plan = DrawPlan(line).picture;
    QTEST(plan.title, "title");
    const auto text = [&plan](const QString &shown) {
        return std::find_if(plan.texts.begin(), plan.texts.end(), [&](const PictureText &t) { return t.text == shown; });
    };
    const auto title = text(plan.title);
    QVERIFY(title != plan.texts.end());
    const auto noting = std::find_if(plan.texts.begin(), plan.texts.end(),
                                     [](const PictureText &t) { return t.text.contains(QStringLiteral("没有坐标")); });
    if (why.isEmpty()) {
        QVERIFY(noting == plan.texts.end());
        return;
    }
    QVERIFY(noting != plan.texts.end());
    QCOMPARE(noting->text, why);
    QCOMPARE(std::count_if(plan.texts.begin(), plan.texts.end(), [&](const PictureText &t) { return t.text == why; }), 1);
    const auto xs = [](const PictureText &t) {
        const std::array<QPointF, 4> c = textCorners(t);
        return std::minmax({c[0].x(), c[1].x(), c[2].x(), c[3].x()});
    };
    const auto ys = [](const PictureText &t) {
        const std::array<QPointF, 4> c = textCorners(t);
        return std::minmax({c[0].y(), c[1].y(), c[2].y(), c[3].y()});
    };
    QVERIFY2(xs(*noting).first > xs(*title).second, "the line starts right of the title");
    QVERIFY(ys(*noting).first >= ys(*title).first);
    QVERIFY(ys(*noting).second <= ys(*title).second);
    QVERIFY(plan.bounds.contains(QRectF(QPointF(xs(*noting).first, ys(*noting).first),
                                        QPointF(xs(*noting).second, ys(*noting).second))));
}

QTEST_MAIN(TestDrawings)
#include "tst_drawings.moc"
