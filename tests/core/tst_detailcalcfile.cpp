#include "frame/gbkcodec.h"
#include "frame/pluvixerror.h"
#include "network/detailcalcfile.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QHash>
#include <QTest>

Q_DECLARE_METATYPE(LineElevationInputs)

namespace {

QByteArray gbk(const QString &text)
{
    return encodeGbk(text).bytes;
}

// A file as the old program wrote it: GBK, CR LF after every line.
QByteArray gbkCrLf(const QStringList &lines)
{
    return gbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QByteArray utf8WithMark(const QStringList &lines, const QString &lineEnd = QStringLiteral("\n"))
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + (lines.join(lineEnd) + lineEnd).toUtf8();
}

// The grid cells (columns 1 … 19) of a computed pipe and a computed
// trapezoidal ditch, as a 1.10 file keeps them.
const QStringList kPipeCells{"30.00", "0.2500", "0.0000", "3.0", "10.00", "0.40", "250.000", "0.650", "0.650",
                             "162.500", "1.50", "40.63", "塑料管", "dn300", "290", "10.00", "1.25", "96.70",
                             "0.30"};
const QStringList kDitchCells{"45.50", "0.5000", "0.2500", "5.0", "10.40", "0.50", "240.000", "0.500",
                              "0.550", "132.000", "0.00", "99.00", "梯形明沟 n=0.014 m=2.00", "0.40",
                              "0.40×0.50", "5.00", "1.52", "120.00", "0.23"};
const QStringList kRectangleCells{"20.00", "0.1000", "0.7500", "5.0", "10.90", "0.20", "235.000", "0.600",
                                  "0.560", "131.600", "0.00", "108.00", "矩形明沟 n=0.013", "0.40",
                                  "0.40×0.50", "5.00", "1.60", "150.00", "0.10"};

// The column lines of an old file; version 1.00 had no additional-flow column (11).
QStringList columnLines(const QList<QStringList> &segments, bool withExtraFlow)
{
    QStringList lines;
    for (int c = 1; c <= 19; ++c) {
        if (c == 11 && !withExtraFlow)
            continue;
        QStringList column{QStringLiteral("列%1").arg(c)};
        for (const QStringList &cells : segments)
            column << cells.at(c - 1);
        lines << column.join(QLatin1Char(','));
    }
    return lines;
}

QStringList oldFile(const QString &version, const QList<QStringList> &segments)
{
    return QStringList{QStringLiteral("室外详细计算文件，版本号%1，www.example.com").arg(version),
                       QStringLiteral("说明行")}
        + columnLines(segments, version != u"1.00");
}

QStringList file120(const QStringList &rows, const QString &count = QString())
{
    QStringList lines{"室外详细计算文件，版本号1.20，", "省=某省", "市=某市", "重现期=3", "地面集水时间t1=10",
                      "默认管道材质=塑料管", "按内径计算=-1", "默认坡度=2",
                      "管段数=" + (count.isEmpty() ? QString::number(rows.size()) : count)};
    for (int i = 0; i < rows.size(); ++i)
        lines << QString::number(i + 1) + QLatin1Char('=') + rows.at(i);
    return lines;
}

const QString kRow = QStringLiteral("30|0.25|0|3|10|0.4|250|0.65|0.65|162.5|0|40.625|塑料管|0|0|0|0|dn|300|290|10|1.25|96.7|0.3");

TDetailCalcData sampleSegment(int i)
{
    TDetailCalcData s;
    s.D_管段长度_m = 30 + i;
    s.D_本段汇水面积_ha = 0.0045 * (i + 1);
    s.D_转输汇水面积_ha = i == 0 ? 0 : 1.23456789012345;
    s.D_重现期_y = 3;
    s.D_汇流时间_min = 10.5;
    s.D_管内时间_min = 0.000001;
    s.D_暴雨强度_lsha = 250.123;
    s.D_径流系数 = 0.65;
    s.D_平均径流系数 = 0.7;
    s.D_单位流量lsha = 175.0861;
    s.D_附加流量_ls = 2.5;
    s.D_设计流量_ls = 123456789012.345;
    s.D_管道材质 = i == 1 ? QStringLiteral("梯形明沟") : QStringLiteral("HDPE双壁波纹管");
    s.D_粗糙系数 = i == 1 ? 0.013 : 0;
    s.D_沟底宽_m = i == 1 ? 0.4 : 0;
    s.D_沟深度_m = i == 1 ? 0.512 : 0;
    s.D_沟边坡系数 = i == 1 ? 1.5 : 0;
    s.D_管径前缀 = i == 1 ? QString() : QStringLiteral("DN");
    s.D_管径mm = i == 1 ? 0 : 400;
    s.D_内径mm = i == 1 ? 0 : 392;
    s.D_坡度千分之 = 2.5;
    s.D_流速_ms = 1.1;
    s.D_排水能力_ls = 141.7;
    s.D_管道坡降_m = 0.0825;
    return s;
}

DetailCalcHeader sampleHeader()
{
    DetailCalcHeader h;
    h.province = QStringLiteral("广东");
    h.city = QStringLiteral("深圳西部(分重现期)");
    h.repeatYear = QStringLiteral("3");
    h.t1 = QStringLiteral("10");
    h.material = QStringLiteral("HDPE双壁波纹管");
    h.calcByInner = false;
    h.defaultSlope = QStringLiteral("2.5");
    return h;
}

void compareSegments(const TDetailCalcData &a, const TDetailCalcData &b)
{
    QCOMPARE(DetailCalcDataToText(a), DetailCalcDataToText(b));
    QCOMPARE(a.D_管段长度_m, b.D_管段长度_m);
    QCOMPARE(a.D_转输汇水面积_ha, b.D_转输汇水面积_ha);
    QCOMPARE(a.D_管内时间_min, b.D_管内时间_min);
    QCOMPARE(a.D_设计流量_ls, b.D_设计流量_ls);
    QCOMPARE(a.D_管道材质, b.D_管道材质);
    QCOMPARE(a.D_管径前缀, b.D_管径前缀);
    QCOMPARE(a.D_沟深度_m, b.D_沟深度_m);
    QCOMPARE(a.D_管道坡降_m, b.D_管道坡降_m);
}

} // namespace

class TestDetailCalcFile final : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void layoutOfAWrittenFile();
    void textGbkCannotHoldIsWrittenAsUtf8();
    void barInATextIsRefused();
    void refusedSaveKeepsTheOldFile();
    void versions_data();
    void versions();
    void ditchesOf110_data();
    void ditchesOf110();
    void formulaLine_data();
    void formulaLine();
    void unknownNamesAreIgnored();
    void elevationLines_data();
    void elevationLines();
    void impossibleValues_data();
    void impossibleValues();
    void headerOf120();
    void truthValues_data();
    void truthValues();
    void failures_data();
    void failures();
    void fileWithoutVersionHoldsNothing();
    void fileNames();
    void treeRoundTrip();
    void olderReaderSeesTheRows();
    void networkLines_data();
    void networkLines();
    void impossibleValueNamesTheManholes();
    void areaUnitTyped_data();
    void areaUnitTyped();
};

void TestDetailCalcFile::roundTrip()
{
    const SegmentList segments{sampleSegment(0), sampleSegment(1), sampleSegment(2)};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("网络.txt"));
    WriteDetailCalcFile(fileName, sampleHeader(), segments);
    const DetailCalcFile file = ReadDetailCalcFile(fileName);
    QCOMPARE(file.versionRead, QStringLiteral("1.20"));
    QCOMPARE(file.encoding, TextFileEncoding::Gbk);
    QCOMPARE(file.header.province, sampleHeader().province);
    QCOMPARE(file.header.city, sampleHeader().city);
    QCOMPARE(file.header.material, sampleHeader().material);
    QCOMPARE(file.header.calcByInner, false);
    // The reader shows P and t1 with two decimals and the slope with three.
    QCOMPARE(file.header.repeatYear, QStringLiteral("3.00"));
    QCOMPARE(file.header.t1, QStringLiteral("10.00"));
    QCOMPARE(file.header.defaultSlope, QStringLiteral("2.500"));
    QCOMPARE(file.segments.size(), segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i)
        compareSegments(file.segments[i], segments[i]);
}

void TestDetailCalcFile::layoutOfAWrittenFile()
{
    const QByteArray bytes = DetailCalcFileBytes(sampleHeader(), {sampleSegment(0), sampleSegment(1), sampleSegment(2)});
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count("\r\n"), 12);
    QCOMPARE(bytes.count('\n'), 12);
    const QStringList lines = decodeGbk(bytes).text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 12);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("室外详细计算文件，版本号1.20，")));
    QCOMPARE(lines.at(6), QStringLiteral("按内径计算=0"));
    QCOMPARE(lines.at(8), QStringLiteral("管段数=3"));
    QVERIFY(lines.at(11).startsWith(QStringLiteral("3=")));
    const QStringList first = lines.at(9).mid(2).split(QLatin1Char('|'));
    QCOMPARE(first.size(), 24);
    QCOMPARE(first.at(2), QStringLiteral("0"));           // transfer area 0, never empty
    QCOMPARE(first.at(5), QStringLiteral("1E-6"));        // scientific below 0.00001
    QCOMPARE(first.at(1), QStringLiteral("0.0045"));
    QCOMPARE(first.at(11), QStringLiteral("123456789012.345"));
}

void TestDetailCalcFile::textGbkCannotHoldIsWrittenAsUtf8()
{
    TDetailCalcData s = sampleSegment(0);
    s.D_管道材质 = QStringLiteral("彩虹管🌈");
    const QByteArray bytes = DetailCalcFileBytes(sampleHeader(), {s});
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const DetailCalcFile file = ParseDetailCalcBytes(bytes);
    QCOMPARE(file.encoding, TextFileEncoding::Utf8);
    QCOMPARE(file.segments.at(0).D_管道材质, s.D_管道材质);
}

void TestDetailCalcFile::barInATextIsRefused()
{
    TDetailCalcData s = sampleSegment(1);
    s.D_管道材质 = QStringLiteral("A|B管");
    try {
        DetailCalcFileLines(sampleHeader(), {sampleSegment(0), s});
        QFAIL("a material with | was written");
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), QStringLiteral("管段\"2-3\"的管道材质“A|B管”含有字符“|”，无法保存，请修改后再保存"));
    }
}

void TestDetailCalcFile::refusedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("old.txt"));
    WriteDetailCalcFile(fileName, sampleHeader(), {sampleSegment(0)});
    QFile before(fileName);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();

    TDetailCalcData bad = sampleSegment(0);
    bad.D_管径前缀 = QStringLiteral("d|n");
    QVERIFY_THROWS_EXCEPTION(PluvixError, WriteDetailCalcFile(fileName, sampleHeader(), {bad}));
    QVERIFY_THROWS_EXCEPTION(PluvixError, WriteDetailCalcFile(dir.filePath(QStringLiteral("no/such/dir/x.txt")),
                                                              sampleHeader(), {sampleSegment(0)}));
    QFile after(fileName);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), old);
}

void TestDetailCalcFile::versions_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("version");
    QTest::addColumn<double>("extraFlow_ls");

    const QList<QStringList> segments{kPipeCells, kDitchCells};
    QTest::newRow("1.00, GBK, CR LF") << gbkCrLf(oldFile(QStringLiteral("1.00"), segments)) << "1.00" << 0.0;
    QTest::newRow("1.10, GBK, CR LF") << gbkCrLf(oldFile(QStringLiteral("1.10"), segments)) << "1.10" << 1.5;
    QTest::newRow("1.10, UTF-8 with mark") << utf8WithMark(oldFile(QStringLiteral("1.10"), segments)) << "1.10"
                                          << 1.5;
}

void TestDetailCalcFile::versions()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, version);
    QFETCH(double, extraFlow_ls);

    const DetailCalcFile file = ParseDetailCalcBytes(bytes);
    QCOMPARE(file.versionRead, version);
    QCOMPARE(file.header.province, QString());
    QCOMPARE(file.header.city, QString());
    QCOMPARE(file.header.material, QString());
    QCOMPARE(file.header.repeatYear, QStringLiteral("3.00"));
    QCOMPARE(file.header.t1, QStringLiteral("10.00"));
    QCOMPARE(file.header.defaultSlope, QStringLiteral("10.000"));
    QVERIFY(file.header.calcByInner);
    QCOMPARE(file.segments.size(), std::size_t(2));

    const TDetailCalcData &pipe = file.segments[0];
    QCOMPARE(pipe.D_管段长度_m, 30.0);
    QCOMPARE(pipe.D_附加流量_ls, extraFlow_ls);
    QCOMPARE(pipe.D_设计流量_ls, 40.63);
    QCOMPARE(pipe.D_管道材质, QStringLiteral("塑料管"));
    QCOMPARE(pipe.D_管径前缀, QStringLiteral("dn"));
    QCOMPARE(pipe.D_管径mm, 300.0);
    QCOMPARE(pipe.D_内径mm, 290.0);
    QCOMPARE(pipe.D_粗糙系数, 0.0);
    QCOMPARE(pipe.D_管道坡降_m, 0.3);

    const TDetailCalcData &ditch = file.segments[1];
    QCOMPARE(ditch.D_管道材质, QStringLiteral("梯形明沟"));
    QCOMPARE(ditch.D_粗糙系数, 0.014);
    QCOMPARE(ditch.D_沟底宽_m, 0.4);
    QCOMPARE(ditch.D_沟深度_m, 0.5);
    QCOMPARE(ditch.D_沟边坡系数, 2.0);
    QCOMPARE(ditch.D_管径前缀, QString());
    QCOMPARE(ditch.D_管径mm, 0.0);
    QCOMPARE(ditch.D_坡度千分之, 5.0);
    QCOMPARE(ditch.D_转输汇水面积_ha, 0.25);
}

void TestDetailCalcFile::ditchesOf110_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("material");
    QTest::addColumn<double>("roughness");
    QTest::addColumn<double>("width_m");
    QTest::addColumn<double>("depth_m");
    QTest::addColumn<double>("sideSlope");

    QTest::newRow("trapezoid") << kDitchCells << "梯形明沟" << 0.014 << 0.4 << 0.5 << 2.0;
    // A rectangle's cell has no "m=": its side slope is 0, not read.
    QTest::newRow("rectangle") << kRectangleCells << "矩形明沟" << 0.013 << 0.4 << 0.5 << 0.0;
    QStringList notComputed = kRectangleCells;
    notComputed[14] = QString();
    QTest::newRow("rectangle never computed") << notComputed << "矩形明沟" << 0.013 << 0.4 << 0.0 << 0.0;
}

void TestDetailCalcFile::ditchesOf110()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, material);
    QFETCH(double, roughness);
    QFETCH(double, width_m);
    QFETCH(double, depth_m);
    QFETCH(double, sideSlope);

    const DetailCalcFile file = ParseDetailCalcBytes(gbkCrLf(oldFile(QStringLiteral("1.10"), {kPipeCells, cells})));
    QCOMPARE(file.segments.size(), std::size_t(2));
    const TDetailCalcData &ditch = file.segments[1];
    QCOMPARE(ditch.D_管道材质, material);
    QCOMPARE(ditch.D_粗糙系数, roughness);
    QCOMPARE(ditch.D_沟底宽_m, width_m);
    QCOMPARE(ditch.D_沟深度_m, depth_m);
    QCOMPARE(ditch.D_沟边坡系数, sideSlope);
    QCOMPARE(ditch.D_管径前缀, QString());
    QCOMPARE(ditch.D_管径mm, 0.0);
    QCOMPARE(ditch.D_内径mm, 0.0);
}

void TestDetailCalcFile::formulaLine_data()
{
    QTest::addColumn<QString>("formulaId");
    QTest::newRow("a user formula") << "12001";
    QTest::newRow("a shipped formula") << "1002";
    QTest::newRow("none") << "";
}

// The formula's id is one more name=value line after the segment rows, left
// out when there is none; it comes back as written.
void TestDetailCalcFile::formulaLine()
{
    QFETCH(QString, formulaId);
    DetailCalcHeader header = sampleHeader();
    header.formulaId = formulaId;
    const SegmentList segments{sampleSegment(0), sampleSegment(1)};
    const QStringList lines = DetailCalcFileLines(header, segments);
    QCOMPARE(lines.at(8), QStringLiteral("管段数=2"));
    QVERIFY(lines.at(10).startsWith(QStringLiteral("2=")));
    if (formulaId.isEmpty()) {
        QCOMPARE(lines.size(), 11);
    } else {
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.at(11), QStringLiteral("公式编号=") + formulaId);
    }
    const DetailCalcFile file = ParseDetailCalcBytes(DetailCalcFileBytes(header, segments));
    QCOMPARE(file.header.formulaId, formulaId);
    QCOMPARE(file.segments.size(), segments.size());
    compareSegments(file.segments[1], segments[1]);
}

// Readers look names up: a line of a name they do not know (as the formula
// line is to a reader older than it) changes nothing that is read.
void TestDetailCalcFile::unknownNamesAreIgnored()
{
    const QStringList plain = file120({kRow, kRow});
    QStringList extended = plain;
    extended.insert(9, QStringLiteral("备注=第一段|见图"));
    extended << QStringLiteral("公式编号=1002") << QStringLiteral("将来的项=1");
    const DetailCalcFile a = ParseDetailCalcLines(plain);
    const DetailCalcFile b = ParseDetailCalcLines(extended);
    QCOMPARE(b.segments.size(), a.segments.size());
    for (std::size_t i = 0; i < a.segments.size(); ++i)
        compareSegments(b.segments[i], a.segments[i]);
    QCOMPARE(b.header.defaultSlope, a.header.defaultSlope);
    QCOMPARE(a.header.formulaId, QString());
    QCOMPARE(b.header.formulaId, QStringLiteral("1002"));
}

namespace {

LineElevationInputs elevationInputs(std::optional<double> invert_m, std::optional<double> depth_m,
                                    PipeConnection connection, std::vector<SegmentGround> ground)
{
    LineElevationInputs inputs;
    inputs.startInvert_m = invert_m;
    inputs.startDepth_m = depth_m;
    inputs.connection = connection;
    inputs.ground = std::move(ground);
    return inputs;
}

} // namespace

void TestDetailCalcFile::elevationLines_data()
{
    QTest::addColumn<LineElevationInputs>("elevations");
    QTest::addColumn<QString>("formulaId");
    QTest::addColumn<QStringList>("afterRows");  // the lines after the two segment rows

    const auto crown = PipeConnection::CrownMatching;
    QTest::newRow("nothing entered: no lines") << LineElevationInputs{} << "" << QStringList();
    QTest::newRow("start invert and both grounds")
        << elevationInputs(10.25, std::nullopt, crown, {{11.5, 11.4}, {11.3, 11.2}}) << ""
        << QStringList{"起点管内底标高=10.25", "管道连接方式=管顶平接", "设计地面标高1=11.5|11.4",
                       "设计地面标高2=11.3|11.2"};
    QTest::newRow("depth, invert matching, grounds left out")
        << elevationInputs(std::nullopt, 1.5, PipeConnection::InvertMatching,
                           {{11.5, std::nullopt}, {std::nullopt, std::nullopt}})
        << "" << QStringList{"起点埋深=1.5", "管道连接方式=管底平接", "设计地面标高1=11.5|"};
    QTest::newRow("only a downstream ground, after the formula line")
        << elevationInputs(std::nullopt, std::nullopt, crown, {{}, {std::nullopt, -0.75}}) << "1002"
        << QStringList{"公式编号=1002", "管道连接方式=管顶平接", "设计地面标高2=|-0.75"};
    // The rule chosen before any elevation is entered is kept too.
    QTest::newRow("invert matching alone")
        << elevationInputs(std::nullopt, std::nullopt, PipeConnection::InvertMatching, {}) << ""
        << QStringList{"管道连接方式=管底平接"};
    LineElevationInputs outlet = elevationInputs(10.25, std::nullopt, crown, {{11.5, 11.4}, {11.3, 11.2}});
    outlet.outletLevel_m = 12.3;
    QTest::newRow("outlet level")
        << outlet << "" << QStringList{"出口水位=12.3", "起点管内底标高=10.25", "管道连接方式=管顶平接",
                                       "设计地面标高1=11.5|11.4", "设计地面标高2=11.3|11.2"};
    LineElevationInputs outletOnly;
    outletOnly.outletLevel_m = -2.5;
    QTest::newRow("outlet level alone") << outletOnly << "" << QStringList{"出口水位=-2.5"};
}

// The elevation inputs are name=value lines after the segment rows (readers
// that do not know them pass them over), written only when entered, and come
// back as written.
void TestDetailCalcFile::elevationLines()
{
    QFETCH(LineElevationInputs, elevations);
    QFETCH(QString, formulaId);
    QFETCH(QStringList, afterRows);
    DetailCalcHeader header = sampleHeader();
    header.formulaId = formulaId;
    header.elevations = elevations;
    const SegmentList segments{sampleSegment(0), sampleSegment(1)};
    const QStringList lines = DetailCalcFileLines(header, segments);
    QCOMPARE(lines.at(0), DetailCalcFileLines(sampleHeader(), segments).at(0));  // still version 1.20
    QVERIFY(lines.at(10).startsWith(QStringLiteral("2=")));
    QCOMPARE(lines.mid(11), afterRows);

    const LineElevationInputs read = ParseDetailCalcBytes(DetailCalcFileBytes(header, segments)).header.elevations;
    QCOMPARE(read.startInvert_m, elevations.startInvert_m);
    QCOMPARE(read.startDepth_m, elevations.startDepth_m);
    QCOMPARE(read.connection, elevations.connection);
    QCOMPARE(read.outletLevel_m, elevations.outletLevel_m);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const SegmentGround expected = i < elevations.ground.size() ? elevations.ground[i] : SegmentGround{};
        const SegmentGround actual = i < read.ground.size() ? read.ground[i] : SegmentGround{};
        QCOMPARE(actual.upstream_m, expected.upstream_m);
        QCOMPARE(actual.downstream_m, expected.downstream_m);
    }
}

void TestDetailCalcFile::impossibleValues_data()
{
    QTest::addColumn<int>("field");  // position in the row text
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");  // empty: the value is read

    QTest::newRow("length 0") << 0 << "0" << "管段2-3的管段长度0m无效，应大于0";
    QTest::newRow("length -500") << 0 << "-500" << "管段2-3的管段长度-500m无效，应大于0";
    QTest::newRow("length 0.01") << 0 << "0.01" << "";
    QTest::newRow("area -1") << 1 << "-1" << "管段2-3的本段汇水面积-1ha无效，不能小于0";
    QTest::newRow("area 0") << 1 << "0" << "";
    QTest::newRow("return period 0") << 3 << "0" << "管段2-3的重现期0年无效，应大于0";
    QTest::newRow("return period -2") << 3 << "-2" << "管段2-3的重现期-2年无效，应大于0";
    QTest::newRow("runoff 1.8") << 7 << "1.8" << "管段2-3的径流系数1.8无效，应在0到1之间";
    QTest::newRow("runoff -0.5") << 7 << "-0.5" << "管段2-3的径流系数-0.5无效，应在0到1之间";
    QTest::newRow("runoff 1") << 7 << "1" << "";
    QTest::newRow("runoff 0") << 7 << "0" << "";
    QTest::newRow("additional flow -500") << 10 << "-500" << "管段2-3的附加流量-500L/s无效，不能小于0";
    QTest::newRow("additional flow 0") << 10 << "0" << "";
}

void TestDetailCalcFile::impossibleValues()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QStringList fields = kRow.split(QLatin1Char('|'));
    fields[field] = value;
    const QByteArray bytes = gbkCrLf(file120({kRow, fields.join(QLatin1Char('|'))}));
    if (message.isEmpty()) {
        QCOMPARE(ParseDetailCalcBytes(bytes).segments.size(), std::size_t(2));
        return;
    }
    try {
        ParseDetailCalcBytes(bytes);
        QFAIL("the file was read");
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), message);
    }
}

void TestDetailCalcFile::headerOf120()
{
    // Text before the mark and between it and the version; the first of two
    // equal names wins; names ignore letter case; values are not trimmed
    // for texts; LF line ends.
    QStringList lines = file120({kRow});
    lines[0] = QStringLiteral("旧版说明 室外详细计算文件（网络） 版本号1.20，host");
    lines.insert(4, QStringLiteral("重现期=7"));
    lines[5] = QStringLiteral("地面集水时间T1=12.345");
    lines[1] = QStringLiteral("省=某省 ");
    const DetailCalcFile file = ParseDetailCalcBytes(utf8WithMark(lines));
    QCOMPARE(file.versionRead, QStringLiteral("1.20"));
    QCOMPARE(file.header.province, QStringLiteral("某省 "));
    QCOMPARE(file.header.repeatYear, QStringLiteral("3.00"));
    QCOMPARE(file.header.t1, QStringLiteral("12.35"));
    QCOMPARE(file.header.defaultSlope, QStringLiteral("2.000"));
    QCOMPARE(file.segments.size(), std::size_t(1));
    QCOMPARE(file.segments[0].D_内径mm, 290.0);

    // 省, 市 and 默认管道材质 may be missing.
    lines = file120({kRow});
    lines.removeAt(5);
    lines.removeAt(2);
    lines.removeAt(1);
    const DetailCalcFile bare = ParseDetailCalcBytes(gbkCrLf(lines));
    QVERIFY(bare.header.province.isEmpty());
    QVERIFY(bare.header.material.isEmpty());
    QCOMPARE(bare.segments.size(), std::size_t(1));
}

void TestDetailCalcFile::truthValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("other number") << "2" << true;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("false") << "false" << false;
}

void TestDetailCalcFile::truthValues()
{
    QFETCH(QString, value);
    QFETCH(bool, ticked);
    QStringList lines = file120({kRow});
    lines[6] = QStringLiteral("按内径计算=") + value;
    QCOMPARE(ParseDetailCalcLines(lines).header.calcByInner, ticked);
}

void TestDetailCalcFile::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QString notData = QStringLiteral("该文件不是室外详细计算数据文件！！");
    QTest::newRow("empty file") << QByteArray() << notData;
    QTest::newRow("another text file") << gbkCrLf({"[OPTIONS]", "室外=1"}) << notData;

    QTest::newRow("missing row") << gbkCrLf(file120({kRow}, QStringLiteral("2"))) << "文件中缺少管段2-3的数据行";
    QString shortRow = kRow;
    shortRow.truncate(shortRow.lastIndexOf(QLatin1Char('|')));
    QTest::newRow("short row") << gbkCrLf(file120({kRow, shortRow})) << "管段2-3的数据只有23项，应为24项";
    QString badNumber = kRow;
    badNumber.replace(QStringLiteral("|250|"), QStringLiteral("|25O|"));
    QTest::newRow("bad number") << gbkCrLf(file120({badNumber})) << "管段1-2的暴雨强度'25O'不是有效的数值";
    QString badRunoff = kRow;
    badRunoff.replace(QStringLiteral("|0.65|0.65|"), QStringLiteral("|0.8x|0.65|"));
    QTest::newRow("bad runoff of the second row")
        << gbkCrLf(file120({kRow, badRunoff})) << "管段2-3的径流系数'0.8x'不是有效的数值";
    QString emptyLength = kRow;
    emptyLength.remove(0, 2);
    QTest::newRow("empty length") << gbkCrLf(file120({emptyLength})) << "管段1-2的管段长度''不是有效的数值";
    QStringList lines = file120({kRow});
    lines[6] = QStringLiteral("按内径计算=是");
    QTest::newRow("bad truth value") << gbkCrLf(lines) << "按内径计算'是'不是有效的布尔值";
    lines = file120({kRow});
    lines.removeAt(7);
    QTest::newRow("missing slope") << gbkCrLf(lines) << "文件中缺少“默认坡度”一行";
    QTest::newRow("bad count") << gbkCrLf(file120({kRow}, QStringLiteral("1.5"))) << "管段数'1.5'不是有效的整数";
    QTest::newRow("negative count") << gbkCrLf(file120({kRow}, QStringLiteral("-3"))) << "管段数-3无效，不能小于0";
    lines = file120({kRow});
    lines[3] = QStringLiteral("重现期=");
    QTest::newRow("empty return period") << gbkCrLf(lines) << "重现期''不是有效的数值";
    lines = file120({kRow});
    lines[7] = QStringLiteral("默认坡度=2‰");
    QTest::newRow("bad default slope") << gbkCrLf(lines) << "默认坡度'2‰'不是有效的数值";

    lines = file120({kRow});
    lines << QStringLiteral("起点管内底标高=10,5");
    QTest::newRow("bad start invert") << gbkCrLf(lines) << "起点管内底标高'10,5'不是有效的数值";
    lines = file120({kRow, kRow});
    lines << QStringLiteral("设计地面标高2=11.2|1l.1");
    QTest::newRow("bad ground elevation") << gbkCrLf(lines) << "管段2-3的设计地面标高'1l.1'不是有效的数值";
    // Levels the dialog and the elevation inputs would refuse.
    lines = file120({kRow});
    lines << QStringLiteral("起点管内底标高=1e308");
    QTest::newRow("start invert out of range") << gbkCrLf(lines) << "起点管内底标高“1E308”应在-500到9000之间";
    lines = file120({kRow});
    lines << QStringLiteral("设计地面标高1=1e308|-1e308");
    QTest::newRow("ground out of range") << gbkCrLf(lines) << "管段1-2的设计地面标高“1E308”应在-500到9000之间";
    lines = file120({kRow});
    lines << QStringLiteral("设计地面标高1=12|-600");
    QTest::newRow("ground below -500") << gbkCrLf(lines) << "管段1-2的设计地面标高“-600”应在-500到9000之间";
    lines = file120({kRow});
    lines << QStringLiteral("起点埋深=-1");
    QTest::newRow("negative start depth") << gbkCrLf(lines) << "起点埋深“-1”不能小于0";
    lines = file120({kRow});
    lines << QStringLiteral("出口水位=9001");
    QTest::newRow("outlet level out of range") << gbkCrLf(lines) << "出口水位“9001”应在-500到9000之间";
    lines = file120({kRow});
    lines << QStringLiteral("管道连接方式=水面平接");
    QTest::newRow("unknown connection") << gbkCrLf(lines) << "管道连接方式“水面平接”无效，应为“管顶平接”或“管底平接”";

    lines = oldFile(QStringLiteral("1.10"), {kPipeCells, kDitchCells});
    lines[4] = QStringLiteral("列3,0.0000");
    QTest::newRow("short column list") << gbkCrLf(lines) << "第5行只有1项数据，少于管段数2";
    lines = oldFile(QStringLiteral("1.10"), {kPipeCells});
    QTest::newRow("missing column line") << gbkCrLf(lines.mid(0, 15)) << "文件中缺少第16行";
    QTest::newRow("1.00 cut short") << gbkCrLf(oldFile(QStringLiteral("1.00"), {kPipeCells}).mid(0, 5))
                                    << "文件中缺少第6行";
}

void TestDetailCalcFile::failures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        ParseDetailCalcBytes(bytes);
        QFAIL("the file was read");
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), message);
    }
}

void TestDetailCalcFile::fileWithoutVersionHoldsNothing()
{
    const DetailCalcFile file = ParseDetailCalcBytes(gbkCrLf({"室外详细计算文件，版本号2.00", "管段数=1", "1=" + kRow}));
    QVERIFY(file.versionRead.isEmpty());
    QVERIFY(file.segments.empty());
}

void TestDetailCalcFile::fileNames()
{
    QCOMPARE(proposedDetailCalcFileName(QDate(2024, 3, 14)), QStringLiteral("室外详算数据20240314.txt"));
    QCOMPARE(detailCalcFileName(QStringLiteral("/home/u/net.dat")), QStringLiteral("/home/u/net.txt"));
    QCOMPARE(detailCalcFileName(QStringLiteral("/home/u.v/net")), QStringLiteral("/home/u.v/net.txt"));
    QCOMPARE(detailCalcFileName(QStringLiteral("net.txt")), QStringLiteral("net.txt"));
}

namespace {

// A trunk 1-2-3-4 and a branch W1-W2 into 2, the trunk's rows without names.
SegmentList sampleTree()
{
    SegmentList segments;
    for (int i = 0; i < 5; ++i)
        segments.push_back(sampleSegment(i));
    segments[3].upstreamNode = QStringLiteral("W1");
    segments[3].downstreamNode = QStringLiteral("W2");
    segments[4].upstreamNode = QStringLiteral("W2");
    segments[4].downstreamNode = QStringLiteral("2");
    return segments;
}

DetailCalcHeader treeHeader()
{
    DetailCalcHeader header = sampleHeader();
    header.carryAdditionalFlows = true;
    header.elevations.startInvert_m = 48.5;
    header.elevations.startDepth_m = 1.8;
    header.elevations.manholeGround = {ManholeGround{QStringLiteral("W1"), 51.2},
                                       ManholeGround{QStringLiteral("2"), 50.35}};
    header.elevations.headStarts = {HeadStart{QStringLiteral("W1"), std::nullopt, 1.6}};
    return header;
}

} // namespace

void TestDetailCalcFile::treeRoundTrip()
{
    const SegmentList segments = sampleTree();
    const DetailCalcHeader header = treeHeader();
    const DetailCalcFile file = ParseDetailCalcBytes(DetailCalcFileBytes(header, segments));
    QCOMPARE(file.segments.size(), segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        compareSegments(file.segments[i], segments[i]);
        QCOMPARE(file.segments[i].upstreamNode, segments[i].upstreamNode);
        QCOMPARE(file.segments[i].downstreamNode, segments[i].downstreamNode);
    }
    QVERIFY(file.header.carryAdditionalFlows);
    const LineElevationInputs &e = file.header.elevations;
    QCOMPARE(e.startInvert_m, std::optional<double>(48.5));
    QCOMPARE(e.manholeGround.size(), std::size_t(2));
    QCOMPARE(e.manholeGround[1].manhole, QStringLiteral("2"));
    QCOMPARE(e.manholeGround[1].ground_m, 50.35);
    QCOMPARE(e.headStarts.size(), std::size_t(1));
    QCOMPARE(e.headStarts[0].manhole, QStringLiteral("W1"));
    QVERIFY(!e.headStarts[0].invert_m);
    QCOMPARE(e.headStarts[0].depth_m, std::optional<double>(1.6));
    // Written again, the same lines.
    QCOMPARE(DetailCalcFileLines(file.header, file.segments).mid(9),
             DetailCalcFileLines(header, segments).mid(9));
}

void TestDetailCalcFile::olderReaderSeesTheRows()
{
    // A reader that knows only the lines of the line's layout looks up
    // "管段数" and the rows by name and passes over every other line.
    const SegmentList segments = sampleTree();
    const QStringList lines = DetailCalcFileLines(treeHeader(), segments);
    QHash<QString, QString> values;
    for (const QString &line : lines.mid(1)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        QVERIFY2(equals > 0, qPrintable(line));
        if (!values.contains(line.left(equals)))
            values.insert(line.left(equals), line.mid(equals + 1));
    }
    QCOMPARE(values.value(QStringLiteral("管段数")), QStringLiteral("5"));
    for (std::size_t i = 0; i < segments.size(); ++i) {
        TDetailCalcData read;
        TextToDetailCalcData(read, values.value(QString::number(i + 1)), int(i) + 1);
        compareSegments(read, segments[i]);
    }
    // The rows are lines 10 to 14, as in a line's file; the new lines follow.
    QCOMPARE(lines.at(13).left(2), QStringLiteral("5="));
    QVERIFY(lines.contains(QStringLiteral("管段节点4=W1|W2")));
    QVERIFY(lines.contains(QStringLiteral("管段节点5=W2|2")));
    QVERIFY(!lines.contains(QStringLiteral("管段节点1=|")));
    QVERIFY(lines.contains(QStringLiteral("附加流量计入下游管段=1")));
    QVERIFY(lines.contains(QStringLiteral("检查井地面标高2=2|50.35")));
    QVERIFY(lines.contains(QStringLiteral("起点井1=W1||1.6")));
}

void TestDetailCalcFile::networkLines_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("message");  // empty: read

    QTest::newRow("names") << QStringList{"管段节点2=Y1|Y2"} << "";
    QTest::newRow("one side only") << QStringList{"管段节点2=|Y2"} << "";
    QTest::newRow("a name no SWMM model holds")
        << QStringList{"管段节点2=Y 1|Y2"} << "“管段节点2”一行中井号“Y 1”无效：井号由1到16个字母、数字或“-”“_”“.”组成";
    QTest::newRow("option off") << QStringList{"附加流量计入下游管段=0"} << "";
    QTest::newRow("option not a truth value")
        << QStringList{"附加流量计入下游管段=是"} << "附加流量计入下游管段'是'不是有效的布尔值";
    QTest::newRow("manhole ground out of range")
        << QStringList{"检查井地面标高1=Y1|1e308"} << "检查井“Y1”的设计地面标高1E308无效，应在-500到9000之间";
    QTest::newRow("manhole ground missing") << QStringList{"检查井地面标高1=Y1|"} << "“检查井地面标高1”一行缺少标高";
    QTest::newRow("head start depth negative")
        << QStringList{"起点井1=Y1||-2"} << "起点井“Y1”的起点埋深-2无效，不能小于0";
}

void TestDetailCalcFile::networkLines()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, message);
    const QByteArray bytes = gbkCrLf(file120({kRow, kRow}) + extra);
    try {
        const DetailCalcFile file = ParseDetailCalcBytes(bytes);
        QVERIFY2(message.isEmpty(), "the file was read");
        QCOMPARE(file.segments.size(), std::size_t(2));
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), message);
    }
}

void TestDetailCalcFile::impossibleValueNamesTheManholes()
{
    QStringList fields = kRow.split(QLatin1Char('|'));
    fields[7] = QStringLiteral("1.8");
    const QByteArray bytes = gbkCrLf(file120({kRow, fields.join(QLatin1Char('|'))}) << "管段节点2=W1|2");
    try {
        ParseDetailCalcBytes(bytes);
        QFAIL("the file was read");
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), QStringLiteral("管段W1-2的径流系数1.8无效，应在0到1之间"));
    }
}

void TestDetailCalcFile::areaUnitTyped_data()
{
    QTest::addColumn<QString>("typed");    // the unit the area was typed in
    QTest::addColumn<QString>("line");     // what the file holds of it
    QTest::addColumn<QString>("readBack");
    QTest::newRow("m2") << "m2" << "汇水面积单位2=m2" << "m2";
    // The rows hold ha: a line would say nothing new.
    QTest::newRow("ha") << "ha" << QString() << "";
    QTest::newRow("pasted") << "" << QString() << "";
}

// The unit an area was typed in goes with its segment through the file, as
// an optional line after the rows, so that 修改数据 shows it again after a
// load; the row itself keeps the area in ha for every reader.
void TestDetailCalcFile::areaUnitTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(QString, readBack);
    SegmentList segments{sampleSegment(0), sampleSegment(1)};
    segments[1].areaUnitEntered = typed;
    const QStringList lines = DetailCalcFileLines(sampleHeader(), segments);
    const QStringList unitLines = lines.filter(QStringLiteral("汇水面积单位"));
    QCOMPARE(unitLines, line.isEmpty() ? QStringList() : QStringList{line});
    const DetailCalcFile file = ParseDetailCalcLines(lines);
    QCOMPARE(file.segments.at(1).areaUnitEntered, readBack);
    QCOMPARE(file.segments.at(1).D_本段汇水面积_ha, segments[1].D_本段汇水面积_ha);
    QVERIFY(file.segments.at(0).areaUnitEntered.isEmpty());
    try {
        ParseDetailCalcBytes(gbkCrLf(file120({kRow}) << "汇水面积单位1=km2"));
        QFAIL("the file was read");
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), QStringLiteral("管段1-2的汇水面积单位“km2”无效，应为m2或ha"));
    }
}

QTEST_GUILESS_MAIN(TestDetailCalcFile)
#include "tst_detailcalcfile.moc"
