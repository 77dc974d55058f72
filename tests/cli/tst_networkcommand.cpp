#include "detailcalcfixture.h"
#include "networkcommandfixture.h"
#include "frame/gbkcodec.h"
#include "zippart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

QString row(double length_m, double area_ha, double p, double psi, const QString &material, double slope = 0,
            double diameter_mm = 0)
{
    return DetailCalcRow(length_m, area_ha, p, psi, material, slope, 0, diameter_mm);
}

QString dataText(const QString &province, const QString &city, const QStringList &rows)
{
    return DetailCalcDataText(rows, QString(), province, city);
}

QByteArray dataFile(const QString &province, const QString &city, const QStringList &rows)
{
    return DetailCalcDataFile(rows, QString(), province, city);
}

// The file with one more line after the rows.
QByteArray dataFileWith(const QString &province, const QString &city, const QStringList &rows, const QString &extra)
{
    return DetailCalcDataFile(rows, extra, province, city);
}

const QStringList kLine = FourSegmentLine(QStringLiteral("矩形明沟"));

} // namespace

class TestNetworkCommand final : public NetworkCommandFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadPrintsVersion120();
    void loadJson_data();
    void loadJson();
    void loadErrors_data();
    void loadErrors();
    void computeFirstAndRecalculation();
    void computeSavesAFileThatLoadsBack();
    void computeGivesElevations_data();
    void computeGivesElevations();
    void computeTableHasElevationColumns_data();
    void computeTableHasElevationColumns();
    void elevationNumbersWithoutNoise_data();
    void elevationNumbersWithoutNoise();
    void elevationLimitsFromTheSettings_data();
    void elevationLimitsFromTheSettings();
    void exportAddsTheElevationSheet_data();
    void exportAddsTheElevationSheet();
    void computeStops_data();
    void computeStops();
    void computeUsageErrors_data();
    void computeUsageErrors();
    void exportNeedsATarget();
    void exportWritesTheSheet();
    void exportSignedFromTheSettings();
    void calcWithoutFormulaForP();
    void formulaOfTheFile_data();
    void formulaOfTheFile();
    void computeSavesTheFormula();
    void formulaIdOnAutomaticCity_data();
    void formulaIdOnAutomaticCity();
    void impossibleInputs_data();
    void impossibleInputs();
    void treeComputesSavesAndExports();
    void refusedTreeStops_data();
    void refusedTreeStops();
    void jsonAsQtWritesIt_data();
    void jsonAsQtWritesIt();
    void fileFailuresNameTheFile_data();
    void fileFailuresNameTheFile();
    void emptyInvertColumnsSayWhy_data();
    void emptyInvertColumnsSayWhy();

private:
    // q of the formula for P and t, as idf gives it.
    double idfIntensity(const QString &province, const QString &city, const QString &id, double p, double t);
};

double TestNetworkCommand::idfIntensity(const QString &province, const QString &city, const QString &id, double p,
                                        double t)
{
    const CliRun run = runCli({"idf", "--province", province, "--city", city, "--formula-id", id, "--p",
                               QString::number(p, 'g', 17), "--t", QString::number(t, 'g', 17), "--json"},
                              m_dir.path());
    return json(run).value("values").toArray().at(0).toArray().at(0).toDouble();
}

void TestNetworkCommand::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A user formula of 天津: q = 1000/t^0.5 (type 4369, q = A(1+c·lgP)/(t+b)^n).
    QFile file(m_dir.filePath(QStringLiteral("自定义暴雨强度公式.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF");
    file.write(QStringLiteral("50001|天津|天津|4369|1000|0||0|0.5\r\n").toUtf8());
}

void TestNetworkCommand::loadPrintsVersion120()
{
    const QString file = write("line.txt", dataFile("河北", "石家庄", kLine));
    const CliRun run = runCli({"network", "load", file}, m_dir.path());
    QCOMPARE(run.status, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 9 + kLine.size());
    QCOMPARE(lines.at(0), QStringLiteral("室外详细计算文件，版本号1.20，"));
    QCOMPARE(lines.at(3), QStringLiteral("重现期=3.00"));
    QCOMPARE(lines.at(7), QStringLiteral("默认坡度=3.000"));
    QCOMPARE(lines.at(10), "2=" + kLine.at(1));
}

void TestNetworkCommand::loadJson_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("segments");
    QTest::addColumn<QString>("province");

    QStringList old{"室外详细计算文件，版本号1.00，", "x"};
    for (int c = 1; c <= 19; ++c) {
        if (c == 11)
            continue;
        old << QStringLiteral("列,%1").arg(c == 13 ? "钢筋混凝土管" : c == 14 ? "d300" : c == 8 ? "0.65" : "1.5");
    }
    QTest::newRow("1.00") << encodeGbk(old.join("\r\n")).bytes << "1.00" << 1 << "";
    QTest::newRow("1.20 UTF-8 with mark")
        << QByteArray("\xEF\xBB\xBF" + dataText("河北", "石家庄", kLine).toUtf8()) << "1.20" << 4 << "河北";
}

void TestNetworkCommand::loadJson()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, version);
    QFETCH(int, segments);
    QFETCH(QString, province);

    const CliRun run = runCli({"network", "load", write("load.txt", bytes), "--json"}, m_dir.path());
    QCOMPARE(run.status, 0);
    const QJsonObject object = json(run);
    QCOMPARE(object.value("version_read").toString(), version);
    QCOMPARE(object.value("province").toString(), province);
    QCOMPARE(object.value("repeat_year").toDouble(), version == u"1.20" ? 3.0 : 1.5);
    QVERIFY(object.value("by_inner").toBool());
    const QJsonArray list = object.value("segments").toArray();
    QCOMPARE(list.size(), segments);
    const QJsonObject first = list.at(0).toObject();
    QCOMPARE(first.size(), 27);
    QCOMPARE(first.value("upstream_node").toString(), QStringLiteral("1"));
    QCOMPARE(first.value("downstream_node").toString(), QStringLiteral("2"));
    QCOMPARE(first.value("upstream_segments").toArray(), QJsonArray());
    for (const char *key : {"length_m", "area_ha", "transfer_area_ha", "return_period_y", "confluence_min",
                            "flow_time_min", "intensity_lsha", "runoff", "avg_runoff", "unit_flow_lsha",
                            "extra_flow_ls", "design_flow_ls", "material", "roughness", "ditch_width_m",
                            "ditch_depth_m", "side_slope", "prefix", "diameter_mm", "inner_mm", "slope_permille",
                            "velocity_ms", "capacity_ls", "fall_m"}) {
        QVERIFY2(first.contains(key), key);
    }
}

void TestNetworkCommand::loadErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("no file") << QStringList{"network", "load"} << 2 << "缺少参数 FILE";
    QTest::newRow("missing file") << QStringList{"network", "load", "/no/such/file.txt"} << 1 << "出错：";
    QTest::newRow("not a data file") << QStringList{"network", "load", "NOTDATA"} << 1
                                     << "出错：该文件不是室外详细计算数据文件！！";
    QTest::newRow("unknown subcommand") << QStringList{"network", "draw"} << 2 << "未知的子命令";
}

void TestNetworkCommand::loadErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    if (arguments.last() == u"NOTDATA")
        arguments.last() = write("notdata.txt", "[OPTIONS]\r\n");
    const CliRun run = runCli(arguments, m_dir.path());
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestNetworkCommand::computeFirstAndRecalculation()
{
    const QString file = write("compute.txt", dataFile("河北", "石家庄", kLine));
    const CliRun first = runCli({"network", "compute", file, "--json"}, m_dir.path());
    QCOMPARE(first.status, 0);
    const QJsonObject object = json(first);
    QVERIFY(object.value("completed").toBool());
    QCOMPARE(object.value("message").toString(), QString());
    QCOMPARE(object.value("total_length").toString(), QStringLiteral("185.00"));
    QCOMPARE(object.value("total_area").toString(), QStringLiteral("3.1000"));
    const QJsonArray segments = object.value("segments").toArray();
    QCOMPARE(segments.size(), 4);
    for (const QJsonValue &value : segments) {
        const QJsonObject segment = value.toObject();
        QCOMPARE(segment.value("cells").toArray().size(), 20);
        QVERIFY(segment.contains("warnings"));
        QVERIFY(segment.value("capacity_ls").toDouble() >= segment.value("design_flow_ls").toDouble());
    }
    QCOMPARE(segments.at(0).toObject().value("slope_permille").toDouble(), 3.0);  // the default slope
    QCOMPARE(segments.at(1).toObject().value("transfer_area_ha").toDouble(), 0.5);
    QCOMPARE(segments.at(2).toObject().value("prefix").toString(), QString());
    QVERIFY(segments.at(2).toObject().value("ditch_depth_m").toDouble() > 0);

    const CliRun plain = runCli({"network", "compute", file}, m_dir.path());
    QCOMPARE(plain.status, 0);
    const QStringList lines = plain.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("管段编号\t管段长度m\t")));
    QCOMPARE(lines.at(1).split('\t').size(), 20);
    QCOMPARE(lines.at(1).split('\t').at(3), QStringLiteral("0.0000"));
    QCOMPARE(lines.at(4).split('\t').at(0), QStringLiteral("4-5"));
}

void TestNetworkCommand::computeGivesElevations_data()
{
    QTest::addColumn<QString>("extra");  // lines after the rows
    QTest::addColumn<double>("startInvert");  // NaN: no elevations in the answer

    const double none = std::nan("");
    QTest::newRow("no elevation lines") << QString() << none;
    QTest::newRow("ground without a start") << QStringLiteral("设计地面标高1=50.0|49.8") << none;
    // Ground 50.000 − depth 1.200 = 48.800.
    QTest::newRow("start depth")
        << QStringLiteral("起点埋深=1.2\r\n设计地面标高1=50.0|49.8\r\n设计地面标高2=|49.6\r\n"
                          "设计地面标高3=|49.4\r\n设计地面标高4=|49.2")
        << 48.8;
    QTest::newRow("start invert, inverts matched")
        << QStringLiteral("起点管内底标高=48.5\r\n管道连接方式=管底平接\r\n设计地面标高1=50.0|49.8") << 48.5;
}

// The JSON of a completed run carries each segment's elevations when the
// file gives a start: the line falls by each segment's fall, never rises at
// a manhole, and depths are ground less invert.
void TestNetworkCommand::computeGivesElevations()
{
    QFETCH(QString, extra);
    QFETCH(double, startInvert);
    const QString file = write("elevations.txt", extra.isEmpty() ? dataFile("河北", "石家庄", kLine)
                                                                 : dataFileWith("河北", "石家庄", kLine, extra));
    const CliRun run = runCli({"network", "compute", file, "--json"}, m_dir.path());
    QCOMPARE(run.status, 0);
    const QJsonArray segments = json(run).value("segments").toArray();
    QCOMPARE(segments.size(), 4);
    if (std::isnan(startInvert)) {
        for (const QJsonValue &value : segments)
            QVERIFY(!value.toObject().contains("elevations"));
        return;
    }
    double previousDownstream = startInvert;
    for (int i = 0; i < segments.size(); ++i) {
        const QJsonObject segment = segments.at(i).toObject();
        const QJsonObject e = segment.value("elevations").toObject();
        const double up = e.value("upstream_invert_m").toDouble();
        const double down = e.value("downstream_invert_m").toDouble();
        if (i == 0)
            QCOMPARE(up, startInvert);
        QVERIFY(up <= previousDownstream + 1e-9);
        QVERIFY(std::abs(up - segment.value("fall_m").toDouble() - down) < 1e-9);
        const QJsonValue ground = e.value("downstream_ground_m");
        if (ground.isNull()) {
            QVERIFY(e.value("downstream_depth_m").isNull());
        } else {
            QVERIFY(std::abs(ground.toDouble() - down - e.value("downstream_depth_m").toDouble()) < 1e-9);
        }
        // The shipped concrete series knows its walls: cover to the outer top.
        const QString material = segment.value("material").toString();
        QCOMPARE(e.value("cover_to").toString(),
                 material == QStringLiteral("矩形明沟")      ? QStringLiteral("none")
                 : material == QStringLiteral("钢筋混凝土管") ? QStringLiteral("outer_top")
                                                             : QStringLiteral("inner_top"));
        previousDownstream = down;
    }
    QCOMPARE(segments.at(0).toObject().value("elevations").toObject().value("upstream_ground_m").toDouble(), 50.0);
}

namespace {

// Start invert 48.5 and the ground of every node of kLine.
const QString kElevationLines = QStringLiteral("起点管内底标高=48.5\r\n设计地面标高1=50.0|49.8\r\n设计地面标高2=|49.63\r\n"
                                               "设计地面标高3=|49.41\r\n设计地面标高4=|49.2");

} // namespace

void TestNetworkCommand::computeTableHasElevationColumns_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("firstRowElevations");  // the eight texts after the grid's 20; none: no columns

    QTest::newRow("nothing entered") << QString() << QStringList();
    QTest::newRow("ground without a start")
        << QStringLiteral("设计地面标高1=50.0|49.8")
        << QStringList{"50.000", "49.800", "", "", "", "", "", ""};
    QTest::newRow("start invert and ground")
        << QStringLiteral("起点管内底标高=48.5\r\n设计地面标高1=50.0|49.8")
        << QStringList{"50.000", "49.800", "48.500", "48.380", "1.500", "1.420", "1.108", "1.028"};
}

// The text table shows the elevation columns as the window does: once
// anything of the elevations is entered.
void TestNetworkCommand::computeTableHasElevationColumns()
{
    QFETCH(QString, extra);
    QFETCH(QStringList, firstRowElevations);
    const QString file = write("table.txt", extra.isEmpty() ? dataFile("河北", "石家庄", kLine)
                                                            : dataFileWith("河北", "石家庄", kLine, extra));
    const CliRun run = runCli({"network", "compute", file}, m_dir.path());
    QCOMPARE(run.status, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    const QStringList header = lines.at(0).split('\t');
    const QStringList first = lines.at(1).split('\t');
    QCOMPARE(header.size(), 20 + int(firstRowElevations.size()));
    QCOMPARE(first.size(), header.size());
    if (!firstRowElevations.isEmpty()) {
        QCOMPARE(header.at(20), QStringLiteral("上端地面标高m"));
        QCOMPARE(first.mid(20), firstRowElevations);
    }
}

void TestNetworkCommand::elevationNumbersWithoutNoise_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");

    // The first pipe (0.12 m fall, 0.392 m inside) from 48.500: sums and
    // differences in doubles give 1.0279999999999916 and the like.
    QTest::newRow("downstream invert") << 0 << "downstream_invert_m" << 48.38;
    QTest::newRow("downstream depth") << 0 << "downstream_depth_m" << 1.42;
    QTest::newRow("downstream cover") << 0 << "downstream_cover_m" << 1.028;
    QTest::newRow("upstream cover") << 0 << "upstream_cover_m" << 1.108;
    QTest::newRow("ground as entered") << 1 << "downstream_ground_m" << 49.63;
}

// Elevations are written as the decimal numbers they stand for, without the
// binary noise of the arithmetic that made them.
void TestNetworkCommand::elevationNumbersWithoutNoise()
{
    QFETCH(int, segment);
    QFETCH(QString, key);
    QFETCH(double, value);
    const QString file = write("noise.txt", dataFileWith("河北", "石家庄", kLine, kElevationLines));
    const CliRun run = runCli({"network", "compute", file, "--json"}, m_dir.path());
    QCOMPARE(run.status, 0);
    const QJsonObject e =
        json(run).value("segments").toArray().at(segment).toObject().value("elevations").toObject();
    QCOMPARE(e.value(key).toDouble(), value);
    QVERIFY2(run.out.contains(QStringLiteral("\"%1\":%2").arg(key, QString::number(value, 'g', 17))) ||
                 run.out.contains(QStringLiteral("\"%1\":%2").arg(key).arg(value)),
             qPrintable(run.out));
}

void TestNetworkCommand::elevationLimitsFromTheSettings_data()
{
    QTest::addColumn<QByteArray>("options");  // options.ini; empty: none
    QTest::addColumn<bool>("flagged");        // the first segment's cover of 1.108 m

    QTest::newRow("no settings: 0.7 m") << QByteArray() << false;
    QTest::newRow("1.2 m for frost") << QByteArray("[OPTIONS]\r\n最小覆土厚度=1.2\r\n") << true;
    QTest::newRow("unreadable: 0.7 m") << QByteArray("[OPTIONS]\r\n最小覆土厚度=abc\r\n") << false;
}

// The command line judges covers with the user's settings, as the window does.
void TestNetworkCommand::elevationLimitsFromTheSettings()
{
    QFETCH(QByteArray, options);
    QFETCH(bool, flagged);
    QTemporaryDir config;
    QVERIFY(config.isValid());
    if (!options.isEmpty()) {
        QVERIFY(QDir().mkpath(config.filePath("raincove/Pluvix")));
        QFile ini(config.filePath("raincove/Pluvix/options.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(options);
    }
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString file = write("limits.txt", dataFileWith("河北", "石家庄", kLine, kElevationLines));
    const CliRun run = runCli({"network", "compute", file, "--json"}, m_dir.path());
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
    QCOMPARE(run.status, 0);
    const QJsonArray warnings = json(run).value("segments").toArray().at(0).toObject().value("warnings").toArray();
    QCOMPARE(warnings.contains(QStringLiteral("起点覆土厚度1.11m（算至管内顶）小于最小覆土厚度1.2m")), flagged);
}

void TestNetworkCommand::exportAddsTheElevationSheet_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("sheet");
    QTest::newRow("no elevation lines") << QString() << false;
    QTest::newRow("start and ground") << kElevationLines << true;
}

void TestNetworkCommand::exportAddsTheElevationSheet()
{
    QFETCH(QString, extra);
    QFETCH(bool, sheet);
    const QString file = write("sheet.txt", extra.isEmpty() ? dataFile("河北", "石家庄", kLine)
                                                             : dataFileWith("河北", "石家庄", kLine, extra));
    const QString target = m_dir.filePath("高程表.xlsx");
    const CliRun run = runCli({"network", "export", file, "--xlsx", target}, m_dir.path());
    QCOMPARE(run.status, 0);
    QFile book(target);
    QVERIFY(book.open(QIODevice::ReadOnly));
    // The zip's directory names its parts in plain text.
    QCOMPARE(book.readAll().contains("xl/worksheets/sheet2.xml"), sheet);
}

void TestNetworkCommand::computeSavesAFileThatLoadsBack()
{
    const QString file = write("tosave.txt", dataFile("河北", "石家庄", kLine));
    const QString saved = m_dir.filePath("saved.txt");
    const CliRun first = runCli({"network", "compute", file, "--t1", "12", "--save", saved, "--json"}, m_dir.path());
    QCOMPARE(first.status, 0);
    const CliRun again = runCli({"network", "compute", saved, "--recalc", "--json"}, m_dir.path());
    QCOMPARE(again.status, 0);
    const QJsonArray a = json(first).value("segments").toArray();
    const QJsonArray b = json(again).value("segments").toArray();
    QCOMPARE(b.size(), a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        QCOMPARE(b.at(i).toObject().value("diameter_mm"), a.at(i).toObject().value("diameter_mm"));
        QCOMPARE(b.at(i).toObject().value("ditch_depth_m").toDouble(), a.at(i).toObject().value("ditch_depth_m").toDouble());
        QCOMPARE(b.at(i).toObject().value("cells"), a.at(i).toObject().value("cells"));
    }
    QCOMPARE(a.at(0).toObject().value("confluence_min").toDouble(), 12.0);
    const CliRun loaded = runCli({"network", "load", saved, "--json"}, m_dir.path());
    QCOMPARE(json(loaded).value("t1").toDouble(), 12.0);
    QCOMPARE(json(loaded).value("city").toString(), QStringLiteral("石家庄"));
}

void TestNetworkCommand::computeStops_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    QTest::newRow("flow beyond the largest pipe")
        << "河北" << "石家庄" << QStringList{row(40, 0.5, 3, 0.6, "钢筋混凝土管"), row(40, 50, 3, 0.6, "PVC-U排水管")}
        << QStringList() << "管段\"2-3\"流量超出了所选管材的管径上限，\r\n请增加坡度或者更换管材！";
    QTest::newRow("ditch never computed")
        << "河北" << "石家庄" << QStringList{row(40, 0.5, 3, 0.6, "矩形暗沟", 2)} << QStringList{"--recalc"}
        << "在管段\"1-2\"发现错误有效水深，请检查或先初算";
    QTest::newRow("unknown material")
        << "河北" << "石家庄" << QStringList{row(40, 0.5, 3, 0.6, "HDPE双壁波纹管"), row(40, 0.5, 3, 0.6, "铸铁管X")}
        << QStringList() << "出错：管段\"2-3\"没有这种管材：铸铁管X";
    QTest::newRow("return period outside the city's list")
        << "广东" << "深圳西部(分重现期)" << QStringList{row(40, 0.5, 3, 0.6, "钢筋混凝土管"), row(40, 0.5, 7, 0.6, "钢筋混凝土管")}
        << QStringList() << "管段\"2-3\"无法计算暴雨强度：没有对应的公式（P=7年，t=";
}

void TestNetworkCommand::computeStops()
{
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    const QString file = write("stop.txt", dataFile(province, city, rows));
    const CliRun plain = runCli(QStringList{"network", "compute", file} + options, m_dir.path());
    QCOMPARE(plain.status, 3);
    QVERIFY2(plain.err.contains(message), qPrintable(plain.err));
    QCOMPARE(plain.out.split('\n', Qt::SkipEmptyParts).size(), rows.size() + 1);
    const CliRun viaJson = runCli(QStringList{"network", "compute", file, "--json"} + options, m_dir.path());
    QCOMPARE(viaJson.status, 3);
    QVERIFY(!json(viaJson).value("completed").toBool());
    QVERIFY(json(viaJson).value("message").toString().startsWith(message));
}

void TestNetworkCommand::computeUsageErrors_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    QTest::newRow("no place in the file") << "" << QStringList() << "请用 --province 和 --city 给出";
    QTest::newRow("unknown province") << "火星" << QStringList() << "没有这个省份“火星”";
    QTest::newRow("unknown formula id") << "河北" << QStringList{"--formula-id", "999999"} << "该城市没有编号为999999的公式";
    QTest::newRow("city of another province") << "河北" << QStringList{"--city", "深圳西部"} << "河北没有这个城市“深圳西部”";
}

void TestNetworkCommand::computeUsageErrors()
{
    QFETCH(QString, province);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const QString file = write("usage.txt", dataFile(province, province.isEmpty() ? "" : "石家庄", kLine));
    const CliRun run = runCli(QStringList{"network", "compute", file} + options, m_dir.path());
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestNetworkCommand::exportNeedsATarget()
{
    const QString file = write("export.txt", dataFile("河北", "石家庄", kLine));
    const CliRun run = runCli({"network", "export", file}, m_dir.path());
    QCOMPARE(run.status, 2);
    QVERIFY(run.err.contains("--xlsx"));
}

void TestNetworkCommand::exportWritesTheSheet()
{
    const QString file = write("export.txt", dataFile("河北", "石家庄", kLine));
    const CliRun run = runCli({"network", "export", file, "--xlsx", m_dir.filePath("表.dat"), "--recalc"}, m_dir.path());
    // Never computed, so no diameter to recalculate: the sheet still shows the grid.
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains("管段\"1-2\"流量超出了所选管材的管径上限"), qPrintable(run.err));
    QCOMPARE(run.out.trimmed(), m_dir.filePath("表.xlsx"));
    QFile sheet(m_dir.filePath("表.xlsx"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    QVERIFY(sheet.read(2) == "PK");

    const CliRun computed = runCli({"network", "export", file, "--xlsx", m_dir.filePath("计算表.xlsx")}, m_dir.path());
    QCOMPARE(computed.status, 0);
    QVERIFY(QFile::exists(m_dir.filePath("计算表.xlsx")));
}

// The command line's sheet is the window's: the same header, with the
// signature lines of the user's settings.
void TestNetworkCommand::exportSignedFromTheSettings()
{
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QVERIFY(QDir().mkpath(config.filePath("raincove/Pluvix")));
    QFile ini(config.filePath("raincove/Pluvix/options.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("\xEF\xBB\xBF[OPTIONS]\r\n编制单位=某市设计院\r\n计算人=张工\r\n");
    ini.close();
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString file = write("signed.txt", dataFile("河北", "石家庄", kLine));
    const QString target = m_dir.filePath("signed.xlsx");
    const CliRun run = runCli({"network", "export", file, "--xlsx", target, "--t1", "12"}, m_dir.path());
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
    QCOMPARE(run.status, 0);
    const QByteArray strings = zipPart(target, "xl/sharedStrings.xml").value_or(QByteArray());
    for (const char *shown : {"某市设计院</t>", "张工</t>", "t1=12", "管道连接方式: 管顶平接"})
        QVERIFY2(strings.contains(shown), shown);
    QVERIFY(!strings.contains("股份有限公司"));
}

void TestNetworkCommand::calcWithoutFormulaForP()
{
    const CliRun run = runCli({"calc", "--province", "广东", "--city", "深圳西部(分重现期)", "--type", "3", "-P", "7"},
                              m_dir.path());
    QCOMPARE(run.status, 3);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("没有对应的公式\n"));
}

void TestNetworkCommand::formulaOfTheFile_data()
{
    QTest::addColumn<QString>("extraLine");
    QTest::addColumn<QString>("formulaId");  // the formula used
    QTest::addColumn<QString>("note");       // on the error stream

    QTest::newRow("a user formula") << "公式编号=50001" << "50001" << "";
    QTest::newRow("a shipped formula, not the first") << "公式编号=2003" << "2003" << "";
    QTest::newRow("a formula that no longer exists")
        << "公式编号=999999" << "2001" << "注意：文件中的公式（编号999999）在天津-天津已不存在，现在使用：";
    QTest::newRow("no formula line") << "" << "2001" << "";
}

// The formula the file names computes the network when the city still has
// it; otherwise the first, and the user is told.
void TestNetworkCommand::formulaOfTheFile()
{
    QFETCH(QString, extraLine);
    QFETCH(QString, formulaId);
    QFETCH(QString, note);

    const QStringList rows{row(40, 0.5, 3, 0.6, "HDPE双壁波纹管"), row(40, 0.5, 3, 0.6, "HDPE双壁波纹管")};
    const QString file = write("formula.txt", extraLine.isEmpty() ? dataFile("天津", "天津", rows)
                                                                  : dataFileWith("天津", "天津", rows, extraLine));
    const CliRun run = runCli({"network", "compute", file, "--json"}, m_dir.path());
    QCOMPARE(run.status, 0);
    QCOMPARE(json(run).value("formula_id").toString(), formulaId);
    if (note.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QVERIFY2(run.err.startsWith(note), qPrintable(run.err));
    const double q = json(run).value("segments").toArray().at(0).toObject().value("intensity_lsha").toDouble();
    QCOMPARE(q, idfIntensity("天津", "天津", formulaId, 3, 10));
    if (formulaId == u"50001")
        QVERIFY(qAbs(q - 1000 / std::sqrt(10.0)) < 1e-9);
}

void TestNetworkCommand::computeSavesTheFormula()
{
    const QStringList rows{row(40, 0.5, 3, 0.6, "HDPE双壁波纹管")};
    const QString file = write("formula.txt", dataFileWith("天津", "天津", rows, "公式编号=50001"));
    const QString saved = m_dir.filePath("formula-saved.txt");
    QCOMPARE(runCli({"network", "compute", file, "--save", saved}, m_dir.path()).status, 0);
    const CliRun loaded = runCli({"network", "load", saved, "--json"}, m_dir.path());
    QCOMPARE(json(loaded).value("formula_id").toString(), QStringLiteral("50001"));
    const CliRun printed = runCli({"network", "load", saved}, m_dir.path());
    QCOMPARE(printed.out.split('\n', Qt::SkipEmptyParts).last(), QStringLiteral("公式编号=50001"));

    // --formula-id is what is saved then.
    QCOMPARE(runCli({"network", "compute", file, "--formula-id", "2002", "--save", saved}, m_dir.path()).status, 0);
    QCOMPARE(json(runCli({"network", "load", saved, "--json"}, m_dir.path())).value("formula_id").toString(),
             QStringLiteral("2002"));
}

void TestNetworkCommand::formulaIdOnAutomaticCity_data()
{
    QTest::addColumn<QString>("formulaId");
    QTest::addColumn<QString>("t1");
    QTest::addColumn<double>("firstLength_m");
    QTest::addColumn<QString>("stop");  // empty: computed with that formula

    // 北京 chooses by t: 1002 for t ≤ 5 min, 1001 above.
    QTest::newRow("1002 where it holds") << "1002" << "2" << 40.0 << "";
    QTest::newRow("1001 where it holds") << "1001" << "10" << 40.0 << "";
    QTest::newRow("1002 beyond its durations")
        << "1002" << "10" << 40.0
        << "管段\"1-2\"无法计算暴雨强度：不符合公式的适用条件：P≥2|P≤100|T≥1|T≤5（P=3年，t=10.00分钟）";
    QTest::newRow("1002 left behind by the second segment")
        << "1002" << "4.5" << 400.0 << "管段\"2-3\"无法计算暴雨强度：不符合公式的适用条件：P≥2|P≤100|T≥1|T≤5（P=3年，t=";
    QTest::newRow("1001 below its durations")
        << "1001" << "3" << 40.0 << "管段\"1-2\"无法计算暴雨强度：不符合公式的适用条件：P≥2|P≤100|T>5|T≤1440";
}

// --formula-id is honoured in a city that chooses by P and t: that formula for
// every segment, held to its conditions segment by segment.
void TestNetworkCommand::formulaIdOnAutomaticCity()
{
    QFETCH(QString, formulaId);
    QFETCH(QString, t1);
    QFETCH(double, firstLength_m);
    QFETCH(QString, stop);

    const QStringList rows{row(firstLength_m, 0.5, 3, 0.6, "HDPE双壁波纹管"), row(40, 0.5, 3, 0.6, "HDPE双壁波纹管")};
    const QString file = write("beijing.txt", dataFile("北京", "北京", rows));
    const CliRun run =
        runCli({"network", "compute", file, "--formula-id", formulaId, "--t1", t1, "--json"}, m_dir.path());
    const QJsonObject object = json(run);
    if (!stop.isEmpty()) {
        QCOMPARE(run.status, 3);
        QVERIFY2(object.value("message").toString().startsWith(stop), qPrintable(object.value("message").toString()));
        return;
    }
    QCOMPARE(run.status, 0);
    QCOMPARE(object.value("formula_id").toString(), formulaId);
    const QJsonArray segments = object.value("segments").toArray();
    for (const QJsonValue &value : segments) {
        const QJsonObject segment = value.toObject();
        QCOMPARE(segment.value("intensity_lsha").toDouble(),
                 idfIntensity("北京", "北京", formulaId, 3, segment.value("confluence_min").toDouble()));
    }
}

void TestNetworkCommand::impossibleInputs_data()
{
    QTest::addColumn<QString>("text");  // the file's text
    QTest::addColumn<QString>("message");

    const QString good = row(40, 0.5, 3, 0.6, "HDPE双壁波纹管");
    QTest::newRow("negative length") << dataText("河北", "石家庄", {good, row(-500, 0.5, 3, 0.6, "HDPE双壁波纹管")})
                                     << "出错：管段2-3的管段长度-500m无效，应大于0";
    QTest::newRow("negative area") << dataText("河北", "石家庄", {row(40, -1, 3, 0.6, "HDPE双壁波纹管")})
                                   << "出错：管段1-2的本段汇水面积-1ha无效，不能小于0";
    QTest::newRow("runoff 1.8") << dataText("河北", "石家庄", {row(40, 0.5, 3, 1.8, "HDPE双壁波纹管")})
                                << "出错：管段1-2的径流系数1.8无效，应在0到1之间";
    QTest::newRow("return period 0") << dataText("河北", "石家庄", {row(40, 0.5, 0, 0.6, "HDPE双壁波纹管")})
                                     << "出错：管段1-2的重现期0年无效，应大于0";
    QString extraFlow = good;
    extraFlow.replace("|0.6|0|0|0|0|", "|0.6|0|0|-500|0|");
    QTest::newRow("negative additional flow")
        << dataText("河北", "石家庄", {extraFlow}) << "出错：管段1-2的附加流量-500L/s无效，不能小于0";
    QString count = dataText("河北", "石家庄", {good});
    count.replace("管段数=1", "管段数=-3");
    QTest::newRow("negative count") << count << "出错：管段数-3无效，不能小于0";
    QString badNumber = good;
    badNumber.replace("|0.6|", "|0.8x|");
    QTest::newRow("bad runoff") << dataText("河北", "石家庄", {good, good, good, badNumber})
                                << "出错：管段4-5的径流系数'0.8x'不是有效的数值";
}

// A file holding a value no network can have is refused whole, by every
// network command, naming the segment and the field.
void TestNetworkCommand::impossibleInputs()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QString file = write("impossible.txt", encodeGbk(text).bytes);
    for (const char *command : {"load", "compute"}) {
        const CliRun run = runCli({"network", command, file}, m_dir.path());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, message + "\n");
    }
}

namespace {

const QString kTreeLines = TreeBranchLines() + QStringLiteral("\r\n") + TreeElevations();

QJsonObject byNumber(const QJsonArray &segments, const QString &number)
{
    for (const QJsonValue &value : segments) {
        if (value.toObject().value("cells").toArray().at(0).toString() == number)
            return value.toObject();
    }
    return QJsonObject();
}

} // namespace

void TestNetworkCommand::treeComputesSavesAndExports()
{
    const QString file = write("tree.txt", dataFileWith("河北", "石家庄", TreeRows(), kTreeLines));
    const QString saved = m_dir.filePath("tree-saved.txt");
    const CliRun run = runCli({"network", "compute", file, "--json", "--save", saved}, m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err + run.out.left(300)));
    const QJsonObject result = json(run);
    QVERIFY2(result.value("elevation_problem").toString().isEmpty(), qPrintable(result.value("elevation_problem").toString()));
    const QJsonArray segments = result.value("segments").toArray();
    QCOMPARE(segments.size(), 15);
    QCOMPARE(result.value("total_area").toString(), QStringLiteral("3.3000"));
    const QJsonArray outfalls = result.value("outfalls").toArray();
    QCOMPARE(outfalls.size(), 1);
    QCOMPARE(outfalls.at(0).toObject().value("manhole").toString(), QStringLiteral("10"));
    QVERIFY(std::abs(outfalls.at(0).toObject().value("area_ha").toDouble() - 3.3) < 1e-9);

    // 4-5 receives 3-4 (row 2) and A3-4 (row 11): their areas, the later
    // arrival, and upstream of it everything of both.
    const QJsonObject junction = byNumber(segments, "4-5");
    QCOMPARE(junction.value("upstream_node").toString(), QStringLiteral("4"));
    QCOMPARE(junction.value("upstream_segments").toArray(), (QJsonArray{2, 11}));
    const QJsonObject trunk = byNumber(segments, "3-4");
    const QJsonObject branch = byNumber(segments, "A3-4");
    QCOMPARE(branch.value("downstream_node").toString(), QStringLiteral("4"));
    QVERIFY(std::abs(junction.value("transfer_area_ha").toDouble() - (0.6 + 0.75)) < 1e-9);
    const double arrival = std::max(trunk.value("confluence_min").toDouble() + trunk.value("flow_time_min").toDouble(),
                                    branch.value("confluence_min").toDouble() + branch.value("flow_time_min").toDouble());
    QCOMPARE(junction.value("confluence_min").toDouble(), arrival);
    QCOMPARE(byNumber(segments, "A1-A2").value("confluence_min").toDouble(), 10.0);
    QVERIFY(std::abs(byNumber(segments, "9-10").value("transfer_area_ha").toDouble() - 3.1) < 1e-9);
    // The junction's invert: at or below both entering pipes' inverts.
    const double junctionInvert = junction.value("elevations").toObject().value("upstream_invert_m").toDouble();
    for (const QJsonObject &entering : {trunk, branch})
        QVERIFY(junctionInvert <= entering.value("elevations").toObject().value("downstream_invert_m").toDouble() + 1e-9);
    // Branch A starts 1.6 m below its ground (50.8).
    QCOMPARE(byNumber(segments, "A1-A2").value("elevations").toObject().value("upstream_invert_m").toDouble(), 49.2);

    // The saved file keeps the tree and computes to the same table.
    const CliRun loaded = runCli({"network", "load", saved}, m_dir.path());
    QVERIFY2(loaded.out.contains("管段节点12=A3|4"), qPrintable(loaded.out));
    QVERIFY(loaded.out.contains("检查井地面标高1=A1|50.8"));
    const CliRun again = runCli({"network", "compute", saved, "--recalc", "--json"}, m_dir.path());
    QCOMPARE(again.status, 0);
    const QJsonArray recalculated = json(again).value("segments").toArray();
    for (qsizetype i = 0; i < segments.size(); ++i)
        QCOMPARE(recalculated.at(i).toObject().value("cells"), segments.at(i).toObject().value("cells"));

    // The sheet lists every segment by its manholes.
    const CliRun exported = runCli({"network", "export", saved, "--xlsx", m_dir.filePath("tree.xlsx")}, m_dir.path());
    QCOMPARE(exported.status, 0);
    const std::optional<QByteArray> strings = zipPart(m_dir.filePath("tree.xlsx"), "xl/sharedStrings.xml");
    QVERIFY(strings);
    for (const char *number : {"1-2", "9-10", "A1-A2", "A3-4", "B3-7"})
        QVERIFY2(strings->contains(number), number);

    // The SWMM model: a junction per manhole a segment leaves, the tree's
    // outfall, a conduit per segment between its manholes.
    const QString inp = m_dir.filePath("tree.inp");
    const CliRun swmm = runCli({"network", "swmm", saved, "--out", inp, "--json"}, m_dir.path());
    QVERIFY2(swmm.status == 0, qPrintable(swmm.err));
    const QJsonObject model = json(swmm);
    QCOMPARE(model.value("outfalls").toArray(), (QJsonArray{"10"}));
    const QJsonArray objects = model.value("segments").toArray();
    QCOMPARE(objects.size(), 15);
    QCOMPARE(objects.at(11).toObject().value("conduit").toString(), QStringLiteral("A3-4"));
    QCOMPARE(objects.at(11).toObject().value("node").toString(), QStringLiteral("A3"));
    QCOMPARE(objects.at(11).toObject().value("subcatchment").toString(), QStringLiteral("SA3"));
    QFile written(inp);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    QVERIFY(text.contains("\nA3-4             A3               4                "));
    QVERIFY(text.contains("\nB3-7             B3               7                "));
}

void TestNetworkCommand::refusedTreeStops_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("message");
    QTest::newRow("diversion") << QStringLiteral("管段节点3=2|W1")
                               << "检查井“2”有两个出流管段（管段\"2-3\"和管段\"2-W1\"）：不支持分流，一个检查井只能流向一个管段";
    QTest::newRow("loop") << QStringLiteral("管段节点4=4|1")
                          << "管段\"1-2\"、\"2-3\"、\"3-4\"、\"4-1\"构成环路（检查井“1”、“2”、“3”、“4”）：管网须为树状，水流不能回到上游的检查井";
}

void TestNetworkCommand::refusedTreeStops()
{
    QFETCH(QString, lines);
    QFETCH(QString, message);
    const QString file = write("refused.txt", dataFileWith("河北", "石家庄", kLine, lines));
    const CliRun run = runCli({"network", "compute", file}, m_dir.path());
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    const CliRun swmm = runCli({"network", "swmm", file, "--out", m_dir.filePath("refused.inp")}, m_dir.path());
    QVERIFY(swmm.status != 0);
}

void TestNetworkCommand::jsonAsQtWritesIt_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("elevations");  // the segments carry them

    // Two trunk segments 1-2-3 and a branch A1-2 entered after them, with
    // elevations from a start invert and the branch head's ground.
    const QByteArray tree = dataFileWith(
        "河北", "石家庄",
        {row(40, 0.2, 3, 0.6, "HDPE双壁波纹管", 5), row(45, 0.2, 3, 0.6, "钢筋混凝土管", 5),
         row(60, 0.25, 3, 0.7, "HDPE双壁波纹管", 6)},
        "管段节点3=A1|2\r\n起点管内底标高=48.5\r\n起点埋深=1.6\r\n检查井地面标高1=A1|50.8\r\n检查井地面标高2=1|50.1");
    QTest::newRow("compute a tree with elevations") << "compute" << tree << true;
    QTest::newRow("compute a line without elevations") << "compute" << dataFile("河北", "石家庄", kLine) << false;
    // Its message holds quotes and a line break.
    QTest::newRow("compute a line that stops")
        << "compute" << dataFile("河北", "石家庄", {row(40, 0.5, 3, 0.6, "钢筋混凝土管"), row(40, 50, 3, 0.6, "PVC-U排水管")})
        << false;
    QTest::newRow("load a tree") << "load" << tree << false;
}

// The answers are written as they go; their bytes are still what
// QJsonDocument writes for the values they hold, keys in its order, with
// compute's segments after the summary.
void TestNetworkCommand::jsonAsQtWritesIt()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, file);
    QFETCH(bool, elevations);
    const CliRun run = runCli({"network", command, write("json.txt", file), "--json"}, m_dir.path());
    QVERIFY2(run.status == 0 || run.status == 3, qPrintable(run.err));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QJsonObject object = document.object();
    QVERIFY(!object.value("segments").toArray().isEmpty());
    QCOMPARE(object.value("segments").toArray().at(0).toObject().contains("elevations"), elevations);
    QByteArray expected;
    if (command == u"compute") {
        const QJsonArray segments = object.take("segments").toArray();
        expected = QJsonDocument(object).toJson(QJsonDocument::Compact);
        expected.chop(1);
        expected += ",\"segments\":" + QJsonDocument(segments).toJson(QJsonDocument::Compact) + "}";
    } else {
        expected = QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    QCOMPARE(run.out, QString::fromUtf8(expected + "\n"));
}

void TestNetworkCommand::fileFailuresNameTheFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString missing = QStringLiteral("/no/such/folder/line.txt");
    QTest::newRow("load of a missing file") << QStringList{"network", "load", missing}
                                            << QStringLiteral("出错：找不到文件“%1”").arg(missing);
    QTest::newRow("compute of a missing file") << QStringList{"network", "compute", missing}
                                               << QStringLiteral("出错：找不到文件“%1”").arg(missing);
    QTest::newRow("save into a missing folder")
        << QStringList{"network", "compute", "LINE", "--save", missing}
        << QStringLiteral("出错：无法写入“%1”：").arg(missing);
    QTest::newRow("sheet into a missing folder")
        << QStringList{"network", "export", "LINE", "--xlsx", "/no/such/folder/表.xlsx"}
        << QStringLiteral("出错：无法写入“/no/such/folder/表.xlsx”：");
}

// A file that cannot be read or written is named, in the program's words,
// not by the system's reason alone; nothing is written.
void TestNetworkCommand::fileFailuresNameTheFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    arguments.replaceInStrings(QStringLiteral("LINE"), write("named.txt", dataFile("河北", "石家庄", kLine)));
    const CliRun run = runCli(arguments, m_dir.path());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/no/such/folder")));
}

void TestNetworkCommand::emptyInvertColumnsSayWhy_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("note");  // on standard error; empty: none

    QTest::newRow("nothing entered") << QString() << QString();
    QTest::newRow("ground without a start")
        << QStringLiteral("设计地面标高1=50.0|49.8")
        << QStringLiteral("注意：未给出起点管内底标高（或起点埋深及起点地面标高），管内底标高未计算\n");
    QTest::newRow("start invert and ground") << QStringLiteral("起点管内底标高=48.5\r\n设计地面标高1=50.0|49.8")
                                             << QString();
}

// The text table with elevation columns whose inverts are empty says why on
// standard error, as the sheet's elevation note does.
void TestNetworkCommand::emptyInvertColumnsSayWhy()
{
    QFETCH(QString, extra);
    QFETCH(QString, note);
    const QString file = write("why.txt", extra.isEmpty() ? dataFile("河北", "石家庄", kLine)
                                                          : dataFileWith("河北", "石家庄", kLine, extra));
    const CliRun run = runCli({"network", "compute", file}, m_dir.path());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, note);
}

QTEST_GUILESS_MAIN(TestNetworkCommand)
#include "tst_networkcommand.moc"
