#include "network/elevationgrid.h"
#include "network/lineelevations.h"

#include <QObject>
#include <QTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(LineElevations)
Q_DECLARE_METATYPE(LineElevationInputs)

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

std::optional<double> given(double value)
{
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

// A computed pipe segment from 10 m falling 0.12 m, 0.4 m inside, ground as given.
SegmentElevations pipeEnds(double groundUp_m, double groundDown_m, CoverReference coverTo = CoverReference::InnerTop)
{
    SegmentElevations e;
    e.upstreamInvert_m = 10.0;
    e.downstreamInvert_m = 9.88;
    e.innerHeight_m = 0.4;
    e.coverTo = coverTo;
    e.upstreamGround_m = given(groundUp_m);
    e.downstreamGround_m = given(groundDown_m);
    if (e.upstreamGround_m) {
        e.upstreamDepth_m = *e.upstreamGround_m - e.upstreamInvert_m;
        if (coverTo != CoverReference::NotApplicable)
            e.upstreamCover_m = *e.upstreamDepth_m - e.innerHeight_m;
    }
    if (e.downstreamGround_m) {
        e.downstreamDepth_m = *e.downstreamGround_m - e.downstreamInvert_m;
        if (coverTo != CoverReference::NotApplicable)
            e.downstreamCover_m = *e.downstreamDepth_m - e.innerHeight_m;
    }
    return e;
}

LineElevations computed(const std::vector<SegmentElevations> &segments)
{
    LineElevations line;
    line.computed = true;
    line.segments = segments;
    return line;
}

LineElevationInputs groundOnly(const QList<QPair<double, double>> &ground)
{
    LineElevationInputs inputs;
    for (const auto &[up, down] : ground)
        inputs.ground.push_back(SegmentGround{given(up), given(down)});
    return inputs;
}

} // namespace

// The texts of the grid's and the sheet's elevation columns.
class TestElevationGrid final : public QObject
{
    Q_OBJECT

private slots:
    void headers();
    void rows_data();
    void rows();
    void shown_data();
    void shown();
    void sheetNote_data();
    void sheetNote();
    void groundsOfATreeBeforeAStart_data();
    void groundsOfATreeBeforeAStart();
};

void TestElevationGrid::headers()
{
    QCOMPARE(ElevationGridHeaders().size(), kElevationColumns);
    QCOMPARE(ElevationGridHeaders().at(ColGroundUp), QStringLiteral("上端地面标高m"));
    QCOMPARE(ElevationGridHeaders().at(ColInvertDown), QStringLiteral("下端管内底标高m"));
    QCOMPARE(ElevationGridHeaders().at(ColCoverDown), QStringLiteral("下端覆土m"));
    // The cover's tooltip says what it is measured to.
    QCOMPARE(ElevationGridHeaderTips().size(), kElevationColumns);
    for (const int column : {int(ColCoverUp), int(ColCoverDown)}) {
        QVERIFY(ElevationGridHeaderTips().at(column).contains(QStringLiteral("地面至管外顶")));
        QVERIFY(ElevationGridHeaderTips().at(column).contains(QStringLiteral("管壁厚度未知的管材至管内顶")));
    }
    QVERIFY(ElevationGridHeaderTips().at(ColDepthUp).contains(QStringLiteral("地面至管内底")));
}

void TestElevationGrid::rows_data()
{
    QTest::addColumn<LineElevations>("elevations");
    QTest::addColumn<LineElevationInputs>("inputs");
    QTest::addColumn<QList<QStringList>>("expected");

    QTest::newRow("pipe with ground at both ends")
        << computed({pipeEnds(11.5, 11.3)}) << groundOnly({{11.5, 11.3}})
        << QList<QStringList>{{"11.500", "11.300", "10.000", "9.880", "1.500", "1.420", "1.100", "1.020"}};
    QTest::newRow("no ground: inverts only")
        << computed({pipeEnds(kNone, kNone)}) << LineElevationInputs{}
        << QList<QStringList>{{"", "", "10.000", "9.880", "", "", "", ""}};
    QTest::newRow("ditch: no cover")
        << computed({pipeEnds(10.8, 10.6, CoverReference::NotApplicable)}) << groundOnly({{10.8, 10.6}})
        << QList<QStringList>{{"10.800", "10.600", "10.000", "9.880", "0.800", "0.720", "", ""}};
    QTest::newRow("rounded to the millimetre")
        << computed({pipeEnds(11.0006, kNone)}) << groundOnly({{11.0006, kNone}})
        << QList<QStringList>{{"11.001", "", "10.000", "9.880", "1.001", "", "0.601", ""}};
    QTest::newRow("ground below the pipe's top: negative cover")
        << computed({pipeEnds(10.3, kNone)}) << groundOnly({{10.3, kNone}})
        << QList<QStringList>{{"10.300", "", "10.000", "9.880", "0.300", "", "-0.100", ""}};
    // Without a start nothing is computed; the ground of a node shows at
    // both segments meeting there.
    QTest::newRow("not computed: shared nodes")
        << LineElevations{} << groundOnly({{12.0, kNone}, {kNone, 11.6}, {11.4, kNone}})
        << QList<QStringList>{{"12.000", "", "", "", "", "", "", ""},
                              {"", "11.600", "", "", "", "", "", ""},
                              {"11.400", "", "", "", "", "", "", ""}};
    QTest::newRow("not computed: downstream taken from the next upstream")
        << LineElevations{} << groundOnly({{12.0, kNone}, {11.7, 11.5}})
        << QList<QStringList>{{"12.000", "11.700", "", "", "", "", "", ""},
                              {"11.700", "11.500", "", "", "", "", "", ""}};
    QTest::newRow("more segments than inputs") << LineElevations{} << LineElevationInputs{}
                                               << QList<QStringList>{QStringList(8), QStringList(8)};
}

void TestElevationGrid::rows()
{
    QFETCH(LineElevations, elevations);
    QFETCH(LineElevationInputs, inputs);
    QFETCH(QList<QStringList>, expected);
    const std::vector<QStringList> rows = ElevationGridRows(elevations, inputs, std::size_t(expected.size()));
    QCOMPARE(QList<QStringList>(rows.begin(), rows.end()), expected);
}

void TestElevationGrid::shown_data()
{
    QTest::addColumn<LineElevationInputs>("inputs");
    QTest::addColumn<bool>("shown");

    LineElevationInputs invertMatching;
    invertMatching.connection = PipeConnection::InvertMatching;
    LineElevationInputs invert;
    invert.startInvert_m = 0.0;
    LineElevationInputs depth;
    depth.startDepth_m = 1.2;
    QTest::newRow("nothing entered") << LineElevationInputs{} << false;
    QTest::newRow("only the connection rule") << invertMatching << false;
    QTest::newRow("empty ground entries") << groundOnly({{kNone, kNone}, {kNone, kNone}}) << false;
    QTest::newRow("one downstream ground") << groundOnly({{kNone, kNone}, {kNone, 8.0}}) << true;
    QTest::newRow("start invert at the datum") << invert << true;
    QTest::newRow("start depth") << depth << true;
}

void TestElevationGrid::shown()
{
    QFETCH(LineElevationInputs, inputs);
    QTEST(ElevationColumnsShown(inputs), "shown");
}

void TestElevationGrid::sheetNote_data()
{
    QTest::addColumn<LineElevationInputs>("inputs");
    QTest::addColumn<LineElevations>("elevations");
    QTest::addColumn<QString>("note");

    LineElevationInputs invert;
    invert.startInvert_m = 48.5;
    LineElevationInputs depth;
    depth.startDepth_m = 1.5;
    depth.connection = PipeConnection::InvertMatching;
    QTest::newRow("outer and inner tops")
        << invert << computed({pipeEnds(50, 50, CoverReference::OuterTop), pipeEnds(50, 50)})
        << "管道连接方式：管顶平接；起点管内底标高：48.500m；覆土厚度算至管外顶（管壁厚度未知的管材算至管内顶）";
    QTest::newRow("depth, invert matching, a ditch")
        << depth << computed({pipeEnds(50, 50), pipeEnds(50, 50, CoverReference::NotApplicable)})
        << "管道连接方式：管底平接；起点埋深：1.500m；覆土厚度算至管内顶（管壁厚度未知）；沟渠不计覆土";
    QTest::newRow("outer tops only") << invert << computed({pipeEnds(50, 50, CoverReference::OuterTop)})
                                     << "管道连接方式：管顶平接；起点管内底标高：48.500m；覆土厚度算至管外顶";
    QTest::newRow("no start: not computed")
        << groundOnly({{50, kNone}}) << LineElevations{}
        << "管道连接方式：管顶平接；未给出起点管内底标高（或起点埋深及起点地面标高），管内底标高未计算";
}

void TestElevationGrid::sheetNote()
{
    QFETCH(LineElevationInputs, inputs);
    QFETCH(LineElevations, elevations);
    QTEST(ElevationSheetNote(inputs, elevations), "note");
}

using GroundPairs = QList<QPair<double, double>>;

// Before a start is given the ground columns show each end's manhole's
// ground: in a tree the row above is another branch, whose ground is not
// this segment's (Y2-Y3 below A1-A2 showed A2's 12.9 at Y2); a ground entered
// for the manhole by name shows too.
void TestElevationGrid::groundsOfATreeBeforeAStart_data()
{
    QTest::addColumn<QStringList>("names");       // "up-down" per row
    QTest::addColumn<GroundPairs>("ground");
    QTest::addColumn<QList<QStringList>>("expected");  // the two ground cells per row
    QTest::newRow("trunk row below a branch row")
        << QStringList{"Y1-Y2", "A1-A2", "Y2-Y3"}
        << GroundPairs{{12.8, 12.7}, {13.1, 12.9}, {kNone, 12.6}}
        << QList<QStringList>{{"12.800", "12.700"}, {"13.100", "12.900"}, {"12.700", "12.600"}};
    QTest::newRow("branch row above its junction")
        << QStringList{"A1-Y2", "Y1-Y2", "Y2-Y3"}
        << GroundPairs{{13.1, kNone}, {12.8, kNone}, {12.7, kNone}}
        << QList<QStringList>{{"13.100", "12.700"}, {"12.800", "12.700"}, {"12.700", ""}};
    QTest::newRow("unnamed straight line") << QStringList{"", "", ""}
                                           << GroundPairs{{12.8, kNone}, {12.7, kNone}, {kNone, 12.5}}
                                           << QList<QStringList>{{"12.800", "12.700"}, {"12.700", ""}, {"", "12.500"}};
}

void TestElevationGrid::groundsOfATreeBeforeAStart()
{
    QFETCH(QStringList, names);
    QFETCH(GroundPairs, ground);
    QFETCH(QList<QStringList>, expected);
    SegmentList segments(std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        segments[std::size_t(i)].upstreamNode = names[i].section(u'-', 0, 0);
        segments[std::size_t(i)].downstreamNode = names[i].section(u'-', 1, 1);
        segments[std::size_t(i)].D_管段长度_m = 40;
    }
    const LineElevationInputs inputs = groundOnly(ground);
    const LineElevations elevations = ComputeLineElevations(segments, inputs, nullptr);
    QVERIFY(!elevations.computed);
    const std::vector<QStringList> rows = ElevationGridRows(elevations, inputs, segments.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(rows[std::size_t(i)].at(ColGroundUp), expected[i].at(0));
        QCOMPARE(rows[std::size_t(i)].at(ColGroundDown), expected[i].at(1));
    }
}

QTEST_GUILESS_MAIN(TestElevationGrid)
#include "tst_elevationgrid.moc"
