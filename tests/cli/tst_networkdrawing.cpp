// pluvix-cli network plan and network profile: the command line, the JSON of
// what was drawn, the DXF read back by ezdxf against the elevations that
// network compute gives, the water levels of a real SWMM run, and the
// drawings as pictures of the spreadsheet read by LibreOffice.
#include "detailcalcfixture.h"
#include "drawingclients.h"
#include "networkcommandfixture.h"
#include "swmmtestengine.h"
#include "zippart.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QStringList kLine = FourSegmentLine(QStringLiteral("钢筋混凝土管"));
const QString kElevations = FourSegmentLineElevations();
const QString kCoordinates = FourSegmentLineCoordinates();
const QString kTreeLines = TreeBranchLines() + QStringLiteral("\r\n") + TreeElevations();

QJsonArray point(double x, double y)
{
    return QJsonArray{x, y};
}

QJsonArray layerItems(const QJsonObject &drawn, const char *key, const QString &layer)
{
    QJsonArray items;
    for (const QJsonValue &item : drawn.value(QLatin1String(key)).toArray())
        if (item.toObject().value(QStringLiteral("layer")).toString() == layer)
            items.append(item);
    return items;
}

} // namespace

class TestNetworkDrawing final : public NetworkCommandFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusals_data();
    void refusals();
    void planJson_data();
    void planJson();
    void profileDxfHoldsTheComputedElevations();
    void profileFromAManhole();
    void profileWithSwmmWaterLevels();
    void unreadableSwmmReport();
    void paintedFiles_data();
    void paintedFiles();
    void lengthFlaggedAgainstCoordinates();
    void treePlan();
    void treeProfile_data();
    void treeProfile();
    void spreadsheetWithDrawings_data();
    void spreadsheetWithDrawings();
    void libreOfficePrintsTheDrawings();
    void profileTextNamesThePath();
};

void TestNetworkDrawing::initTestCase()
{
    QVERIFY(m_dir.isValid());
    write("line.txt", DetailCalcDataFile(kLine, kElevations));
    write("surveyed.txt", DetailCalcDataFile(kLine, kElevations + QStringLiteral("\r\n") + kCoordinates));
    write("tree.txt", DetailCalcDataFile(TreeRows(), kTreeLines));
}

void TestNetworkDrawing::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");  // FILE: the line
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("no target") << QStringList{"plan", "FILE"} << 2 << "pluvix-cli network plan：缺少选项 --out";
    QTest::newRow("not a drawing format") << QStringList{"plan", "FILE", "--out", "plan.jpg"} << 2
                                          << "--out 的文件应为 .dxf、.pdf、.svg 或 .png";
    QTest::newRow("unknown sheet") << QStringList{"profile", "FILE", "--out", "p.dxf", "--sheet", "A1"} << 2
                                   << "--sheet 应为 A3 或 A4";
    QTest::newRow("no such manhole") << QStringList{"profile", "FILE", "--out", "p.dxf", "--from", "9"} << 1
                                     << "出错：没有检查井“9”";
    QTest::newRow("the plan has no --from") << QStringList{"plan", "FILE", "--out", "p.dxf", "--from", "2"} << 2
                                            << "未知的选项";
    QTest::newRow("never computed") << QStringList{"profile", "FILE", "--out", "p.dxf", "--recalc"} << 3
                                    << "计算没有完成，不能绘图";
}

void TestNetworkDrawing::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QStringList given{"network"};
    for (const QString &argument : arguments)
        given << (argument == "FILE" ? m_dir.filePath("line.txt") : argument.endsWith(".dxf") || argument.endsWith(".jpg")
                                                                        ? m_dir.filePath(argument)
                                                                        : argument);
    const CliRun run = runCli(given, m_dir.path());
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(m_dir.filePath("p.dxf")));
}

void TestNetworkDrawing::planJson_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("schematic");
    QTest::newRow("coordinates") << "surveyed.txt" << QStringLiteral("平面图") << false;
    QTest::newRow("no coordinates") << "line.txt" << QStringLiteral("示意图") << true;
}

void TestNetworkDrawing::planJson()
{
    QFETCH(QString, file);
    QFETCH(bool, schematic);
    const QString target = m_dir.filePath("plan.dxf");
    const CliRun run = runCli({"network", "plan", m_dir.filePath(file), "--out", target, "--json"}, m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject drawn = json(run);
    QTEST(drawn.value("title").toString(), "title");
    QCOMPARE(drawn.value("schematic").toBool(), schematic);
    QCOMPARE(drawn.value("out").toString(), target);
    QVERIFY(QFile::exists(target));
    const QJsonArray manholes = drawn.value("manholes").toArray();
    QCOMPARE(manholes.size(), 5);
    QCOMPARE(manholes[0].toObject().value("name").toString(), QStringLiteral("1"));
    if (!schematic) {
        // True metres: the manholes at their coordinates.
        QCOMPARE(manholes[2].toObject().value("at").toArray(), point(1065, 2025));
        QCOMPARE(manholes[4].toObject().value("at").toArray(), point(1160, 1990));
    }
    QStringList texts;
    for (const QJsonValue &text : layerItems(drawn, "texts", QStringLiteral("标注")))
        texts << text.toObject().value("text").toString();
    QVERIFY2(texts.contains(QStringLiteral("d800 i=2.0‰ L=60.00")), qPrintable(texts.join('|')));
    QCOMPARE(drawn.value("layers").toArray().size(), 8);
}

void TestNetworkDrawing::profileDxfHoldsTheComputedElevations()
{
    const QString python = ezdxfPython();
    PLUVIX_REQUIRE_PROGRAM(python, "python3 with ezdxf (python3-ezdxf)");
    const CliRun compute = runCli({"network", "compute", m_dir.filePath("line.txt"), "--json"}, m_dir.path());
    QVERIFY2(compute.status == 0, qPrintable(compute.err));
    const QString target = m_dir.filePath("profile.dxf");
    const CliRun run = runCli({"network", "profile", m_dir.filePath("line.txt"), "--out", target, "--json"}, m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject drawn = json(run);
    // The stated scales, datum and origin put chainage s and elevation z at
    // origin + (s·1000/H, (z − datum)·1000/V) mm.
    const double h = drawn.value("horizontal_scale").toDouble();
    const double v = drawn.value("vertical_scale").toDouble();
    const double datum = drawn.value("datum_m").toDouble();
    const QJsonArray origin = drawn.value("origin_mm").toArray();
    auto at = [&](double s, double z) {
        return point(origin[0].toDouble() + s * 1000 / h, origin[1].toDouble() + (z - datum) * 1000 / v);
    };
    QJsonArray inverts, ground;
    double chainage = 0;
    const QJsonArray segments = json(compute).value("segments").toArray();
    for (const QJsonValue &value : segments) {
        const QJsonObject e = value.toObject().value("elevations").toObject();
        const double length = value.toObject().value("cells").toArray()[1].toString().toDouble();
        inverts.append(at(chainage, e.value("upstream_invert_m").toDouble()));
        ground.append(at(chainage, e.value("upstream_ground_m").toDouble()));
        chainage += length;
        inverts.append(at(chainage, e.value("downstream_invert_m").toDouble()));
    }
    ground.append(at(chainage, segments.last().toObject().value("elevations").toObject().value("downstream_ground_m").toDouble()));
    QJsonArray texts;
    for (const char *name : {"1", "2", "3", "4", "5"})
        texts.append(QJsonObject{{"layer", "井"}, {"text", name}});
    const QJsonObject expected{
        {"units", 4},
        {"style_font", "simhei.ttf"},
        {"layers", QJsonArray{"井", "管道", "地面线", "管内底", "管顶", "水位线", "标注", "表格"}},
        {"texts", texts},
        {"polylines", QJsonArray{QJsonObject{{"layer", "管内底"}, {"points", inverts}},
                                 QJsonObject{{"layer", "地面线"}, {"points", ground}}}},
        {"circles", QJsonArray()}};
    const QString expectedFile = write("profile-expected.json", QJsonDocument(expected).toJson());
    const ProgramRun check = checkDxf(python, target, expectedFile);
    QVERIFY2(check.ok, qPrintable(check.output));
}

void TestNetworkDrawing::profileFromAManhole()
{
    const CliRun run = runCli({"network", "profile", m_dir.filePath("line.txt"), "--from", "3", "--out",
                               m_dir.filePath("from3.dxf"), "--json", "--flow", "--velocity"},
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject drawn = json(run);
    QCOMPARE(drawn.value("path").toArray(), (QJsonArray{"3", "4", "5"}));
    QCOMPARE(drawn.value("chainage_m").toArray(), (QJsonArray{0, 60, 110}));
    QStringList table;
    for (const QJsonValue &text : layerItems(drawn, "texts", QStringLiteral("表格")))
        table << text.toObject().value("text").toString();
    QVERIFY(table.contains(QStringLiteral("设计流量(L/s)")));
    QVERIFY(table.contains(QStringLiteral("流速(m/s)")));
}

void TestNetworkDrawing::profileWithSwmmWaterLevels()
{
    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    QString failure;
    const QString report = engineReport(engine, m_dir.filePath("line.txt"), {}, m_dir.path(), failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QString rpt = write("line.rpt", report.toUtf8());
    // The two storms of a two-tier check: the same report twice here, the
    // second labelled by its file name.
    const CliRun run = runCli({"network", "profile", m_dir.filePath("line.txt"), "--swmm-report", rpt, "--swmm-label",
                               "P=3年", "--swmm-report", rpt, "--out", m_dir.filePath("levels.dxf"), "--json"},
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject drawn = json(run);
    const QJsonArray levels = layerItems(drawn, "polylines", QStringLiteral("水位线"));
    QCOMPARE(levels.size(), 2);
    QStringList labels;
    for (const QJsonValue &text : layerItems(drawn, "texts", QStringLiteral("水位线")))
        labels << text.toObject().value("text").toString();
    QCOMPARE(labels, (QStringList{QStringLiteral("最高水位 P=3年"), QStringLiteral("最高水位 line")}));
    // A level at each of the five manholes, none below the invert line.
    const QJsonArray points = levels[0].toObject().value("points").toArray();
    QCOMPARE(points.size(), 5);
    const QJsonArray inverts = layerItems(drawn, "polylines", QStringLiteral("管内底"))[0].toObject().value("points").toArray();
    QVERIFY(points[0].toArray()[1].toDouble() >= inverts[0].toArray()[1].toDouble());
    QVERIFY(points[4].toArray()[1].toDouble() >= inverts.last().toArray()[1].toDouble());
}

void TestNetworkDrawing::unreadableSwmmReport()
{
    const QString rpt = write("empty.rpt", "  Flow Units ............... LPS\n");
    const CliRun run = runCli({"network", "profile", m_dir.filePath("line.txt"), "--swmm-report", rpt, "--out",
                               m_dir.filePath("unread.dxf")},
                              m_dir.path());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("出错：SWMM报告的“Node Depth Summary”不存在")), qPrintable(run.err));
    QVERIFY(!QFile::exists(m_dir.filePath("unread.dxf")));
}

void TestNetworkDrawing::paintedFiles_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("pdf") << "profile.pdf" << QByteArray("%PDF");
    QTest::newRow("svg") << "profile.svg" << QByteArray("<?xml");
    QTest::newRow("png") << "profile.png" << QByteArray("\x89PNG");
}

void TestNetworkDrawing::paintedFiles()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, magic);
    const QString path = m_dir.filePath(target);
    const CliRun run = runCli({"network", "profile", m_dir.filePath("line.txt"), "--out", path, "--sheet", "a4"},
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(magic.size()) == magic);
}

void TestNetworkDrawing::lengthFlaggedAgainstCoordinates()
{
    // Manhole 2 surveyed 50 m from manhole 1, the segment entered as 40 m;
    // 2-3 (35.07 m apart, entered 35 m) is within 1 %.
    const QString file = write("flagged.txt", DetailCalcDataFile(kLine, QStringLiteral("井坐标1=0|0\r\n井坐标2=50|0\r\n"
                                                                                         "井坐标3=74.8|24.8")));
    const CliRun run = runCli({"network", "compute", file, "--json"}, m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonArray segments = json(run).value("segments").toArray();
    QVERIFY(segments[0].toObject().value("warnings").toArray().contains(
        QStringLiteral("管段长度40.00m与检查井坐标间的距离50.00m相差超过1%")));
    for (int i = 1; i < segments.size(); ++i) {
        for (const QJsonValue &warning : segments[i].toObject().value("warnings").toArray())
            QVERIFY2(!warning.toString().contains(QStringLiteral("检查井坐标")), qPrintable(warning.toString()));
    }
}

// The plan of a tree: every manhole by its name, each segment between its
// manholes, the DXF as ezdxf reads it.
void TestNetworkDrawing::treePlan()
{
    const QString target = m_dir.filePath("tree-plan.dxf");
    const CliRun run = runCli({"network", "plan", m_dir.filePath("tree.txt"), "--out", target, "--json"}, m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject drawn = json(run);
    QVERIFY(drawn.value("schematic").toBool());
    QStringList names;
    for (const QJsonValue &manhole : drawn.value("manholes").toArray())
        names << manhole.toObject().value("name").toString();
    QStringList expected;
    for (int i = 1; i <= 10; ++i)
        expected << QString::number(i);
    expected << QStringList{"A1", "A2", "A3", "B1", "B2", "B3"};
    QCOMPARE(names, expected);

    const QString python = ezdxfPython();
    PLUVIX_REQUIRE_PROGRAM(python, "python3 with ezdxf (python3-ezdxf)");
    QJsonArray texts;
    for (const QString &name : expected)
        texts.append(QJsonObject{{"layer", "井"}, {"text", name}});
    const QJsonObject dxf{{"units", 6},  // metres: the plan is drawn at 1:1
                          {"style_font", "simhei.ttf"},
                          {"layers", QJsonArray{"井", "管道", "标注"}},
                          {"texts", texts},
                          {"polylines", QJsonArray()},
                          {"circles", QJsonArray()}};
    const ProgramRun check = checkDxf(python, target, write("tree-plan-expected.json", QJsonDocument(dxf).toJson()));
    QVERIFY2(check.ok, qPrintable(check.output));
}

void TestNetworkDrawing::treeProfile_data()
{
    QTest::addColumn<QStringList>("from");  // the option, or none
    QTest::addColumn<QStringList>("path");
    QTest::newRow("the longest path") << QStringList{}
                                      << QStringList{"A1", "A2", "A3", "4", "5", "6", "7", "8", "9", "10"};
    QTest::newRow("the trunk from 1") << QStringList{"--from", "1"}
                                      << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    QTest::newRow("a branch by its name, any case") << QStringList{"--from", "b2"}
                                                    << QStringList{"B2", "B3", "7", "8", "9", "10"};
}

// The profile of a tree follows the path asked for down to the outfall, the
// manholes named on it, as ezdxf reads the DXF.
void TestNetworkDrawing::treeProfile()
{
    QFETCH(QStringList, from);
    QFETCH(QStringList, path);
    const QString target = m_dir.filePath("tree-profile.dxf");
    const CliRun run = runCli(QStringList{"network", "profile", m_dir.filePath("tree.txt"), "--out", target, "--json"}
                                  + from,
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QJsonObject drawn = json(run);
    QCOMPARE(drawn.value("path").toArray(), QJsonArray::fromStringList(path));

    const QString python = ezdxfPython();
    PLUVIX_REQUIRE_PROGRAM(python, "python3 with ezdxf (python3-ezdxf)");
    QJsonArray texts;
    for (const QString &name : path)
        texts.append(QJsonObject{{"layer", "井"}, {"text", name}});
    const QJsonObject dxf{{"units", 4},
                          {"style_font", "simhei.ttf"},
                          {"layers", QJsonArray{"井", "管内底", "地面线"}},
                          {"texts", texts},
                          {"polylines", QJsonArray()},
                          {"circles", QJsonArray()}};
    const ProgramRun check = checkDxf(python, target, write("tree-profile-expected.json", QJsonDocument(dxf).toJson()));
    QVERIFY2(check.ok, qPrintable(check.output));
}

namespace {

bool wellFormed(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

void TestNetworkDrawing::spreadsheetWithDrawings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("drawings");
    QTest::newRow("surveyed line with its drawings") << "surveyed.txt" << true;
    QTest::newRow("schematic line with its drawings") << "line.txt" << true;
    QTest::newRow("without drawings") << "surveyed.txt" << false;
}

// network export --drawings: the sheets "平面图" and "纵断面图" after the
// others, each with its drawing part, the picture and their relationships,
// every part well-formed and typed; without the option none of them.
void TestNetworkDrawing::spreadsheetWithDrawings()
{
    QFETCH(QString, file);
    QFETCH(bool, drawings);
    const QString book = m_dir.filePath(QStringLiteral("book-%1-%2.xlsx").arg(file).arg(drawings));
    QStringList arguments{"network", "export", m_dir.filePath(file), "--xlsx", book};
    if (drawings)
        arguments << "--drawings";
    const CliRun run = runCli(arguments, m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QByteArray workbook = zipPart(book, "xl/workbook.xml").value_or(QByteArray());
    QVERIFY(wellFormed(workbook));
    QCOMPARE(workbook.contains("<sheet name=\"平面图\" sheetId=\"4\" r:id=\"rId6\"/>"
                               "<sheet name=\"纵断面图\" sheetId=\"5\" r:id=\"rId7\"/></sheets>"),
             drawings);
    const QByteArray types = zipPart(book, "[Content_Types].xml").value_or(QByteArray());
    QVERIFY(wellFormed(types));
    QCOMPARE(types.contains("<Default Extension=\"png\" ContentType=\"image/png\"/>"), drawings);
    const QByteArray rels = zipPart(book, "xl/_rels/workbook.xml.rels").value_or(QByteArray());
    QVERIFY(wellFormed(rels));
    const QByteArray app = zipPart(book, "docProps/app.xml").value_or(QByteArray());
    QCOMPARE(app.contains("<vt:lpstr>平面图</vt:lpstr><vt:lpstr>纵断面图</vt:lpstr>"), drawings);
    for (int k = 1; k <= 2; ++k) {
        const QByteArray sheetName = "xl/worksheets/sheet" + QByteArray::number(3 + k) + ".xml";
        const QByteArray drawingName = "xl/drawings/drawing" + QByteArray::number(k) + ".xml";
        const QByteArray imageName = "xl/media/image" + QByteArray::number(k) + ".png";
        const std::optional<QByteArray> sheet = zipPart(book, sheetName.constData());
        QCOMPARE(bool(sheet), drawings);
        if (!drawings) {
            QVERIFY(!zipPart(book, drawingName.constData()));
            QVERIFY(!zipPart(book, imageName.constData()));
            continue;
        }
        QVERIFY(types.contains("<Override PartName=\"/" + sheetName + "\""));
        QVERIFY(types.contains("<Override PartName=\"/" + drawingName + "\" "
                               "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"));
        QVERIFY(rels.contains("Target=\"worksheets/sheet" + QByteArray::number(3 + k) + ".xml\""));
        QVERIFY(wellFormed(*sheet));
        QVERIFY(sheet->contains("<drawing r:id=\"rId1\"/>"));
        const QByteArray sheetRels =
            zipPart(book, ("xl/worksheets/_rels/sheet" + QByteArray::number(3 + k) + ".xml.rels").constData()).value_or("");
        QVERIFY(wellFormed(sheetRels));
        QVERIFY(sheetRels.contains("Target=\"../drawings/drawing" + QByteArray::number(k) + ".xml\""));
        const QByteArray drawing = zipPart(book, drawingName.constData()).value_or(QByteArray());
        QVERIFY(wellFormed(drawing));
        QVERIFY(drawing.contains("<a:blip r:embed=\"rId1\"/>"));
        const QByteArray drawingRels =
            zipPart(book, ("xl/drawings/_rels/drawing" + QByteArray::number(k) + ".xml.rels").constData()).value_or("");
        QVERIFY(wellFormed(drawingRels));
        QVERIFY(drawingRels.contains("Target=\"../media/image" + QByteArray::number(k) + ".png\""));
        // The picture at the size of its page: A3 landscape at 150 dpi, the
        // anchor's extent that page's millimetres in EMU.
        const QImage image = QImage::fromData(zipPart(book, imageName.constData()).value_or(QByteArray()), "PNG");
        QVERIFY(!image.isNull());
        QVERIFY(image.width() >= 2480 && image.height() >= 1754);
        const double width_mm = image.width() / 150.0 * 25.4;
        const qint64 cx = drawing.mid(drawing.indexOf("<xdr:ext cx=\"") + 13).split('"').first().toLongLong();
        QVERIFY2(std::abs(cx - width_mm * 36000) < 36000, qPrintable(QString::number(cx)));
    }
}

// LibreOffice opens the workbook and prints it: the PDF holds the two
// pictures at their full resolution.
void TestNetworkDrawing::libreOfficePrintsTheDrawings()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    PLUVIX_REQUIRE_PROGRAM(soffice, "LibreOffice (soffice)");
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    PLUVIX_REQUIRE_PROGRAM(pdfimages, "pdfimages (poppler-utils)");
    const QString book = m_dir.filePath(QStringLiteral("printed.xlsx"));
    const CliRun run = runCli({"network", "export", m_dir.filePath("surveyed.txt"), "--xlsx", book, "--drawings"},
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString out = m_dir.filePath(QStringLiteral("printed"));
    QVERIFY(QDir().mkpath(out));
    const ProgramRun convert = runProgram(
        soffice, {QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath(QStringLiteral("lo-profile")),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                  QStringLiteral("--outdir"), out, book},
        m_dir.path());
    QVERIFY2(convert.ok, qPrintable(convert.output));
    const QString pdf = QDir(out).filePath(QStringLiteral("printed.pdf"));
    QVERIFY2(QFile::exists(pdf), qPrintable(convert.output));
    const ProgramRun images = runProgram(pdfimages, {QStringLiteral("-list"), pdf}, m_dir.path());
    QVERIFY2(images.ok, qPrintable(images.output));
    QStringList sizes;
    for (int k = 1; k <= 2; ++k) {
        const QImage image = QImage::fromData(
            zipPart(book, ("xl/media/image" + QByteArray::number(k) + ".png").constData()).value_or(QByteArray()), "PNG");
        sizes << QStringLiteral("%1 %2").arg(image.width()).arg(image.height());
    }
    QStringList listed;
    for (const QString &line : images.output.split(QLatin1Char('\n'))) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() > 5 && fields[2] == QLatin1String("image"))
            listed << fields[3] + QLatin1Char(' ') + fields[4];
    }
    QVERIFY2(listed.contains(sizes[0]) && listed.contains(sizes[1]), qPrintable(images.output));
}

// The text answer of profile names the path drawn, as its JSON does.
void TestNetworkDrawing::profileTextNamesThePath()
{
    const CliRun run = runCli({"network", "profile", m_dir.filePath("tree.txt"), "--out",
                               m_dir.filePath("tree-profile.svg"), "--from", "b2"},
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.split(u'\n').contains(QStringLiteral("path: B2 → B3 → 7 → 8 → 9 → 10")), qPrintable(run.out));
}

QTEST_MAIN(TestNetworkDrawing)
#include "tst_networkdrawing.moc"
