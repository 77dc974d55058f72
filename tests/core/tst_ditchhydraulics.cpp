#include "hydraulics/ditchhydraulics.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// The depth of the k-th 1 mm step as the search accumulates it.
double depthAfterSteps_m(int steps)
{
    double h_m = 0;
    for (int i = 0; i < steps; ++i)
        h_m += 0.001;
    return h_m;
}

struct Section
{
    double b_m;
    double n;
    double S_ratio;
    double m;
    bool open;
};

// A flow in L/s that the search converts to exactly capacity_m3s.
double flowConvertingTo_ls(double capacity_m3s)
{
    double flow_ls = capacity_m3s * 1000;
    for (int i = 0; i < 8 && flow_ls / 1000 != capacity_m3s; ++i)
        flow_ls = std::nextafter(flow_ls, flow_ls / 1000 < capacity_m3s ? HUGE_VAL : -HUGE_VAL);
    return flow_ls;
}

// Bit for bit: QCOMPARE on doubles would forgive the last digits.
bool same(const DitchDepthResult &a, const DitchDepthResult &b)
{
    return a.found == b.found && a.h_m == b.h_m && a.V_ms == b.V_ms && a.Q_ls == b.Q_ls;
}

QByteArray describe(const DitchDepthResult &result)
{
    return QStringLiteral("found=%1 h=%2 V=%3 Q=%4")
        .arg(result.found)
        .arg(result.h_m, 0, 'g', 17)
        .arg(result.V_ms, 0, 'g', 17)
        .arg(result.Q_ls, 0, 'g', 17)
        .toUtf8();
}

void compareResults(const DitchDepthResult &fast, const DitchDepthResult &reference)
{
    QVERIFY2(same(fast, reference), (describe(fast) + " vs " + describe(reference)).constData());
}

bool close(double actual, double expected, double tolerance)
{
    return std::abs(actual - expected) <= tolerance;
}

} // namespace

Q_DECLARE_METATYPE(Section)

class TestDitchHydraulics final : public QObject
{
    Q_OBJECT

private slots:
    void ditchFlow_data();
    void ditchFlow();
    void ditchFlowFaults_data();
    void ditchFlowFaults();
    void depth_data();
    void depth();
    void depthAtGridCapacity_data();
    void depthAtGridCapacity();
    void depthMatchesSteppingOnManySections();
};

void TestDitchHydraulics::ditchFlow_data()
{
    QTest::addColumn<double>("b_m");
    QTest::addColumn<double>("h_m");
    QTest::addColumn<double>("m");
    QTest::addColumn<bool>("open");
    QTest::addColumn<double>("A_m2");
    QTest::addColumn<double>("P_m");
    QTest::addColumn<double>("V_ms");
    QTest::addColumn<double>("Q_m3s");

    QTest::newRow("open rectangle") << 0.4 << 0.5 << 0.0 << true << 0.2 << 1.4 << 1.486425 << 0.297285;
    QTest::newRow("closed rectangle: the cover adds b") << 0.4 << 0.5 << 0.0 << false << 0.2 << 1.8 << 1.257129
                                                        << 0.251426;
    QTest::newRow("open trapezoid") << 0.4 << 0.5 << 2.0 << true << 0.7 << 2.636068 << 2.247170 << 1.573019;
    QTest::newRow("closed trapezoid: the cover is the water surface")
        << 0.4 << 0.5 << 2.0 << false << 0.7 << 5.036068 << 1.459529 << 1.021670;
    QTest::newRow("dry ditch") << 0.4 << 0.0 << 0.0 << true << 0.0 << 0.4 << 0.0 << 0.0;
}

void TestDitchHydraulics::ditchFlow()
{
    QFETCH(double, b_m);
    QFETCH(double, h_m);
    QFETCH(double, m);
    QFETCH(bool, open);
    QFETCH(double, A_m2);
    QFETCH(double, P_m);
    QFETCH(double, V_ms);
    QFETCH(double, Q_m3s);

    const std::optional<DitchFlowResult> flow = DitchFlow(b_m, h_m, 0.013, 0.005, m, open);
    QVERIFY(flow);
    QVERIFY(close(flow->A_m2, A_m2, 1e-12));
    QVERIFY(close(flow->P_m, P_m, 5e-7));
    QVERIFY(close(flow->R_m, P_m > 0 ? A_m2 / P_m : 0, 1e-6));
    QVERIFY(close(flow->V_ms, V_ms, 5e-7));
    QVERIFY(close(flow->Q_m3s, Q_m3s, 5e-7));
}

void TestDitchHydraulics::ditchFlowFaults_data()
{
    QTest::addColumn<double>("b_m");
    QTest::addColumn<double>("h_m");
    QTest::addColumn<double>("n");
    QTest::addColumn<double>("S_ratio");
    QTest::addColumn<double>("m");

    QTest::newRow("n zero") << 0.4 << 0.5 << 0.0 << 0.005 << 0.0;
    QTest::newRow("negative gradient") << 0.4 << 0.5 << 0.013 << -0.005 << 0.0;
    QTest::newRow("no section at all") << 0.0 << 0.0 << 0.013 << 0.005 << 0.0;
    QTest::newRow("negative area") << 1.0 << 3.0 << 0.013 << 0.005 << -0.5;
    QTest::newRow("depth not a number") << 0.4 << std::numeric_limits<double>::quiet_NaN() << 0.013 << 0.005 << 0.0;
}

void TestDitchHydraulics::ditchFlowFaults()
{
    QFETCH(double, b_m);
    QFETCH(double, h_m);
    QFETCH(double, n);
    QFETCH(double, S_ratio);
    QFETCH(double, m);
    QVERIFY(!DitchFlow(b_m, h_m, n, S_ratio, m, true));
    QVERIFY(!DitchFlow(b_m, h_m, n, S_ratio, m, false));
}

void TestDitchHydraulics::depth_data()
{
    QTest::addColumn<double>("flow_ls");
    QTest::addColumn<Section>("section");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("h_m");   // within 1e-9 of the grid depth
    QTest::addColumn<double>("Q_ls");  // within 1e-3; negative: not checked

    const Section rectangle{0.4, 0.013, 0.005, 0, true};
    QTest::newRow("297 L/s") << 297.0 << rectangle << true << 0.500 << 297.285;
    QTest::newRow("296.5 L/s") << 296.5 << rectangle << true << 0.499 << 296.577;
    QTest::newRow("100 L/s") << 100.0 << rectangle << true << 0.210 << 100.030;
    QTest::newRow("zero flow") << 0.0 << rectangle << true << 0.0 << 0.0;
    QTest::newRow("negative flow") << -5.0 << rectangle << true << 0.0 << 0.0;
    QTest::newRow("flow needing more than 1000 m")
        << 2000.0 << Section{0.1, 0.013, 1e-6, 0, true} << false << 0.0 << 0.0;
    QTest::newRow("infinite flow") << HUGE_VAL << rectangle << false << 0.0 << 0.0;
    QTest::newRow("level ditch") << 1.0 << Section{0.4, 0.013, 0, 0, true} << false << 0.0 << 0.0;
    QTest::newRow("n zero: no step computes") << 1.0 << Section{0.4, 0, 0.005, 0, true} << false << 0.0 << 0.0;
    QTest::newRow("closed rectangle") << 251.0 << Section{0.4, 0.013, 0.005, 0, false} << true << 0.500 << 251.426;
    QTest::newRow("open trapezoid") << 1573.0 << Section{0.4, 0.013, 0.005, 2, true} << true << 0.500 << 1573.019;
    QTest::newRow("closed trapezoid") << 1021.0 << Section{0.4, 0.013, 0.005, 2, false} << true << 0.500
                                      << 1021.670;
    QTest::newRow("triangle") << 50.0 << Section{0, 0.015, 0.01, 1, true} << true << -1.0 << -1.0;
    QTest::newRow("deep narrow closed ditch") << 900.0 << Section{0.1, 0.013, 1e-6, 0, false} << true << -1.0
                                              << -1.0;
    QTest::newRow("narrowing walls: stepped literally")
        << 200.0 << Section{1.0, 0.013, 0.005, -0.2, false} << true << -1.0 << -1.0;
}

void TestDitchHydraulics::depth()
{
    QFETCH(double, flow_ls);
    QFETCH(Section, section);
    QFETCH(double, h_m);
    QFETCH(double, Q_ls);

    const DitchDepthResult fast = FindDitchDepth(flow_ls, section.b_m, section.n, section.S_ratio, section.m,
                                                 section.open);
    QTEST(fast.found, "found");
    if (h_m >= 0)
        QVERIFY2(close(fast.h_m, h_m, 1e-9), qPrintable(QString::number(fast.h_m, 'g', 17)));
    if (Q_ls >= 0)
        QVERIFY2(close(fast.Q_ls, Q_ls, 1e-3), qPrintable(QString::number(fast.Q_ls, 'g', 17)));
    if (!fast.found)
        QCOMPARE(fast.V_ms, 0.0);
    compareResults(fast, FindDitchDepthBySteps(flow_ls, section.b_m, section.n, section.S_ratio, section.m,
                                               section.open));
}

void TestDitchHydraulics::depthAtGridCapacity_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("found");

    const Section rectangle{0.4, 0.013, 0.005, 0, true};
    QTest::newRow("step 1") << rectangle << 1 << true;
    QTest::newRow("step 500") << rectangle << 500 << true;
    QTest::newRow("step 512, a power of two") << Section{0.4, 0.013, 0.005, 0, false} << 512 << true;
    QTest::newRow("step 4097 in a trapezoid") << Section{0.8, 0.02, 0.001, 1.5, true} << 4097 << true;
    QTest::newRow("last step that succeeds") << rectangle << 999999 << true;
    QTest::newRow("reached only at the millionth step") << rectangle << 1000000 << false;
}

void TestDitchHydraulics::depthAtGridCapacity()
{
    QFETCH(Section, section);
    QFETCH(int, step);
    QFETCH(bool, found);

    const double h_m = depthAfterSteps_m(step);
    const DitchFlowResult capacity = *DitchFlow(section.b_m, h_m, section.n, section.S_ratio, section.m,
                                                section.open);
    const double flow_ls = flowConvertingTo_ls(capacity.Q_m3s);
    QVERIFY(flow_ls / 1000 == capacity.Q_m3s);

    const DitchDepthResult exact = FindDitchDepth(flow_ls, section.b_m, section.n, section.S_ratio, section.m,
                                                  section.open);
    const DitchDepthResult expected = found ? DitchDepthResult{true, h_m, capacity.V_ms, capacity.Q_m3s * 1000}
                                            : DitchDepthResult{};
    QVERIFY2(same(exact, expected), describe(exact).constData());
    compareResults(exact, FindDitchDepthBySteps(flow_ls, section.b_m, section.n, section.S_ratio, section.m,
                                                section.open));

    // A hair more flow needs the next step.
    const double more_ls = std::nextafter(flow_ls, HUGE_VAL);
    const DitchDepthResult next = FindDitchDepth(more_ls, section.b_m, section.n, section.S_ratio, section.m,
                                                 section.open);
    if (step < 999999 && more_ls / 1000 > capacity.Q_m3s)
        QVERIFY(next.h_m == depthAfterSteps_m(step + 1));
}

void TestDitchHydraulics::depthMatchesSteppingOnManySections()
{
    QRandomGenerator random(20240611);
    for (int i = 0; i < 300; ++i) {
        const double b_m = random.bounded(4.0);
        const double m = (i % 3 == 0) ? 0 : random.bounded(3.0);
        const double n = 0.010 + random.bounded(0.02);
        const double S_ratio = 0.0002 + random.bounded(0.02);
        const bool open = i % 2 == 0;
        const double flow_ls = std::pow(10.0, random.bounded(4.0));
        const DitchDepthResult fast = FindDitchDepth(flow_ls, b_m, n, S_ratio, m, open);
        const DitchDepthResult reference = FindDitchDepthBySteps(flow_ls, b_m, n, S_ratio, m, open);
        const QByteArray where = QStringLiteral("b=%1 m=%2 n=%3 S=%4 open=%5 flow=%6: ")
                                     .arg(b_m, 0, 'g', 17).arg(m, 0, 'g', 17).arg(n, 0, 'g', 17)
                                     .arg(S_ratio, 0, 'g', 17).arg(open).arg(flow_ls, 0, 'g', 17)
                                     .toUtf8();
        QVERIFY2(same(fast, reference), (where + describe(fast) + " vs " + describe(reference)).constData());
    }
}

QTEST_APPLESS_MAIN(TestDitchHydraulics)
#include "tst_ditchhydraulics.moc"
