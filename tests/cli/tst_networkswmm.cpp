#include "detailcalcfixture.h"
#include "networkcommandfixture.h"
#include "swmmtestengine.h"

#include "frame/settingsfile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

QString row(double length_m, double area_ha, double p, double psi, const QString &material, double slope = 0)
{
    return DetailCalcRow(length_m, area_ha, p, psi, material, slope);
}

const QStringList kLine = FourSegmentLine(QStringLiteral("矩形明沟"));
const QString kElevations = FourSegmentLineElevations();

// The number at the end of the first line of the report that starts with
// the label after `from`.
std::optional<double> reportValue(const QString &report, const QString &label, int from)
{
    const QRegularExpression pattern(QStringLiteral("\\n  ") + QRegularExpression::escape(label)
                                     + QStringLiteral(" \\.*\\s+(?:\\S+\\s+)*?(-?[0-9.]+)\\s*\\n"));
    const QRegularExpressionMatch match = pattern.match(report, from);
    return match.hasMatch() ? std::optional<double>(match.captured(1).toDouble()) : std::nullopt;
}

} // namespace

class TestNetworkSwmm final : public NetworkCommandFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusals_data();
    void refusals();
    void writesTheModel_data();
    void writesTheModel();
    void stormOfTheComputationsFormula_data();
    void stormOfTheComputationsFormula();
    void runoffRuleOfTheSettings_data();
    void runoffRuleOfTheSettings();
    void valuesWrittenWithTheirDigits_data();
    void valuesWrittenWithTheirDigits();
    void outOverASymbolicLink();
};

void TestNetworkSwmm::initTestCase()
{
    useTestSettings();
    QVERIFY(m_dir.isValid());
    write("line.txt", DetailCalcDataFile(kLine));
}

void TestNetworkSwmm::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");  // after "network swmm"; FILE and OUT stand for the files
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("no target") << QStringList{"FILE"} << 2 << "pluvix-cli network swmm：缺少选项 --out";
    QTest::newRow("no data file") << QStringList{"--out", "OUT"} << 2 << "pluvix-cli network swmm：缺少参数 FILE";
    QTest::newRow("step not a number") << QStringList{"FILE", "--out", "OUT", "--step", "五"} << 2
                                       << "选项 --step 需要一个数值";
    QTest::newRow("storm not whole steps") << QStringList{"FILE", "--out", "OUT", "--step", "7"} << 1
                                           << "出错：总历时120分钟不是时间步长7分钟的整数倍";
    QTest::newRow("peak outside 0..1") << QStringList{"FILE", "--out", "OUT", "--peak", "1.5"} << 1 << "出错：";
    QTest::newRow("steps of part seconds") << QStringList{"FILE", "--out", "OUT", "--storm-duration", "10",
                                                          "--step", "0.3125"}
                                           << 1 << "出错：SWMM模型的时间须为整秒";
    QTest::newRow("no formula for P") << QStringList{"FILE", "--out", "OUT", "-P", "0"} << 1 << "出错：";
    // Never computed, so no diameter to recalculate: the run stops.
    QTest::newRow("computation stopped") << QStringList{"FILE", "--out", "OUT", "--recalc"} << 3
                                         << "计算没有完成，不能写出SWMM模型";
    QTest::newRow("target folder missing") << QStringList{"FILE", "--out", "MISSING/model.inp"} << 1
                                           << "出错：无法写入";
}

void TestNetworkSwmm::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    const QString target = m_dir.filePath("refused.inp");
    QStringList given{"network", "swmm"};
    for (const QString &argument : arguments) {
        given << (argument == "FILE"  ? m_dir.filePath("line.txt")
                  : argument == "OUT" ? target
                                      : QString(argument).replace("MISSING", m_dir.filePath("missing")));
    }
    const CliRun run = runCli(given, m_dir.path());
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(target));
}

void TestNetworkSwmm::writesTheModel_data()
{
    QTest::addColumn<QString>("extra");           // lines after the rows
    QTest::addColumn<QStringList>("stormOptions");
    QTest::addColumn<QStringList>("designStorm");  // the same storm asked of design-storm; none: no storm
    QTest::addColumn<bool>("enteredElevations");

    const QStringList defaults{"-P", "3", "--duration", "120", "--step", "5", "--peak", "0.4"};
    QTest::newRow("defaults: the line's P, 2 h in 5 min") << QString() << QStringList{} << defaults << false;
    QTest::newRow("entered elevations") << kElevations << QStringList{} << defaults << true;
    QTest::newRow("1-minute steps") << QString() << QStringList{"--storm-duration", "60", "--step", "1"}
                                    << QStringList{"-P", "3", "--duration", "60", "--step", "1", "--peak", "0.4"}
                                    << false;
    QTest::newRow("a rarer storm, peak late") << kElevations << QStringList{"-P", "50", "--peak", "0.6"}
                                              << QStringList{"-P", "50", "--duration", "120", "--step", "5",
                                                             "--peak", "0.6"}
                                              << true;
    // The city's formula holds up to 180 minutes.
    QTest::newRow("3-hour storm in 10 minutes")
        << QString() << QStringList{"--storm-duration", "180", "--step", "10"}
        << QStringList{"-P", "3", "--duration", "180", "--step", "10", "--peak", "0.4"} << false;
    QTest::newRow("beyond the formula's durations") << QString() << QStringList{"--storm-duration", "1440"}
                                                    << QStringList{} << false;
}

void TestNetworkSwmm::writesTheModel()
{
    QFETCH(QString, extra);
    QFETCH(QStringList, stormOptions);
    QFETCH(QStringList, designStorm);
    QFETCH(bool, enteredElevations);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = write("written.txt", DetailCalcDataFile(kLine, extra));
    const QString target = dir.filePath("模型.inp");
    const CliRun run = runCli(QStringList{"network", "swmm", file, "--out", target, "--json"} + stormOptions,
                              m_dir.path());
    if (designStorm.isEmpty()) {
        // No storm: a failure naming P and T, and no file.
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("重现期P=3年、降雨历时t=1440分钟没有可用的暴雨强度"), qPrintable(run.err));
        QVERIFY(!QFile::exists(target));
        return;
    }
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject answer = json(run);
    QCOMPARE(answer.value("inp").toString(), target);
    QCOMPARE(answer.value("entered_elevations").toBool(), enteredElevations);
    QCOMPARE(answer.value("outfall").toString(), QStringLiteral("5"));
    const QJsonArray segments = answer.value("segments").toArray();
    QCOMPARE(segments.size(), kLine.size());
    QCOMPARE(segments.at(2).toObject().value("conduit").toString(), QStringLiteral("3-4"));
    QCOMPARE(segments.at(2).toObject().value("node").toString(), QStringLiteral("3"));

    // The storm is the one design-storm builds for the city's formula.
    const CliRun storm = runCli(QStringList{"design-storm", "--province", "河北", "--city", "石家庄", "--json"}
                                    + designStorm,
                                m_dir.path());
    QVERIFY2(storm.status == 0, qPrintable(storm.err));
    const double depth_mm = answer.value("storm_depth_mm").toDouble();
    QCOMPARE(depth_mm, json(storm).value("total_mm").toDouble());
    QVERIFY(json(storm).value("formula").toString().endsWith(answer.value("storm_formula").toString()));

    QFile model(target);
    QVERIFY(model.open(QIODevice::ReadOnly));
    const QByteArray text = model.readAll();
    QVERIFY(text.startsWith("[TITLE]\n"));
    QCOMPARE(text.contains("No elevations entered"), !enteredElevations);

    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    QString failure;
    const QString report = runSwmmForTest(engine, dir.path(), text, failure);
    QVERIFY2(failure.isEmpty() && !report.contains("ERROR"), qPrintable(failure + report.left(3000)));
    const int runoff = report.indexOf("Runoff Quantity Continuity");
    const int routing = report.indexOf("Flow Routing Continuity");
    QVERIFY(runoff >= 0 && routing >= 0);
    const std::optional<double> precipitation_mm = reportValue(report, "Total Precipitation", runoff);
    QVERIFY(precipitation_mm);
    QVERIFY2(std::abs(*precipitation_mm - depth_mm) < 0.0015, qPrintable(QString::number(*precipitation_mm)));
    for (const int table : {runoff, routing}) {
        const std::optional<double> error = reportValue(report, "Continuity Error (%)", table);
        QVERIFY(error);
        QVERIFY2(std::abs(*error) < 1, qPrintable(QString::number(*error)));
    }
}

void TestNetworkSwmm::stormOfTheComputationsFormula_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("extra");            // lines after the rows
    QTest::addColumn<QStringList>("options");      // of network swmm
    QTest::addColumn<QStringList>("designStorm");  // the formula options of design-storm for the same storm

    QTest::newRow("the city's first formula") << "天津" << "天津" << "" << QStringList{} << QStringList{};
    QTest::newRow("the file's formula, not the first") << "天津" << "天津" << "公式编号=2003" << QStringList{}
                                                       << QStringList{"--formula-id", "2003"};
    QTest::newRow("--formula-id over the file's") << "天津" << "天津" << "公式编号=2003"
                                                  << QStringList{"--formula-id", "2002"}
                                                  << QStringList{"--formula-id", "2002"};
    QTest::newRow("a city that chooses by P and t") << "北京" << "北京" << "" << QStringList{} << QStringList{};
    QTest::newRow("a fixed formula in that city") << "北京" << "北京" << "" << QStringList{"--formula-id", "1001"}
                                                  << QStringList{"--formula-id", "1001"};
}

void TestNetworkSwmm::stormOfTheComputationsFormula()
{
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(QString, extra);
    QFETCH(QStringList, options);
    QFETCH(QStringList, designStorm);

    const QStringList rows{row(40, 0.5, 3, 0.6, "HDPE双壁波纹管"), row(40, 0.5, 3, 0.6, "HDPE双壁波纹管")};
    const QString file = write("formula.txt", DetailCalcDataFile(rows, extra, province, city));
    const CliRun run = runCli(QStringList{"network", "swmm", file, "--out", m_dir.filePath("formula.inp"), "--json"}
                                  + options,
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const CliRun storm = runCli(QStringList{"design-storm", "--province", province, "--city", city, "-P", "3",
                                            "--duration", "120", "--step", "5", "--peak", "0.4", "--json"}
                                    + designStorm,
                                m_dir.path());
    QVERIFY2(storm.status == 0, qPrintable(storm.err));
    QCOMPARE(json(run).value("storm_depth_mm").toDouble(), json(storm).value("total_mm").toDouble());
    QVERIFY2(json(storm).value("formula").toString().endsWith(json(run).value("storm_formula").toString()),
             qPrintable(json(run).value("storm_formula").toString()));
}

void TestNetworkSwmm::runoffRuleOfTheSettings_data()
{
    QTest::addColumn<QByteArray>("settings");  // the options file; empty: none
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QByteArray>("title");     // the model's [TITLE] line on its subcatchments

    QTest::newRow("no settings") << QByteArray() << "等效于推理公式"
                                 << QByteArray("Subcatchments equivalent to the rational method");
    QTest::newRow("surface parameters") << QStringLiteral("\uFEFF[SWMM]\r\n径流规则=按地表参数\r\n").toUtf8()
                                        << "按地表参数" << QByteArray("Subcatchments by surface parameters");
    QTest::newRow("equivalent, named") << QStringLiteral("\uFEFF[SWMM]\r\n径流规则=等效于推理公式\r\n").toUtf8()
                                       << "等效于推理公式"
                                       << QByteArray("Subcatchments equivalent to the rational method");
}

// The setting 径流规则 chooses the rule; the JSON and the model's title say
// which one made the subcatchments.
void TestNetworkSwmm::runoffRuleOfTheSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, rule);
    QFETCH(QByteArray, title);

    const QString ini = optionsIniFileName(m_dir.path());
    if (!settings.isEmpty()) {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    QTemporaryDir dir;
    const QString target = dir.filePath("model.inp");
    const CliRun run = runCli({"network", "swmm", m_dir.filePath("line.txt"), "--out", target, "--json"}, m_dir.path());
    QFile::remove(ini);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(json(run).value("runoff_rule").toString(), rule);
    QFile model(target);
    QVERIFY(model.open(QIODevice::ReadOnly));
    const QByteArray text = model.readAll();
    QVERIFY2(text.contains("\n" + title), text.left(1000).constData());
}

namespace {

// A sized row for 复算: length, material, roughness, width and depth of a
// ditch, diameter of a pipe; own area 0.5 ha, ψ 0.6, slope 3 ‰.
QString sizedRow(const QString &length, const QString &material, const QString &n, const QString &width,
                 const QString &depth, const QString &diameter)
{
    return QStringLiteral("%1|0.5|0|3|0|0|0|0.6|0|0|0|0|%2|%3|%4|%5|0||%6|0|3|0|0|0")
        .arg(length, material, n, width, depth, diameter);
}

} // namespace

void TestNetworkSwmm::valuesWrittenWithTheirDigits_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("expected");  // in the section's row of conduit 2-3

    const QString first = sizedRow("40", "HDPE双壁波纹管", "0", "0", "0", "500");
    QTest::newRow("a length of 0.4 mm") << QStringList{first, sizedRow("0.0004", "HDPE双壁波纹管", "0", "0", "0", "500")}
                                        << "[CONDUITS]" << " 0.0004 ";
    QTest::newRow("a ditch 0.01 mm deep, n = 0.00001")
        << QStringList{first, sizedRow("40", "矩形暗沟", "0.00001", "0.4", "0.00001", "0")} << "[XSECTIONS]"
        << " 0.20001 ";
    QTest::newRow("n = 0.00001") << QStringList{first, sizedRow("40", "矩形暗沟", "0.00001", "0.4", "0.5", "0")}
                                 << "[CONDUITS]" << " 1e-05 ";
}

// Values a fixed number of decimals wrote as 0, which the engine refused
// (ERROR 111, 211, 113): written with the digits they need, and read.
void TestNetworkSwmm::valuesWrittenWithTheirDigits()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, section);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString file = write("tiny.txt", DetailCalcDataFile(rows));
    const QString target = dir.filePath("tiny.inp");
    const CliRun run = runCli({"network", "swmm", file, "--recalc", "--out", target}, m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QFile model(target);
    QVERIFY(model.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(model.readAll());
    const QString part = text.section(section, 1).section(QStringLiteral("\n["), 0, 0);
    const QString line = part.section(QStringLiteral("\n2-3 "), 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2((QStringLiteral(" ") + line + QStringLiteral(" ")).contains(expected), qPrintable(line));

    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    QString failure;
    const QString report = runSwmmForTest(engine, dir.path(), text.toLatin1(), failure);
    QVERIFY2(failure.isEmpty() && !report.contains("ERROR"), qPrintable(failure + report.left(3000)));
}

// --out over a symbolic link: the link stays and the file it leads to gets
// the model, as the calculation sheet is written.
void TestNetworkSwmm::outOverASymbolicLink()
{
#ifdef Q_OS_WIN
    QSKIP("symbolic links need privileges on Windows");
#endif
    QTemporaryDir dir;
    const QString real = dir.filePath("real.inp");
    const QString link = dir.filePath("link.inp");
    QFile old(real);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old model\n");
    old.close();
    QVERIFY(QFile::link(real, link));
    const QString file = write("linked.txt", DetailCalcDataFile(kLine));
    const CliRun run = runCli({"network", "swmm", file, "--out", link}, m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(QFileInfo(link).isSymLink());
    QFile written(real);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().startsWith("[TITLE]\n"));
}

QTEST_GUILESS_MAIN(TestNetworkSwmm)
#include "tst_networkswmm.moc"
