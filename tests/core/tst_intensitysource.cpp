// The intensities behind the curves, the look-up table and the design storm:
// hand-checked values on a small fixture database, and on the database the
// program ships, the same numbers as the calculation driver gives for every
// city that chooses its formula from P and t.
#include "calculation/calculationinputs.h"
#include "calculation/decimaltext.h"
#include "calculation/formulaselection.h"
#include "calculation/stormcalculation.h"
#include "calculation/talldata.h"
#include "catalogue/cityformulalistbuilder.h"
#include "frame/formuladatabase.h"
#include "frame/formulasession.h"
#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"
#include "hydraulics/pipecatalogue.h"
#include "rainfall/intensitysource.h"
#include "rainfall/intensitytable.h"

#include "fixturedatabase.h"

#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <memory>

class TestIntensitySource final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fixtureIntensities_data();
    void fixtureIntensities();
    void unknownFormulaIdRefused();
    void durationFormula_data();
    void durationFormula();
    void durationFormulaNamingT();
    void tableCellsAndUnits();
    void tableRefusesNonPositiveInputs();
    void fixedFormulaSameAsDriver_data();
    void fixedFormulaSameAsDriver();
    void sameAsDriverOnShippedFamilies_data();
    void sameAsDriverOnShippedFamilies();
    void automaticCitySameAsDriver_data();
    void automaticCitySameAsDriver();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FormulaDatabase> m_fixture;
    std::unique_ptr<FormulaSession> m_shipped;
};

namespace {

// 4369: q in L/(s·ha), A(1+c·lgP)/(t+b)^n. With c = 0, b = 0, n = 1 the
// formulas below are q = A/t.
// 甲城 (plain city): 1000/t without conditions, then 2000/t for P≥2, t≤60.
// 乙城 (calc_type 2): 1000/t for t≤60, 3000/t for t>60 and P≤10, else none.
// 丙城 (calc_type 3): 1.5 mm/min tabulated for P = 5, t = 10; else 1000/t.
// 丁城 (calc_type 1): 1000/t at P = 2 and 2000/t at P = 4, interpolated.
// 己城 (calc_type 5): a negative base below t = 10 for P ≤ 10, 3000/t above.
// 庚城 (calc_type 2): one interval formula naming t. 辛城 (calc_type 2):
// 1000/t for t ≤ 60, then a condition that cannot be read.
// 平凉 takes no calculation at P = 1 and P = 4. 戊城 holds formulas of the
// other units and of failures: mm/h, interval parameters naming t, no unit,
// a negative base for t < 10, an unreadable interval parameter, an overflow,
// the free shape and an unreadable number.
const char kRows[] = R"(
INSERT INTO storm (id, type, a1, c, a1c, b, n, title, condition, province, city, prior) VALUES
  (1, 4369, '1000', '0', '', '0', '1', '总公式', '', '某省', '甲城', 1),
  (2, 4369, '2000', '0', '', '0', '1', '分区', 'P≥2|T≤60', '某省', '甲城', 2),
  (10, 4369, '1000', '0', '', '0', '1', '短历时', 'T≤60', '某省', '乙城', 1),
  (11, 4369, '3000', '0', '', '0', '1', '长历时', 'T>60|P≤10', '某省', '乙城', 2),
  (20, 4369, '1000', '0', '', '0', '1', '总公式', '', '某省', '丙城', 1),
  (30, 4369, '1000', '0', '', '0', '1', '两年', 'P=2', '某省', '丁城', 1),
  (31, 4369, '2000', '0', '', '0', '1', '四年', 'P=4', '某省', '丁城', 2),
  (40, 4369, '1000', '0', '', '0', '1', '总公式', '', '甘肃', '平凉', 1),
  (50, 4402, '60', '0.5', '', '2', '0.5', 'mm/h', 'T≥1', '某省', '戊城', 1),
  (51, 8482, '(100+T)', '0', '', '(2+P)', '(0.5)', '区间参数含t', '', '某省', '戊城', 2),
  (52, 4353, '1000', '0', '', '0', '1', '没有单位', '', '某省', '戊城', 3),
  (53, 4369, '1000', '0.8', '', '-10', '0.5', 't<10出错', '', '某省', '戊城', 4),
  (54, 8482, '(1000X)', '0', '', '(0)', '(1)', '区间参数读不出', '', '某省', '戊城', 5),
  (55, 4369, '1000', '0', '', '0', '-101', '溢出', '', '某省', '戊城', 6),
  (56, 4369, '@', '167(1+0.8lgP)', '(t+5)^0.7', '', '', '分式', 'P≤10', '某省', '戊城', 7),
  (57, 4369, 'x', '0', '', '0', '1', '读不出', '', '某省', '戊城', 8),
  (60, 4369, '1000', '0.8', '', '-10', '0.5', 't<10出错', 'P≤10', '某省', '己城', 1),
  (61, 4369, '3000', '0', '', '0', '1', '大重现期', 'P>10', '某省', '己城', 2),
  (62, 8482, '(100+T)', '0', '', '(2+P)', '(0.5)', '区间参数含t', '', '某省', '庚城', 1),
  (70, 4369, '1000', '0', '', '0', '1', '短历时', 'T≤60', '某省', '辛城', 1),
  (71, 4369, '3000', '0', '', '0', '1', '条件读不出', 'T>6x0', '某省', '辛城', 2);
INSERT INTO autocity (autocityid, city, province, deleted, calc_type) VALUES
  (1, '乙城', '某省', NULL, 2), (2, '丙城', '某省', NULL, 3), (3, '丁城', '某省', NULL, 1),
  (4, '己城', '某省', NULL, 5), (5, '庚城', '某省', NULL, 2), (6, '辛城', '某省', NULL, 2);
INSERT INTO substorm (autocityid, repeatyear, stormtime, type, storm) VALUES (2, 5, 10, 34, 1.5);
)";

const QString kProvince = QStringLiteral("某省");
const double kNone = -1;  // expected: no value

} // namespace

void TestIntensitySource::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString fileName = m_dir.filePath(QStringLiteral("storm.db"));
    QVERIFY(writeFixtureDatabase(fileName, formulaDatabaseSchema() + QString::fromUtf8(kRows)));
    m_fixture = FormulaDatabase::open(fileName, QString());

    DatabaseOpenStatus status;
    QString message;
    m_shipped = FormulaSession::openEmbedded(m_dir.path(), status, message);
    QVERIFY2(m_shipped, qPrintable(message));
}

void TestIntensitySource::fixtureIntensities_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("formulaId");
    QTest::addColumn<double>("p_years");
    QTest::addColumn<double>("t_min");
    QTest::addColumn<double>("q_lsha");    // kNone: no value
    QTest::addColumn<QString>("reason");   // part of the reason when no value

    QTest::newRow("plain city: first formula") << "甲城" << "" << 1.0 << 10.0 << 100.0 << "";
    QTest::newRow("plain city: chosen formula") << "甲城" << "2" << 2.0 << 40.0 << 50.0 << "";
    QTest::newRow("chosen formula: P below its condition")
        << "甲城" << "2" << 1.0 << 40.0 << kNone << "不符合公式的适用条件：P≥2|T≤60";
    QTest::newRow("chosen formula: t above its condition")
        << "甲城" << "2" << 5.0 << 90.0 << kNone << "不符合公式的适用条件";
    QTest::newRow("automatic: short duration") << "乙城" << "" << 20.0 << 60.0 << 1000.0 / 60 << "";
    QTest::newRow("automatic: long duration") << "乙城" << "" << 10.0 << 100.0 << 30.0 << "";
    QTest::newRow("automatic: no formula for P") << "乙城" << "" << 20.0 << 100.0 << kNone << "没有对应的公式";
    QTest::newRow("automatic, formula chosen: its conditions only")
        << "乙城" << "11" << 5.0 << 30.0 << kNone << "不符合公式的适用条件";
    QTest::newRow("automatic, formula chosen") << "乙城" << "11" << 5.0 << 120.0 << 25.0 << "";
    QTest::newRow("table: tabulated, whole years and minutes") << "丙城" << "" << 5.7 << 10.9 << 250.0 << "";
    QTest::newRow("table: no row, formula") << "丙城" << "" << 3.0 << 10.0 << 100.0 << "";
    QTest::newRow("interpolation: own P") << "丁城" << "" << 2.0 << 10.0 << 100.0 << "";
    QTest::newRow("interpolation: halfway") << "丁城" << "" << 3.0 << 10.0 << 150.0 << "";
    QTest::newRow("interpolation: extrapolated") << "丁城" << "" << 6.0 << 10.0 << 300.0 << "";
}

void TestIntensitySource::fixtureIntensities()
{
    QFETCH(QString, city);
    QFETCH(QString, formulaId);
    QFETCH(double, p_years);
    QFETCH(double, t_min);
    QFETCH(double, q_lsha);
    QFETCH(QString, reason);

    IntensitySource source(*m_fixture, {}, {kProvince, city, formulaId});
    const IntensityPoint point = source.intensity(p_years, t_min);
    if (q_lsha == kNone) {
        QVERIFY2(!point.q_lsha, qPrintable(QString::number(point.q_lsha.value_or(0))));
        QVERIFY2(point.reason.contains(reason), qPrintable(point.reason));
    } else {
        QVERIFY2(point.q_lsha, qPrintable(point.reason));
        QCOMPARE(*point.q_lsha, q_lsha);
    }
}

void TestIntensitySource::durationFormula_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("formulaId");
    QTest::addColumn<double>("p_years");
    QTest::addColumn<double>("duration_min");  // T, where the formula is chosen
    QTest::addColumn<double>("t_min");         // where it is evaluated
    QTest::addColumn<double>("q_lsha");        // kNone: no formula at (P, T)
    QTest::addColumn<QString>("name");         // or part of the message

    QTest::newRow("plain city: its first formula") << "甲城" << "" << 1.0 << 120.0 << 4.0 << 250.0 << "总公式";
    QTest::newRow("chosen formula: below its lower limit of t")
        << "乙城" << "11" << 5.0 << 120.0 << 30.0 << 100.0 << "长历时";
    QTest::newRow("chosen formula: T outside its conditions")
        << "乙城" << "11" << 5.0 << 30.0 << 30.0 << kNone << "不符合公式的适用条件：T>60|P≤10";
    QTest::newRow("automatic: the formula of T, at a shorter t")
        << "乙城" << "" << 5.0 << 120.0 << 30.0 << 100.0 << "长历时";
    QTest::newRow("automatic: the formula of T, at a longer t")
        << "乙城" << "" << 20.0 << 60.0 << 100.0 << 10.0 << "短历时";
    QTest::newRow("automatic: no formula at (P, T)")
        << "乙城" << "" << 20.0 << 100.0 << 10.0 << kNone << "重现期P=20年、降雨历时t=100分钟没有可用的暴雨强度：没有对应的公式";
    QTest::newRow("station table: the formula, not the tabulated value")
        << "丙城" << "" << 5.0 << 10.0 << 10.0 << 100.0 << "总公式";
    QTest::newRow("interpolated for P") << "丁城" << "" << 3.0 << 10.0 << 5.0 << 300.0 << "插值法公式 P=3";
    QTest::newRow("automatic: the formula's own P") << "丁城" << "" << 4.0 << 10.0 << 5.0 << 400.0 << "四年";
    QTest::newRow("P the place refuses") << "平凉" << "" << 4.0 << 120.0 << 5.0 << kNone << "平凉";
}

// The formula fixed for a storm of duration T, evaluated at other durations
// whatever its conditions on t.
void TestIntensitySource::durationFormula()
{
    QFETCH(QString, city);
    QFETCH(QString, formulaId);
    QFETCH(double, p_years);
    QFETCH(double, duration_min);
    QFETCH(double, t_min);
    QFETCH(double, q_lsha);
    QFETCH(QString, name);

    const QString province = city == QStringLiteral("平凉") ? QStringLiteral("甘肃") : kProvince;
    IntensitySource source(*m_fixture, {}, {province, city, formulaId});
    if (q_lsha == kNone) {
        try {
            source.formulaAt(p_years, duration_min);
            QFAIL("a formula where none applies");
        } catch (const PluvixError &error) {
            QVERIFY2(error.message().contains(name), qPrintable(error.message()));
        }
        return;
    }
    const IntensitySource::DurationFormula formula = source.formulaAt(p_years, duration_min);
    QVERIFY2(formula.name.contains(name), qPrintable(formula.name));
    const IntensityPoint point = source.intensity(formula, t_min);
    QVERIFY2(point.q_lsha, qPrintable(point.reason));
    QCOMPARE(*point.q_lsha, q_lsha);
}

// A formula whose parameters name t goes through the driver at each t: the
// same numbers as the formula chosen by its id.
void TestIntensitySource::durationFormulaNamingT()
{
    IntensitySource automatic(*m_fixture, {}, {kProvince, QStringLiteral("庚城"), QString()});
    IntensitySource chosen(*m_fixture, {}, {kProvince, QStringLiteral("庚城"), QStringLiteral("62")});
    const IntensitySource::DurationFormula formula = automatic.formulaAt(2, 120);
    for (const double t_min : {0.5, 5.0, 30.0, 120.0}) {
        const IntensityPoint expected = chosen.intensity(2, t_min);
        const IntensityPoint actual = automatic.intensity(formula, t_min);
        QVERIFY2(expected.q_lsha, qPrintable(expected.reason));
        QVERIFY2(actual.q_lsha, qPrintable(actual.reason));
        QCOMPARE(*actual.q_lsha, *expected.q_lsha);
    }
}

void TestIntensitySource::unknownFormulaIdRefused()
{
    QVERIFY_THROWS_EXCEPTION(PluvixError, IntensitySource(*m_fixture, {}, {kProvince, QStringLiteral("甲城"),
                                                                           QStringLiteral("99")}));
}

void TestIntensitySource::tableCellsAndUnits()
{
    IntensitySource source(*m_fixture, {}, {kProvince, QStringLiteral("乙城"), QString()});
    QCOMPARE(source.description(), QStringLiteral("某省-乙城 [按P-t自动选择]"));
    const IntensityTable table = buildIntensityTable(source, {5, 20}, {10, 100});
    QCOMPARE(table.cells.size(), std::size_t(2));
    QCOMPARE(*table.cells[0][0].q_lsha, 100.0);  // P = 5, t = 10
    QCOMPARE(*table.cells[0][1].q_lsha, 30.0);   // P = 5, t = 100
    QCOMPARE(*table.cells[1][0].q_lsha, 100.0);  // P = 20, t = 10
    QVERIFY(!table.cells[1][1].q_lsha);          // P = 20, t = 100: none

    // 250 L/(s·ha) is 1.5 mm/min and 90 mm/h.
    QCOMPARE(intensityInUnit(250, IntensityUnit::MillimetresPerMinute), 1.5);
    QCOMPARE(intensityInUnit(250, IntensityUnit::MillimetresPerHour), 90.0);
    QCOMPARE(intensityInUnit(250, IntensityUnit::LitresPerSecondHectare), 250.0);
}

void TestIntensitySource::tableRefusesNonPositiveInputs()
{
    IntensitySource source(*m_fixture, {}, {kProvince, QStringLiteral("甲城"), QString()});
    QVERIFY_THROWS_EXCEPTION(PluvixError, buildIntensityTable(source, {0}, {10}));
    QVERIFY_THROWS_EXCEPTION(PluvixError, buildIntensityTable(source, {2}, {-5}));
}

namespace {

quint64 bitsOf(double x)
{
    quint64 bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The driver's intensity-only calculation on one hectare of fully
// running-off area: with the formula of box item `item` and 总公式优先 set,
// or (item −1) by the city's own choice.
CalculationResult intensityOnly(StormCalculation &driver, CityFormulaList &list, const QString &province,
                                const QString &city, int item, double p_years, double t_min, TAllData &data)
{
    CalculationInputs inputs;
    inputs.calcType = 4;
    inputs.EditStormTime = QStringLiteral("1");
    inputs.province = province;
    inputs.city = city;
    inputs.mainFormulaOnly = item >= 0;
    inputs.selectedFormulaItem = item;
    data.A_重现期 = p_years;
    data.A_降雨历时 = t_min;
    data.A_汇水面积 = 10000;
    data.A_综合径流系数 = 1;
    return driver.MyCalcFuncMain(inputs, list, data);
}

// What a full calculation gives for the formula of box item `item`: its
// conditions, then the driver's intensity-only calculation with that formula
// selected and 总公式优先 set, on one hectare of fully running-off area.
IntensityPoint driverPoint(StormCalculation &driver, CityFormulaList &list, int item, const QString &province,
                           const QString &city, double p_years, double t_min)
{
    IntensityPoint point;
    const QString condition = list.boxItems[std::size_t(item)].formula->A_condition;
    if (!FormulaConditionsHold(condition, p_years, t_min)) {
        point.reason = QStringLiteral("不符合公式的适用条件：") + condition;
        return point;
    }
    TAllData data;
    const CalculationResult result = intensityOnly(driver, list, province, city, item, p_years, t_min, data);
    if (result.status == CalculationResult::Status::Done && std::isfinite(data.A_暴雨强度_LSha)
        && data.A_暴雨强度_LSha >= 0) {
        point.q_lsha = data.A_暴雨强度_LSha;
    } else {
        const QString prefix = QStringLiteral("出错：");
        point.reason = result.message.startsWith(prefix) ? result.message.mid(prefix.size()) : result.message;
    }
    return point;
}

} // namespace

// A formula fixed for the run is prepared once per P and evaluated per t;
// every point must be the very number (bit for bit) and the very reason the
// driver gives, for each formula shape and unit, P and t off the decimal
// grid (as the design storm asks for them), conditions not met and failures.
void TestIntensitySource::fixedFormulaSameAsDriver_data()
{
    QTest::addColumn<bool>("shipped");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("formulaId");  // empty: the city's own choice

    QTest::newRow("南京: mm/min, A(1+c·lgP)/(t+b)^n, conditions") << true << "江苏" << "南京" << "";
    QTest::newRow("南京 江北 by id") << true << "江苏" << "南京" << "10002";
    QTest::newRow("上海: L/(s·ha), the city's first formula") << true << "上海" << "上海" << "";
    QTest::newRow("上海: free shape with P in the exponent") << true << "上海" << "上海" << "9002";
    QTest::newRow("上海: mm/min") << true << "上海" << "上海" << "9003";
    QTest::newRow("武汉: free shape, lg(P+0.66)") << true << "湖北" << "武汉" << "17002";
    QTest::newRow("昆明: (A1+A1C·lgP)/(t+b)^n") << true << "云南" << "昆明" << "";
    QTest::newRow("茂名: interval parameters in ln P") << true << "广东" << "茂名" << "";
    QTest::newRow("广州中心城区: automatic city, interval formula chosen")
        << true << "广东" << "广州中心城区" << "19001";
    QTest::newRow("广州中心城区: automatic city, upper interval") << true << "广东" << "广州中心城区" << "19002";
    QTest::newRow("北京: automatic city, formula chosen") << true << "北京" << "北京" << "1001";
    QTest::newRow("广州 分重现期: automatic city, one P's formula")
        << true << "广东" << "广州中心城区(分重现期)" << "19007";
    QTest::newRow("平凉: P = 1 and 4 refused") << false << "甘肃" << "平凉" << "";
    QTest::newRow("mm/h") << false << "某省" << "戊城" << "50";
    QTest::newRow("interval parameter naming t") << false << "某省" << "戊城" << "51";
    QTest::newRow("no unit") << false << "某省" << "戊城" << "52";
    QTest::newRow("negative base below t = 10") << false << "某省" << "戊城" << "53";
    QTest::newRow("unreadable interval parameter") << false << "某省" << "戊城" << "54";
    QTest::newRow("overflow, and a missing operand") << false << "某省" << "戊城" << "55";
    QTest::newRow("free shape, 167(…) and lgP") << false << "某省" << "戊城" << "56";
    QTest::newRow("unreadable number") << false << "某省" << "戊城" << "57";
}

void TestIntensitySource::fixedFormulaSameAsDriver()
{
    QFETCH(bool, shipped);
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(QString, formulaId);
    const FormulaDatabase &db = shipped ? m_shipped->database() : *m_fixture;

    IntensitySource source(db, {}, {province, city, formulaId});
    QVERIFY(!source.isAutomatic());
    QVERIFY(source.fixedFormula() != nullptr);

    const PipeCatalogue noPipes(QString(), nullptr);
    StormCalculation driver(db, noPipes, fixedTextWidth);
    CityFormulaList list = buildCityFormulaList(db, {}, province, city, false);
    int item = -1;
    for (std::size_t i = 0; i < list.boxItems.size(); ++i) {
        if (list.boxItems[i].formula != nullptr && list.boxItems[i].formula->id == source.fixedFormula()->id)
            item = int(i);
    }
    QVERIFY(item >= 0);

    // P changes between points as well as staying, so that the formula
    // prepared for one P is never used for another.
    const QList<double> periods{0.5, 1, 2, 3, 4, 4.5, 5, 5.0000001, 10, 20, 100, 101, 2.0 / 3};
    const QList<double> durations{0.3, 1, 5, 7.5, 9.99, 10, 100.0 / 3, 59.99999999999999, 60, 61, 180,
                                  1000, 1440, 2000, 12.345678901234567};
    for (const double p : periods) {
        for (const double t : durations) {
            const IntensityPoint fast = source.intensity(p, t);
            const IntensityPoint full = driverPoint(driver, list, item, province, city, p, t);
            const QString at = QStringLiteral("P=%1 t=%2: ").arg(formatG(p), formatG(t));
            QCOMPARE(fast.q_lsha.has_value(), full.q_lsha.has_value());
            if (full.q_lsha) {
                QVERIFY2(bitsOf(*fast.q_lsha) == bitsOf(*full.q_lsha),
                         qPrintable(at + QString::number(*fast.q_lsha, 'g', 17) + QStringLiteral(" != ")
                                    + QString::number(*full.q_lsha, 'g', 17)));
            } else {
                QVERIFY2(fast.reason == full.reason, qPrintable(at + fast.reason + QStringLiteral(" != ") + full.reason));
                QVERIFY(!full.reason.isEmpty());
            }
        }
    }
}

void TestIntensitySource::sameAsDriverOnShippedFamilies_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QSet<int> types;
    for (const AutoCityListRow &row : m_shipped->database().autoCityRows()) {
        types.insert(row.calcType);
        QTest::newRow(qPrintable(QStringLiteral("%1-%2 (calc_type %3)").arg(row.province, row.city).arg(row.calcType)))
            << row.province << row.city;
    }
    // Every selection rule the driver knows is shipped and so compared here.
    QCOMPARE(types, (QSet<int>{1, 2, 3, 4, 5}));
}

// Each cell of the default table against an outdoor estimate of the driver
// with the same P and t: the same q, and no value where the driver computes
// none.
void TestIntensitySource::sameAsDriverOnShippedFamilies()
{
    QFETCH(QString, province);
    QFETCH(QString, city);
    const FormulaDatabase &db = m_shipped->database();
    IntensitySource source(db, {}, {province, city, QString()});
    QVERIFY(source.isAutomatic());
    const QList<double> periods = defaultReturnPeriods_years() << 4.5;
    const QList<double> durations = defaultDurations_min() << 7.5 << 240;
    const IntensityTable table = buildIntensityTable(source, periods, durations);

    StormCalculation driver(db, m_shipped->pipes(), fixedTextWidth);
    CityFormulaList list = buildCityFormulaList(db, {}, province, city, false);
    int values = 0;
    for (int r = 0; r < periods.size(); ++r) {
        for (int c = 0; c < durations.size(); ++c) {
            CalculationInputs inputs;
            inputs.calcType = 3;
            inputs.EditRepeatYear = formatG(periods[r]);
            inputs.EditStormTime = formatG(durations[c]);
            inputs.EditFlowK = inputs.EditFlowArea = inputs.EditRunoffCoefficient = inputs.EditPipeNum =
                QStringLiteral("1");
            inputs.EditHengGuanPoDu = QStringLiteral("5");
            inputs.material = QStringLiteral("钢筋混凝土管");
            inputs.province = province;
            inputs.city = city;
            inputs.selectedFormulaItem = list.selectedItem;
            TAllData data;
            const CalculationResult result = driver.MyCalcFuncMain(inputs, list, data);
            const IntensityPoint &cell = table.cells[std::size_t(r)][std::size_t(c)];
            const QString at = QStringLiteral("P=%1 t=%2: ").arg(periods[r]).arg(durations[c]);
            if (result.status == CalculationResult::Status::Done) {
                QVERIFY2(cell.q_lsha, qPrintable(at + cell.reason));
                QCOMPARE(*cell.q_lsha, data.A_暴雨强度_LSha);
                ++values;
            } else {
                QVERIFY2(!cell.q_lsha, qPrintable(at + result.message));
                QVERIFY(!cell.reason.isEmpty());
            }
        }
    }
    QVERIFY(values > 0);
}

// An automatic city's points computed by its regions (the driver at the first
// point where a formula is the first whose conditions hold, that formula for
// the others) against the driver at every point: the very number, bit for
// bit, or no value in both. Durations at and beside every condition's limit,
// swept up and down for each P and then with P changing at every point.
void TestIntensitySource::automaticCitySameAsDriver_data()
{
    QTest::addColumn<bool>("shipped");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    for (const AutoCityListRow &row : m_shipped->database().autoCityRows()) {
        QTest::newRow(qPrintable(QStringLiteral("%1-%2 (calc_type %3)").arg(row.province, row.city).arg(row.calcType)))
            << true << row.province << row.city;
    }
    for (const char *city : {"乙城", "丙城", "丁城", "己城", "庚城", "辛城"})
        QTest::newRow(city) << false << kProvince << QString::fromUtf8(city);
}

void TestIntensitySource::automaticCitySameAsDriver()
{
    QFETCH(bool, shipped);
    QFETCH(QString, province);
    QFETCH(QString, city);
    const FormulaDatabase &db = shipped ? m_shipped->database() : *m_fixture;
    IntensitySource source(db, {}, {province, city, QString()});
    QVERIFY(source.isAutomatic());

    const PipeCatalogue noPipes(QString(), nullptr);
    StormCalculation driver(db, noPipes, fixedTextWidth);
    CityFormulaList list = buildCityFormulaList(db, {}, province, city, false);
    const auto driverAt = [&](double p, double t) {
        TAllData data;
        const CalculationResult result = intensityOnly(driver, list, province, city, -1, p, t, data);
        return result.status == CalculationResult::Status::Done ? std::optional<double>(data.A_暴雨强度_LSha)
                                                                 : std::nullopt;
    };

    QList<double> durations{0.3, 0.95, 1, 5, 7.5, 9.99, 10, 100.0 / 3, 45, 59.99999999999999, 60, 61, 90, 120,
                            180, 360, 1440, 12.345678901234567};
    const QRegularExpression limit(QStringLiteral("[Tt][=<>≥≤]([0-9.]+)"));
    for (const auto &entry : list.entries) {
        for (const QRegularExpressionMatch &match : limit.globalMatch(entry->A_condition)) {
            const double v = match.captured(1).toDouble();
            durations << v << std::nextafter(v, 0.0) << std::nextafter(v, 1e9) << v + 0.5;
            if (v > 0.5)
                durations << v - 0.5;
        }
    }
    std::sort(durations.begin(), durations.end());
    QList<double> sweep = durations;
    std::copy(durations.rbegin(), durations.rend(), std::back_inserter(sweep));
    const QList<double> periods{0.5, 1, 2, 3, 4.5, 5, 10, 10.5, 20, 50, 100, 2.0 / 3};

    int values = 0;
    const auto compare = [&](double p, double t) {
        const IntensityPoint fast = source.intensity(p, t);
        const std::optional<double> full = driverAt(p, t);
        const QString at = QStringLiteral("P=%1 t=%2: ").arg(formatG(p), QString::number(t, 'g', 17));
        if (fast.q_lsha.has_value() != full.has_value())
            return at + (full ? QStringLiteral("no value: ") + fast.reason : QStringLiteral("a value where none is"));
        if (full && bitsOf(*fast.q_lsha) != bitsOf(*full))
            return at + QString::number(*fast.q_lsha, 'g', 17) + QStringLiteral(" != ") + QString::number(*full, 'g', 17);
        if (!full && fast.reason.isEmpty())
            return at + QStringLiteral("no reason");
        values += full ? 1 : 0;
        return QString();
    };
    for (const double p : periods) {
        for (const double t : sweep) {
            const QString problem = compare(p, t);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }
    for (const double t : durations) {
        for (const double p : periods) {
            const QString problem = compare(p, t);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }
    QVERIFY(values > 0);
}

QTEST_GUILESS_MAIN(TestIntensitySource)
#include "tst_intensitysource.moc"
