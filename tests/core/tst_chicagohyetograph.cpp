// The Chicago design storm on depth–duration relations whose mass curves are
// known in closed form, the refusals of inputs it cannot divide, and the
// storm of every place the program ships at the window's default inputs.
#include "calculation/formulaselection.h"
#include "calculation/stormcalculation.h"
#include "frame/formuladatabase.h"
#include "frame/formulasession.h"
#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"
#include "rainfall/chicagohyetograph.h"
#include "rainfall/intensitysource.h"
#include "rainfall/intensitytable.h"

#include <QObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <memory>

#include <cmath>
#include <functional>

using DepthFunction = std::function<double(double)>;
Q_DECLARE_METATYPE(DepthFunction)

class TestChicagoHyetograph final : public QObject
{
    Q_OBJECT

private slots:
    void handCheckedDepths_data();
    void handCheckedDepths();
    void stormProperties_data();
    void stormProperties();
    void refusals_data();
    void refusals();
    void formulaErrorEndsTheStorm();
    void initTestCase();
    void shippedPlaces_data();
    void shippedPlaces();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FormulaSession> m_shipped;
};

namespace {

// H(t) = 10·√t: i = 10/√t mm/min, the shape A/(t+b)^n with b = 0, n = 0.5.
double rootDepth_mm(double t_min)
{
    return 10 * std::sqrt(t_min);
}

// A typical formula shape: q = 2000/(t+10)^0.7 L/(s·ha) as depth in mm.
double formulaDepth_mm(double t_min)
{
    return 2000 / std::pow(t_min + 10, 0.7) * 0.006 * t_min;
}

QList<double> depths(const Hyetograph &storm)
{
    QList<double> result;
    for (const HyetographStep &step : storm.steps)
        result << step.depth_mm;
    return result;
}

} // namespace

void TestChicagoHyetograph::handCheckedDepths_data()
{
    QTest::addColumn<DepthFunction>("depth");
    QTest::addColumn<double>("duration_min");
    QTest::addColumn<double>("step_min");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QList<double>>("expected_mm");
    QTest::addColumn<int>("peakStep");

    // Before the peak at 4: r·H((4−τ)/r) = 5·√(2(4−τ)) left of the peak,
    // so M(2) = 5·√8 − 5·2; the steps are 5√8 − 10, 10, 10, 5√8 − 10.
    const double outer = 5 * std::sqrt(8.0) - 10;
    QTest::newRow("√t, r = 0.5") << DepthFunction(rootDepth_mm) << 8.0 << 2.0 << 0.5
                                << QList<double>{outer, 10, 10, outer} << 1;
    // r = 0.375, peak at 1.5 inside the second step: the depth from a
    // point x before the peak up to it is 10·√(r·x), from the peak to a point
    // x after it 10·√((1 − r)·x).
    QTest::newRow("√t, r = 0.375, peak inside a step")
        << DepthFunction(rootDepth_mm) << 4.0 << 1.0 << 0.375
        << QList<double>{7.5 - 10 * std::sqrt(0.1875), 10 * std::sqrt(0.1875) + 10 * std::sqrt(0.3125),
                         10 * std::sqrt(0.9375) - 10 * std::sqrt(0.3125), 12.5 - 10 * std::sqrt(0.9375)}
        << 1;
    // A constant intensity of 1.5 mm/min gives 1.5·Δt in every step, wherever the peak lies.
    QTest::newRow("constant intensity")
        << DepthFunction([](double t) { return 1.5 * t; }) << 30.0 << 10.0 << 0.4
        << QList<double>{15, 15, 15} << 1;
}

void TestChicagoHyetograph::handCheckedDepths()
{
    QFETCH(DepthFunction, depth);
    QFETCH(double, duration_min);
    QFETCH(double, step_min);
    QFETCH(double, ratio);
    QFETCH(QList<double>, expected_mm);
    QFETCH(int, peakStep);

    const Hyetograph storm = buildChicagoHyetograph(depth, duration_min, step_min, ratio);
    const QList<double> actual = depths(storm);
    QCOMPARE(actual.size(), expected_mm.size());
    for (int k = 0; k < actual.size(); ++k)
        QVERIFY2(std::abs(actual[k] - expected_mm[k]) < 1e-12,
                 qPrintable(QStringLiteral("step %1: %2 != %3").arg(k).arg(actual[k], 0, 'g', 17)
                                    .arg(expected_mm[k], 0, 'g', 17)));
    QCOMPARE(storm.peakStep, peakStep);
    QCOMPARE(storm.total_mm, depth(duration_min));
}

void TestChicagoHyetograph::stormProperties_data()
{
    QTest::addColumn<double>("duration_min");
    QTest::addColumn<double>("step_min");
    QTest::addColumn<double>("ratio");

    QTest::newRow("2 h, 5 min, r = 0.4") << 120.0 << 5.0 << 0.4;
    QTest::newRow("2 h, 1 min, r = 0.5") << 120.0 << 1.0 << 0.5;
    QTest::newRow("3 h, 10 min, r = 0.35") << 180.0 << 10.0 << 0.35;
    QTest::newRow("24 h, 1 min, r = 0.4") << 1440.0 << 1.0 << 0.4;
    QTest::newRow("r near 1") << 60.0 << 5.0 << 0.97;
    QTest::newRow("r near 0") << 60.0 << 5.0 << 0.03;
    QTest::newRow("decimal step") << 0.3 << 0.1 << 0.5;
    QTest::newRow("one step") << 60.0 << 60.0 << 0.4;
}

// Depths add up to H(T); the peak step holds r·T and is the deepest; steps
// fall away from it on both sides; r = 0.5 is symmetric; intensities are the
// depths over the step in the three units.
void TestChicagoHyetograph::stormProperties()
{
    QFETCH(double, duration_min);
    QFETCH(double, step_min);
    QFETCH(double, ratio);

    const Hyetograph storm = buildChicagoHyetograph(formulaDepth_mm, duration_min, step_min, ratio);
    const int count = int(std::round(duration_min / step_min));
    QCOMPARE(int(storm.steps.size()), count);
    QCOMPARE(storm.steps.front().start_min, 0.0);
    QCOMPARE(storm.steps.back().end_min, duration_min);

    double sum = 0;
    for (const HyetographStep &step : storm.steps)
        sum += step.depth_mm;
    QVERIFY2(std::abs(sum - formulaDepth_mm(duration_min)) <= 1e-12 * storm.total_mm,
             qPrintable(QStringLiteral("%1 != %2").arg(sum, 0, 'g', 17).arg(storm.total_mm, 0, 'g', 17)));

    const HyetographStep &peak = storm.steps.at(std::size_t(storm.peakStep));
    QVERIFY(peak.start_min <= ratio * duration_min && ratio * duration_min <= peak.end_min);
    for (int k = 0; k < count; ++k) {
        const HyetographStep &step = storm.steps[std::size_t(k)];
        QVERIFY(step.depth_mm > 0);
        QVERIFY(step.depth_mm <= peak.depth_mm);
        if (k < storm.peakStep)
            QVERIFY(step.depth_mm <= storm.steps[std::size_t(k + 1)].depth_mm);
        if (k > storm.peakStep)
            QVERIFY(step.depth_mm <= storm.steps[std::size_t(k - 1)].depth_mm);
        QVERIFY(qFuzzyCompare(step.intensity_mmmin * (step.end_min - step.start_min), step.depth_mm));
        QVERIFY(qFuzzyCompare(step.intensity_mmh, step.intensity_mmmin * 60));
        QVERIFY(qFuzzyCompare(step.q_lsha, step.intensity_mmmin * 10000 / 60));
        if (ratio == 0.5) {
            const double mirror = storm.steps[std::size_t(count - 1 - k)].depth_mm;
            QVERIFY2(std::abs(step.depth_mm - mirror) <= 1e-12 * storm.total_mm, qPrintable(QString::number(k)));
        }
    }
}

void TestChicagoHyetograph::refusals_data()
{
    QTest::addColumn<double>("duration_min");
    QTest::addColumn<double>("step_min");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("message");

    QTest::newRow("step not dividing T") << 120.0 << 7.0 << 0.4 << "总历时120分钟不是时间步长7分钟的整数倍";
    QTest::newRow("step longer than T") << 5.0 << 10.0 << 0.4 << "总历时5分钟不是时间步长10分钟的整数倍";
    QTest::newRow("zero step") << 120.0 << 0.0 << 0.4 << "时间步长必须大于0";
    QTest::newRow("negative duration") << -60.0 << 5.0 << 0.4 << "总历时必须大于0";
    QTest::newRow("r = 0") << 120.0 << 5.0 << 0.0 << "雨峰位置系数r必须大于0且小于1";
    QTest::newRow("r = 1") << 120.0 << 5.0 << 1.0 << "雨峰位置系数r必须大于0且小于1";
    QTest::newRow("r NaN") << 120.0 << 5.0 << qQNaN() << "雨峰位置系数r必须大于0且小于1";
    QTest::newRow("too many steps") << 1e6 << 1.0 << 0.4 << "时间步数1000000过多，最多100000步";
}

void TestChicagoHyetograph::refusals()
{
    QFETCH(double, duration_min);
    QFETCH(double, step_min);
    QFETCH(double, ratio);
    QFETCH(QString, message);
    try {
        buildChicagoHyetograph(formulaDepth_mm, duration_min, step_min, ratio);
        QFAIL("not refused");
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), message);
    }
}

void TestChicagoHyetograph::formulaErrorEndsTheStorm()
{
    const DepthFunction shortOnly = [](double t) {
        if (t > 60)
            throw PluvixError(QStringLiteral("没有对应的公式"));
        return t;
    };
    QVERIFY_THROWS_EXCEPTION(PluvixError, buildChicagoHyetograph(shortOnly, 120, 5, 0.4));
}

void TestChicagoHyetograph::initTestCase()
{
    QVERIFY(m_dir.isValid());
    DatabaseOpenStatus status;
    QString message;
    m_shipped = FormulaSession::openEmbedded(m_dir.path(), status, message);
    QVERIFY2(m_shipped, qPrintable(message));
}

void TestChicagoHyetograph::shippedPlaces_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<double>("p_years");
    QTest::addColumn<double>("duration_min");
    QTest::addColumn<double>("step_min");
    QTest::addColumn<double>("ratio");

    // Every place at the inputs the design storm window opens with.
    const FormulaDatabase &db = m_shipped->database();
    for (const QString &listed : db.provinces()) {
        const QString province = listed.trimmed();
        QStringList cities;
        for (const auto &[id, city] : db.cityIds(province)) {
            if (!cities.contains(city))
                cities << city;
        }
        for (const QString &city : cities) {
            QTest::newRow(qPrintable(province + u'-' + city + QStringLiteral(" at the defaults")))
                << province << city << 5.0 << 120.0 << 5.0 << 0.4;
        }
    }
    // 北京 switches formulas at t = 5; a storm in 1-minute steps crosses that
    // limit on both sides of the peak.
    QTest::newRow("北京 P = 3, 1-minute steps") << "北京" << "北京" << 3.0 << 120.0 << 1.0 << 0.4;
    QTest::newRow("北京 P = 3, 24 h") << "北京" << "北京" << 3.0 << 1440.0 << 10.0 << 0.4;
    QTest::newRow("北京 T = 5, the short formula") << "北京" << "北京" << 3.0 << 5.0 << 1.0 << 0.4;
    // Interpolated between the return periods of 广州's formulas.
    QTest::newRow("广州 分重现期 P = 4") << "广东" << "广州中心城区(分重现期)" << 4.0 << 120.0 << 5.0 << 0.4;
    QTest::newRow("天津站 P = 5: its table holds T = 120") << "天津" << "天津(天津站查表)" << 5.0 << 120.0 << 5.0 << 0.4;
}

// A storm from one formula: every step positive, each side of the peak
// monotonic, the steps adding up to H(T) = i(T)·T of the formula named as its
// shape, which is the intensity a calculation at (P, T) gives, a station
// table's value apart. A place that takes no calculation at P says so.
namespace {

// Durations from a few seconds to a day, where conditions on t change.
const double kDurations_min[] = {0.1, 1, 3, 5, 10, 30, 60, 120, 180, 360, 1440};

} // namespace

void TestChicagoHyetograph::shippedPlaces()
{
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(double, p_years);
    QFETCH(double, duration_min);
    QFETCH(double, step_min);
    QFETCH(double, ratio);

    const FormulaDatabase &db = m_shipped->database();
    IntensitySource source(db, {}, {province, city, QString()});
    QString refusal = returnPeriodRefusal(province, city, p_years);
    refusal.remove(QStringLiteral("出错："));
    std::optional<Hyetograph> built;
    try {
        built = buildChicagoHyetograph(source, p_years, duration_min, step_min, ratio);
    } catch (const PluvixError &error) {
        // The place refuses P, or its formula's conditions admit P at no
        // duration at all.
        const TFormulaObject *fixed = source.fixedFormula();
        const bool conditionsRefuseP
            = fixed && std::none_of(std::begin(kDurations_min), std::end(kDurations_min), [&](double t_min) {
                  return FormulaConditionsHold(fixed->A_condition, p_years, t_min);
              });
        if (conditionsRefuseP) {
            QVERIFY2(error.message().endsWith(QStringLiteral("不符合公式的适用条件：") + fixed->A_condition),
                     qPrintable(error.message()));
        } else {
            QVERIFY2(!refusal.isEmpty(), qPrintable(error.message()));
            QVERIFY2(error.message().contains(refusal), qPrintable(error.message()));
        }
        return;
    }
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    const Hyetograph &storm = *built;
    QVERIFY(!storm.formula.isEmpty());
    QCOMPARE(int(storm.steps.size()), int(std::round(duration_min / step_min)));

    const IntensitySource::DurationFormula formula = source.formulaAt(p_years, duration_min);
    QCOMPARE(formula.name, storm.formula);
    const IntensityPoint atT = source.intensity(formula, duration_min);
    QVERIFY2(atT.q_lsha, qPrintable(atT.reason));
    const double depthAtT_mm = intensityInUnit(*atT.q_lsha, IntensityUnit::MillimetresPerMinute) * duration_min;
    const double tolerance_mm = 1e-9 * depthAtT_mm;
    QVERIFY(std::abs(storm.total_mm - depthAtT_mm) <= tolerance_mm);
    double sum = 0;
    for (const HyetographStep &step : storm.steps)
        sum += step.depth_mm;
    QVERIFY2(std::abs(sum - depthAtT_mm) <= tolerance_mm,
             qPrintable(QStringLiteral("%1 != %2").arg(sum, 0, 'g', 17).arg(depthAtT_mm, 0, 'g', 17)));

    const bool tabulated = source.formulas().autoCity && source.formulas().autoCity->calcType == 3;
    if (!tabulated) {
        const IntensityPoint calculated = source.intensity(p_years, duration_min);
        QVERIFY2(calculated.q_lsha, qPrintable(calculated.reason));
        QCOMPARE(*calculated.q_lsha, *atT.q_lsha);
    }

    const std::size_t peak = std::size_t(storm.peakStep);
    for (std::size_t k = 0; k < storm.steps.size(); ++k) {
        const double depth = storm.steps[k].depth_mm;
        const QString at = QStringLiteral("step %1: %2 mm").arg(k + 1).arg(depth, 0, 'g', 17);
        QVERIFY2(depth > 0, qPrintable(at));
        if (k < peak)
            QVERIFY2(depth <= storm.steps[k + 1].depth_mm + tolerance_mm, qPrintable(at));
        if (k > peak)
            QVERIFY2(depth <= storm.steps[k - 1].depth_mm + tolerance_mm, qPrintable(at));
    }
}

QTEST_GUILESS_MAIN(TestChicagoHyetograph)
#include "tst_chicagohyetograph.moc"
