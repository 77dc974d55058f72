// network swmm-check on lines of pipes and of every ditch kind, with and
// without elevations, under the line's own storm and a much rarer one: what
// it prints per segment is what the engine's report says of the model
// network swmm writes; and its refusals.
#include "detailcalcfixture.h"
#include "networkcommandfixture.h"
#include "swmmtestengine.h"
#include "zippart.h"

#include "frame/settingsfile.h"
#include "swmm/swmmreport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

namespace {

// The four-segment line with a ditch of `sideSlope` third.
QStringList lineWith(const QString &ditch, double sideSlope = 0)
{
    return FourSegmentLine(ditch, sideSlope);
}

// The four-segment line without its third segment: pipes only.
QStringList pipesOnly()
{
    QStringList rows = FourSegmentLine(QStringLiteral("钢筋混凝土管"));
    rows.removeAt(2);
    return rows;
}

const QStringList kPipes = pipesOnly();
const QString kElevations = FourSegmentLineElevations();
const QString kBranchLines = TreeBranchLines();
const QString kTreeElevations = TreeElevations();
// The same branches draining to outfalls of their own, A3 and B3.
const QString kForestLines = QStringLiteral("管段节点10=A1|A2\r\n管段节点11=A2|A3\r\n管段节点12=B1|B2\r\n"
                                            "管段节点13=B2|B3");

// The texts of a sheet's cells by reference: the <v> value or the inline string.
QMap<QString, QString> cellTexts(const QByteArray &sheet)
{
    QMap<QString, QString> cells;
    QXmlStreamReader reader(sheet);
    QString reference;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"c")
            reference = reader.attributes().value(QLatin1String("r")).toString();
        else if (reader.isStartElement() && (reader.name() == u"v" || reader.name() == u"t"))
            cells[reference] += reader.readElementText();
    }
    return cells;
}

// The sheet names of a workbook, in order.
QStringList sheetNames(const QByteArray &workbook)
{
    QStringList names;
    QXmlStreamReader reader(workbook);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"sheet")
            names << reader.attributes().value(QLatin1String("name")).toString();
    }
    return names;
}

} // namespace

class TestNetworkSwmmCheck final : public NetworkCommandFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void segmentsAsTheEngineReports_data();
    void segmentsAsTheEngineReports();
    void modelAssumptions_data();
    void modelAssumptions();
    void bothStormsInOneRun_data();
    void bothStormsInOneRun();
    void settingsOutOfRange_data();
    void settingsOutOfRange();
    void relativeEnginePath();
    void refusals_data();
    void refusals();
    void engineFromTheSettings();
    void workbookWithTheCheck_data();
    void workbookWithTheCheck();
    void workbookNotWritten();
    void networkAsTheEngineReports_data();
    void networkAsTheEngineReports();
};

void TestNetworkSwmmCheck::initTestCase()
{
    useTestSettings();
    QVERIFY(m_dir.isValid());
    write("line.txt", DetailCalcDataFile(kPipes));
}

void TestNetworkSwmmCheck::segmentsAsTheEngineReports_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("stormOptions");
    // Some node surcharged (whether water also leaves the model depends on
    // the manholes' depth); else none flooded.
    QTest::addColumn<bool>("overloaded");

    QTest::newRow("pipes only") << kPipes << QString() << QStringList{} << false;
    QTest::newRow("pipes only, elevations") << kPipes << kElevations.section("\r\n", 0, 3) << QStringList{} << false;
    QTest::newRow("rectangular open ditch") << lineWith("矩形明沟") << QString() << QStringList{} << false;
    QTest::newRow("trapezoidal open ditch") << lineWith("梯形明沟", 1.5) << QString() << QStringList{} << false;
    QTest::newRow("rectangular closed ditch") << lineWith("矩形暗沟") << QString() << QStringList{} << false;
    QTest::newRow("trapezoidal closed ditch, elevations")
        << lineWith("梯形暗沟", 1) << kElevations << QStringList{} << false;
    QTest::newRow("rectangular open ditch, elevations") << lineWith("矩形明沟") << kElevations << QStringList{}
                                                        << false;
    QTest::newRow("pipes only, 50-year storm") << kPipes << QString() << QStringList{"-P", "50"} << true;
    QTest::newRow("ditch, 50-year storm in 1-minute steps")
        << lineWith("矩形明沟") << QString() << QStringList{"-P", "50", "--storm-duration", "60", "--step", "1"}
        << true;
}

void TestNetworkSwmmCheck::segmentsAsTheEngineReports()
{
    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    QFETCH(QStringList, rows);
    QFETCH(QString, extra);
    QFETCH(QStringList, stormOptions);
    QFETCH(bool, overloaded);

    QTemporaryDir dir;
    const QString file = write("checked.txt", DetailCalcDataFile(rows, extra));
    QString failure;
    const SwmmReport report = ReadSwmmReport(engineReport(engine, file, QStringList{"--json"} + stormOptions, dir.path(), failure));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const CliRun run = runCli(QStringList{"network", "swmm-check", file, "--engine", engine, "--json"} + stormOptions,
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject answer = json(run);
    const QJsonArray segments = answer.value("segments").toArray();
    QCOMPARE(segments.size(), rows.size());
    bool surcharged = false;
    bool flooded = false;
    for (int i = 0; i < segments.size(); ++i) {
        const QJsonObject segment = segments.at(i).toObject();
        const QString conduit = QStringLiteral("%1-%2").arg(i + 1).arg(i + 2);
        const QString node = QString::number(i + 1);
        QCOMPARE(segment.value("segment").toString(), conduit);
        QCOMPARE(segment.value("conduit").toString(), conduit);
        QCOMPARE(segment.value("node").toString(), node);
        QCOMPARE(segment.value("peak_flow_ls").toDouble(), report.links.at(conduit).maxFlow_ls);
        QCOMPARE(segment.value("max_full_flow").toDouble(), *report.links.at(conduit).maxFullFlow);
        QCOMPARE(segment.value("max_full_depth").toDouble(), *report.links.at(conduit).maxFullDepth);
        QCOMPARE(segment.value("flooded_h").toDouble(), report.nodes.at(node).flooded_h);
        QCOMPARE(segment.value("surcharged_h").toDouble(), report.nodes.at(node).surcharged_h);
        QCOMPARE(segment.value("flood_volume_m3").toDouble(), report.nodes.at(node).floodVolume_m3);
        QVERIFY(segment.value("design_flow_ls").toDouble() > 0);
        surcharged = surcharged || segment.value("surcharged_h").toDouble() > 0;
        flooded = flooded || segment.value("flood_volume_m3").toDouble() > 0;
    }
    if (overloaded)
        QVERIFY(surcharged);
    else
        QVERIFY(!flooded);
    // The storm as the engine rained it, and a sound run.
    QVERIFY(std::abs(answer.value("precipitation_mm").toDouble() - answer.value("storm_depth_mm").toDouble()) < 0.0005);
    QVERIFY(std::abs(answer.value("runoff_continuity_error_pct").toDouble()) < 1);
    QVERIFY(std::abs(answer.value("routing_continuity_error_pct").toDouble()) < 1);
    QVERIFY(answer.value("run_time_s").toDouble() > 0);

    // The table: a header and the same values, rounded as shown.
    const CliRun table = runCli(QStringList{"network", "swmm-check", file, "--engine", engine} + stormOptions,
                                m_dir.path());
    QCOMPARE(table.status, 0);
    const QStringList lines = table.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), rows.size() + 1);
    QCOMPARE(lines.at(0), QStringLiteral("管段\t设计流量(L/s)\tSWMM峰值流量(L/s)\t最大/满流流量比\t最大/满流水深比\t"
                                         "超载时间(h)\t溢流量(m³)\t设计重现期校核"));
    for (int i = 0; i < segments.size(); ++i) {
        const QJsonObject segment = segments.at(i).toObject();
        const QStringList cells = lines.at(i + 1).split('\t');
        QCOMPARE(cells.size(), 8);
        QCOMPARE(cells.at(0), segment.value("segment").toString());
        QCOMPARE(cells.at(1), QString::number(segment.value("design_flow_ls").toDouble(), 'f', 2));
        QCOMPARE(cells.at(2).toDouble(), segment.value("peak_flow_ls").toDouble());
        QCOMPARE(cells.at(3).toDouble(), segment.value("max_full_flow").toDouble());
        QCOMPARE(cells.at(4).toDouble(), segment.value("max_full_depth").toDouble());
        QCOMPARE(cells.at(5).toDouble(), segment.value("surcharged_h").toDouble());
        const double flood_m3 = segment.value("flood_volume_m3").toDouble();
        QCOMPARE(cells.at(6), segment.value("flooded_h").toDouble() > 0 && flood_m3 < 0.5
                                  ? QStringLiteral("<1")
                                  : QString::number(flood_m3, 'f', 0));
        QCOMPARE(cells.at(7), segment.value("verdict").toString());
        QCOMPARE(cells.at(7) == QStringLiteral("通过"), segment.value("passed").toBool());
    }
    QVERIFY2(table.err.contains("流量演算连续性误差"), qPrintable(table.err));
    QCOMPARE(answer.value("runoff_rule").toString(), QStringLiteral("等效于推理公式"));
    QVERIFY2(table.err.contains("子汇水区径流规则：等效于推理公式\n"), qPrintable(table.err));
}

void TestNetworkSwmmCheck::modelAssumptions_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("stormOptions");
    QTest::addColumn<QStringList>("verdicts");   // per segment under the storm; empty: not judged here
    QTest::addColumn<QStringList>("mustFlood");  // segments whose upstream manhole floods
    QTest::addColumn<bool>("floodsNowhere");
    QTest::addColumn<QString>("outfall");
    QTest::addColumn<QString>("note");           // in the model's notes

    const QString noGround = QStringLiteral("检查井1、2、3没有地面标高，按管顶以上最小覆土厚度0.7m取地面");
    // Without ground the manholes reach 0.7 m above the crowns: a line the
    // design sizes carries its storm without flooding, a rarer one floods
    // nowhere though it rises above the crowns, a rarer one still surcharges
    // the smaller pipes.
    QTest::newRow("no ground: the design storm carried")
        << kPipes << QString() << QStringList{} << QStringList{"通过", "通过", "通过"} << QStringList{} << true
        << "FREE" << noGround;
    QTest::newRow("no ground: P = 10 floods nowhere") << kPipes << QString() << QStringList{"-P", "10"}
                                                      << QStringList{} << QStringList{} << true << "FREE" << noGround;
    QTest::newRow("no ground: P = 30 surcharges the smaller pipes")
        << kPipes << QString() << QStringList{"-P", "30"} << QStringList{"超载", "超载", "通过"} << QStringList{}
        << false << "FREE" << noGround;
    // An open ditch ends at its top (water depth + 0.2 m freeboard): its
    // design storm stays below it, a storm of P = 100 floods over it though
    // the ground there lies 1.5 m higher.
    const QString ditchTop = QStringLiteral("检查井3、4接明沟，水位高出沟顶即为溢流");
    QTest::newRow("open ditch: the design storm within its top")
        << lineWith("矩形明沟") << kElevations << QStringList{} << QStringList{"通过", "通过", "通过", "通过"}
        << QStringList{} << true << "FREE" << ditchTop;
    QTest::newRow("open ditch: flooding above its top")
        << lineWith("矩形明沟") << kElevations << QStringList{"-P", "100"}
        << QStringList{"超载", "超载", "超载", "通过"} << QStringList{"3-4"} << false << "FREE" << ditchTop;
    // The outlet's water level: the last pipe ends at 47.682 m, its crown
    // there at 48.482 m and upstream at 48.632 m.
    const QString elevations = kElevations.section("\r\n", 0, 3);
    QTest::newRow("outlet level below the outfall: as free")
        << kPipes << elevations + "\r\n出口水位=47" << QStringList{} << QStringList{"通过", "通过", "通过"}
        << QStringList{} << true << "FIXED" << QStringLiteral("出口：固定水位47.00m（FIXED）");
    QTest::newRow("outlet level above the last crown: the last pipe surcharges")
        << kPipes << elevations + "\r\n出口水位=48.7" << QStringList{} << QStringList{"超载", "超载", "超载"}
        << QStringList{} << true << "FIXED" << QStringLiteral("出口：固定水位48.70m（FIXED）");
    QTest::newRow("outlet level without elevations: free")
        << kPipes << QStringLiteral("出口水位=48.7") << QStringList{} << QStringList{"通过", "通过", "通过"}
        << QStringList{} << true << "FREE" << QStringLiteral("出口水位没有计入，因为没有输入起点高程");
}

// What the model assumes where the line says nothing, seen in the engine's
// figures: the ground of manholes without one, the top of open ditches and
// the water level at the outlet.
void TestNetworkSwmmCheck::modelAssumptions()
{
    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    QFETCH(QStringList, rows);
    QFETCH(QString, extra);
    QFETCH(QStringList, stormOptions);
    QFETCH(QStringList, verdicts);
    QFETCH(QStringList, mustFlood);
    QFETCH(bool, floodsNowhere);
    QFETCH(QString, outfall);
    QFETCH(QString, note);

    const QString file = write("assumed.txt", DetailCalcDataFile(rows, extra));
    const CliRun run = runCli(QStringList{"network", "swmm-check", file, "--engine", engine, "--json"} + stormOptions,
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject answer = json(run);
    QCOMPARE(answer.value("outfall").toString(), outfall);
    const QStringList notes = answer.value("model_notes").toVariant().toStringList();
    QVERIFY2(notes.join(u'；').contains(note), qPrintable(notes.join(u'\n')));
    const QJsonArray segments = answer.value("segments").toArray();
    QStringList verdictsGiven, flooded;
    for (const QJsonValue &value : segments) {
        const QJsonObject segment = value.toObject();
        verdictsGiven << segment.value("verdict").toString();
        if (segment.value("flood_volume_m3").toDouble() > 0 || segment.value("flooded_h").toDouble() > 0)
            flooded << segment.value("segment").toString();
    }
    if (!verdicts.isEmpty())
        QCOMPARE(verdictsGiven, verdicts);
    for (const QString &segment : mustFlood)
        QVERIFY2(flooded.contains(segment), qPrintable(flooded.join(u' ')));
    if (floodsNowhere)
        QVERIFY2(flooded.isEmpty(), qPrintable(flooded.join(u' ')));
    // A model that the engine needed to mend says so; these need nothing.
    QVERIFY2(answer.value("warnings").toArray().isEmpty(),
             qPrintable(answer.value("warnings").toVariant().toStringList().join(u'\n')));
}

void TestNetworkSwmmCheck::bothStormsInOneRun_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("groundEntered");

    QTest::newRow("grounds entered") << kElevations.section("\r\n", 0, 3) << true;
    QTest::newRow("no ground: not judged") << QString() << false;
}

// --waterlogging-p runs the line a second time under the 内涝 storm: the
// JSON has that run under "waterlogging" with the fields of the first, the
// figures are the engine's for the model network swmm writes at that P, and
// the text output prints both tables.
void TestNetworkSwmmCheck::bothStormsInOneRun()
{
    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    QFETCH(QString, extra);
    QFETCH(bool, groundEntered);

    const QString file = write("both.txt", DetailCalcDataFile(kPipes, extra));
    const CliRun run = runCli({"network", "swmm-check", file, "--engine", engine, "--json", "--waterlogging-p", "50"},
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject answer = json(run);
    QCOMPARE(answer.value("return_period_y").toDouble(), 3.0);
    const QJsonObject water = answer.value("waterlogging").toObject();
    QCOMPARE(water.value("return_period_y").toDouble(), 50.0);
    QSet<QString> keys;
    for (const QString &key : answer.keys())
        keys.insert(key);
    keys -= QSet<QString>{"engine", "waterlogging"};
    const QStringList waterKeys = water.keys();
    QCOMPARE(QSet<QString>(waterKeys.begin(), waterKeys.end()), keys);

    QTemporaryDir dir;
    QString failure;
    const SwmmReport report = ReadSwmmReport(engineReport(engine, file, {"-P", "50"}, dir.path(), failure));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QJsonArray design = answer.value("segments").toArray();
    const QJsonArray rare = water.value("segments").toArray();
    QCOMPARE(rare.size(), kPipes.size());
    QStringList verdicts;
    for (int i = 0; i < rare.size(); ++i) {
        const QJsonObject segment = rare.at(i).toObject();
        const QString conduit = segment.value("conduit").toString();
        QCOMPARE(segment.value("peak_flow_ls").toDouble(), report.links.at(conduit).maxFlow_ls);
        QCOMPARE(segment.value("flood_volume_m3").toDouble(), report.nodes.at(segment.value("node").toString()).floodVolume_m3);
        QVERIFY(segment.value("peak_flow_ls").toDouble() > design.at(i).toObject().value("peak_flow_ls").toDouble());
        // Judged at the ground entered: 积水 where the manhole floods.
        const bool flooded = segment.value("flood_volume_m3").toDouble() > 0 || segment.value("flooded_h").toDouble() > 0;
        QCOMPARE(segment.value("verdict").toString(), !groundEntered ? QStringLiteral("无地面标高")
                                                      : flooded      ? QStringLiteral("积水")
                                                                     : QStringLiteral("通过"));
        if (flooded)
            verdicts << segment.value("segment").toString();
    }
    const QString summary = water.value("verdict").toString();
    if (!groundEntered)
        QCOMPARE(summary, QStringLiteral("内涝校核：没有输入地面标高，不能判断地面积水"));
    else if (verdicts.isEmpty())
        QCOMPARE(summary, QStringLiteral("内涝校核：有地面标高的检查井均无地面积水"));
    else
        QCOMPARE(summary, QStringLiteral("内涝校核：管段%1的上游检查井地面积水").arg(verdicts.join(u'、')));

    const CliRun table = runCli({"network", "swmm-check", file, "--engine", engine, "--waterlogging-p", "50"},
                                m_dir.path());
    QCOMPARE(table.status, 0);
    const QStringList blocks = table.out.split("\n\n");
    QCOMPARE(blocks.size(), 2);
    QVERIFY(blocks[0].startsWith(QStringLiteral("管段\t设计流量(L/s)")));
    QVERIFY(blocks[0].section('\n', 0, 0).endsWith(QStringLiteral("设计重现期校核")));
    QVERIFY(blocks[1].section('\n', 0, 0).endsWith(QStringLiteral("内涝校核")));
    QVERIFY2(table.err.contains(QStringLiteral("内涝校核暴雨（芝加哥雨型）：重现期P=50年")), qPrintable(table.err));
}

void TestNetworkSwmmCheck::settingsOutOfRange_data()
{
    QTest::addColumn<QByteArray>("swmmSection");
    QTest::addColumn<QString>("message");

    // Runs that mean nothing: a ground slope of 1e308 % leaves the runoff
    // 81 % off its mass balance, a roughness of 1e-300 64 %.
    QTest::newRow("ground slope") << QByteArray("地面坡度=1e308") << "SWMM设置“地面坡度”为1e+308%，超出合理范围0.01～100%";
    QTest::newRow("overland flow length") << QByteArray("漫流长度=1e300") << "SWMM设置“漫流长度”为1e+300m，超出合理范围1～1000m";
    QTest::newRow("impervious roughness")
        << QByteArray("不透水面糙率=1e-300") << "SWMM设置“不透水面糙率”为1e-300，超出合理范围0.005～1";
}

void TestNetworkSwmmCheck::settingsOutOfRange()
{
    QFETCH(QByteArray, swmmSection);
    QFETCH(QString, message);
    QTemporaryDir app;
    QFile ini(optionsIniFileName(app.path()));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("\xEF\xBB\xBF[SWMM]\r\n" + swmmSection + "\r\n");
    ini.close();
    const auto removeSettings = qScopeGuard([&ini] { ini.remove(); });
    const QString missing = QDir::temp().filePath("pluvix-no-such-runswmm");
    for (const QStringList &command : {QStringList{"network", "swmm", m_dir.filePath("line.txt"), "--out",
                                                   app.filePath("m.inp")},
                                       QStringList{"network", "swmm-check", m_dir.filePath("line.txt"), "--engine",
                                                   missing}}) {
        const CliRun run = runCli(command, app.path());
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }
    QVERIFY(!QFileInfo::exists(app.filePath("m.inp")));
}

// An engine named by a relative path runs from the folder it names, not
// from the check's private folder.
void TestNetworkSwmmCheck::relativeEnginePath()
{
    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    const QString relative = QDir::current().relativeFilePath(engine);
    QVERIFY(!QFileInfo(relative).isAbsolute());
    const CliRun run = runCli({"network", "swmm-check", m_dir.filePath("line.txt"), "--engine", relative, "--json"},
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(json(run).value("segments").toArray().size(), kPipes.size());
}

void TestNetworkSwmmCheck::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");  // after "network swmm-check"; FILE: the data file
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    const QString missing = QDir::temp().filePath("pluvix-no-such-runswmm");
    QTest::newRow("no engine") << QStringList{"FILE"} << 2
                               << "pluvix-cli network swmm-check：缺少选项 --engine（设置中也没有“SWMM引擎”）";
    QTest::newRow("no data file") << QStringList{"--engine", missing} << 2
                                  << "pluvix-cli network swmm-check：缺少参数 FILE";
    QTest::newRow("step not a number") << QStringList{"FILE", "--engine", missing, "--step", "五"} << 2
                                       << "选项 --step 需要一个数值";
    QTest::newRow("engine not there") << QStringList{"FILE", "--engine", missing} << 1
                                      << "出错：找不到SWMM引擎“" + missing + "”";
    QTest::newRow("engine a folder") << QStringList{"FILE", "--engine", QDir::tempPath()} << 1
                                     << "不是可以运行的程序";
    QTest::newRow("computation stopped") << QStringList{"FILE", "--engine", missing, "--recalc"} << 3
                                         << "计算没有完成，不能进行SWMM校核";
    QTest::newRow("no storm") << QStringList{"FILE", "--engine", missing, "--storm-duration", "1440"} << 1
                              << "出错：";
}

void TestNetworkSwmmCheck::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QStringList given{"network", "swmm-check"};
    for (const QString &argument : arguments)
        given << (argument == "FILE" ? m_dir.filePath("line.txt") : argument);
    const CliRun run = runCli(given, m_dir.path());
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

// Without --engine the setting "SWMM引擎" names it.
void TestNetworkSwmmCheck::engineFromTheSettings()
{
    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    AppSettings settings;
    settings.swmmEngine = engine;
    saveSettings(optionsIniFileName(m_dir.path()), settings);
    const CliRun run = runCli({"network", "swmm-check", m_dir.filePath("line.txt"), "--json"}, m_dir.path());
    QFile::remove(optionsIniFileName(m_dir.path()));
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(json(run).value("engine").toString(), engine);
    QCOMPARE(json(run).value("segments").toArray().size(), kPipes.size());
}

void TestNetworkSwmmCheck::workbookWithTheCheck_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("stormOptions");
    QTest::addColumn<QStringList>("sheets");

    QTest::newRow("pipes only") << kPipes << QString() << QStringList{} << QStringList{"水力计算", "SWMM校核"};
    QTest::newRow("ditch with elevations, 50-year storm")
        << lineWith("矩形明沟") << kElevations << QStringList{"-P", "50"} << QStringList{"水力计算", "高程", "SWMM校核"};
}

// With --xlsx the calculation sheet is written with the sheet "SWMM校核",
// whose figures are those the command prints.
void TestNetworkSwmmCheck::workbookWithTheCheck()
{
    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    QFETCH(QStringList, rows);
    QFETCH(QString, extra);
    QFETCH(QStringList, stormOptions);
    QFETCH(QStringList, sheets);

    QTemporaryDir dir;
    const QString file = write("workbook.txt", DetailCalcDataFile(rows, extra));
    const QString book = dir.filePath("校核.xlsx");
    const CliRun run = runCli(QStringList{"network", "swmm-check", file, "--engine", engine, "--json", "--xlsx",
                                          dir.filePath("校核.txt")} + stormOptions,
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject answer = json(run);
    QCOMPARE(answer.value("xlsx").toString(), book);

    QCOMPARE(sheetNames(zipPart(book, "xl/workbook.xml").value_or(QByteArray())), sheets);
    const std::optional<QByteArray> sheet = zipPart(book, "xl/worksheets/sheet3.xml");
    QVERIFY(sheet);
    const QMap<QString, QString> cells = cellTexts(*sheet);
    QVERIFY2(cells.value("A2").contains(QStringLiteral("重现期P=%1年").arg(answer.value("return_period_y").toDouble())),
             qPrintable(cells.value("A2")));
    QVERIFY2(cells.value("A2").contains(QStringLiteral("总雨量%1mm")
                                            .arg(answer.value("storm_depth_mm").toDouble(), 0, 'f', 2)),
             qPrintable(cells.value("A2")));
    QVERIFY2(cells.value("A2").contains(QStringLiteral("子汇水区径流规则：") + answer.value("runoff_rule").toString()),
             qPrintable(cells.value("A2")));
    QVERIFY2(cells.value("A2").contains(QStringLiteral("流量演算%1%")
                                            .arg(answer.value("routing_continuity_error_pct").toDouble(), 0, 'f', 3)),
             qPrintable(cells.value("A2")));
    const QJsonArray segments = answer.value("segments").toArray();
    QCOMPARE(segments.size(), rows.size());
    for (int i = 0; i < segments.size(); ++i) {
        const QJsonObject segment = segments.at(i).toObject();
        const QString r = QString::number(4 + i);
        QCOMPARE(cells.value("A" + r), segment.value("segment").toString());
        QVERIFY2(std::abs(cells.value("B" + r).toDouble() - segment.value("design_flow_ls").toDouble()) < 0.0051,
                 qPrintable(cells.value("B" + r)));
        QCOMPARE(cells.value("C" + r), QString::number(segment.value("peak_flow_ls").toDouble(), 'f', 2));
        QCOMPARE(cells.value("D" + r), QString::number(segment.value("max_full_flow").toDouble(), 'f', 2));
        QCOMPARE(cells.value("E" + r), QString::number(segment.value("max_full_depth").toDouble(), 'f', 2));
        QCOMPARE(cells.value("F" + r), QString::number(segment.value("surcharged_h").toDouble(), 'f', 2));
        QCOMPARE(cells.value("H" + r), segment.value("verdict").toString());
    }
    QVERIFY(!cells.contains(QStringLiteral("A%1").arg(4 + rows.size())));
}

// A workbook that cannot be written fails the command, which then prints
// no table.
void TestNetworkSwmmCheck::workbookNotWritten()
{
    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    const QString target = m_dir.filePath("no such folder/book.xlsx");
    const CliRun run = runCli({"network", "swmm-check", m_dir.filePath("line.txt"), "--engine", engine, "--xlsx",
                               target},
                              m_dir.path());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("出错：")), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFileInfo::exists(target));
}

void TestNetworkSwmmCheck::networkAsTheEngineReports_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("outfalls");

    QStringList tree;
    for (int i = 1; i <= 9; ++i)
        tree << QStringLiteral("%1-%2").arg(i).arg(i + 1);
    tree << QStringList{"A1-A2", "A2-A3", "A3-4", "B1-B2", "B2-B3", "B3-7"};
    QTest::newRow("trunk with two branches") << TreeRows() << kBranchLines << tree << QStringList{"10"};
    QTest::newRow("trunk with two branches, elevations")
        << TreeRows() << kBranchLines + "\r\n" + kTreeElevations << tree << QStringList{"10"};
    QTest::newRow("forest of three outfalls")
        << TreeRows().mid(0, 13) << kForestLines << tree.mid(0, 9) + QStringList{"A1-A2", "A2-A3", "B1-B2", "B2-B3"}
        << QStringList{"10", "A3", "B3"};
}

// Every segment of a network by its manholes, every manhole and conduit in
// the engine's report, its values as the report gives them, a sound run.
void TestNetworkSwmmCheck::networkAsTheEngineReports()
{
    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    QFETCH(QStringList, rows);
    QFETCH(QString, extra);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, outfalls);

    const QString file = write("network.txt", DetailCalcDataFile(rows, extra));
    QTemporaryDir dir;
    CliRun model;
    QString failure;
    const SwmmReport report = ReadSwmmReport(engineReport(engine, file, {"--json"}, dir.path(), failure, &model));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(json(model).value("outfalls").toArray().toVariantList(), QVariant(outfalls).toList());
    QCOMPARE(report.links.size(), std::size_t(labels.size()));
    QCOMPARE(report.nodes.size(), std::size_t(labels.size() + outfalls.size()));
    for (const QString &outfall : outfalls)
        QVERIFY2(report.nodes.count(outfall) == 1, qPrintable(outfall));

    const CliRun run = runCli({"network", "swmm-check", file, "--engine", engine, "--json"}, m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject answer = json(run);
    const QJsonArray segments = answer.value("segments").toArray();
    QCOMPARE(segments.size(), labels.size());
    for (int i = 0; i < segments.size(); ++i) {
        const QJsonObject segment = segments.at(i).toObject();
        const QString &label = labels.at(i);
        const QString node = label.section(QLatin1Char('-'), 0, 0);
        QCOMPARE(segment.value("segment").toString(), label);
        QCOMPARE(segment.value("conduit").toString(), label);
        QCOMPARE(segment.value("node").toString(), node);
        QCOMPARE(segment.value("peak_flow_ls").toDouble(), report.links.at(label).maxFlow_ls);
        QCOMPARE(segment.value("surcharged_h").toDouble(), report.nodes.at(node).surcharged_h);
        QVERIFY2(segment.value("flood_volume_m3").toDouble() == 0, qPrintable(label));
    }
    QVERIFY(std::abs(answer.value("runoff_continuity_error_pct").toDouble()) < 1);
    QVERIFY(std::abs(answer.value("routing_continuity_error_pct").toDouble()) < 1);
    if (outfalls.size() == 1) {
        // 4-5 carries 3-4 and the branch into 4.
        const auto peak = [&](int i) { return segments.at(i).toObject().value("peak_flow_ls").toDouble(); };
        QVERIFY(peak(3) > peak(2) + 0.5 * peak(11));
    }

    // The table names the segments as the grid does.
    const CliRun table = runCli({"network", "swmm-check", file, "--engine", engine}, m_dir.path());
    QCOMPARE(table.status, 0);
    const QStringList lines = table.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), labels.size() + 1);
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(lines.at(i + 1).section('\t', 0, 0), labels.at(i));
}

QTEST_GUILESS_MAIN(TestNetworkSwmmCheck)
#include "tst_networkswmmcheck.moc"
