#include "hydraulics/pipecatalogue.h"
#include "hydraulics/pipehydraulics.h"

#include "fakepipetable.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

void addPipe(FakePipeTable &table, const QString &name, const QString &nominal, const QString &inner, double n,
             const QString &type)
{
    table.add(PipeMaterialRecord{name, nominal.split(QLatin1Char('|')), inner.split(QLatin1Char('|')),
                                 QStringLiteral("dn"), n, type});
}

// A catalogue over a fake table in an empty folder (no user pipe file).
struct Catalogue
{
    Catalogue()
        : catalogue(dir.path(), &table)
    {
        addPipe(table, QStringLiteral("PE管"), QStringLiteral("200|300|400"), QStringLiteral("190|285|380"), 0.013,
                  QStringLiteral("塑料管"));
        addPipe(table, QStringLiteral("不等长"), QStringLiteral("200|300"), QStringLiteral("190"), 0.013,
                  QStringLiteral("塑料管"));
        addPipe(table, QStringLiteral("坏条目"), QStringLiteral("200|abc|400"), QStringLiteral("190|285|380"), 0.013,
                  QStringLiteral("塑料管"));
        addPipe(table, QStringLiteral("坏内径"), QStringLiteral("200|300"), QStringLiteral("190|\"285\""), 0.013,
                  QStringLiteral("塑料管"));
        addPipe(table, QStringLiteral("无糙率"), QStringLiteral("200|300"), QStringLiteral("190|285"), 0,
                  QStringLiteral("塑料管"));
        addPipe(table, QStringLiteral("塑料小管"), QStringLiteral("100"), QStringLiteral("100"), 0.013,
                  QStringLiteral("塑料管"));
        addPipe(table, QStringLiteral("钢小管"), QStringLiteral("100"), QStringLiteral("100"), 0.013,
                  QStringLiteral("钢管"));
        addPipe(table, QStringLiteral("铸铁小管"), QStringLiteral("100"), QStringLiteral("100"), 0.013,
                  QStringLiteral("铸铁管"));
        addPipe(table, QStringLiteral("混凝土小管"), QStringLiteral("100"), QStringLiteral("100"), 0.013,
                  QStringLiteral("混凝土管"));
        addPipe(table, QStringLiteral("极糙管"), QStringLiteral("100"), QStringLiteral("100"), 1000,
                  QStringLiteral("钢管"));
        // Rows typed out of order: 900 added after 3000, as a user extends a list.
        addPipe(table, QStringLiteral("后加管"), QStringLiteral("300|800|1000|3000|900"),
                QStringLiteral("300|800|1000|3000|900"), 0.013, QStringLiteral("混凝土管"));
        addPipe(table, QStringLiteral("倒序管"), QStringLiteral("400|300|200"), QStringLiteral("380|285|190"), 0.013,
                QStringLiteral("塑料管"));
        addPipe(table, QStringLiteral("坏在前"), QStringLiteral("abc|300|200"), QStringLiteral("285|285|190"), 0.013,
                QStringLiteral("塑料管"));
    }

    QTemporaryDir dir;
    FakePipeTable table;
    PipeCatalogue catalogue;
};

double fullCapacity_m3s(double diameter_mm, double slope_permille)
{
    return CircularPipeFlow(diameter_mm, 1, slope_permille, 0.013)->Q_m3s;
}

void compareRelative(double actual, double expected, double tolerance = 5e-7)
{
    QVERIFY2(std::abs(actual - expected) <= tolerance * std::max(1.0, std::abs(expected)),
             qPrintable(QStringLiteral("%1 vs %2").arg(actual, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

} // namespace

class TestPipeHydraulics final : public QObject
{
    Q_OBJECT

private slots:
    void circularFlow_data();
    void circularFlow();
    void halfFullPipeMatchesFullPipe();
    void circularFlowFaults_data();
    void circularFlowFaults();
    void findDiameter_data();
    void findDiameter();
    void flowAtDiameter_data();
    void flowAtDiameter();
    void findSlope_data();
    void findSlope();
};

void TestPipeHydraulics::circularFlow_data()
{
    QTest::addColumn<double>("diameter_mm");
    QTest::addColumn<double>("fill");
    QTest::addColumn<double>("slope_permille");
    QTest::addColumn<double>("A_m2");
    QTest::addColumn<double>("P_m");
    QTest::addColumn<double>("R_m");
    QTest::addColumn<double>("V_ms");
    QTest::addColumn<double>("Q_m3s");

    QTest::newRow("full d300 S10") << 300.0 << 1.0 << 10.0 << 0.0706858 << 0.9424778 << 0.075 << 1.3680359
                                   << 0.0967008;
    QTest::newRow("fill 0.8") << 300.0 << 0.8 << 10.0 << 0.0606217 << 0.6642892 << 0.0912580 << 1.5592074
                              << 0.0945218;
    QTest::newRow("fill 0.5") << 300.0 << 0.5 << 10.0 << 0.0353429 << 0.4712389 << 0.075 << 1.3680359
                              << 0.0483504;
    QTest::newRow("level pipe carries nothing") << 300.0 << 1.0 << 0.0 << 0.0706858 << 0.9424778 << 0.075 << 0.0
                                                << 0.0;
}

void TestPipeHydraulics::circularFlow()
{
    QFETCH(double, diameter_mm);
    QFETCH(double, fill);
    QFETCH(double, slope_permille);
    const std::optional<PipeFlow> flow = CircularPipeFlow(diameter_mm, fill, slope_permille, 0.013);
    QFETCH(double, A_m2);
    QFETCH(double, P_m);
    QFETCH(double, R_m);
    QFETCH(double, V_ms);
    QFETCH(double, Q_m3s);
    QVERIFY(flow);
    compareRelative(flow->A_m2, A_m2);
    compareRelative(flow->P_m, P_m);
    compareRelative(flow->R_m, R_m);
    compareRelative(flow->V_ms, V_ms);
    compareRelative(flow->Q_m3s, Q_m3s);
}

void TestPipeHydraulics::halfFullPipeMatchesFullPipe()
{
    const PipeFlow full = *CircularPipeFlow(450, 1, 3, 0.014);
    const PipeFlow half = *CircularPipeFlow(450, 0.5, 3, 0.014);
    compareRelative(half.A_m2, full.A_m2 / 2, 1e-15);
    compareRelative(half.P_m, full.P_m / 2, 1e-15);
    compareRelative(half.R_m, full.R_m, 1e-15);
    compareRelative(half.V_ms, full.V_ms, 1e-15);
}

void TestPipeHydraulics::circularFlowFaults_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<double>("diameter_mm");
    QTest::addColumn<double>("fill");
    QTest::addColumn<double>("slope_permille");
    QTest::addColumn<double>("n");

    QTest::newRow("n zero") << 300.0 << 1.0 << 10.0 << 0.0;
    QTest::newRow("n negative") << 300.0 << 1.0 << 10.0 << -0.013;
    QTest::newRow("diameter zero") << 0.0 << 1.0 << 10.0 << 0.013;
    QTest::newRow("diameter negative") << -300.0 << 0.8 << 10.0 << 0.013;
    QTest::newRow("fill zero") << 300.0 << 0.0 << 10.0 << 0.013;
    QTest::newRow("fill above one") << 300.0 << 1.0000001 << 10.0 << 0.013;
    QTest::newRow("fill negative") << 300.0 << -0.5 << 10.0 << 0.013;
    QTest::newRow("slope negative") << 300.0 << 1.0 << -1.0 << 0.013;
    QTest::newRow("fill so small the section vanishes") << 300.0 << 1e-300 << 10.0 << 0.013;
    QTest::newRow("diameter not a number") << nan << 1.0 << 10.0 << 0.013;
    QTest::newRow("slope infinite") << 300.0 << 1.0 << inf << 0.013;
    QTest::newRow("n subnormal overflows") << 300.0 << 1.0 << 10.0 << 1e-320;
}

void TestPipeHydraulics::circularFlowFaults()
{
    QFETCH(double, diameter_mm);
    QFETCH(double, fill);
    QFETCH(double, slope_permille);
    QFETCH(double, n);
    QVERIFY(!CircularPipeFlow(diameter_mm, fill, slope_permille, n));
}

void TestPipeHydraulics::findDiameter_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<bool>("byInner");
    QTest::addColumn<double>("flow_m3s");
    QTest::addColumn<double>("fill");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("nominal_mm");
    QTest::addColumn<double>("calc_mm");
    QTest::addColumn<QString>("prefix");

    const QString pe = QStringLiteral("PE管");
    const double exact300 = fullCapacity_m3s(300, 5);
    QTest::newRow("exact capacity selects that entry") << pe << false << exact300 << 1.0 << true << 300.0
                                                        << 300.0 << "dn";
    QTest::newRow("just above a capacity takes the next entry")
        << pe << false << std::nextafter(exact300, 1.0) << 1.0 << true << 400.0 << 400.0 << "dn";
    QTest::newRow("by inner diameter") << pe << true << fullCapacity_m3s(285, 5) << 1.0 << true << 300.0 << 285.0
                                       << "dn";
    QTest::newRow("zero flow takes the first entry") << pe << false << 0.0 << 0.8 << true << 200.0 << 200.0
                                                     << "dn";
    QTest::newRow("above the largest reports the largest")
        << pe << true << 1.0 << 1.0 << false << 400.0 << 380.0 << "dn";
    QTest::newRow("fill out of range") << pe << false << 0.0 << 1.5 << false << 400.0 << 400.0 << "dn";
    QTest::newRow("unknown material") << QStringLiteral("铜管") << false << 0.01 << 1.0 << false << 0.0 << 0.0
                                      << "";
    QTest::newRow("lists of unequal length") << QStringLiteral("不等长") << false << 0.0 << 1.0 << false << 0.0
                                             << 0.0 << "dn";
    // Entries that are not numbers are tried after all readable ones: the
    // largest readable entry is the last one reported.
    QTest::newRow("bad entry reached") << QStringLiteral("坏条目") << false << 1.0 << 1.0 << false << 400.0
                                       << 400.0 << "dn";
    QTest::newRow("bad entry after the one found")
        << QStringLiteral("坏条目") << false << 0.001 << 1.0 << true << 200.0 << 200.0 << "dn";
    QTest::newRow("bad inner entry by nominal") << QStringLiteral("坏内径") << false << 1.0 << 1.0 << false
                                                << 200.0 << 200.0 << "dn";
    QTest::newRow("roughness zero") << QStringLiteral("无糙率") << false << 0.0 << 1.0 << false << 300.0 << 300.0
                                    << "dn";
    const QString appended = QStringLiteral("后加管");
    QTest::newRow("900 stored after 3000 still carries what it can")
        << appended << false << fullCapacity_m3s(900, 5) << 1.0 << true << 900.0 << 900.0 << "dn";
    QTest::newRow("stored order: just above 800 takes 900")
        << appended << false << std::nextafter(fullCapacity_m3s(800, 5), 100.0) << 1.0 << true << 900.0 << 900.0
        << "dn";
    QTest::newRow("stored order: just above 900 takes 1000")
        << appended << false << std::nextafter(fullCapacity_m3s(900, 5), 100.0) << 1.0 << true << 1000.0 << 1000.0
        << "dn";
    QTest::newRow("stored order: above the largest reports the largest")
        << appended << false << 100.0 << 1.0 << false << 3000.0 << 3000.0 << "dn";
    QTest::newRow("descending list: zero flow takes the smallest")
        << QStringLiteral("倒序管") << true << 0.0 << 1.0 << true << 200.0 << 190.0 << "dn";
    QTest::newRow("descending list by inner diameter")
        << QStringLiteral("倒序管") << true << fullCapacity_m3s(285, 5) << 1.0 << true << 300.0 << 285.0 << "dn";
    QTest::newRow("bad entry stored first is tried last")
        << QStringLiteral("坏在前") << false << 0.001 << 1.0 << true << 200.0 << 200.0 << "dn";
}

void TestPipeHydraulics::findDiameter()
{
    QFETCH(QString, material);
    QFETCH(bool, byInner);
    QFETCH(double, flow_m3s);
    QFETCH(double, fill);
    QFETCH(double, calc_mm);
    const Catalogue fixture;

    const PipeSearchResult result = FindPipeDiameter(fixture.catalogue, material, byInner, flow_m3s, fill, 5);
    QTEST(result.found, "found");
    QTEST(result.nominalDiameter_mm, "nominal_mm");
    QCOMPARE(result.calcDiameter_mm, calc_mm);
    QTEST(result.prefix, "prefix");
    const std::optional<PipeFlow> flow = CircularPipeFlow(calc_mm, fill, 5, 0.013);
    const PipeMaterialRecord record = fixture.catalogue.LookUpPipeMaterial(material);
    const bool computable = flow && record.Roughness == 0.013;
    QCOMPARE(result.Q_m3s, computable ? flow->Q_m3s : 0.0);
    QCOMPARE(result.V_ms, computable ? flow->V_ms : 0.0);
}

void TestPipeHydraulics::flowAtDiameter_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<bool>("byInner");
    QTest::addColumn<double>("nominal_mm");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("calc_mm");

    const QString pe = QStringLiteral("PE管");
    QTest::newRow("nominal") << pe << false << 300.0 << true << 300.0;
    QTest::newRow("by inner diameter") << pe << true << 400.0 << true << 380.0;
    QTest::newRow("diameter not in the list") << pe << false << 350.0 << false << 0.0;
    QTest::newRow("unknown material") << QStringLiteral("铜管") << false << 300.0 << false << 0.0;
    QTest::newRow("bad entry before the diameter") << QStringLiteral("坏条目") << false << 400.0 << false << 0.0;
    QTest::newRow("bad entry after the diameter") << QStringLiteral("坏条目") << false << 200.0 << true << 200.0;
    QTest::newRow("roughness zero") << QStringLiteral("无糙率") << false << 300.0 << false << 300.0;
}

void TestPipeHydraulics::flowAtDiameter()
{
    QFETCH(QString, material);
    QFETCH(bool, byInner);
    QFETCH(double, nominal_mm);
    QFETCH(bool, found);
    QFETCH(double, calc_mm);
    const Catalogue fixture;

    const PipeSearchResult result = PipeFlowAtDiameter(fixture.catalogue, material, byInner, nominal_mm, 1, 5);
    QCOMPARE(result.found, found);
    QCOMPARE(result.calcDiameter_mm, calc_mm);
    QCOMPARE(result.Q_m3s, found ? fullCapacity_m3s(calc_mm, 5) : 0.0);
}

void TestPipeHydraulics::findSlope_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<double>("nominal_mm");
    QTest::addColumn<double>("flow_m3s");
    QTest::addColumn<double>("fill");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("slope_permille");
    QTest::addColumn<double>("calc_mm");

    // A full 100 mm pipe (n = 0.013) passes 5 m/s at 578 per mille and
    // carries 0.05 m³/s from 937 per mille on, at about 6.37 m/s.
    QTest::newRow("plastic stops at 5 m/s") << QStringLiteral("塑料小管") << 100.0 << 0.05 << 1.0 << false
                                            << 578.0 << 100.0;
    QTest::newRow("other classes stop at 5 m/s") << QStringLiteral("混凝土小管") << 100.0 << 0.05 << 1.0 << false
                                                 << 578.0 << 100.0;
    // The first slope that carries the flow is also the first beyond 5 m/s:
    // too fast, so not found, although the capacity would do.
    QTest::newRow("first carrying slope too fast") << QStringLiteral("塑料小管") << 100.0
                                                   << fullCapacity_m3s(100, 578) << 1.0 << false << 578.0 << 100.0;
    QTest::newRow("steel runs up to 10 m/s") << QStringLiteral("钢小管") << 100.0 << 0.05 << 1.0 << true << 937.0
                                             << 100.0;
    QTest::newRow("cast iron runs up to 10 m/s") << QStringLiteral("铸铁小管") << 100.0 << 0.05 << 1.0 << true
                                                 << 937.0 << 100.0;
    QTest::newRow("exact capacity at 2 per mille") << QStringLiteral("PE管") << 300.0 << fullCapacity_m3s(285, 2)
                                                   << 1.0 << true << 2.0 << 285.0;
    QTest::newRow("just above it needs 3 per mille")
        << QStringLiteral("PE管") << 300.0 << std::nextafter(fullCapacity_m3s(285, 2), 1.0) << 1.0 << true << 3.0
        << 285.0;
    QTest::newRow("unknown diameter uses the last entry") << QStringLiteral("PE管") << 350.0 << 0.0 << 1.0 << true
                                                          << 2.0 << 380.0;
    QTest::newRow("10000 slopes without the flow") << QStringLiteral("极糙管") << 100.0 << 1.0 << 1.0 << false
                                                   << 10001.0 << 100.0;
    QTest::newRow("fill out of range") << QStringLiteral("PE管") << 300.0 << 0.0 << 0.0 << false << 2.0 << 285.0;
    QTest::newRow("unknown material") << QStringLiteral("铜管") << 300.0 << 0.0 << 1.0 << false << 0.0 << 0.0;
    QTest::newRow("lists of unequal length") << QStringLiteral("不等长") << 200.0 << 0.0 << 1.0 << false << 0.0
                                             << 0.0;
    QTest::newRow("bad entry before the diameter") << QStringLiteral("坏条目") << 400.0 << 0.0 << 1.0 << false
                                                   << 0.0 << 0.0;
}

void TestPipeHydraulics::findSlope()
{
    QFETCH(QString, material);
    QFETCH(double, nominal_mm);
    QFETCH(double, flow_m3s);
    QFETCH(double, fill);
    QFETCH(double, slope_permille);
    QFETCH(double, calc_mm);
    const Catalogue fixture;

    const PipeSearchResult result = FindPipeSlope(fixture.catalogue, material, true, nominal_mm, flow_m3s, fill);
    QTEST(result.found, "found");
    QCOMPARE(result.slope_permille, slope_permille);
    QCOMPARE(result.calcDiameter_mm, calc_mm);
    if (result.found) {
        const PipeFlow flow = *CircularPipeFlow(calc_mm, fill, slope_permille,
                                                fixture.catalogue.LookUpPipeMaterial(material).Roughness);
        QCOMPARE(result.Q_m3s, flow.Q_m3s);
        QCOMPARE(result.V_ms, flow.V_ms);
        QVERIFY(result.V_ms <= velocityLimit_ms(fixture.catalogue.LookUpPipeMaterial(material).PipeType));
    }
}

QTEST_APPLESS_MAIN(TestPipeHydraulics)
#include "tst_pipehydraulics.moc"
