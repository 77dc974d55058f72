#include "calculation/tformula.h"
#include "frame/pluvixerror.h"

#include <QObject>
#include <QTest>

#include <cmath>
#include <cstring>

namespace {

const QString kUnknown = QStringLiteral("出错：无法识别的数值!");
const QString kMissing = QStringLiteral("出错：缺少运算数");
const QString kLogArgument = QStringLiteral("出错：对数的真数必须大于0");
const QString kLogBase = QStringLiteral("出错：对数的底数无效");
const QString kNegativeBase = QStringLiteral("出错：负数不能开非整数次方");
const QString kZeroNegativePower = QStringLiteral("出错：0不能取负数次方");
const QString kOverflow = QStringLiteral("出错：数值溢出");

// Equal, or within 1e-12 relative: tight enough to tell 2.71828 from the
// full-precision e and 3.1415926 from pi.
bool closeTo(double actual, double expected)
{
    return actual == expected || std::fabs(actual - expected) <= 1e-12 * std::fabs(expected);
}

} // namespace

class TestTFormula final : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void errors_data();
    void errors();
    void calculationTexts_data();
    void calculationTexts();
    void longInputs_data();
    void longInputs();
    void failedCallLeavesNoState();
    void compiledSameAsText_data();
    void compiledSameAsText();
    void compileRefusals_data();
    void compileRefusals();

private:
    TFormula m_formula;
};

void TestTFormula::values_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<double>("expected");

    // Degenerate texts and leftovers
    QTest::newRow("empty parentheses") << "()" << 0.0;
    QTest::newRow("lone closing parenthesis") << ")" << 0.0;
    QTest::newRow("closing parentheses only") << ")))" << 0.0;
    QTest::newRow("parenthesised number") << "(5)" << 5.0;
    QTest::newRow("nested parentheses") << "((2))" << 2.0;
    QTest::newRow("unmatched closing is ignored") << "1+2)" << 3.0;
    QTest::newRow("unmatched closing mid-text") << "1+2)*3" << 9.0;
    QTest::newRow("juxtaposed operand ignored") << "2(3+4)" << 7.0;
    QTest::newRow("juxtaposition without operator") << "2(3)" << 0.0;
    QTest::newRow("space inside operand") << "1 0+1" << 11.0;
    QTest::newRow("spaces everywhere") << " 2 ^ 1 0 " << 1024.0;
    QTest::newRow("space inside decimal") << "1 . 5" << 1.5;

    // Leading sign
    QTest::newRow("leading minus") << "-5+3" << -2.0;
    QTest::newRow("leading plus") << "+4" << 4.0;
    QTest::newRow("leading minus binds like 0-") << "-2^2" << -4.0;
    QTest::newRow("leading minus before parenthesis") << "-(2+1)" << -3.0;

    // Constants
    QTest::newRow("pi constant") << "∏" << 3.1415926;
    QTest::newRow("e constant") << "e" << 2.71828;
    QTest::newRow("pi in product") << "2*∏" << 2 * 3.1415926;
    QTest::newRow("ln of the e constant") << "eg2.71828" << 1.0;
    QTest::newRow("ln uses base 2.71828") << "eg10" << std::log(10.0) / std::log(2.71828);
    QTest::newRow("constant as exponent") << "2^e" << std::pow(2.0, 2.71828);

    // Precedence and associativity
    QTest::newRow("mixed priorities") << "2+3*4^2" << 50.0;
    QTest::newRow("product before sum") << "2*3+4" << 10.0;
    QTest::newRow("product before difference") << "10-2*3" << 4.0;
    QTest::newRow("power before product") << "2*3^2" << 18.0;
    QTest::newRow("power is left-associative") << "2^3^2" << 64.0;
    QTest::newRow("difference is left-associative") << "2-3-4" << -5.0;
    QTest::newRow("quotient is left-associative") << "8/4/2" << 1.0;
    QTest::newRow("log and power share priority") << "100g10^2" << 0.25;
    QTest::newRow("power then log") << "2^3g64" << 2.0;
    QTest::newRow("log before quotient") << "10g1000/3" << 1.0;
    QTest::newRow("parentheses override") << "2*(3+4)*5" << 70.0;

    // Number forms
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("capital exponent") << "1E3" << 1000.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("leading point with exponent") << ".5e1" << 5.0;
    QTest::newRow("fraction with exponent") << "1.5e2" << 150.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("largest decimal") << "1.7976931348623157e308" << 1.7976931348623157e308;
    QTest::newRow("below smallest double") << "0." + QString(400, u'0') + "1" << 0.0;

    // Division
    QTest::newRow("divide by zero") << "5/0" << 0.0;
    QTest::newRow("zero by zero") << "0/0" << 0.0;
    QTest::newRow("divide by zero expression") << "2/(1-1)+3" << 3.0;

    // Power
    QTest::newRow("integral power") << "2^10" << 1024.0;
    QTest::newRow("square root") << "2^0.5" << std::sqrt(2.0);
    QTest::newRow("zero to fraction") << "0^0.5" << 0.0;
    QTest::newRow("zero to negative fraction") << "0^(0-0.5)" << 0.0;
    QTest::newRow("zero to zero") << "0^0" << 1.0;
    QTest::newRow("negative exponent") << "2^(0-2)" << 0.25;
    QTest::newRow("negative base odd") << "(0-2)^3" << -8.0;
    QTest::newRow("negative base even") << "(0-2)^2" << 4.0;
    QTest::newRow("largest power of two") << "2^1023" << std::ldexp(1.0, 1023);
    QTest::newRow("fractional exponent") << "18^0.711" << std::pow(18.0, 0.711);
    QTest::newRow("negative power underflows") << "10^(0-400)" << 0.0;
    QTest::newRow("huge exponent of a half") << "0.5^1e300" << 0.0;
    QTest::newRow("huge exponent of one") << "1^1e300" << 1.0;
    QTest::newRow("huge exponent of minus one") << "(0-1)^1e300" << 1.0;
    QTest::newRow("huge negative exponent of two") << "2^(0-1e300)" << 0.0;

    // Logarithm
    QTest::newRow("common log") << "10g100" << 2.0;
    QTest::newRow("binary log") << "2g8" << 3.0;
    QTest::newRow("log of a fraction") << "10g0.001" << -3.0;
    QTest::newRow("base below one") << "0.5g4" << -2.0;
}

void TestTFormula::values()
{
    QFETCH(QString, expression);
    QFETCH(double, expected);

    const double actual = m_formula.Calc(expression);
    QVERIFY2(closeTo(actual, expected),
             qPrintable(QStringLiteral("got %1, expected %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void TestTFormula::errors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << "" << QStringLiteral("无效的表达式");

    // Operator without its operands
    QTest::newRow("sign after operator") << "3*-2" << kMissing;
    QTest::newRow("minus after operator") << "2*-3" << kMissing;
    QTest::newRow("sign inside parentheses") << "(-5)" << kMissing;
    QTest::newRow("leading product") << "*3" << kMissing;
    QTest::newRow("double minus") << "--5" << kMissing;
    QTest::newRow("lone minus") << "-" << kMissing;
    QTest::newRow("space before leading sign") << " -5" << kMissing;
    QTest::newRow("trailing operator") << "2+" << kMissing;

    // Operands that are neither numbers nor constants
    QTest::newRow("unmatched opening") << "(1+2" << kUnknown;
    QTest::newRow("lone opening") << "(" << kUnknown;
    QTest::newRow("lone operator") << "*" << kUnknown;
    QTest::newRow("unsubstituted P") << "P+1" << kUnknown;
    QTest::newRow("constants are case-sensitive") << "E" << kUnknown;
    QTest::newRow("exponent without digits") << "2e" << kUnknown;
    QTest::newRow("signed exponent") << "1e-5" << kUnknown;
    QTest::newRow("trailing point") << "5." << kUnknown;
    QTest::newRow("lone point") << "." << kUnknown;
    QTest::newRow("two points") << "1.2.3" << kUnknown;
    QTest::newRow("two exponents") << "1e3e3" << kUnknown;
    QTest::newRow("comma") << "1,5" << kUnknown;
    QTest::newRow("function name") << "lg5" << kUnknown;
    QTest::newRow("doubled constant") << "∏∏" << kUnknown;
    QTest::newRow("constant glued to number") << "2∏" << kUnknown;
    QTest::newRow("tab is not a space") << "1\t2" << kUnknown;
    QTest::newRow("full-width digit") << QStringLiteral("２") << kUnknown;
    QTest::newRow("character beyond BMP") << QStringLiteral("1+\U0001D465") << kUnknown;
    QTest::newRow("inf") << "inf" << kUnknown;
    QTest::newRow("hexadecimal") << "0x10" << kUnknown;

    // Floating-point faults
    QTest::newRow("log of zero") << "10g0" << kLogArgument;
    QTest::newRow("log of negative") << "10g(0-1)" << kLogArgument;
    QTest::newRow("log to base one") << "1g5" << kLogBase;
    QTest::newRow("log to base zero") << "0g5" << kLogBase;
    QTest::newRow("log to negative base") << "(0-2)g8" << kLogBase;
    QTest::newRow("root of negative") << "(0-8)^0.5" << kNegativeBase;
    QTest::newRow("zero to negative power") << "0^(0-1)" << kZeroNegativePower;
    QTest::newRow("power overflow") << "10^400" << kOverflow;
    QTest::newRow("huge integral exponent") << "2^1e300" << kOverflow;
    QTest::newRow("huge negative exponent of a half") << "0.5^(0-1e300)" << kOverflow;
    QTest::newRow("fractional power overflow") << "e^710.5" << kOverflow;
    QTest::newRow("product overflow") << "1e308*10" << kOverflow;
    QTest::newRow("sum overflow") << "1e308+1e308" << kOverflow;
    QTest::newRow("difference overflow") << "0-1e308-1e308" << kOverflow;
    QTest::newRow("quotient overflow") << "1e300/(1/1e300)" << kOverflow;
    QTest::newRow("number too large") << "1e400" << kOverflow;
    QTest::newRow("number too large in sum") << "1+1e99999999999999999999" << kOverflow;
}

void TestTFormula::errors()
{
    QFETCH(QString, expression);
    QFETCH(QString, message);

    try {
        const double value = m_formula.Calc(expression);
        QFAIL(qPrintable(QStringLiteral("no error, returned %1").arg(value)));
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), message);
    }
}

void TestTFormula::calculationTexts_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<double>("expected");

    QTest::newRow("lg form")
        << "2011*(1+0.811*(10g5))/(10+8)^(0.711)"
        << 2011 * (1 + 0.811 * std::log10(5.0)) / std::pow(10.0 + 8, 0.711);
    QTest::newRow("free shape")
        << "(167*(1+0.8*(10g5)))/((10+12)^(0.7))"
        << (167 * (1 + 0.8 * std::log10(5.0))) / std::pow(10.0 + 12, 0.7);
    QTest::newRow("ln form")
        << "1600*(1+0.775*(eg2))/(12.8+15)^0.76"
        << 1600 * (1 + 0.775 * std::log(2.0) / std::log(2.71828)) / std::pow(12.8 + 15, 0.76);
}

void TestTFormula::calculationTexts()
{
    QFETCH(QString, expression);
    QFETCH(double, expected);

    const double actual = m_formula.Calc(expression);
    QVERIFY2(closeTo(actual, expected),
             qPrintable(QStringLiteral("got %1, expected %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

// Pathological texts must end in a value or an error, never a crash or hang.
void TestTFormula::longInputs_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<double>("expected");

    QTest::newRow("100000 opening parentheses") << QStringLiteral("(").repeated(100000) << true << 0.0;
    QTest::newRow("100000 closing parentheses") << QStringLiteral(")").repeated(100000) << false << 0.0;
    QTest::newRow("100000 power operators") << QStringLiteral("^").repeated(100000) << true << 0.0;
    QTest::newRow("100000 chained powers") << "2" + QStringLiteral("^2").repeated(100000) << true << 0.0;
    QTest::newRow("deep balanced nesting")
        << QStringLiteral("(").repeated(50000) + "1" + QStringLiteral(")").repeated(50000) << false << 1.0;
    QTest::newRow("long sum") << QStringLiteral("1+").repeated(50000) + "1" << false << 50001.0;
    QTest::newRow("1 MB number") << QString(1 << 20, u'7') << true << 0.0;
    QTest::newRow("1 MB fraction") << "0." + QString(1 << 20, u'0') + "1" << false << 0.0;
    QTest::newRow("100000 spaces in operand") << "1" + QString(100000, u' ') + "2" << false << 12.0;
}

void TestTFormula::longInputs()
{
    QFETCH(QString, expression);
    QFETCH(bool, throws);
    QFETCH(double, expected);

    try {
        const double value = m_formula.Calc(expression);
        QVERIFY2(!throws, qPrintable(QStringLiteral("no error, returned %1").arg(value)));
        QCOMPARE(value, expected);
    } catch (const PluvixError &error) {
        QVERIFY2(throws, qPrintable(error.message()));
        QVERIFY(error.message().startsWith(QStringLiteral("出错：")));
    }
}

void TestTFormula::failedCallLeavesNoState()
{
    QVERIFY_THROWS_EXCEPTION(PluvixError, m_formula.Calc("(1+2"));
    QCOMPARE(m_formula.Calc("1+2"), 3.0);
    QVERIFY_THROWS_EXCEPTION(PluvixError, m_formula.Calc("3*-2"));
    QCOMPARE(m_formula.Calc("-5+3"), -2.0);
}

// A text read once with the places of a number marked gives, for every
// number, the very double (bit for bit) or the very error of the text with
// the number written in: the text's shapes, the number at the start, at the
// end, twice, beside spaces and parentheses, and texts that fail.
void TestTFormula::compiledSameAsText_data()
{
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("intensity, t in the base") << QStringList{"167*12.18*(1+0.71*10g5)/(", "+14.6)^0.73"};
    QTest::newRow("t three times") << QStringList{"(", "+8)^0.7*", "/(", "+1)"};
    QTest::newRow("t at both ends") << QStringList{"", "*2.5+", ""};
    QTest::newRow("only t") << QStringList{"", ""};
    QTest::newRow("spaces around t") << QStringList{"1000/( ", " + 7 )^ 0.6"};
    QTest::newRow("leading sign") << QStringList{"-2*", "+1"};
    QTest::newRow("ln of t") << QStringList{"100*eg", "/e"};
    QTest::newRow("no place") << QStringList{"(3+4)*2"};
    QTest::newRow("a lone operator") << QStringList{"*"};
    QTest::newRow("unknown operand before t") << QStringList{"x+", ""};
    QTest::newRow("unknown operand after t") << QStringList{"", "+x*2"};
    QTest::newRow("missing operand") << QStringList{"*", ""};
    QTest::newRow("negative base, fractional power") << QStringList{"(0-", ")^0.5"};
    QTest::newRow("overflow") << QStringList{"10^400*", ""};
    QTest::newRow("unmatched parenthesis") << QStringList{"((", "+1"};
    QTest::newRow("constants") << QStringList{"∏*", "^e"};
}

void TestTFormula::compiledSameAsText()
{
    QFETCH(QStringList, pieces);
    const std::optional<TFormula::Program> program = m_formula.Compile(pieces);
    QVERIFY(program);
    const auto bits = [](double x) {
        quint64 b = 0;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    for (const QString number : {"5", "0.95", "12.345678901234", "1440", "100000000000000000000", "0", "5.",
                                 "0.000010000000001", ".5"}) {
        const QString text = pieces.join(number);
        QString textError;
        double textValue = 0;
        try {
            textValue = m_formula.Calc(text);
        } catch (const PluvixError &error) {
            textError = error.message();
        }
        try {
            const std::optional<double> value = m_formula.Calc(*program, number);
            QVERIFY(value);
            QVERIFY2(textError.isEmpty(), qPrintable(text + QStringLiteral(": no error, expected ") + textError));
            QVERIFY2(bits(*value) == bits(textValue), qPrintable(text));
        } catch (const PluvixError &error) {
            QCOMPARE(error.message(), textError);
        }
    }
}

void TestTFormula::compileRefusals_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("number");  // the number, when the pieces compile
    QTest::addColumn<bool>("compiles");

    // Where the number would run into an operand, the text must be read as a whole.
    QTest::newRow("digit before") << QStringList{"2", "+1"} << "" << false;
    QTest::newRow("point after") << QStringList{"", ".5"} << "" << false;
    QTest::newRow("letter after, a space apart") << QStringList{"", " x"} << "" << false;
    QTest::newRow("digit before, spaces apart") << QStringList{"1  ", ""} << "" << false;
    QTest::newRow("two places side by side") << QStringList{"(", "", ")"} << "" << false;
    QTest::newRow("two places a space apart") << QStringList{"(", " ", ")"} << "" << false;
    QTest::newRow("the mark in a piece") << QStringList{QString(QChar(0xe000)) + "+", ""} << "" << false;
    QTest::newRow("empty text") << QStringList{""} << "" << false;
    QTest::newRow("no pieces") << QStringList{} << "" << false;
    // Numbers other than digits and a point change the text's tokens.
    QTest::newRow("exponent notation") << QStringList{"1+", ""} << "1E-7" << true;
    QTest::newRow("sign") << QStringList{"1+", ""} << "-1" << true;
    QTest::newRow("no number") << QStringList{"1+", ""} << "" << true;
    QTest::newRow("space in the number") << QStringList{"1+", ""} << "1 2" << true;
}

void TestTFormula::compileRefusals()
{
    QFETCH(QStringList, pieces);
    QFETCH(QString, number);
    QFETCH(bool, compiles);
    const std::optional<TFormula::Program> program = m_formula.Compile(pieces);
    QCOMPARE(bool(program), compiles);
    if (program)
        QVERIFY(!m_formula.Calc(*program, number));
}

QTEST_APPLESS_MAIN(TestTFormula)
#include "tst_tformula.moc"
