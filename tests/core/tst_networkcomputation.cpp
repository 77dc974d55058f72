#include "calculation/stormcalculation.h"
#include "calculation/talldata.h"
#include "catalogue/cityformulalist.h"
#include "catalogue/tformulaobject.h"
#include "frame/formuladatabase.h"
#include "hydraulics/ditchkinds.h"
#include "hydraulics/pipecatalogue.h"
#include "network/designrules.h"
#include "network/detailcalcfile.h"
#include "network/networkcomputation.h"
#include "network/segmentgrid.h"

#include "fakepipetable.h"
#include "fixturedatabase.h"
#include "textmeasure.h"

#include <QCryptographicHash>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Stop = NetworkResult::Stop;

// 分期市 chooses its formula by the return period (one formula for P = 2 and
// one for P = 5, nothing else); every other city uses the selected formula.
const char kAutoCitySql[] =
    "INSERT INTO autocity (city, province, deleted, autocityid, calc_type) VALUES ('分期市', '某省', NULL, 1, 4);";

constexpr qint32 kUnitQ = FormulaTypeSymbolQ | (FormulaUnitLitresPerSecondHectare << FormulaTypeUnitShift);
constexpr qint32 kStyleOneQ = kUnitQ | FormulaTypeStyleOne | FormulaTypeLogCommon;

std::unique_ptr<TFormulaObject> formula(qint32 type, const QString &a1, const QString &c, const QString &b,
                                        const QString &n, const QString &condition)
{
    auto f = std::make_unique<TFormulaObject>();
    f->Formula_Type = type;
    f->a1 = a1;
    f->c = c;
    f->a1c = QStringLiteral("1");
    f->b = b;
    f->n = n;
    f->A_condition = condition;
    f->A_title = condition;
    return f;
}

// A plain city: q = 250 L/s·ha whatever P and t (free shape), then a formula
// that falls with t, 2001(1+0.811 lgP)/(t+8)^0.711.
CityFormulaList plainCity()
{
    CityFormulaList list;
    list.province = QStringLiteral("某省");
    list.city = QStringLiteral("普通市");
    list.entries.push_back(formula(kUnitQ, QStringLiteral("@"), QStringLiteral("250"), {}, {}, {}));
    list.entries.push_back(formula(kStyleOneQ, QStringLiteral("2001"), QStringLiteral("0.811"),
                                   QStringLiteral("8"), QStringLiteral("0.711"), {}));
    for (const auto &entry : list.entries)
        list.boxItems.push_back({entry->A_title, entry.get()});
    list.selectedItem = 0;
    return list;
}

CityFormulaList returnPeriodCity()
{
    CityFormulaList list;
    list.province = QStringLiteral("某省");
    list.city = QStringLiteral("分期市");
    list.entries.push_back(formula(kStyleOneQ, QStringLiteral("2000"), QStringLiteral("0"),
                                   QStringLiteral("10"), QStringLiteral("0.7"), QStringLiteral("P=2")));
    list.entries.push_back(formula(kStyleOneQ, QStringLiteral("2600"), QStringLiteral("0"),
                                   QStringLiteral("13"), QStringLiteral("0.76"), QStringLiteral("P=5")));
    for (const auto &entry : list.entries)
        list.boxItems.push_back({entry->A_title, entry.get()});
    list.boxItems.push_back({QStringLiteral("临时"), nullptr});
    list.selectedItem = 0;
    return list;
}

// 塑料管: n = 0.013 and inner = nominal, so full-pipe capacities at 10 ‰ are
// about 96.70 L/s (300), 208.3 L/s (400), 377.6 L/s (500) … 2.4 m³/s (1000).
// 内径管: the same sizes with smaller inner diameters.
PipeMaterialRecord pipeRecord(const QString &name, const QString &nominal, const QString &inner)
{
    PipeMaterialRecord record;
    record.Name = name;
    record.NominalDiameters = nominal.split(QLatin1Char('|'));
    record.InnerDiameters = inner.split(QLatin1Char('|'));
    record.Prefix = QStringLiteral("dn");
    record.Roughness = 0.013;
    record.PipeType = QStringLiteral("塑料管");
    return record;
}

TDetailCalcData segment(double length_m, double area_ha, double runoff, const QString &material,
                        double slope_permille = 10, double returnPeriod_y = 3)
{
    TDetailCalcData s;
    InitSegment(s);
    s.D_管段长度_m = length_m;
    s.D_本段汇水面积_ha = area_ha;
    s.D_径流系数 = runoff;
    s.D_管道材质 = material;
    s.D_坡度千分之 = slope_permille;
    s.D_重现期_y = returnPeriod_y;
    return s;
}

TDetailCalcData ditch(double length_m, double area_ha, double runoff, const QString &kind, double width_m,
                      double sideSlope = 0, double slope_permille = 5)
{
    TDetailCalcData s = segment(length_m, area_ha, runoff, kind, slope_permille);
    s.D_粗糙系数 = 0.013;
    s.D_沟底宽_m = width_m;
    s.D_沟边坡系数 = sideSlope;
    return s;
}

NetworkInputs inputs(bool recalculation = false)
{
    NetworkInputs in;
    in.t1Text = QStringLiteral("10");
    in.defaultSlopeText = QStringLiteral("4");
    in.calcByInner = true;
    in.recalculation = recalculation;
    in.province = QStringLiteral("某省");
    in.city = QStringLiteral("普通市");
    in.selectedFormulaItem = 0;
    return in;
}

// Three pipe segments of 0.2 ha each.
void line(SegmentList &s)
{
    s = {segment(100, 0.2, 0.9, QStringLiteral("塑料管")), segment(100, 0.2, 0.9, QStringLiteral("塑料管")),
         segment(100, 0.2, 0.9, QStringLiteral("塑料管"))};
}

using Setup = std::function<void(SegmentList &, NetworkInputs &, CityFormulaList &)>;

// A long first segment draining 4 ha, then two short ones that add 0.05 ha
// each: with an intensity that falls with t, their own design flows are
// smaller than the first one's.
SegmentList longLineThenLittleArea(const QString &material)
{
    SegmentList s{segment(1200, 4, 0.9, material), segment(300, 0.05, 0.9, material),
                  segment(300, 0.05, 0.9, material)};
    if (IsDitchKind(material)) {
        for (TDetailCalcData &x : s) {
            x.D_粗糙系数 = 0.013;
            x.D_沟底宽_m = 1.5;
            x.D_坡度千分之 = 5;
        }
    }
    return s;
}

// The flow of the area drained as the intensity gives it, before any rule.
double ownRainFlow_ls(const TDetailCalcData &s)
{
    return s.D_单位流量lsha * (s.D_本段汇水面积_ha + s.D_转输汇水面积_ha);
}

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(NetworkResult::Stop)

class TestNetworkComputation final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void areasRunoffAndTotals();
    void timesOfFlowAccumulate();
    void defaultSlopeIsKept();
    void firstCalculationPicksSmallestDiameter_data();
    void firstCalculationPicksSmallestDiameter();
    void recalculationKeepsSizes_data();
    void recalculationKeepsSizes();
    void ditchDepthSearch_data();
    void ditchDepthSearch();
    void additionalFlowStaysInItsSegment();
    void formulaRangeIsFlagged();
    void designFlowNeverDrops_data();
    void designFlowNeverDrops();
    void overloadFlag_data();
    void overloadFlag();
    void stops_data();
    void stops();
    void stopLeavesLaterSegmentsAsTheyWere();
    void emptyNetworkDoesNothing();
    void lineWithoutNamesAsBefore_data();
    void lineWithoutNamesAsBefore();
    void namedLineComputesAsTheLine();
    void yJunction_data();
    void yJunction();
    void rowOrderDoesNotMatter();
    void forestOfTwoOutfalls();
    void refusedTopologyComputesNothing();
    void additionalFlowOption_data();
    void additionalFlowOption();
    void minimumDiameterStart_data();
    void minimumDiameterStart();
    void materialWithBlanksRecalculates();

private:
    NetworkResult compute(SegmentList &segments, const NetworkInputs &in, CityFormulaList &formulas);

    QTemporaryDir m_dir;
    std::unique_ptr<FormulaDatabase> m_db;
    FakePipeTable m_table;
    std::unique_ptr<PipeCatalogue> m_pipes;
    std::unique_ptr<StormCalculation> m_calc;
    TAllData m_data;
};

NetworkResult TestNetworkComputation::compute(SegmentList &segments, const NetworkInputs &in,
                                              CityFormulaList &formulas)
{
    return ComputeNetwork(segments, in, *m_calc, formulas, *m_pipes, m_data);
}

void TestNetworkComputation::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString fileName = m_dir.filePath(QStringLiteral("storm.db"));
    QVERIFY(writeFixtureDatabase(fileName, formulaDatabaseSchema() + QString::fromUtf8(kAutoCitySql)));
    m_db = FormulaDatabase::open(fileName, QString());
    m_table.add(pipeRecord(QStringLiteral("塑料管"), QStringLiteral("300|400|500|600|800|1000"),
                              QStringLiteral("300|400|500|600|800|1000")));
    m_table.add(pipeRecord(QStringLiteral("内径管"), QStringLiteral("300|400|500|600|800|1000"),
                              QStringLiteral("290|380|480|580|780|980")));
    m_table.add(pipeRecord(QStringLiteral("小管"), QStringLiteral("200|300|400"), QStringLiteral("200|300|400")));
    m_pipes = std::make_unique<PipeCatalogue>(m_dir.path(), &m_table);
}

void TestNetworkComputation::init()
{
    m_calc = std::make_unique<StormCalculation>(*m_db, *m_pipes, sevenPxPerChar);
    m_data = TAllData();
}

void TestNetworkComputation::areasRunoffAndTotals()
{
    SegmentList segments{segment(100, 1, 0.9, QStringLiteral("塑料管")),
                         segment(50.5, 1, 0.5, QStringLiteral("塑料管")),
                         segment(20.25, 4, 0.5, QStringLiteral("塑料管"))};
    CityFormulaList formulas = plainCity();
    const NetworkResult result = compute(segments, inputs(), formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    QCOMPARE(segments[0].D_转输汇水面积_ha, 0.0);
    QCOMPARE(segments[1].D_转输汇水面积_ha, 1.0);
    QCOMPARE(segments[2].D_转输汇水面积_ha, 2.0);
    QCOMPARE(segments[0].D_平均径流系数, 0.9);
    QCOMPARE(segments[1].D_平均径流系数, 0.7);
    QCOMPARE(segments[2].D_平均径流系数, 0.5 * 4 / 6 + 0.7 * 2 / 6);
    QCOMPARE(result.totalLength, QStringLiteral("170.75"));
    QCOMPARE(result.totalArea, QStringLiteral("6.0000"));
    // q is 250 whatever t: the design flow is ψ·q·F over all area drained.
    QCOMPARE(segments[1].D_暴雨强度_lsha, 250.0);
    QCOMPARE(segments[1].D_单位流量lsha, 250 * 0.7);
    QCOMPARE(segments[1].D_设计流量_ls, 250 * 0.7 * 2);
}

void TestNetworkComputation::timesOfFlowAccumulate()
{
    SegmentList segments{segment(300, 0.2, 0.9, QStringLiteral("塑料管")),
                         segment(120, 0.2, 0.9, QStringLiteral("塑料管")),
                         segment(80, 0.2, 0.9, QStringLiteral("塑料管"))};
    CityFormulaList formulas = plainCity();
    NetworkInputs in = inputs();
    in.selectedFormulaItem = 1;  // an intensity that falls with t
    const NetworkResult result = compute(segments, in, formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    QCOMPARE(segments[0].D_汇流时间_min, 10.0);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TDetailCalcData &s = segments[i];
        QCOMPARE(s.D_管内时间_min, s.D_管段长度_m / s.D_流速_ms / 60);
        if (i > 0)
            QCOMPARE(s.D_汇流时间_min, segments[i - 1].D_汇流时间_min + segments[i - 1].D_管内时间_min);
    }
    QVERIFY(segments[2].D_暴雨强度_lsha < segments[0].D_暴雨强度_lsha);
    // 2001(1+0.811 lg3)/(10+8)^0.711 at the first segment's t = t1.
    QVERIFY(qAbs(segments[0].D_暴雨强度_lsha - 2001 * (1 + 0.811 * std::log10(3.0)) / std::pow(18.0, 0.711))
            < 1e-9);
}

void TestNetworkComputation::defaultSlopeIsKept()
{
    SegmentList segments{segment(250, 0.2, 0.9, QStringLiteral("塑料管"), 0),
                         segment(100, 0.2, 0.9, QStringLiteral("塑料管"), 6)};
    CityFormulaList formulas = plainCity();
    const NetworkResult result = compute(segments, inputs(), formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    QCOMPARE(segments[0].D_坡度千分之, 4.0);
    QCOMPARE(segments[0].D_管道坡降_m, 1.0);
    QCOMPARE(segments[1].D_坡度千分之, 6.0);
    QCOMPARE(segments[1].D_管道坡降_m, 0.6);
}

void TestNetworkComputation::firstCalculationPicksSmallestDiameter_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<double>("area_ha");
    QTest::addColumn<double>("extraFlow_ls");
    QTest::addColumn<bool>("byInner");
    QTest::addColumn<double>("diameter_mm");
    QTest::addColumn<double>("calcDiameter_mm");

    // ψ = 1, q = 250: the design flow is 250 L/s per hectare plus the extra flow.
    QTest::newRow("90 L/s fits 300") << "塑料管" << 0.36 << 0.0 << true << 300.0 << 300.0;
    QTest::newRow("100 L/s needs 400") << "塑料管" << 0.40 << 0.0 << true << 400.0 << 400.0;
    QTest::newRow("extra flow counts") << "塑料管" << 0.36 << 10.0 << true << 400.0 << 400.0;
    QTest::newRow("zero area, extra flow only") << "塑料管" << 0.0 << 90.0 << true << 300.0 << 300.0;
    QTest::newRow("inner diameter carries less") << "内径管" << 0.36 << 0.0 << true << 400.0 << 380.0;
    QTest::newRow("by nominal diameter") << "内径管" << 0.36 << 0.0 << false << 300.0 << 300.0;
}

void TestNetworkComputation::firstCalculationPicksSmallestDiameter()
{
    QFETCH(QString, material);
    QFETCH(double, area_ha);
    QFETCH(double, extraFlow_ls);
    QFETCH(bool, byInner);
    QFETCH(double, diameter_mm);
    QFETCH(double, calcDiameter_mm);

    SegmentList segments{segment(100, area_ha, 1, material)};
    segments[0].D_附加流量_ls = extraFlow_ls;
    CityFormulaList formulas = plainCity();
    NetworkInputs in = inputs();
    in.calcByInner = byInner;
    const NetworkResult result = compute(segments, in, formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    const TDetailCalcData &s = segments[0];
    QCOMPARE(s.D_设计流量_ls, 250 * area_ha + extraFlow_ls);
    QCOMPARE(s.D_管径mm, diameter_mm);
    QCOMPARE(s.D_内径mm, calcDiameter_mm);
    QCOMPARE(s.D_管径前缀, QStringLiteral("dn"));
    QVERIFY(s.D_排水能力_ls >= s.D_设计流量_ls);
    QCOMPARE(SegmentRowCells(s, 1, byInner).at(ColDiameter), QStringLiteral("dn") + QString::number(diameter_mm));
}

void TestNetworkComputation::recalculationKeepsSizes_data()
{
    QTest::addColumn<bool>("byInner");
    QTest::newRow("by inner diameter") << true;
    QTest::newRow("by nominal diameter") << false;
}

void TestNetworkComputation::recalculationKeepsSizes()
{
    QFETCH(bool, byInner);
    SegmentList segments{segment(100, 0.3, 0.8, QStringLiteral("内径管")),
                         ditch(60, 0.5, 0.6, QStringLiteral("梯形明沟"), 0.4, 1.5),
                         segment(100, 0.4, 0.8, QStringLiteral("内径管"), 0)};
    CityFormulaList formulas = plainCity();
    NetworkInputs in = inputs();
    in.calcByInner = byInner;
    NetworkResult result = compute(segments, in, formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    const SegmentList first = segments;

    in.recalculation = true;
    result = compute(segments, in, formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    QVERIFY(m_data.A_是复算);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        QCOMPARE(segments[i].D_管径mm, first[i].D_管径mm);
        QCOMPARE(segments[i].D_内径mm, first[i].D_内径mm);
        QCOMPARE(segments[i].D_沟深度_m, first[i].D_沟深度_m);
        QCOMPARE(segments[i].D_流速_ms, first[i].D_流速_ms);
        QVERIFY(qAbs(segments[i].D_排水能力_ls - first[i].D_排水能力_ls) < 1e-9);
    }
}

void TestNetworkComputation::ditchDepthSearch_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("rainFlow_ls");
    QTest::addColumn<double>("extraFlow_ls");
    QTest::addColumn<double>("depth_m");
    QTest::addColumn<double>("capacity_ls");
    QTest::addColumn<double>("velocity_ms");
    QTest::addColumn<QString>("cell");

    // Rectangle 0.4 m wide, n 0.013, 5 per mille (as ditch-depth gives it).
    QTest::newRow("open, rain flow only") << "矩形明沟" << 297.0 << 0.0 << 0.5 << 297.285 << 1.4864 << "0.40×0.50";
    QTest::newRow("open, rain and additional flow")
        << "矩形明沟" << 197.0 << 100.0 << 0.5 << 297.285 << 1.4864 << "0.40×0.50";
    QTest::newRow("closed, its cover wets too") << "矩形暗沟" << 297.0 << 0.0 << 0.57 << 297.554 << 1.3051 << "0.40×0.57";
}

void TestNetworkComputation::ditchDepthSearch()
{
    QFETCH(QString, kind);
    QFETCH(double, rainFlow_ls);
    QFETCH(double, extraFlow_ls);
    QFETCH(double, depth_m);
    QFETCH(double, capacity_ls);
    QFETCH(double, velocity_ms);
    QFETCH(QString, cell);

    // ψ = 1 and q = 250: the area gives the rain flow.
    SegmentList segments{ditch(100, rainFlow_ls / 250, 1, kind, 0.4)};
    segments[0].D_附加流量_ls = extraFlow_ls;
    segments[0].D_管径前缀 = QStringLiteral("dn");
    CityFormulaList formulas = plainCity();
    const NetworkResult result = compute(segments, inputs(), formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    const TDetailCalcData &s = segments[0];
    QVERIFY(qAbs(s.D_设计流量_ls - (rainFlow_ls + extraFlow_ls)) < 1e-9);
    QVERIFY2(qAbs(s.D_沟深度_m - depth_m) < 1e-9, qPrintable(QString::number(s.D_沟深度_m)));
    QVERIFY2(qAbs(s.D_排水能力_ls - capacity_ls) < 0.001, qPrintable(QString::number(s.D_排水能力_ls)));
    QVERIFY(s.D_排水能力_ls >= s.D_设计流量_ls);
    QVERIFY2(qAbs(s.D_流速_ms - velocity_ms) < 0.0001, qPrintable(QString::number(s.D_流速_ms)));
    QVERIFY(s.D_管径前缀.isEmpty());
    QCOMPARE(SegmentRowCells(s, 1, true).at(ColInner), cell);
    QCOMPARE(NetworkDesignWarnings(segments).at(0), QStringList());
}

void TestNetworkComputation::additionalFlowStaysInItsSegment()
{
    SegmentList segments{segment(100, 0.2, 1, QStringLiteral("塑料管")),
                         segment(100, 0.2, 1, QStringLiteral("塑料管"))};
    segments[0].D_附加流量_ls = 30;
    CityFormulaList formulas = plainCity();
    const NetworkResult result = compute(segments, inputs(), formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    QCOMPARE(segments[0].D_设计流量_ls, 50.0 + 30.0);
    QCOMPARE(segments[1].D_设计流量_ls, 100.0);
}

// A segment whose P lies beyond the formula's conditions is computed with the
// formula all the same, and flagged for it; the others are not.
void TestNetworkComputation::formulaRangeIsFlagged()
{
    CityFormulaList formulas;
    formulas.province = QStringLiteral("某省");
    formulas.city = QStringLiteral("普通市");
    formulas.entries.push_back(
        formula(kUnitQ, QStringLiteral("@"), QStringLiteral("250"), {}, {}, QStringLiteral("P≥2|P≤100")));
    formulas.boxItems.push_back({QStringLiteral("公式一"), formulas.entries.front().get()});
    formulas.selectedItem = 0;
    SegmentList segments{segment(100, 0.2, 0.9, QStringLiteral("塑料管"), 10, 1),
                         segment(100, 0.2, 0.9, QStringLiteral("塑料管"), 10, 3),
                         segment(100, 0.2, 0.9, QStringLiteral("塑料管"), 10, 200)};
    const NetworkResult result = compute(segments, inputs(), formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));

    for (const TDetailCalcData &s : segments)
        QCOMPARE(s.D_暴雨强度_lsha, 250.0);
    const std::vector<QStringList> warnings = NetworkDesignWarnings(segments);
    QVERIFY2(warnings[0].contains(QStringLiteral("重现期P=1超出公式的适用范围（P≥2）")), qPrintable(warnings[0].join(u'|')));
    QVERIFY2(!warnings[1].join(u'|').contains(QStringLiteral("适用范围")), qPrintable(warnings[1].join(u'|')));
    QVERIFY2(warnings[2].contains(QStringLiteral("重现期P=200超出公式的适用范围（P≤100）")), qPrintable(warnings[2].join(u'|')));

    // A recalculation with P back inside clears the flag.
    segments[0].D_重现期_y = 2;
    NetworkInputs again = inputs(true);
    QVERIFY(compute(segments, again, formulas).completed());
    QVERIFY(segments[0].formulaRangeNotes.isEmpty());
}

void TestNetworkComputation::designFlowNeverDrops_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<bool>("recalculation");
    QTest::addColumn<double>("firstExtra_ls");
    QTest::addColumn<double>("secondExtra_ls");

    QTest::newRow("pipes, 初算") << "塑料管" << false << 0.0 << 0.0;
    QTest::newRow("pipes, 复算") << "塑料管" << true << 0.0 << 0.0;
    QTest::newRow("ditches, 初算") << "矩形明沟" << false << 0.0 << 0.0;
    QTest::newRow("ditches, 复算") << "矩形明沟" << true << 0.0 << 0.0;
    QTest::newRow("closed ditches, 复算") << "梯形暗沟" << true << 0.0 << 0.0;
    // The additional flow is its own segment's: the rule carries the rain flow.
    QTest::newRow("additional flow upstream is not carried on") << "塑料管" << false << 500.0 << 0.0;
    QTest::newRow("own additional flow adds to the carried rain flow") << "塑料管" << false << 0.0 << 100.0;
    QTest::newRow("both, 复算") << "塑料管" << true << 40.0 << 100.0;
}

void TestNetworkComputation::designFlowNeverDrops()
{
    QFETCH(QString, material);
    QFETCH(bool, recalculation);
    QFETCH(double, firstExtra_ls);
    QFETCH(double, secondExtra_ls);

    SegmentList segments = longLineThenLittleArea(material);
    segments[0].D_附加流量_ls = firstExtra_ls;
    segments[1].D_附加流量_ls = secondExtra_ls;
    CityFormulaList formulas = plainCity();
    NetworkInputs in = inputs();
    in.selectedFormulaItem = 1;  // an intensity that falls with t
    NetworkResult result = compute(segments, in, formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    if (recalculation) {
        in.recalculation = true;
        result = compute(segments, in, formulas);
        QVERIFY2(result.completed(), qPrintable(result.message));
    }

    const double firstRain_ls = segments[0].D_设计流量_ls - firstExtra_ls;
    QVERIFY(qAbs(firstRain_ls - ownRainFlow_ls(segments[0])) < 1e-9);
    QVERIFY(!segments[0].designFlowFromUpstream);
    const std::vector<QStringList> warnings = NetworkDesignWarnings(segments);
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const TDetailCalcData &s = segments[i];
        const QString row = QString::number(i);
        // The case holds: the segment's own flow is the smaller one.
        QVERIFY2(ownRainFlow_ls(s) < firstRain_ls, qPrintable(row));
        QVERIFY2(s.designFlowFromUpstream, qPrintable(row));
        QVERIFY2(qAbs(s.D_设计流量_ls - (firstRain_ls + s.D_附加流量_ls)) < 1e-9,
                 qPrintable(row + QLatin1Char(' ') + QString::number(s.D_设计流量_ls)));
        QVERIFY2(s.D_排水能力_ls >= s.D_设计流量_ls, qPrintable(row));
        QVERIFY2(warnings[i].contains(QStringLiteral("设计流量取上游管段值")), qPrintable(warnings[i].join(u'|')));
        QVERIFY2(!warnings[i].contains(QStringLiteral("排水能力小于设计流量")), qPrintable(row));
        // Sized for the carried flow, so its time of flow is the one of that size.
        QCOMPARE(s.D_管内时间_min, s.D_管段长度_m / s.D_流速_ms / 60);
    }
    QVERIFY(warnings[0].isEmpty());
    // Sized for the upstream flow: never smaller than the segment above.
    if (!IsDitchKind(material))
        QVERIFY(segments[1].D_管径mm >= segments[0].D_管径mm || (secondExtra_ls == 0 && firstExtra_ls > 0));
}

void TestNetworkComputation::overloadFlag_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("reload");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("warnings");

    // ψ = 1, q = 250 L/s·ha unless the intensity falls with t. 塑料管 at
    // 10 per mille carries 96.70 L/s at 300 and 208.3 L/s at 400.
    const auto onePipe = [](double diameter_mm, bool recalculation) {
        return Setup([=](SegmentList &s, NetworkInputs &in, CityFormulaList &) {
            s = {segment(100, 0.8, 1, QStringLiteral("塑料管"))};  // 200 L/s
            s[0].D_管径mm = diameter_mm;
            in.recalculation = recalculation;
        });
    };
    // A rectangle 0.4 m wide at 5 per mille with 320 L/s: 0.533 m deep when
    // open, 0.604 m when closed.
    const auto oneDitch = [](const QString &kind, double depth_m, bool recalculation) {
        return Setup([=](SegmentList &s, NetworkInputs &in, CityFormulaList &) {
            s = {ditch(100, 320.0 / 250, 1, kind, 0.4)};
            s[0].D_沟深度_m = depth_m;
            in.recalculation = recalculation;
        });
    };
    QTest::newRow("pipe, 初算 sizes it") << onePipe(0, false) << false << 0 << QStringList();
    QTest::newRow("pipe, 复算 with the size it needs") << onePipe(400, true) << false << 0 << QStringList();
    QTest::newRow("pipe, 复算 one size smaller") << onePipe(300, true) << false << 0
                                               << QStringList{"排水能力小于设计流量"};
    QTest::newRow("pipe, 复算 after a reload") << onePipe(300, true) << true << 0
                                             << QStringList{"排水能力小于设计流量"};
    QTest::newRow("open ditch, 初算 sizes it") << oneDitch("矩形明沟", 0, false) << false << 0 << QStringList();
    QTest::newRow("open ditch, 复算 deep enough") << oneDitch("矩形明沟", 0.533, true) << false << 0 << QStringList();
    QTest::newRow("open ditch, 复算 too shallow")
        << oneDitch("矩形明沟", 0.45, true) << false << 0
        << QStringList{"排水能力小于设计流量", "设计流量下水深0.533m超过沟深0.45m"};
    QTest::newRow("open ditch, 复算 after a reload")
        << oneDitch("矩形明沟", 0.45, true) << true << 0
        << QStringList{"排水能力小于设计流量", "设计流量下水深0.533m超过沟深0.45m"};
    QTest::newRow("closed ditch, 初算 sizes it") << oneDitch("矩形暗沟", 0, false) << false << 0 << QStringList();
    QTest::newRow("closed ditch, 复算 at the open ditch's depth")
        << oneDitch("矩形暗沟", 0.533, true) << false << 0
        << QStringList{"排水能力小于设计流量", "设计流量下水深0.604m超过沟深0.53m"};
    // The flow carried from the long segment, then a smaller diameter below it.
    const Setup smallerBelow([](SegmentList &s, NetworkInputs &in, CityFormulaList &) {
        s = longLineThenLittleArea(QStringLiteral("塑料管"));
        s[0].D_管径mm = 800;
        s[1].D_管径mm = 600;
        s[2].D_管径mm = 800;
        in.selectedFormulaItem = 1;
        in.recalculation = true;
    });
    QTest::newRow("carried flow, 复算 one size smaller")
        << smallerBelow << false << 1
        << QStringList{"设计流量取上游管段值", "排水能力小于设计流量", "管径小于上游管段的800mm，且坡度未变陡"};
    QTest::newRow("carried flow, 复算 after a reload")
        << smallerBelow << true << 1
        << QStringList{"设计流量取上游管段值", "排水能力小于设计流量", "管径小于上游管段的800mm，且坡度未变陡"};
    QTest::newRow("carried flow, 复算 at the upstream size") << smallerBelow << false << 2
                                                            << QStringList{"设计流量取上游管段值"};
}

void TestNetworkComputation::overloadFlag()
{
    QFETCH(Setup, setup);
    QFETCH(bool, reload);
    QFETCH(int, index);
    QFETCH(QStringList, warnings);

    SegmentList segments;
    NetworkInputs in = inputs();
    CityFormulaList formulas = plainCity();
    setup(segments, in, formulas);
    if (reload) {
        // What a save and a load keep of the segments; the load recomputes.
        DetailCalcHeader header;
        header.repeatYear = QStringLiteral("3");
        header.material = QStringLiteral("塑料管");
        header.t1 = in.t1Text;
        header.defaultSlope = in.defaultSlopeText;
        header.calcByInner = in.calcByInner;
        const DetailCalcFile file = ParseDetailCalcBytes(DetailCalcFileBytes(header, segments));
        QCOMPARE(file.versionRead, QStringLiteral("1.20"));
        segments = file.segments;
    }
    const NetworkResult result = compute(segments, in, formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    QCOMPARE(NetworkDesignWarnings(segments).at(std::size_t(index)), warnings);
}

void TestNetworkComputation::stops_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<NetworkResult::Stop>("stop");
    QTest::addColumn<int>("segment");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("gridRefreshed");

    QTest::newRow("flow beyond the largest pipe")
        << Setup([](SegmentList &s, NetworkInputs &, CityFormulaList &) {
               line(s);
               s[1].D_本段汇水面积_ha = 50;
           })
        << Stop::PipeNotFound << 1
        << "管段\"2-3\"流量超出了所选管材的管径上限，\r\n请增加坡度或者更换管材！" << true;
    QTest::newRow("recalculated diameter not in the list")
        << Setup([](SegmentList &s, NetworkInputs &in, CityFormulaList &) {
               line(s);
               for (TDetailCalcData &x : s)
                   x.D_管径mm = 400;
               s[2].D_管径mm = 350;
               in.recalculation = true;
           })
        << Stop::PipeNotFound << 2
        << "管段\"3-4\"流量超出了所选管材的管径上限，\r\n请增加坡度或者更换管材！" << true;
    QTest::newRow("recalculated ditch without depth")
        << Setup([](SegmentList &s, NetworkInputs &in, CityFormulaList &) {
               line(s);
               s[0].D_管径mm = 300;
               s[1] = ditch(100, 0.2, 0.9, QStringLiteral("矩形明沟"), 0.4);
               in.recalculation = true;
           })
        << Stop::MissingDepth << 1 << "在管段\"2-3\"发现错误有效水深，请检查或先初算" << true;
    QTest::newRow("no ditch depth carries the flow")
        << Setup([](SegmentList &s, NetworkInputs &, CityFormulaList &) {
               line(s);
               s[1] = ditch(100, 0.2, 0.9, QStringLiteral("梯形暗沟"), 0.4, 1);
               s[1].D_粗糙系数 = 0;
           })
        << Stop::DitchDepth << 1 << "管段\"2-3\"有效水深大于100m，\r\n请增加沟宽或者更换管材！" << true;
    QTest::newRow("return period without a formula")
        << Setup([](SegmentList &s, NetworkInputs &in, CityFormulaList &formulas) {
               line(s);
               for (TDetailCalcData &x : s)
                   x.D_重现期_y = 2;
               s[1].D_重现期_y = 3;
               in.city = QStringLiteral("分期市");
               formulas = returnPeriodCity();
           })
        << Stop::Intensity << 1 << "管段\"2-3\"无法计算暴雨强度：没有对应的公式（P=3年，t=" << true;
    QTest::newRow("no formula selected")
        << Setup([](SegmentList &s, NetworkInputs &in, CityFormulaList &) {
               line(s);
               in.selectedFormulaItem = -1;
           })
        << Stop::Intensity << 0 << "管段\"1-2\"无法计算暴雨强度：没有选择暴雨强度公式" << true;
    QTest::newRow("t1 not a number")
        << Setup([](SegmentList &s, NetworkInputs &in, CityFormulaList &) {
               line(s);
               in.t1Text = QStringLiteral("abc");
           })
        << Stop::Intensity << 0 << "管段\"1-2\"无法计算暴雨强度：[地面集水t1(分钟)]数值有误，请检查！" << true;
    QTest::newRow("default slope not a number")
        << Setup([](SegmentList &s, NetworkInputs &in, CityFormulaList &) {
               line(s);
               s[2].D_坡度千分之 = 0;
               in.defaultSlopeText = QStringLiteral("1,5");
           })
        << Stop::Fault << 0 << "出错：'1,5' 不是有效的浮点数" << false;
    QTest::newRow("no area at all")
        << Setup([](SegmentList &s, NetworkInputs &, CityFormulaList &) {
               line(s);
               s[0].D_本段汇水面积_ha = 0;
               s[1].D_本段汇水面积_ha = 0;
           })
        << Stop::Fault << 1 << "出错：管段\"2-3\"的本段汇水面积与转输汇水面积均为0，无法计算平均径流系数" << false;
    QTest::newRow("zero slope gives no velocity")
        << Setup([](SegmentList &s, NetworkInputs &in, CityFormulaList &) {
               line(s);
               s[0].D_本段汇水面积_ha = 0;
               s[0].D_坡度千分之 = 0;
               in.defaultSlopeText = QStringLiteral("0");
           })
        << Stop::Fault << 0 << "出错：管段\"1-2\"的流速为0，无法计算管内时间" << false;
}

void TestNetworkComputation::stops()
{
    QFETCH(Setup, setup);
    QFETCH(NetworkResult::Stop, stop);
    QFETCH(int, segment);
    QFETCH(QString, message);
    QFETCH(bool, gridRefreshed);

    SegmentList segments;
    NetworkInputs in = inputs();
    CityFormulaList formulas = plainCity();
    setup(segments, in, formulas);
    const NetworkResult result = compute(segments, in, formulas);
    QCOMPARE(result.stop, stop);
    QVERIFY(!result.completed());
    QCOMPARE(result.stoppedSegment, segment);
    QVERIFY2(result.message.startsWith(message), qPrintable(result.message));
    QCOMPARE(result.gridRefreshed, gridRefreshed);
}

void TestNetworkComputation::stopLeavesLaterSegmentsAsTheyWere()
{
    SegmentList segments{segment(100, 0.2, 0.9, QStringLiteral("塑料管")),
                         segment(100, 50, 0.9, QStringLiteral("塑料管")),
                         segment(100, 0.2, 0.9, QStringLiteral("塑料管"))};
    for (TDetailCalcData &s : segments) {
        s.D_管径mm = 999;
        s.D_暴雨强度_lsha = 1;
    }
    CityFormulaList formulas = plainCity();
    const NetworkResult result = compute(segments, inputs(), formulas);
    QCOMPARE(result.stop, Stop::PipeNotFound);
    QCOMPARE(segments[0].D_管径mm, 300.0);
    QCOMPARE(segments[1].D_暴雨强度_lsha, 250.0);
    QVERIFY(segments[1].D_设计流量_ls > 10000);
    QCOMPARE(segments[1].D_管径mm, 999.0);
    QCOMPARE(segments[2].D_暴雨强度_lsha, 1.0);
    QCOMPARE(segments[2].D_管径mm, 999.0);
}

void TestNetworkComputation::emptyNetworkDoesNothing()
{
    SegmentList segments;
    CityFormulaList formulas = plainCity();
    const NetworkResult result = compute(segments, inputs(), formulas);
    QCOMPARE(result.stop, Stop::Empty);
    QVERIFY(result.totalLength.isEmpty());
}

// Every number of every segment to the last bit, and both texts, as one digest.
QByteArray fieldDigest(const SegmentList &segments)
{
    QByteArray text;
    for (const TDetailCalcData &s : segments) {
        const QString row = DetailCalcDataToText(s);
        for (const double value :
             {s.D_管段长度_m, s.D_本段汇水面积_ha, s.D_转输汇水面积_ha, s.D_重现期_y, s.D_汇流时间_min,
              s.D_管内时间_min, s.D_暴雨强度_lsha, s.D_径流系数, s.D_平均径流系数, s.D_单位流量lsha,
              s.D_附加流量_ls, s.D_设计流量_ls, s.D_粗糙系数, s.D_沟底宽_m, s.D_沟深度_m, s.D_沟边坡系数,
              s.D_管径mm, s.D_内径mm, s.D_坡度千分之, s.D_流速_ms, s.D_排水能力_ls, s.D_管道坡降_m}) {
            char hex[64];
            std::snprintf(hex, sizeof hex, "%a|", value);
            text += hex;
        }
        text += s.D_管道材质.toUtf8() + '|' + s.D_管径前缀.toUtf8() + (s.designFlowFromUpstream ? "|u\n" : "|\n");
    }
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex();
}

void TestNetworkComputation::lineWithoutNamesAsBefore_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("recalculated");

    // The digests of these lines as the line computation gave them before
    // segments could name their manholes (searching from the smallest size).
    QTest::newRow("three pipes") << Setup([](SegmentList &s, NetworkInputs &, CityFormulaList &) { line(s); })
                                 << QByteArray("f3e71d6ce0b0355f5dd6976a179867703280da88") << QByteArray("f3e71d6ce0b0355f5dd6976a179867703280da88");
    QTest::newRow("falling intensity, carried flow")
        << Setup([](SegmentList &s, NetworkInputs &in, CityFormulaList &) {
               s = longLineThenLittleArea(QStringLiteral("塑料管"));
               in.selectedFormulaItem = 1;
           })
        << QByteArray("f600400dd0cbb92dc8ff75260bf6982783866277") << QByteArray("f600400dd0cbb92dc8ff75260bf6982783866277");
    QTest::newRow("ditches, carried flow")
        << Setup([](SegmentList &s, NetworkInputs &in, CityFormulaList &) {
               s = longLineThenLittleArea(QStringLiteral("矩形明沟"));
               in.selectedFormulaItem = 1;
           })
        << QByteArray("d1c0bed2953ab3ae29acd3057f9a8e6106b87feb") << QByteArray("d1c0bed2953ab3ae29acd3057f9a8e6106b87feb");
    QTest::newRow("mixed, default slope, nominal diameters")
        << Setup([](SegmentList &s, NetworkInputs &in, CityFormulaList &) {
               s = {segment(100, 0.3, 0.8, QStringLiteral("内径管")),
                    ditch(60, 0.5, 0.6, QStringLiteral("梯形明沟"), 0.4, 1.5),
                    segment(100, 0.4, 0.8, QStringLiteral("内径管"), 0), segment(80, 0.1, 0.5, QStringLiteral("塑料管"))};
               in.calcByInner = false;
               in.selectedFormulaItem = 1;
           })
        << QByteArray("a4ea73bc3b1619d4c382252ebea677c0f3cf4d46") << QByteArray("a4ea73bc3b1619d4c382252ebea677c0f3cf4d46");
    QTest::newRow("additional flows")
        << Setup([](SegmentList &s, NetworkInputs &in, CityFormulaList &) {
               s = longLineThenLittleArea(QStringLiteral("塑料管"));
               s[0].D_附加流量_ls = 40;
               s[1].D_附加流量_ls = 100;
               in.selectedFormulaItem = 1;
           })
        << QByteArray("7f9fdccfcc7964b5538f1fa9cecba8e155b64951") << QByteArray("7f9fdccfcc7964b5538f1fa9cecba8e155b64951");
}

void TestNetworkComputation::lineWithoutNamesAsBefore()
{
    QFETCH(Setup, setup);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, recalculated);

    SegmentList segments;
    NetworkInputs in = inputs();
    in.minPipeDiameter_mm = 0;  // the search from the smallest size, as before
    CityFormulaList formulas = plainCity();
    setup(segments, in, formulas);
    NetworkResult result = compute(segments, in, formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    QCOMPARE(fieldDigest(segments), first);
    in.recalculation = true;
    result = compute(segments, in, formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    QCOMPARE(fieldDigest(segments), recalculated);
}

namespace {

TDetailCalcData joining(const char *up, const char *down, double length_m, double area_ha, double runoff)
{
    TDetailCalcData s = segment(length_m, area_ha, runoff, QStringLiteral("塑料管"));
    s.upstreamNode = QString::fromUtf8(up);
    s.downstreamNode = QString::fromUtf8(down);
    return s;
}

// Two branches into manhole J, then the trunk J-K-L with little own area:
// branch A is long (1200 m, 3 ha), branch B short (100 m, 1 ha).
SegmentList yNetwork()
{
    return {joining("A1", "J", 1200, 3, 0.9), joining("B1", "J", 100, 1, 0.5), joining("J", "K", 100, 0.05, 0.6),
            joining("K", "L", 100, 0.05, 0.6)};
}

const TDetailCalcData &byLabel(const SegmentList &segments, const QString &label)
{
    for (const TDetailCalcData &s : segments) {
        if (s.upstreamNode + QLatin1Char('-') + s.downstreamNode == label)
            return s;
    }
    qFatal("no such segment");
}

} // namespace

void TestNetworkComputation::namedLineComputesAsTheLine()
{
    SegmentList unnamed = longLineThenLittleArea(QStringLiteral("塑料管"));
    SegmentList named = unnamed;
    const char *names[][2] = {{"Y1", "Y2"}, {"Y2", "W-3"}, {"W-3", "OUT"}};
    for (std::size_t i = 0; i < named.size(); ++i) {
        named[i].upstreamNode = QString::fromUtf8(names[i][0]);
        named[i].downstreamNode = QString::fromUtf8(names[i][1]);
    }
    CityFormulaList formulas = plainCity();
    NetworkInputs in = inputs();
    in.selectedFormulaItem = 1;
    QVERIFY(compute(unnamed, in, formulas).completed());
    QVERIFY(compute(named, in, formulas).completed());
    for (TDetailCalcData &s : named)
        s.upstreamNode = s.downstreamNode = QString();
    QCOMPARE(fieldDigest(named), fieldDigest(unnamed));
}

void TestNetworkComputation::yJunction_data()
{
    QTest::addColumn<bool>("recalculation");
    QTest::newRow("初算") << false;
    QTest::newRow("复算") << true;
}

void TestNetworkComputation::yJunction()
{
    QFETCH(bool, recalculation);
    SegmentList segments = yNetwork();
    CityFormulaList formulas = plainCity();
    NetworkInputs in = inputs();
    in.selectedFormulaItem = 1;  // an intensity that falls with t
    NetworkResult result = compute(segments, in, formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    if (recalculation) {
        in.recalculation = true;
        result = compute(segments, in, formulas);
        QVERIFY2(result.completed(), qPrintable(result.message));
    }
    const TDetailCalcData &a = segments[0];
    const TDetailCalcData &b = segments[1];
    const TDetailCalcData &jk = segments[2];
    const TDetailCalcData &kl = segments[3];
    QCOMPARE(result.totalArea, QStringLiteral("4.1000"));
    // Both heads start at t1; the trunk at the later arrival, the long branch's.
    QCOMPARE(a.D_汇流时间_min, 10.0);
    QCOMPARE(b.D_汇流时间_min, 10.0);
    const double arrivalA_min = a.D_汇流时间_min + a.D_管内时间_min;
    QVERIFY(arrivalA_min > b.D_汇流时间_min + b.D_管内时间_min);
    QCOMPARE(jk.D_汇流时间_min, arrivalA_min);
    QCOMPARE(kl.D_汇流时间_min, jk.D_汇流时间_min + jk.D_管内时间_min);
    // Transferred areas and the area-weighted ψ over everything upstream.
    QCOMPARE(a.D_转输汇水面积_ha, 0.0);
    QCOMPARE(jk.D_转输汇水面积_ha, 4.0);
    QVERIFY(qAbs(kl.D_转输汇水面积_ha - 4.05) < 1e-12);
    QVERIFY(qAbs(jk.D_平均径流系数 - (0.9 * 3 + 0.5 * 1 + 0.6 * 0.05) / 4.05) < 1e-12);
    QVERIFY(qAbs(kl.D_平均径流系数 - (0.9 * 3 + 0.5 * 1 + 0.6 * 0.1) / 4.1) < 1e-12);
    // The trunk's own rain flow falls below the larger branch's (A): it
    // carries A's, and says so; the larger one, not the smaller B's.
    const double rainA_ls = a.D_设计流量_ls;
    QVERIFY(rainA_ls > b.D_设计流量_ls);
    QVERIFY(ownRainFlow_ls(jk) < rainA_ls);
    QVERIFY(jk.designFlowFromUpstream);
    QCOMPARE(jk.D_设计流量_ls, rainA_ls);
    QCOMPARE(kl.D_设计流量_ls, rainA_ls);
    QVERIFY(!a.designFlowFromUpstream && !b.designFlowFromUpstream);
    QVERIFY(jk.D_管径mm >= a.D_管径mm);
    const std::vector<QStringList> warnings = NetworkDesignWarnings(segments);
    QVERIFY(warnings[2].contains(QStringLiteral("设计流量取上游管段值")));
}

void TestNetworkComputation::rowOrderDoesNotMatter()
{
    // The Y with its branches entered after the trunk, and before it.
    const SegmentList y = yNetwork();
    const std::vector<SegmentList> orders{y, {y[2], y[3], y[0], y[1]}, {y[1], y[3], y[2], y[0]}};
    std::vector<SegmentList> computed;
    for (SegmentList segments : orders) {
        CityFormulaList formulas = plainCity();
        NetworkInputs in = inputs();
        in.selectedFormulaItem = 1;
        const NetworkResult result = compute(segments, in, formulas);
        QVERIFY2(result.completed(), qPrintable(result.message));
        computed.push_back(segments);
    }
    for (const QString label : {"A1-J", "B1-J", "J-K", "K-L"}) {
        SegmentList first{byLabel(computed[0], label)};
        for (std::size_t k = 1; k < computed.size(); ++k)
            QCOMPARE(fieldDigest(SegmentList{byLabel(computed[k], label)}), fieldDigest(first));
    }
}

void TestNetworkComputation::forestOfTwoOutfalls()
{
    // Two trees: each starts at t1, and neither receives the other's area.
    SegmentList segments{joining("1", "2", 300, 1, 0.9), joining("2", "3", 100, 1, 0.9),
                         joining("W1", "W2", 100, 0.5, 0.5), joining("W2", "W3", 100, 0.5, 0.5)};
    CityFormulaList formulas = plainCity();
    const NetworkResult result = compute(segments, inputs(), formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    QCOMPARE(result.totalArea, QStringLiteral("3.0000"));
    QCOMPARE(segments[2].D_汇流时间_min, 10.0);
    QCOMPARE(segments[2].D_转输汇水面积_ha, 0.0);
    QCOMPARE(segments[3].D_转输汇水面积_ha, 0.5);
    QCOMPARE(segments[3].D_平均径流系数, 0.5);
    QCOMPARE(segments[3].D_设计流量_ls, 250 * 0.5 * 1.0);
    QCOMPARE(segments[1].D_设计流量_ls, 250 * 0.9 * 2.0);
    const std::vector<OutfallArea> outfalls = OutfallAreas(segments);
    QCOMPARE(outfalls.size(), std::size_t(2));
    QCOMPARE(outfalls[0].manhole, QStringLiteral("3"));
    QCOMPARE(outfalls[0].area_ha, 2.0);
    QCOMPARE(outfalls[1].manhole, QStringLiteral("W3"));
    QCOMPARE(outfalls[1].area_ha, 1.0);
}

void TestNetworkComputation::refusedTopologyComputesNothing()
{
    SegmentList segments{joining("1", "2", 100, 1, 0.9), joining("2", "3", 100, 1, 0.9), joining("2", "W", 100, 1, 0.9)};
    for (TDetailCalcData &s : segments)
        s.D_管径mm = 999;
    const SegmentList before = segments;
    CityFormulaList formulas = plainCity();
    const NetworkResult result = compute(segments, inputs(), formulas);
    QCOMPARE(result.stop, Stop::Topology);
    QCOMPARE(result.stoppedSegment, -1);
    QVERIFY(!result.gridRefreshed);
    QVERIFY2(result.message.contains(QStringLiteral("不支持分流")), qPrintable(result.message));
    QCOMPARE(fieldDigest(segments), fieldDigest(before));
}

void TestNetworkComputation::additionalFlowOption_data()
{
    QTest::addColumn<bool>("carry");
    QTest::addColumn<bool>("recalculation");
    QTest::addColumn<QList<double>>("extras_ls");  // the additional flow in each design flow

    // A1-J carries 20 L/s of its own, B1-J 10 L/s, J-K 5 L/s; K-L none.
    QTest::newRow("off, 初算") << false << false << QList<double>{20, 10, 5, 0};
    QTest::newRow("off, 复算") << false << true << QList<double>{20, 10, 5, 0};
    QTest::newRow("on, 初算") << true << false << QList<double>{20, 10, 35, 35};
    QTest::newRow("on, 复算") << true << true << QList<double>{20, 10, 35, 35};
}

void TestNetworkComputation::additionalFlowOption()
{
    QFETCH(bool, carry);
    QFETCH(bool, recalculation);
    QFETCH(QList<double>, extras_ls);

    // ψ·q·F with q = 250: rain flows 250·(0.9·3), … never dropping downstream.
    SegmentList segments = yNetwork();
    segments[0].D_附加流量_ls = 20;
    segments[1].D_附加流量_ls = 10;
    segments[2].D_附加流量_ls = 5;
    CityFormulaList formulas = plainCity();
    NetworkInputs in = inputs();
    in.carryAdditionalFlows = carry;
    NetworkResult result = compute(segments, in, formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    if (recalculation) {
        in.recalculation = true;
        result = compute(segments, in, formulas);
        QVERIFY2(result.completed(), qPrintable(result.message));
    }
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TDetailCalcData &s = segments[i];
        const double rain_ls = 250 * s.D_平均径流系数 * (s.D_本段汇水面积_ha + s.D_转输汇水面积_ha);
        QVERIFY2(qAbs(s.D_设计流量_ls - (rain_ls + extras_ls.at(int(i)))) < 1e-9,
                 qPrintable(QString("%1: %2").arg(i).arg(s.D_设计流量_ls)));
        QVERIFY(s.D_排水能力_ls >= s.D_设计流量_ls);
        const double own_ls = i < 3 ? QList<double>{20, 10, 5}.at(int(i)) : 0.0;
        QCOMPARE(s.D_附加流量_ls, own_ls);
    }
}

void TestNetworkComputation::minimumDiameterStart_data()
{
    QTest::addColumn<double>("minimum_mm");
    QTest::addColumn<double>("diameter_mm");
    QTest::addColumn<QStringList>("warnings");

    // 20 L/s fits 小管's d200 (200|300|400 at 10 per mille).
    QTest::newRow("the rules' 300 mm") << 300.0 << 300.0 << QStringList();
    QTest::newRow("0: from the smallest, as before") << 0.0 << 200.0
                                                     << QStringList{"管径200mm小于雨水管最小管径300mm"};
    QTest::newRow("a minimum between sizes") << 250.0 << 300.0 << QStringList();
    QTest::newRow("a minimum above the largest") << 600.0 << 400.0 << QStringList();
}

void TestNetworkComputation::minimumDiameterStart()
{
    QFETCH(double, minimum_mm);
    QFETCH(double, diameter_mm);
    QFETCH(QStringList, warnings);

    SegmentList segments{segment(100, 0.08, 1, QStringLiteral("小管"))};
    CityFormulaList formulas = plainCity();
    NetworkInputs in = inputs();
    in.minPipeDiameter_mm = minimum_mm;
    const NetworkResult result = compute(segments, in, formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    QCOMPARE(segments[0].D_设计流量_ls, 20.0);
    QCOMPARE(segments[0].D_管径mm, diameter_mm);
    QStringList flags = NetworkDesignWarnings(segments).at(0);
    flags.removeIf([](const QString &w) { return w.startsWith(QStringLiteral("流速")); });
    QCOMPARE(flags, warnings);
}

// A material written with blanks around it (a hand-edited or pasted table) is
// the material without them in 复算 as in 初算 and in the check before them.
void TestNetworkComputation::materialWithBlanksRecalculates()
{
    SegmentList segments{segment(100, 0.3, 0.8, QStringLiteral(" 内径管 ")),
                         segment(100, 0.4, 0.8, QStringLiteral("内径管\t"))};
    CityFormulaList formulas = plainCity();
    NetworkInputs in = inputs();
    NetworkResult result = compute(segments, in, formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    const SegmentList first = segments;

    in.recalculation = true;
    result = compute(segments, in, formulas);
    QVERIFY2(result.completed(), qPrintable(result.message));
    for (std::size_t i = 0; i < segments.size(); ++i) {
        QCOMPARE(segments[i].D_管径mm, first[i].D_管径mm);
        QCOMPARE(segments[i].D_内径mm, first[i].D_内径mm);
        QVERIFY(qAbs(segments[i].D_排水能力_ls - first[i].D_排水能力_ls) < 1e-9);
    }
}

QTEST_GUILESS_MAIN(TestNetworkComputation)
#include "tst_networkcomputation.moc"
