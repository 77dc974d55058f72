#include "catalogue/formulatext.h"
#include "catalogue/tformulaobject.h"

#include <QTest>

class TestFormulaText final : public QObject
{
    Q_OBJECT

private slots:
    void buildFormulaText_data();
    void buildFormulaText();
    void formulaBottom1Width_data();
    void formulaBottom1Width();
};

namespace {

// Type values as the add dialog composes them.
constexpr qint32 qLitres = 17;    // q in L/s·ha
constexpr qint32 iPerMinute = 34; // i in mm/min
constexpr qint32 iPerHour = 50;   // i in mm/h
constexpr qint32 styleOne = 256;
constexpr qint32 styleTwo = 512;
constexpr qint32 lg = 4096;
constexpr qint32 ln = 8192;

} // namespace

void TestFormulaText::buildFormulaText_data()
{
    QTest::addColumn<qint32>("type");
    QTest::addColumn<QString>("a1");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("a1c");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("n");
    QTest::addColumn<QStringList>("labels"); // left, top, bottom1, bottom2, right
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("calculation");

    // Style one.
    QTest::newRow("style one, lg, q (worked example)")
            << (qLitres + styleOne + lg) << "2011" << "0.811" << "" << "8" << "0.711"
            << QStringList{"q=", "2011(1+0.811lgP)", "(t+8)", "0.711", "(L/s.ha)"}
            << "q=2011(1+0.811lgP)/(t+8)^0.711 (L/s.ha)"
            << "2011*(1+0.811*(10gP))/(t+8)^(0.711)";
    QTest::newRow("style one, ln, i in mm/min")
            << (iPerMinute + styleOne + ln) << "10.5" << "0.7" << "" << "6" << "0.65"
            << QStringList{"i=", "10.5(1+0.7lnP)", "(t+6)", "0.65", "(mm/min)"}
            << "i=10.5(1+0.7lnP)/(t+6)^0.65 (mm/min)"
            << "10.5*(1+0.7*(egP))/(t+6)^(0.65)";
    QTest::newRow("style one, c zero")
            << (qLitres + styleOne + lg) << "1600" << "0" << "" << "5" << "0.7"
            << QStringList{"q=", "1600", "(t+5)", "0.7", "(L/s.ha)"}
            << "q=1600/(t+5)^0.7 (L/s.ha)"
            << "1600/(t+5)^(0.7)";
    QTest::newRow("style one, c zero with blanks")
            << (qLitres + styleOne + lg) << "1600" << " 0 " << "" << "5" << "0.7"
            << QStringList{"q=", "1600", "(t+5)", "0.7", "(L/s.ha)"}
            << "q=1600/(t+5)^0.7 (L/s.ha)"
            << "1600/(t+5)^(0.7)";
    QTest::newRow("style one, b negative")
            << (qLitres + styleOne + lg) << "2011" << "0.811" << "" << "-3" << "0.711"
            << QStringList{"q=", "2011(1+0.811lgP)", "(t-3)", "0.711", "(L/s.ha)"}
            << "q=2011(1+0.811lgP)/(t-3)^0.711 (L/s.ha)"
            << "2011*(1+0.811*(10gP))/(t-3)^(0.711)";
    QTest::newRow("style one, b with plus sign")
            << (qLitres + styleOne + lg) << "2011" << "0.811" << "" << "+3" << "0.711"
            << QStringList{"q=", "2011(1+0.811lgP)", "(t+3)", "0.711", "(L/s.ha)"}
            << "q=2011(1+0.811lgP)/(t+3)^0.711 (L/s.ha)"
            << "2011*(1+0.811*(10gP))/(t+3)^(0.711)";
    QTest::newRow("style one, c zero, b negative")
            << (qLitres + styleOne + lg) << "1600" << "0" << "" << "-2" << "0.7"
            << QStringList{"q=", "1600", "(t-2)", "0.7", "(L/s.ha)"}
            << "q=1600/(t-2)^0.7 (L/s.ha)"
            << "1600/(t-2)^(0.7)";

    // Style two.
    QTest::newRow("style two, ln, i in mm/min (worked example)")
            << (iPerMinute + styleTwo + ln) << "12.5" << "0.3" << "10.36" << "-2" << "0.69"
            << QStringList{"i=", "12.5+10.36lnP", "(t-2)", "0.69", "(mm/min)"}
            << "i=(12.5+10.36lnP)/(t-2)^0.69 (mm/min)"
            << "(12.5+10.36*(egP))/(t-2)^(0.69)";
    QTest::newRow("style two, lg, b plain")
            << (qLitres + styleTwo + lg) << "1200" << "" << "950" << "7" << "0.8"
            << QStringList{"q=", "1200+950lgP", "(t+7)", "0.8", "(L/s.ha)"}
            << "q=(1200+950lgP)/(t+7)^0.8 (L/s.ha)"
            << "(1200+950*(10gP))/(t+7)^(0.8)";
    QTest::newRow("style two, b with plus sign")
            << (qLitres + styleTwo + lg) << "1200" << "" << "950" << "+7" << "0.8"
            << QStringList{"q=", "1200+950lgP", "(t+7)", "0.8", "(L/s.ha)"}
            << "q=(1200+950lgP)/(t+7)^0.8 (L/s.ha)"
            << "(1200+950*(10gP))/(t+7)^(0.8)";
    QTest::newRow("style two, a1c zero")
            << (qLitres + styleTwo + lg) << "1200" << "5" << "0" << "7" << "0.8"
            << QStringList{"q=", "1200", "(t+7)", "0.8", "(L/s.ha)"}
            << "q=(1200)/(t+7)^0.8 (L/s.ha)"
            << "(1200)/(t+7)^(0.8)";
    QTest::newRow("style two, a1c zero, b negative")
            << (qLitres + styleTwo + lg) << "1200" << "" << " 0" << "-3" << "0.8"
            << QStringList{"q=", "1200", "(t-3)", "0.8", "(L/s.ha)"}
            << "q=(1200)/(t-3)^0.8 (L/s.ha)"
            << "(1200)/(t-3)^(0.8)";

    // Competing bits: i, style two and lg win.
    QTest::newRow("both symbol bits")
            << (0x3 + 0x10 + styleOne + lg) << "2011" << "0.811" << "" << "8" << "0.711"
            << QStringList{"i=", "2011(1+0.811lgP)", "(t+8)", "0.711", "(L/s.ha)"}
            << "i=2011(1+0.811lgP)/(t+8)^0.711 (L/s.ha)"
            << "2011*(1+0.811*(10gP))/(t+8)^(0.711)";
    QTest::newRow("both style bits")
            << (qLitres + styleOne + styleTwo + lg) << "1200" << "0.5" << "950" << "7" << "0.8"
            << QStringList{"q=", "1200+950lgP", "(t+7)", "0.8", "(L/s.ha)"}
            << "q=(1200+950lgP)/(t+7)^0.8 (L/s.ha)"
            << "(1200+950*(10gP))/(t+7)^(0.8)";
    QTest::newRow("both log bits")
            << (qLitres + styleOne + lg + ln) << "2011" << "0.811" << "" << "8" << "0.711"
            << QStringList{"q=", "2011(1+0.811lgP)", "(t+8)", "0.711", "(L/s.ha)"}
            << "q=2011(1+0.811lgP)/(t+8)^0.711 (L/s.ha)"
            << "2011*(1+0.811*(10gP))/(t+8)^(0.711)";
    QTest::newRow("unit field 3 is mm/h")
            << (iPerHour + styleOne + lg) << "60" << "0.8" << "" << "10" << "0.7"
            << QStringList{"i=", "60(1+0.8lgP)", "(t+10)", "0.7", "(mm/h)"}
            << "i=60(1+0.8lgP)/(t+10)^0.7 (mm/h)"
            << "60*(1+0.8*(10gP))/(t+10)^(0.7)";

    // Free shape: numerator and denominator as written, style bits ignored.
    QTest::newRow("free shape, coefficient before lg")
            << (qLitres + styleOne + lg) << "@" << "167(1+0.8lgP)" << "(t+10)^0.7" << "9" << "9"
            << QStringList{"q=", "167(1+0.8lgP)", "(t+10)^0.7", "", "(L/s.ha)"}
            << "q=167(1+0.8lgP)/(t+10)^0.7 (L/s.ha)"
            << "(167*(1+0.8*(10gP)))/((t+10)^0.7)";
    QTest::newRow("free shape, coefficient before ln, no style bit")
            << (iPerMinute + ln) << " @ " << "2.5lnP+3" << "(t+4)^0.6" << "" << ""
            << QStringList{"i=", "2.5lnP+3", "(t+4)^0.6", "", "(mm/min)"}
            << "i=2.5lnP+3/(t+4)^0.6 (mm/min)"
            << "(2.5*(egP)+3)/((t+4)^0.6)";
    QTest::newRow("free shape, logarithm of a parenthesis")
            << (qLitres + lg) << "@" << "1+lg(P+1)+ln(P+2)" << "t+5" << "" << ""
            << QStringList{"q=", "1+lg(P+1)+ln(P+2)", "t+5", "", "(L/s.ha)"}
            << "q=1+lg(P+1)+ln(P+2)/t+5 (L/s.ha)"
            << "(1+10g(P+1)+eg(P+2))/(t+5)";
    // A coefficient before the logarithm of a parenthesis stays a factor
    // and does not run into the base 10 (1.5810g would be base 1.581).
    QTest::newRow("free shape, coefficient before lg of a parenthesis")
            << (qLitres + lg) << "@" << "885(1+1.58lg(P+0.66))" << "(t+8)^0.7" << "" << ""
            << QStringList{"q=", "885(1+1.58lg(P+0.66))", "(t+8)^0.7", "", "(L/s.ha)"}
            << "q=885(1+1.58lg(P+0.66))/(t+8)^0.7 (L/s.ha)"
            << "(885*(1+1.58*10g(P+0.66)))/((t+8)^0.7)";
    QTest::newRow("free shape, coefficient before ln of a parenthesis")
            << (iPerMinute + ln) << "@" << "12+2LN(P+1)" << "(t+8)^0.7" << "" << ""
            << QStringList{"i=", "12+2LN(P+1)", "(t+8)^0.7", "", "(mm/min)"}
            << "i=12+2LN(P+1)/(t+8)^0.7 (mm/min)"
            << "(12+2*eg(P+1))/((t+8)^0.7)";
    // A denominator of 1 is treated like any other.
    QTest::newRow("free shape, denominator 1")
            << (qLitres + lg) << "@" << "500" << "1" << "" << ""
            << QStringList{"q=", "500", "1", "", "(L/s.ha)"}
            << "q=500/1 (L/s.ha)"
            << "(500)/(1)";

    // No shape: only symbol and unit, nothing to compute.
    QTest::newRow("neither style bit")
            << (qLitres + lg) << "2011" << "0.811" << "" << "8" << "0.711"
            << QStringList{"q=", "", "", "", "(L/s.ha)"}
            << "q= (L/s.ha)"
            << "";
    QTest::newRow("type zero")
            << 0 << "2011" << "0.811" << "" << "8" << "0.711"
            << QStringList{"", "", "", "", ""}
            << " "
            << "";
    // No logarithm bit: P follows the coefficient directly and the
    // calculation text keeps the doubled multiplication sign.
    QTest::newRow("no log bit")
            << (qLitres + styleOne) << "2011" << "0.811" << "" << "8" << "0.711"
            << QStringList{"q=", "2011(1+0.811P)", "(t+8)", "0.711", "(L/s.ha)"}
            << "q=2011(1+0.811P)/(t+8)^0.711 (L/s.ha)"
            << "2011*(1+0.811**p)/(t+8)^(0.711)";
}

void TestFormulaText::buildFormulaText()
{
    QFETCH(qint32, type);
    QFETCH(QString, a1);
    QFETCH(QString, c);
    QFETCH(QString, a1c);
    QFETCH(QString, b);
    QFETCH(QString, n);
    QFETCH(QStringList, labels);
    QFETCH(QString, display);
    QFETCH(QString, calculation);

    TFormulaObject formula;
    formula.Formula_Type = type;
    formula.a1 = a1;
    formula.c = c;
    formula.a1c = a1c;
    formula.b = b;
    formula.n = n;
    // Texts left from an earlier build must not leak into the new ones.
    formula.A_显示公式 = QStringLiteral("stale");
    formula.A_计算公式 = QStringLiteral("stale*p");

    const FormulaLabels built = BuildFormulaText(formula);

    QCOMPARE((QStringList{built.left, built.top, built.bottom1, built.bottom2, built.right}), labels);
    QCOMPARE(formula.A_显示公式, display);
    QCOMPARE(formula.A_计算公式, calculation);
    // Building again from the same parameters gives the same texts.
    BuildFormulaText(formula);
    QCOMPARE(formula.A_计算公式, calculation);
}

void TestFormulaText::formulaBottom1Width_data()
{
    QTest::addColumn<int>("top_px");
    QTest::addColumn<int>("bottom1_px");
    QTest::addColumn<int>("bottom2_px");
    QTest::addColumn<int>("expected_px");

    QTest::newRow("even spare room") << 100 << 30 << 10 << 60;
    QTest::newRow("odd spare room rounds down") << 100 << 31 << 10 << 60;
    QTest::newRow("no spare room") << 40 << 30 << 10 << 30;
    // Narrow numerator: the negative half is truncated toward zero.
    QTest::newRow("numerator narrower") << 10 << 30 << 5 << 18;
}

void TestFormulaText::formulaBottom1Width()
{
    QFETCH(int, top_px);
    QFETCH(int, bottom1_px);
    QFETCH(int, bottom2_px);
    QFETCH(int, expected_px);

    QCOMPARE(::formulaBottom1Width(top_px, bottom1_px, bottom2_px), expected_px);
}

QTEST_APPLESS_MAIN(TestFormulaText)
#include "tst_formulatext.moc"
