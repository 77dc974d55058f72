#include "calculation/decimaltext.h"
#include "calculation/intensityevaluation.h"
#include "calculation/talldata.h"
#include "catalogue/tformulaobject.h"
#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"
#include "hydraulics/pipecatalogue.h"

#include <QObject>
#include <QTemporaryDir>
#include "textmeasure.h"

#include <QTest>

#include <limits>
#include <memory>

namespace {

qint32 unitType(int unit)
{
    return FormulaTypeSymbolQ | (unit << FormulaTypeUnitShift);
}

// The inputs of a small roof or outdoor estimate: q evaluated elsewhere.
TAllData estimateData()
{
    TAllData data;
    data.A_重现期 = 10;
    data.A_降雨历时 = 5;
    data.A_流量校正系数 = 1;
    data.A_汇水面积 = 500;
    data.A_综合径流系数 = 0.65;
    data.A_管道数量 = 2;
    data.A_横管坡度 = 5;
    data.A_管道材质 = QStringLiteral("无此管材");
    return data;
}

} // namespace

class TestIntensityEvaluation final : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void decimalTexts_data();
    void decimalTexts();
    void pattern5_data();
    void pattern5();
    void formatG_data();
    void formatG();

    void intensityUnits_data();
    void intensityUnits();
    void flows_data();
    void flows();
    void substitution_data();
    void substitution();
    void formulaBlock_data();
    void formulaBlock();
    void evaluationErrors_data();
    void evaluationErrors();
    void withoutFormula();

    void parameterText_data();
    void parameterText();
    void intervalParameters_data();
    void intervalParameters();
    void intervalKeepsCityFormula();

private:
    // A state for a calculation of the given type on m_data with m_formula current.
    CalculationState state(int calcType);

    QTemporaryDir m_dir;
    std::unique_ptr<PipeCatalogue> m_pipes;
    TAllData m_data;
    TFormulaObject m_formula;
    TFormulaObject m_tmp;
};

CalculationState TestIntensityEvaluation::state(int calcType)
{
    CalculationState s(m_data, m_tmp, ReportContext{calcType, nullptr, m_pipes.get(), sevenPxPerChar});
    s.curFormula = &m_formula;
    return s;
}

void TestIntensityEvaluation::init()
{
    QVERIFY(m_dir.isValid());
    m_pipes = std::make_unique<PipeCatalogue>(m_dir.path(), nullptr);
    m_data = estimateData();
    m_formula = TFormulaObject();
    m_tmp = TFormulaObject();
}

void TestIntensityEvaluation::decimalTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole") << 5.0 << "5";
    QTest::newRow("half") << 2.5 << "2.5";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0.3";
    QTest::newRow("fifteen digits kept") << 123456.123456789 << "123456.123456789";
    QTest::newRow("sixteenth digit rounded") << 1.0000000000000002 << "1";
    QTest::newRow("smallest fixed") << 0.00001 << "0.00001";
    QTest::newRow("below fixed") << 0.000001 << "1E-6";
    QTest::newRow("exponent with fraction") << -2.5e-7 << "-2.5E-7";
    QTest::newRow("fifteen integer digits") << 999999999999999.0 << "999999999999999";
    QTest::newRow("sixteen integer digits") << 1e15 << "1E15";
    QTest::newRow("large with fraction") << 1.5e20 << "1.5E20";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "NAN";
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-INF";
}

void TestIntensityEvaluation::decimalTexts()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(decimalText(value), expected);
}

void TestIntensityEvaluation::pattern5_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole") << 2953.6000000000004 << "2953.6";
    QTest::newRow("five decimals") << 4.605173283670418 << "4.60517";
    QTest::newRow("half up on the decimal value") << 0.123455 << "0.12346";
    QTest::newRow("half away from zero") << -0.123455 << "-0.12346";
    QTest::newRow("smallest step") << 0.000005 << "0.00001";
    QTest::newRow("rounds to zero without sign") << -0.000004 << "0";
    QTest::newRow("carry into the integer") << 99999.999995 << "100000";
    QTest::newRow("no grouping, no exponent") << 1.5e20 << "150000000000000000000";
}

void TestIntensityEvaluation::pattern5()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(formatPattern5(value), expected);
}

void TestIntensityEvaluation::formatG_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole") << 250.0 << "250";
    QTest::newRow("fraction") << 0.65 << "0.65";
    QTest::newRow("three decimals") << 1.846 << "1.846";
    QTest::newRow("small") << 1e-7 << "1E-7";
    QTest::newRow("large") << 1e16 << "1E16";
    QTest::newRow("negative") << -8.125 << "-8.125";
}

void TestIntensityEvaluation::formatG()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(::formatG(value), expected);
}

void TestIntensityEvaluation::intensityUnits_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("q_lsha");
    QTest::addColumn<double>("i_mmmin");
    QTest::addColumn<double>("i_mmh");

    QTest::newRow("L/s.ha") << int(FormulaUnitLitresPerSecondHectare) << "250" << 250.0 << 1.5 << 90.0;
    QTest::newRow("mm/min") << int(FormulaUnitMillimetresPerMinute) << "1.5" << 250.0 << 1.5 << 90.0;
    QTest::newRow("mm/h") << int(FormulaUnitMillimetresPerHour) << "90" << 250.0 << 1.5 << 90.0;
    // No unit: the intensities of the last calculation stay (set in the test).
    QTest::newRow("no unit") << int(FormulaUnitNone) << "999" << 100.0 << 0.6 << 36.0;
}

void TestIntensityEvaluation::intensityUnits()
{
    QFETCH(int, unit);
    QFETCH(QString, value);
    QFETCH(double, q_lsha);
    QFETCH(double, i_mmmin);
    QFETCH(double, i_mmh);

    m_data.A_暴雨强度_LSha = 100;
    m_data.A_暴雨强度_MmMin = 0.6;
    m_data.A_暴雨强度_MmH = 36;
    m_formula.Formula_Type = unitType(unit);
    m_formula.A_计算公式 = value;
    CalculationState s = state(4);
    EvaluateIntensity(s);

    QCOMPARE(m_data.A_暴雨强度_LSha, q_lsha);
    QCOMPARE(m_data.A_暴雨强度_MmMin, i_mmmin);
    QCOMPARE(m_data.A_暴雨强度_MmH, i_mmh);
    QCOMPARE(s.outcome, CalculationState::Outcome::Computed);
}

void TestIntensityEvaluation::flows_data()
{
    QTest::addColumn<int>("calcType");
    QTest::addColumn<double>("perPipe_ls");
    QTest::addColumn<bool>("reported");

    QTest::newRow("outdoor estimate") << 3 << 4.0625 << true;
    // The detailed calculation stops after the total flow: the per-pipe
    // flows keep the old values and no report is written.
    QTest::newRow("detailed calculation") << 4 << 77.0 << false;
}

void TestIntensityEvaluation::flows()
{
    QFETCH(int, calcType);
    QFETCH(double, perPipe_ls);
    QFETCH(bool, reported);

    m_data.A_雨水流量_ls = 77;
    m_formula.Formula_Type = unitType(FormulaUnitLitresPerSecondHectare);
    m_formula.A_计算公式 = QStringLiteral("250");
    CalculationState s = state(calcType);
    EvaluateIntensity(s);

    QCOMPARE(m_data.A_单位雨水流量_ls, 162.5);
    QCOMPARE(m_data.A_总雨水流量_ls, 8.125);
    QCOMPARE(m_data.A_总雨水流量_m3s, 0.008125);
    QCOMPARE(m_data.A_总雨水流量_m3h, 29.25);
    QCOMPARE(m_data.A_单位雨水流量_m3s, 0.0);
    QCOMPARE(m_data.A_雨水流量_ls, perPipe_ls);
    if (reported) {
        QCOMPARE(m_data.A_雨水流量_m3s, 0.0040625);
        QCOMPARE(m_data.A_雨水流量_m3h, 14.625);
    }
    QCOMPARE(!s.reportText.isEmpty(), reported);
}

void TestIntensityEvaluation::substitution_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("p_years");
    QTest::addColumn<double>("t_min");
    QTest::addColumn<QString>("substituted");
    QTest::addColumn<double>("value");

    QTest::newRow("both cases") << "(10+t)/P+T*p" << 2.5 << 5.0 << "(10+5)/2.5+5*2.5" << 18.5;
    QTest::newRow("logarithm of P") << "100*(10gP)/(t+5)" << 100.0 << 15.0 << "100*(10g100)/(15+5)" << 10.0;
    QTest::newRow("fractions written out") << "t/p" << 0.00001 << 0.5 << "0.5/0.00001" << 50000.0;
}

void TestIntensityEvaluation::substitution()
{
    QFETCH(QString, text);
    QFETCH(double, p_years);
    QFETCH(double, t_min);
    QFETCH(QString, substituted);
    QFETCH(double, value);

    m_data.A_重现期 = p_years;
    m_data.A_降雨历时 = t_min;
    m_formula.Formula_Type = unitType(FormulaUnitLitresPerSecondHectare);
    m_formula.A_计算公式 = text;
    CalculationState s = state(4);
    EvaluateIntensity(s);

    QCOMPARE(m_formula.A_计算公式, substituted);
    QCOMPARE(m_data.A_暴雨强度_LSha, value);
}

void TestIntensityEvaluation::formulaBlock_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("tail");

    const QString source = QStringLiteral("      公式出处：某设计院\r\n");
    const QString area = QStringLiteral("      适用地区：城区\r\n");
    const QString condition = QStringLiteral("      适用条件：总公式\r\n");
    QTest::newRow("all lines") << "某设计院" << "城区" << "P≥2" << source + area + condition;
    QTest::newRow("blank texts give no lines") << "  " << "" << " " << QString();
    // The condition only decides whether the line is there; it shows the title.
    QTest::newRow("condition line shows the title") << "" << "" << "T≤120" << condition;
}

void TestIntensityEvaluation::formulaBlock()
{
    QFETCH(QString, source);
    QFETCH(QString, area);
    QFETCH(QString, condition);
    QFETCH(QString, tail);

    m_formula.Formula_Type = unitType(FormulaUnitLitresPerSecondHectare);
    m_formula.A_显示公式 = QStringLiteral("q=250 (L/s.ha)");
    m_formula.A_计算公式 = QStringLiteral("250");
    m_formula.A_source = source;
    m_formula.A_Area = area;
    m_formula.A_condition = condition;
    m_formula.A_title = QStringLiteral("总公式");
    CalculationState s = state(3);
    s.reportText = QStringLiteral("计算过程：\r\n");
    EvaluateIntensity(s);

    const QString block = QStringLiteral("计算过程：\r\n暴雨强度公式：\r\n      q=250 (L/s.ha)\r\n") + tail;
    QVERIFY2(s.reportText.startsWith(block + QStringLiteral("其中：\r\n")), qPrintable(s.reportText));
}

void TestIntensityEvaluation::evaluationErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("t_min");
    QTest::addColumn<QString>("message");

    // Exponent notation is split at its "-" by the evaluator.
    QTest::newRow("duration below 0.00001") << "1000/(t+5)" << 0.000001 << "出错：无法识别的数值!";
    QTest::newRow("sign after an operator") << "2*-3" << 5.0 << "出错：缺少运算数";
}

void TestIntensityEvaluation::evaluationErrors()
{
    QFETCH(QString, text);
    QFETCH(double, t_min);
    QFETCH(QString, message);

    m_data.A_降雨历时 = t_min;
    m_data.A_暴雨强度_LSha = 123;
    m_formula.Formula_Type = unitType(FormulaUnitLitresPerSecondHectare);
    m_formula.A_计算公式 = text;
    CalculationState s = state(3);
    try {
        EvaluateIntensity(s);
        QFAIL("no error raised");
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), message);
    }
    QCOMPARE(m_data.A_暴雨强度_LSha, 123.0);
    QVERIFY(s.reportText.isEmpty());
}

void TestIntensityEvaluation::withoutFormula()
{
    CalculationState s = state(3);
    s.curFormula = nullptr;
    QVERIFY_THROWS_EXCEPTION(PluvixError, EvaluateIntensity(s));
    EvalIntervalParameters(s);  // nothing to reduce, no report
    QVERIFY(s.reportText.isEmpty());
}

void TestIntensityEvaluation::parameterText_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<double>("p_years");
    QTest::addColumn<double>("t_min");
    QTest::addColumn<QString>("value");

    QTest::newRow("common logarithm") << "(0.656+0.02LGP)" << 10.0 << 5.0 << "0.676";
    QTest::newRow("lower case") << "0.5lgp" << 100.0 << 5.0 << "1";
    QTest::newRow("natural logarithm of t") << "2LNT" << 5.0 << 10.0 << "4.60517";
    QTest::newRow("duration and period") << "T/P" << 3.0 << 10.0 << "3.33333";
    QTest::newRow("juxtaposed coefficient ignored") << "1600(1+0.846LGP)" << 10.0 << 5.0 << "1.846";
}

void TestIntensityEvaluation::parameterText()
{
    QFETCH(QString, expression);
    QFETCH(double, p_years);
    QFETCH(double, t_min);
    QFETCH(QString, value);

    m_data.A_重现期 = p_years;
    m_data.A_降雨历时 = t_min;
    CalculationState s = state(3);
    s.reportText = QStringLiteral("b = ");
    QCOMPARE(EvalParameterText(s, expression), value);
    QCOMPARE(s.reportText, QStringLiteral("b = ") + value + QStringLiteral("\r\n"));
}

void TestIntensityEvaluation::intervalParameters_data()
{
    QTest::addColumn<QString>("a1");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("a1c");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("n");
    QTest::addColumn<QString>("report");  // empty: the formula is not reduced

    const QString head = QStringLiteral("区间变量计算：\r\n");
    QTest::newRow("a1, b and n")
        << "1600*(1+0.846LGP)" << "" << "" << "(7+0.01LGP)" << "(0.656+0.02LGP)"
        << head + "      167A = 1600*(1+0.846LGP) = 2953.6\r\n"
                  "      b = (7+0.01LGP) = 7.01\r\n"
                  "      n = (0.656+0.02LGP) = 0.676\r\n";
    QTest::newRow("c of 0 gets no line, Ac does")
        << "(1000)" << " 0 " << "(2*5)" << "(5)" << "(0.7)"
        << head + "      167A = (1000) = 1000\r\n"
                  "      Ac = (2*5) = 10\r\n"
                  "      b = (5) = 5\r\n"
                  "      n = (0.7) = 0.7\r\n";
    QTest::newRow("c line") << "(1000)" << "0.5LGP" << "" << "(5)" << "(0.7)"
        << head + "      167A = (1000) = 1000\r\n"
                  "      c = 0.5LGP = 0.5\r\n"
                  "      b = (5) = 5\r\n"
                  "      n = (0.7) = 0.7\r\n";
    QTest::newRow("free shape never reduced") << "@" << "(1)" << "(2)" << "(5)" << "(0.7)" << "";
    QTest::newRow("n without parenthesis") << "(1000)" << "" << "" << "(5)" << "0.7" << "";
    QTest::newRow("a1 without parenthesis") << "1000" << "" << "" << "(5)" << "(0.7)" << "";
    QTest::newRow("b without parenthesis") << "(1000)" << "" << "" << "5" << "(0.7)" << "";
}

void TestIntensityEvaluation::intervalParameters()
{
    QFETCH(QString, a1);
    QFETCH(QString, c);
    QFETCH(QString, a1c);
    QFETCH(QString, b);
    QFETCH(QString, n);
    QFETCH(QString, report);

    m_formula.a1 = a1;
    m_formula.c = c;
    m_formula.a1c = a1c;
    m_formula.b = b;
    m_formula.n = n;
    CalculationState s = state(3);
    EvalIntervalParameters(s);

    QCOMPARE(s.reportText, report);
    QCOMPARE(s.curFormula, report.isEmpty() ? &m_formula : &m_tmp);
}

void TestIntensityEvaluation::intervalKeepsCityFormula()
{
    m_formula.Formula_Type = unitType(FormulaUnitMillimetresPerMinute) | FormulaTypeStyleOne;
    m_formula.a1 = QStringLiteral("1600*(1+0.846LGP)");
    m_formula.c = QStringLiteral("0");
    m_formula.b = QStringLiteral("(7+0.01LGP)");
    m_formula.n = QStringLiteral("(0.656+0.02LGP)");
    m_formula.A_title = QStringLiteral("P≥2");
    m_formula.A_source = QStringLiteral("来源");
    m_formula.A_Area = QStringLiteral("地区");
    m_formula.A_condition = QStringLiteral("P≥2");
    CalculationState s = state(3);
    EvalIntervalParameters(s);

    QCOMPARE(m_formula.a1, QStringLiteral("1600*(1+0.846LGP)"));
    QCOMPARE(m_tmp.a1, QStringLiteral("2953.6"));
    QCOMPARE(m_tmp.b, QStringLiteral("7.01"));
    QCOMPARE(m_tmp.n, QStringLiteral("0.676"));
    QCOMPARE(m_tmp.c, QStringLiteral("0"));
    QCOMPARE(m_tmp.Formula_Type, m_formula.Formula_Type);
    QCOMPARE(m_tmp.A_title, m_formula.A_title);
    QCOMPARE(m_tmp.A_source, m_formula.A_source);
    QCOMPARE(m_tmp.A_Area, m_formula.A_Area);
    QCOMPARE(m_tmp.A_condition, m_formula.A_condition);
}

QTEST_APPLESS_MAIN(TestIntensityEvaluation)

#include "tst_intensityevaluation.moc"
