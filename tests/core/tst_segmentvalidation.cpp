#include "catalogue/cityformulalist.h"
#include "frame/pluvixerror.h"
#include "network/segmentvalidation.h"

#include <QObject>
#include <QTest>

namespace {

TDetailCalcData possibleSegment(const QString &material = QStringLiteral("塑料管"))
{
    TDetailCalcData s;
    s.D_管段长度_m = 30;
    s.D_本段汇水面积_ha = 0.5;
    s.D_重现期_y = 3;
    s.D_径流系数 = 0.65;
    s.D_管道材质 = material;
    return s;
}

bool knownPipe(const QString &material)
{
    return material == u"塑料管";
}

} // namespace

// The values no segment can have, and the fixed formula's conditions per segment.
class TestSegmentValidation final : public QObject
{
    Q_OBJECT

private slots:
    void reasons_data();
    void reasons();
    void firstProblem_data();
    void firstProblem();
    void fixedFormula_data();
    void fixedFormula();
};

void TestSegmentValidation::reasons_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("reason");

    const auto f = [](SegmentField field) { return int(field); };
    QTest::newRow("length 0") << f(SegmentField::Length) << 0.0 << "应大于0";
    QTest::newRow("length 1e-9") << f(SegmentField::Length) << 1e-9 << "";
    QTest::newRow("area -0.0001") << f(SegmentField::Area) << -0.0001 << "不能小于0";
    QTest::newRow("area 0") << f(SegmentField::Area) << 0.0 << "";
    QTest::newRow("runoff 1.0001") << f(SegmentField::Runoff) << 1.0001 << "应在0到1之间";
    QTest::newRow("runoff 1") << f(SegmentField::Runoff) << 1.0 << "";
    QTest::newRow("runoff -0.01") << f(SegmentField::Runoff) << -0.01 << "应在0到1之间";
    QTest::newRow("return period 0") << f(SegmentField::ReturnPeriod) << 0.0 << "应大于0";
    QTest::newRow("return period 0.5") << f(SegmentField::ReturnPeriod) << 0.5 << "";
    QTest::newRow("additional flow -1") << f(SegmentField::ExtraFlow) << -1.0 << "不能小于0";
    QTest::newRow("additional flow 0") << f(SegmentField::ExtraFlow) << 0.0 << "";
    QTest::newRow("length not finite") << f(SegmentField::Length) << qInf() << "不是有限的数值";
    QTest::newRow("ground at the datum") << f(SegmentField::GroundElevation) << 0.0 << "";
    QTest::newRow("ground below sea level") << f(SegmentField::GroundElevation) << -154.3 << "";
    QTest::newRow("ground on a plateau") << f(SegmentField::GroundElevation) << 3650.0 << "";
    QTest::newRow("ground lowest") << f(SegmentField::GroundElevation) << -500.0 << "";
    QTest::newRow("ground highest") << f(SegmentField::GroundElevation) << 9000.0 << "";
    QTest::newRow("ground in millimetres") << f(SegmentField::GroundElevation) << 48500.0 << "应在-500到9000之间";
    QTest::newRow("ground deeper than any shore") << f(SegmentField::GroundElevation) << -500.5 << "应在-500到9000之间";
    QTest::newRow("ground not a number") << f(SegmentField::GroundElevation) << qQNaN() << "不是有限的数值";
    QTest::newRow("burial depth 0") << f(SegmentField::BurialDepth) << 0.0 << "";
    QTest::newRow("burial depth -0.1") << f(SegmentField::BurialDepth) << -0.1 << "不能小于0";
}

void TestSegmentValidation::reasons()
{
    QFETCH(int, field);
    QFETCH(double, value);
    QFETCH(QString, reason);
    QCOMPARE(impossibleValueReason(SegmentField(field), value), reason);
}

void TestSegmentValidation::firstProblem_data()
{
    QTest::addColumn<QList<TDetailCalcData>>("segments");
    QTest::addColumn<int>("index");  // -1: none
    QTest::addColumn<QString>("message");

    TDetailCalcData negative = possibleSegment();
    negative.D_管段长度_m = -500;
    TDetailCalcData unknown = possibleSegment(QStringLiteral(" 铸铁管X "));
    TDetailCalcData ditch = possibleSegment(QStringLiteral("矩形明沟"));
    TDetailCalcData twoFaults = possibleSegment(QStringLiteral("铸铁管X"));
    twoFaults.D_径流系数 = 1.8;

    QTest::newRow("all possible") << QList<TDetailCalcData>{possibleSegment(), ditch} << -1 << "";
    QTest::newRow("negative length in the second")
        << QList<TDetailCalcData>{possibleSegment(), negative} << 1 << "管段2-3的管段长度-500m无效，应大于0";
    QTest::newRow("unknown material, trimmed")
        << QList<TDetailCalcData>{possibleSegment(), possibleSegment(), unknown} << 2
        << "管段\"3-4\"没有这种管材：铸铁管X";
    QTest::newRow("a ditch is not looked up") << QList<TDetailCalcData>{ditch} << -1 << "";
    QTest::newRow("the value before the material")
        << QList<TDetailCalcData>{twoFaults} << 0 << "管段1-2的径流系数1.8无效，应在0到1之间";
    QTest::newRow("the first of two") << QList<TDetailCalcData>{unknown, negative} << 0
                                      << "管段\"1-2\"没有这种管材：铸铁管X";
}

void TestSegmentValidation::firstProblem()
{
    QFETCH(QList<TDetailCalcData>, segments);
    QFETCH(int, index);
    QFETCH(QString, message);
    const SegmentList list(segments.cbegin(), segments.cend());
    const std::optional<SegmentInputProblem> problem = findSegmentInputProblem(list, knownPipe);
    QCOMPARE(problem.has_value(), index >= 0);
    if (problem) {
        QCOMPARE(int(problem->index), index);
        QCOMPARE(problem->message, message);
    }
}

void TestSegmentValidation::fixedFormula_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<double>("p_years");
    QTest::addColumn<double>("t_min");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("holds") << "P≥2|T≤120" << 3.0 << 120.0 << "";
    QTest::newRow("t above") << "P≥2|T≤120" << 3.0 << 130.254 << "不符合公式的适用条件：P≥2|T≤120（P=3年，t=130.25分钟）";
    QTest::newRow("P below") << "P≥2|T≤120" << 1.0 << 10.0 << "不符合公式的适用条件：P≥2|T≤120（P=1年，t=10.00分钟）";
    QTest::newRow("no condition") << "" << 100.0 << 1000.0 << "";
}

void TestSegmentValidation::fixedFormula()
{
    QFETCH(QString, condition);
    QFETCH(double, p_years);
    QFETCH(double, t_min);
    QFETCH(QString, refusal);

    CityFormulaList formulas;
    formulas.entries.push_back(std::make_unique<TFormulaObject>());
    formulas.entries.back()->A_condition = condition;
    formulas.boxItems.push_back({QStringLiteral("公式一"), formulas.entries.back().get()});
    formulas.boxItems.push_back({QStringLiteral("临时"), nullptr});
    QCOMPARE(fixedFormulaRefusal(formulas, 0, p_years, t_min), refusal);
    // An item without a formula, or none, is no fixed formula.
    QCOMPARE(fixedFormulaRefusal(formulas, 1, p_years, t_min), QString());
    QCOMPARE(fixedFormulaRefusal(formulas, -1, p_years, t_min), QString());
}

QTEST_GUILESS_MAIN(TestSegmentValidation)
#include "tst_segmentvalidation.moc"
