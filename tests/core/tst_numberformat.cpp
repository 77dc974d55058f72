#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"
#include "hydraulics/unitconversion.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestNumberFormat final : public QObject
{
    Q_OBJECT

private slots:
    void roundToDecimals_data();
    void roundToDecimals();
    void formatDecimals_data();
    void formatDecimals();
    void numberInText_data();
    void numberInText();
    void numberInTextRejectsTwoPoints();
    void parseDecimal_data();
    void parseDecimal();
    void fixedTextWidth_data();
    void fixedTextWidth();
    void padToWidth_data();
    void padToWidth();
    void padToWidthStopsOnZeroWidthFill();
    void convertFlowUnits_data();
    void convertFlowUnits();
    void convertIntensityUnits_data();
    void convertIntensityUnits();
};

void TestNumberFormat::roundToDecimals_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");

    QTest::newRow("1.23456 to 3") << 1.23456 << 3 << 1.235;
    QTest::newRow("half up, not exact in binary") << 1.005 << 2 << 1.01;
    QTest::newRow("half away from zero, negative") << -2.375 << 2 << -2.38;
    QTest::newRow("whole number, half") << 2.5 << 0 << 3.0;
    QTest::newRow("whole number, negative half") << -2.5 << 0 << -3.0;
    QTest::newRow("carry into a new digit") << 9.995 << 2 << 10.0;
    QTest::newRow("binary noise beyond 15 digits") << 0.1 + 0.2 << 16 << 0.3;
    QTest::newRow("rounds down") << 0.0049 << 2 << 0.0;
    QTest::newRow("tiny") << 1e-20 << 3 << 0.0;
    QTest::newRow("large") << 1e20 << 2 << 1e20;
    QTest::newRow("already short") << 12.5 << 4 << 12.5;
}

void TestNumberFormat::roundToDecimals()
{
    QFETCH(double, x);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double rounded = RoundToDecimals(x, decimals);
    QVERIFY2(rounded == expected, qPrintable(QString::number(rounded, 'g', 17)));
}

void TestNumberFormat::formatDecimals_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("2.375") << 2.375 << 2 << "2.38";
    QTest::newRow("-2.375") << -2.375 << 2 << "-2.38";
    QTest::newRow("zero keeps its decimals") << 0.0 << 4 << "0.0000";
    QTest::newRow("whole number") << 5.0 << 2 << "5.00";
    QTest::newRow("1.005") << 1.005 << 2 << "1.01";
    QTest::newRow("carry") << 9.995 << 2 << "10.00";
    QTest::newRow("negative rounding to zero drops the sign") << -0.001 << 2 << "0.00";
    QTest::newRow("negative zero") << -0.0 << 2 << "0.00";
    QTest::newRow("small, rounded down") << 0.000125 << 4 << "0.0001";
    QTest::newRow("small, rounded up") << 0.00015 << 4 << "0.0002";
    QTest::newRow("below one") << 0.05 << 1 << "0.1";
    QTest::newRow("many decimals") << 3.14159265358979 << 10 << "3.1415926536";
    QTest::newRow("no decimals") << 12.5 << 0 << "13";
    QTest::newRow("large") << 1e20 << 2 << "100000000000000000000.00";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 2 << "INF";
    QTest::newRow("negative infinite") << -std::numeric_limits<double>::infinity() << 2 << "-INF";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 2 << "NAN";
}

void TestNumberFormat::formatDecimals()
{
    QFETCH(double, x);
    QFETCH(int, decimals);
    QTEST(FormatDecimals(x, decimals), "expected");
}

void TestNumberFormat::numberInText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fromLeft");
    QTest::addColumn<double>("expected");

    QTest::newRow("prefix, from the left") << "dn300" << true << 300.0;
    QTest::newRow("prefix, from the right") << "dn300" << false << 300.0;
    QTest::newRow("decimal with unit") << "De110.5mm" << true << 110.5;
    QTest::newRow("first run from the left") << "a12b34" << true << 12.0;
    QTest::newRow("last run from the right") << "a12b34" << false << 34.0;
    QTest::newRow("trailing point") << "DN200." << true << 200.0;
    QTest::newRow("leading point from the right") << "dn.5" << false << 0.5;
    QTest::newRow("leading point skipped from the left") << "dn.5" << true << 5.0;
    QTest::newRow("Chinese around") << QStringLiteral("管径300毫米") << true << 300.0;
    QTest::newRow("no digits") << QStringLiteral("管径") << true << 0.0;
    QTest::newRow("no digits from the right") << QStringLiteral("管径.") << false << 0.0;
    QTest::newRow("empty") << QString() << false << 0.0;
}

void TestNumberFormat::numberInText()
{
    QFETCH(QString, text);
    QFETCH(bool, fromLeft);
    QTEST(NumberInText(text, fromLeft), "expected");
}

void TestNumberFormat::numberInTextRejectsTwoPoints()
{
    for (const bool fromLeft : {true, false}) {
        try {
            NumberInText(QStringLiteral("dn1.2.3"), fromLeft);
            QFAIL("no error raised");
        } catch (const PluvixError &error) {
            QCOMPARE(error.message(), invalidNumberMessage(QStringLiteral("1.2.3")));
        }
    }
}

void TestNumberFormat::parseDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");

    QTest::newRow("plain") << "0.013" << true << 0.013;
    QTest::newRow("blanks around") << " 110 " << true << 110.0;
    QTest::newRow("exponent") << "1e-2" << true << 0.01;
    QTest::newRow("comma") << "0,013" << false << 0.0;
    QTest::newRow("group separator") << "1,000" << false << 0.0;
    QTest::newRow("quoted") << "\"110\"" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
}

void TestNumberFormat::parseDecimal()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<double> value = ::parseDecimal(text);
    QCOMPARE(value.has_value(), valid);
    if (valid)
        QTEST(*value, "expected");
}

void TestNumberFormat::fixedTextWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width_px");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ASCII") << "abc" << 18;
    QTest::newRow("CJK ideographs") << QStringLiteral("管径") << 24;
    QTest::newRow("CJK punctuation") << QStringLiteral("，。") << 24;
    QTest::newRow("ideographic space") << QStringLiteral("\u3000") << 12;
    QTest::newRow("fullwidth letter") << QStringLiteral("\uFF21") << 12;
    QTest::newRow("halfwidth katakana") << QStringLiteral("\uFF71") << 6;
    QTest::newRow("Hangul") << QStringLiteral("\uD55C") << 12;
    QTest::newRow("ideograph outside the BMP") << QString::fromUcs4(U"\U00020000") << 12;
    QTest::newRow("unit symbols") << QStringLiteral("m³/s") << 24;
    QTest::newRow("mixed") << QStringLiteral("Q=10L/s，流速") << 7 * 6 + 3 * 12;
}

void TestNumberFormat::fixedTextWidth()
{
    QFETCH(QString, text);
    QTEST(::fixedTextWidth(text), "width_px");
}

void TestNumberFormat::padToWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width_px");
    QTest::addColumn<QChar>("fill");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ASCII to 145") << "abc" << 145 << QChar(' ') << "abc" + QString(22, QChar(' '));
    QTest::newRow("Chinese to 145") << QStringLiteral("管径") << 145 << QChar(' ')
                                    << QStringLiteral("管径") + QString(21, QChar(' '));
    QTest::newRow("exactly wide enough") << "abcde" << 30 << QChar(' ') << "abcde";
    QTest::newRow("already wider") << QString(30, QChar('x')) << 145 << QChar(' ') << QString(30, QChar('x'));
    QTest::newRow("full-width fill") << "ab" << 36 << QChar(0x3000) << QStringLiteral("ab\u3000\u3000");
    QTest::newRow("zero width") << "" << 0 << QChar('.') << "";
}

void TestNumberFormat::padToWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width_px);
    QFETCH(QChar, fill);
    QTEST(PadToWidth(text, width_px, fill, ::fixedTextWidth), "expected");
}

void TestNumberFormat::padToWidthStopsOnZeroWidthFill()
{
    const auto ignoringFill = [](const QString &text) { return ::fixedTextWidth(QString(text).remove('.')); };
    QCOMPARE(PadToWidth(QStringLiteral("ab"), 145, QChar('.'), ignoringFill), QStringLiteral("ab"));
}

void TestNumberFormat::convertFlowUnits_data()
{
    QTest::addColumn<double>("ls");
    QTest::addColumn<double>("m3s");
    QTest::addColumn<double>("m3h");
    QTest::addColumn<double>("expectedLs");
    QTest::addColumn<double>("expectedM3s");
    QTest::addColumn<double>("expectedM3h");

    QTest::newRow("from L/s") << 10.0 << 0.0 << 0.0 << 10.0 << 0.01 << 36.0;
    QTest::newRow("from m3/h") << 0.0 << 0.0 << 36.0 << 10.0 << 0.01 << 36.0;
    QTest::newRow("from m3/s") << 0.0 << 0.01 << 0.0 << 10.0 << 0.01 << 36.0;
    QTest::newRow("L/s wins") << 10.0 << 5.0 << 7.0 << 10.0 << 0.01 << 36.0;
    QTest::newRow("m3/h before m3/s") << 0.0 << 5.0 << 36.0 << 10.0 << 0.01 << 36.0;
    QTest::newRow("negative") << -10.0 << 0.0 << 0.0 << -10.0 << -0.01 << -36.0;
    QTest::newRow("all zero") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestNumberFormat::convertFlowUnits()
{
    QFETCH(double, ls);
    QFETCH(double, m3s);
    QFETCH(double, m3h);
    ConvertFlowUnits(ls, m3s, m3h);
    QTEST(ls, "expectedLs");
    QTEST(m3s, "expectedM3s");
    QTEST(m3h, "expectedM3h");
}

void TestNumberFormat::convertIntensityUnits_data()
{
    QTest::addColumn<double>("q");
    QTest::addColumn<double>("iMin");
    QTest::addColumn<double>("iHour");
    QTest::addColumn<double>("expectedQ");
    QTest::addColumn<double>("expectedIMin");
    QTest::addColumn<double>("expectedIHour");

    QTest::newRow("from L/(s·ha)") << 166.7 << 0.0 << 0.0 << 166.7 << 1.0002 << 60.012;
    QTest::newRow("from mm/min") << 0.0 << 1.0 << 0.0 << 10000.0 / 60 << 1.0 << 60.0;
    QTest::newRow("from mm/h") << 0.0 << 0.0 << 60.0 << 10000.0 / 60 << 1.0 << 60.0;
    QTest::newRow("mm/min before mm/h") << 0.0 << 2.0 << 99.0 << 20000.0 / 60 << 2.0 << 120.0;
    QTest::newRow("all zero") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestNumberFormat::convertIntensityUnits()
{
    QFETCH(double, q);
    QFETCH(double, iMin);
    QFETCH(double, iHour);
    ConvertIntensityUnits(q, iMin, iHour);
    QTEST(q, "expectedQ");
    QTEST(iMin, "expectedIMin");
    QTEST(iHour, "expectedIHour");
}

QTEST_APPLESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
