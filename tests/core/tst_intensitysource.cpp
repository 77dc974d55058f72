// The intensities behind the curves, the look-up table and the design storm:
// hand-checked values on a small fixture database, and on the database the
// program ships, the same numbers as the calculation driver gives for every
// city that chooses its formula from P and t.
#include "calculation/calculationinputs.h"
#include "calculation/decimaltext.h"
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
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestIntensitySource final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fixtureIntensities_data();
    void fixtureIntensities();
    void unknownFormulaIdRefused();
    void tableCellsAndUnits();
    void tableRefusesNonPositiveInputs();
    void sameAsDriverOnShippedFamilies_data();
    void sameAsDriverOnShippedFamilies();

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
const char kRows[] = R"(
INSERT INTO storm (id, type, a1, c, a1c, b, n, title, condition, province, city, prior) VALUES
  (1, 4369, '1000', '0', '', '0', '1', '总公式', '', '某省', '甲城', 1),
  (2, 4369, '2000', '0', '', '0', '1', '分区', 'P≥2|T≤60', '某省', '甲城', 2),
  (10, 4369, '1000', '0', '', '0', '1', '短历时', 'T≤60', '某省', '乙城', 1),
  (11, 4369, '3000', '0', '', '0', '1', '长历时', 'T>60|P≤10', '某省', '乙城', 2),
  (20, 4369, '1000', '0', '', '0', '1', '总公式', '', '某省', '丙城', 1),
  (30, 4369, '1000', '0', '', '0', '1', '两年', 'P=2', '某省', '丁城', 1),
  (31, 4369, '2000', '0', '', '0', '1', '四年', 'P=4', '某省', '丁城', 2);
INSERT INTO autocity (autocityid, city, province, deleted, calc_type) VALUES
  (1, '乙城', '某省', NULL, 2), (2, '丙城', '某省', NULL, 3), (3, '丁城', '某省', NULL, 1);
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

QTEST_GUILESS_MAIN(TestIntensitySource)
#include "tst_intensitysource.moc"
