#include "frame/pluvixerror.h"
#include "network/segmententry.h"
#include "network/segmentgrid.h"

#include <QMap>
#include <QObject>
#include <QTest>

namespace {

using Row = SegmentDialogRow;

const QStringList kMaterials{"塑料管", "钢筋混凝土管", "矩形明沟", "梯形明沟", "矩形暗沟", "梯形暗沟"};

SegmentEntry entryFor(const QString &material)
{
    SegmentEntry entry;
    entry.material = material;
    return entry;
}

} // namespace

Q_DECLARE_METATYPE(SegmentDialogRow)
Q_DECLARE_METATYPE(SegmentDialogMode)

class TestSegmentEntry final : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void unitsAndShownValues();
    void failedChecks_data();
    void failedChecks();
    void unreadableReturnPeriodChangesNothing_data();
    void unreadableReturnPeriodChangesNothing();
    void impossibleValues_data();
    void impossibleValues();
    void groundEntry_data();
    void groundEntry();
    void refusedGroundChangesNothing_data();
    void refusedGroundChangesNothing();
    void passedFieldsRewrittenBeforeAFailure();
    void modifyWithoutDiameterKeepsSizes();
    void modesClearOrKeepSizes_data();
    void modesClearOrKeepSizes();
    void entryFromRow_data();
    void entryFromRow();
    void textBetween_data();
    void textBetween();
    void groundConflicts_data();
    void groundConflicts();
    void groundAgainstNeighbours_data();
    void groundAgainstNeighbours();
    void newSegmentManholes_data();
    void newSegmentManholes();
    void manholeEntry_data();
    void manholeEntry();
    void placedSegmentsKeepTheirNames_data();
    void placedSegmentsKeepTheirNames();
    void valuesNotEditedKeepTheirOwn_data();
    void valuesNotEditedKeepTheirOwn();
    void unitConversion_data();
    void unitConversion();
    void entryTopology_data();
    void entryTopology();
};

void TestSegmentEntry::layout_data()
{
    QTest::addColumn<bool>("addMode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<SegmentDialogRow>>("rows");
    QTest::addColumn<QString>("slopeLabel");

    QTest::newRow("pipe, add") << true << 0 << QList<Row>{Row::Slope, Row::ExtraFlow} << "管道坡度:";
    QTest::newRow("pipe, modify") << false << 0 << QList<Row>{Row::Diameter, Row::Slope, Row::ExtraFlow}
                                  << "管道坡度:";
    QTest::newRow("rectangle, add") << true << 1
                                    << QList<Row>{Row::Width, Row::Roughness, Row::Slope, Row::ExtraFlow}
                                    << "明沟坡度";
    QTest::newRow("trapezoid, modify")
        << false << 2 << QList<Row>{Row::Depth, Row::Width, Row::SideSlope, Row::Roughness, Row::Slope, Row::ExtraFlow}
        << "明沟坡度";
    QTest::newRow("closed trapezoid, add")
        << true << 4 << QList<Row>{Row::Width, Row::SideSlope, Row::Roughness, Row::Slope, Row::ExtraFlow}
        << "明沟坡度";
}

void TestSegmentEntry::layout()
{
    QFETCH(bool, addMode);
    QFETCH(int, kind);
    QFETCH(QList<SegmentDialogRow>, rows);
    QFETCH(QString, slopeLabel);
    const SegmentDialogLayout layout = LayoutSegmentDialog(addMode, kind);
    QCOMPARE(layout.rows, rows);
    QCOMPARE(layout.slopeLabel, slopeLabel);
}

void TestSegmentEntry::unitsAndShownValues()
{
    SegmentEntry entry = entryFor(QStringLiteral("塑料管"));
    entry.edt_PipeLength = QStringLiteral("0.50");
    entry.lengthUnit = QStringLiteral("km");
    entry.edt_WaterArea = QStringLiteral("2500.0");
    entry.edt_HengGuanPoDu = QStringLiteral(".5");
    TDetailCalcData segment;
    QVERIFY(ApplySegmentEntry(entry, SegmentDialogMode::Add, segment, 1).ok);
    QCOMPARE(segment.D_管段长度_m, 500.0);
    QCOMPARE(segment.D_本段汇水面积_ha, 0.25);
    QCOMPARE(segment.D_坡度千分之, 0.5);
    QCOMPARE(segment.D_重现期_y, 3.0);
    QCOMPARE(segment.D_径流系数, 0.65);
    // Checked fields are rewritten in shortest form.
    QCOMPARE(entry.edt_PipeLength, QStringLiteral("0.5"));
    QCOMPARE(entry.edt_WaterArea, QStringLiteral("2500"));
    QCOMPARE(entry.edt_HengGuanPoDu, QStringLiteral("0.5"));

    const QStringList cells = SegmentRowCells(segment, 1, true);
    QCOMPARE(cells.at(ColLength), QStringLiteral("500.00"));
    QCOMPARE(cells.at(ColArea), QStringLiteral("0.2500"));
    int material = -1;
    const SegmentEntry shown = SegmentEntryFromRow(cells, kMaterials, 1, material);
    QCOMPARE(shown.edt_PipeLength, QStringLiteral("500.00"));
    QCOMPARE(shown.lengthUnit, QStringLiteral("m"));
    QCOMPARE(shown.edt_WaterArea, QStringLiteral("2500"));
    QCOMPARE(shown.areaUnit, QStringLiteral("m2"));
    QCOMPARE(material, 0);
}

void TestSegmentEntry::failedChecks_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<QStringList>("badFields");
    QTest::addColumn<QString>("failedField");
    QTest::addColumn<QString>("message");

    QTest::newRow("length first") << "塑料管" << QStringList{"edt_HengGuanPoDu", "edt_PipeLength"}
                                  << "edt_PipeLength" << "出错：[管段长度]数值有误，请检查！";
    QTest::newRow("slope before extra flow") << "塑料管" << QStringList{"edt_ZhuanFlow", "edt_HengGuanPoDu"}
                                             << "edt_HengGuanPoDu" << "出错：[管段坡度]数值有误，请检查！";
    QTest::newRow("ditch width") << "矩形明沟" << QStringList{"EditGouKuan", "EditGouCuCaoXiShu"}
                                 << "EditGouKuan" << "出错：[明沟底宽]数值有误，请检查！";
    QTest::newRow("trapezoid side slope") << "梯形暗沟" << QStringList{"EditBianPoXiShu"} << "EditBianPoXiShu"
                                          << "出错：[边坡系数]数值有误，请检查！";
    QTest::newRow("pipe ignores ditch fields") << "塑料管" << QStringList{"EditGouKuan", "EditBianPoXiShu"} << ""
                                               << "";
    QTest::newRow("rectangle ignores side slope") << "矩形暗沟" << QStringList{"EditBianPoXiShu"} << "" << "";
    // The rest of the order: length, area, runoff coefficient, slope,
    // additional flow, then a ditch's width and roughness, then a
    // trapezoid's side slope.
    QTest::newRow("area before runoff") << "塑料管" << QStringList{"edt_JingLiuXiShu", "edt_WaterArea"}
                                        << "edt_WaterArea" << "出错：[汇水面积]数值有误，请检查！";
    QTest::newRow("runoff before slope") << "塑料管" << QStringList{"edt_HengGuanPoDu", "edt_JingLiuXiShu"}
                                         << "edt_JingLiuXiShu" << "出错：[径流系数]数值有误，请检查！";
    QTest::newRow("extra flow before ditch width") << "梯形明沟" << QStringList{"EditGouKuan", "edt_ZhuanFlow"}
                                                   << "edt_ZhuanFlow" << "出错：[附加流量]数值有误，请检查！";
    QTest::newRow("roughness before side slope") << "梯形明沟" << QStringList{"EditBianPoXiShu", "EditGouCuCaoXiShu"}
                                                 << "EditGouCuCaoXiShu" << "出错：[粗糙系数]数值有误，请检查！";
}

void TestSegmentEntry::failedChecks()
{
    QFETCH(QString, material);
    QFETCH(QStringList, badFields);
    QFETCH(QString, failedField);
    QFETCH(QString, message);

    SegmentEntry entry = entryFor(material);
    const QList<std::pair<QString, QString SegmentEntry::*>> fields{
        {"edt_PipeLength", &SegmentEntry::edt_PipeLength}, {"edt_WaterArea", &SegmentEntry::edt_WaterArea},
        {"edt_JingLiuXiShu", &SegmentEntry::edt_JingLiuXiShu}, {"edt_HengGuanPoDu", &SegmentEntry::edt_HengGuanPoDu},
        {"edt_ZhuanFlow", &SegmentEntry::edt_ZhuanFlow},   {"EditGouKuan", &SegmentEntry::EditGouKuan},
        {"EditGouCuCaoXiShu", &SegmentEntry::EditGouCuCaoXiShu},
        {"EditBianPoXiShu", &SegmentEntry::EditBianPoXiShu}};
    for (const auto &[name, field] : fields) {
        if (badFields.contains(name))
            entry.*field = QStringLiteral("1..2");
    }
    TDetailCalcData segment;
    segment.D_管段长度_m = 77;
    const SegmentEntryCheck check = ApplySegmentEntry(entry, SegmentDialogMode::Add, segment, 1);
    QCOMPARE(check.ok, failedField.isEmpty());
    QCOMPARE(check.failedField, failedField);
    QCOMPARE(check.message, message);
    QCOMPARE(segment.D_管段长度_m, check.ok ? 30.0 : 77.0);
}

void TestSegmentEntry::unreadableReturnPeriodChangesNothing_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<SegmentDialogMode>("mode");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty return period") << "塑料管" << SegmentDialogMode::Add << "" << "0.5"
                                         << "管段3-4的重现期''不是有效的数值";
    QTest::newRow("return period 2..5") << "矩形明沟" << SegmentDialogMode::Insert << "2..5" << "0.5"
                                        << "管段3-4的重现期'2..5'不是有效的数值";
    QTest::newRow("depth of a modified ditch") << "矩形明沟" << SegmentDialogMode::Modify << "3" << "0.5m"
                                               << "管段3-4的有效水深'0.5m'不是有效的数值";
}

// The two numbers read without the field checks name the segment and the
// field when they are not numbers, and nothing is changed.
void TestSegmentEntry::unreadableReturnPeriodChangesNothing()
{
    QFETCH(QString, material);
    QFETCH(SegmentDialogMode, mode);
    QFETCH(QString, period);
    QFETCH(QString, depth);
    QFETCH(QString, message);
    SegmentEntry entry = entryFor(material);
    entry.edt_RepeatYear = period;
    entry.EditGouShen = depth;
    TDetailCalcData segment;
    segment.D_管段长度_m = 77;
    try {
        ApplySegmentEntry(entry, mode, segment, 3);
        QFAIL("the entry was applied");
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), message);
    }
    QCOMPARE(segment.D_管段长度_m, 77.0);
}

void TestSegmentEntry::impossibleValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("failedField");  // empty: accepted
    QTest::addColumn<QString>("message");

    QTest::newRow("length 0") << "edt_PipeLength" << "0" << "edt_PipeLength" << "出错：[管段长度]应大于0，请检查！";
    QTest::newRow("length -500") << "edt_PipeLength" << "-500" << "edt_PipeLength"
                                 << "出错：[管段长度]应大于0，请检查！";
    QTest::newRow("area -1") << "edt_WaterArea" << "-1" << "edt_WaterArea" << "出错：[汇水面积]不能小于0，请检查！";
    QTest::newRow("area 0") << "edt_WaterArea" << "0" << "" << "";
    QTest::newRow("runoff 1.8") << "edt_JingLiuXiShu" << "1.8" << "edt_JingLiuXiShu"
                                << "出错：[径流系数]应在0到1之间，请检查！";
    QTest::newRow("runoff -0.5") << "edt_JingLiuXiShu" << "-0.5" << "edt_JingLiuXiShu"
                                 << "出错：[径流系数]应在0到1之间，请检查！";
    QTest::newRow("runoff 1") << "edt_JingLiuXiShu" << "1" << "" << "";
    QTest::newRow("additional flow -500") << "edt_ZhuanFlow" << "-500" << "edt_ZhuanFlow"
                                          << "出错：[附加流量]不能小于0，请检查！";
    QTest::newRow("return period 0") << "edt_RepeatYear" << "0" << "edt_RepeatYear"
                                     << "出错：[重现期]应大于0，请检查！";
    QTest::newRow("return period -2") << "edt_RepeatYear" << "-2" << "edt_RepeatYear"
                                      << "出错：[重现期]应大于0，请检查！";
    QTest::newRow("negative slope") << "edt_HengGuanPoDu" << "-5" << "" << "";
}

void TestSegmentEntry::impossibleValues()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, failedField);
    QFETCH(QString, message);

    const QMap<QString, QString SegmentEntry::*> fields{
        {"edt_PipeLength", &SegmentEntry::edt_PipeLength},     {"edt_WaterArea", &SegmentEntry::edt_WaterArea},
        {"edt_JingLiuXiShu", &SegmentEntry::edt_JingLiuXiShu}, {"edt_ZhuanFlow", &SegmentEntry::edt_ZhuanFlow},
        {"edt_RepeatYear", &SegmentEntry::edt_RepeatYear},     {"edt_HengGuanPoDu", &SegmentEntry::edt_HengGuanPoDu}};
    SegmentEntry entry = entryFor(QStringLiteral("塑料管"));
    entry.*fields.value(field) = text;
    TDetailCalcData segment;
    segment.D_管段长度_m = 77;
    const SegmentEntryCheck check = ApplySegmentEntry(entry, SegmentDialogMode::Add, segment, 1);
    QCOMPARE(check.ok, failedField.isEmpty());
    QCOMPARE(check.failedField, failedField);
    QCOMPARE(check.message, message);
    QCOMPARE(segment.D_管段长度_m, check.ok ? entry.edt_PipeLength.toDouble() : 77.0);
}

void TestSegmentEntry::groundEntry_data()
{
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("failedField");  // empty: accepted
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("upShown");      // the field afterwards
    QTest::addColumn<QString>("downShown");
    QTest::addColumn<double>("up_m");          // NaN: not entered
    QTest::addColumn<double>("down_m");

    const double none = qQNaN();
    QTest::newRow("both empty: not entered") << "" << "" << "" << "" << "" << "" << none << none;
    QTest::newRow("blanks: not entered") << "  " << " " << "" << "" << "" << "" << none << none;
    QTest::newRow("both entered, shortest form") << "50.20" << "050.1" << "" << "" << "50.2" << "50.1" << 50.2 << 50.1;
    QTest::newRow("upstream only") << "12" << "" << "" << "" << "12" << "" << 12.0 << none;
    QTest::newRow("below sea level") << "-3.5" << "-3.62" << "" << "" << "-3.5" << "-3.62" << -3.5 << -3.62;
    QTest::newRow("text upstream") << "abc" << "10" << "edt_GroundUp" << "出错：[上端地面标高]数值有误，请检查！"
                                   << "abc" << "10" << none << none;
    QTest::newRow("comma downstream") << "10" << "10,5" << "edt_GroundDown" << "出错：[下端地面标高]数值有误，请检查！"
                                      << "10" << "10,5" << none << none;
    QTest::newRow("millimetres downstream") << "10" << "10500" << "edt_GroundDown"
                                            << "出错：[下端地面标高]应在-500到9000之间，请检查！" << "10" << "10500"
                                            << none << none;
    // Read as the other fields are: an exponent is accepted and written out.
    QTest::newRow("exponent") << "1.2e2" << "" << "" << "" << "120" << "" << 120.0 << none;
    QTest::newRow("not finite") << "inf" << "" << "edt_GroundUp" << "出错：[上端地面标高]数值有误，请检查！"
                                << "inf" << "" << none << none;
}

// The ground elevations: optional, numbers within the elevations a site can
// have, written back in shortest form.
void TestSegmentEntry::groundEntry()
{
    QFETCH(QString, up);
    QFETCH(QString, down);
    QFETCH(QString, failedField);
    QFETCH(QString, message);
    QFETCH(double, up_m);
    QFETCH(double, down_m);

    SegmentEntry entry = entryFor(QStringLiteral("塑料管"));
    entry.edt_GroundUp = up;
    entry.edt_GroundDown = down;
    SegmentGround ground;
    ground.upstream_m = 99.0;  // what a failed check leaves
    const SegmentEntryCheck check = ApplyGroundEntry(entry, ground);
    QCOMPARE(check.ok, failedField.isEmpty());
    QCOMPARE(check.failedField, failedField);
    QCOMPARE(check.message, message);
    QTEST(entry.edt_GroundUp, "upShown");
    QTEST(entry.edt_GroundDown, "downShown");
    if (!check.ok) {
        QCOMPARE(ground.upstream_m, std::optional<double>(99.0));
        QVERIFY(!ground.downstream_m);
        return;
    }
    QCOMPARE(ground.upstream_m, qIsNaN(up_m) ? std::nullopt : std::optional<double>(up_m));
    QCOMPARE(ground.downstream_m, qIsNaN(down_m) ? std::nullopt : std::optional<double>(down_m));
}

void TestSegmentEntry::refusedGroundChangesNothing_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("add") << int(SegmentDialogMode::Add);
    QTest::newRow("modify") << int(SegmentDialogMode::Modify);
}

// A refused ground elevation leaves the segment as it was, though every
// other field passed; a good one changes both.
void TestSegmentEntry::refusedGroundChangesNothing()
{
    QFETCH(int, mode);
    SegmentEntry entry = entryFor(QStringLiteral("塑料管"));
    entry.edt_PipeLength = QStringLiteral("45");
    entry.edt_GroundUp = QStringLiteral("20000");
    TDetailCalcData segment;
    segment.D_管段长度_m = 77;
    SegmentGround ground;
    ground.downstream_m = 5.0;
    SegmentEntryCheck check =
        ApplySegmentEntryWithGround(entry, SegmentDialogMode(mode), segment, ground, 1);
    QVERIFY(!check.ok);
    QCOMPARE(check.failedField, QStringLiteral("edt_GroundUp"));
    QCOMPARE(segment.D_管段长度_m, 77.0);
    QCOMPARE(ground.downstream_m, std::optional<double>(5.0));

    entry.edt_GroundUp = QStringLiteral("20");
    check = ApplySegmentEntryWithGround(entry, SegmentDialogMode(mode), segment, ground, 1);
    QVERIFY(check.ok);
    QCOMPARE(segment.D_管段长度_m, 45.0);
    QCOMPARE(ground.upstream_m, std::optional<double>(20.0));
    QVERIFY(!ground.downstream_m);  // the emptied field is no longer entered
}

// Each field that passes is rewritten in shortest form before a later one fails.
void TestSegmentEntry::passedFieldsRewrittenBeforeAFailure()
{
    SegmentEntry entry = entryFor(QStringLiteral("塑料管"));
    entry.edt_PipeLength = QStringLiteral("030.50");
    entry.edt_WaterArea = QStringLiteral("1000.0");
    entry.edt_JingLiuXiShu = QStringLiteral("0.8x");
    entry.edt_HengGuanPoDu = QStringLiteral("5.0");
    TDetailCalcData segment;
    const SegmentEntryCheck check = ApplySegmentEntry(entry, SegmentDialogMode::Add, segment, 1);
    QVERIFY(!check.ok);
    QCOMPARE(check.failedField, QStringLiteral("edt_JingLiuXiShu"));
    QCOMPARE(entry.edt_PipeLength, QStringLiteral("30.5"));
    QCOMPARE(entry.edt_WaterArea, QStringLiteral("1000"));
    QCOMPARE(entry.edt_JingLiuXiShu, QStringLiteral("0.8x"));
    QCOMPARE(entry.edt_HengGuanPoDu, QStringLiteral("5.0"));
}

// Modifying a pipe row never computed: no diameter selected keeps the sizes.
void TestSegmentEntry::modifyWithoutDiameterKeepsSizes()
{
    TDetailCalcData segment;
    segment.D_管径mm = 0;
    segment.D_内径mm = 0;
    segment.D_管道材质 = QStringLiteral("塑料管");
    SegmentEntry entry = entryFor(QStringLiteral("塑料管"));
    QVERIFY(ApplySegmentEntry(entry, SegmentDialogMode::Modify, segment, 1).ok);
    QCOMPARE(segment.D_管径mm, 0.0);
    QCOMPARE(segment.D_内径mm, 0.0);
}

void TestSegmentEntry::modesClearOrKeepSizes_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<SegmentDialogMode>("mode");
    QTest::addColumn<double>("diameter_mm");
    QTest::addColumn<double>("inner_mm");
    QTest::addColumn<double>("depth_m");

    QTest::newRow("add pipe") << "塑料管" << SegmentDialogMode::Add << 0.0 << 0.0 << 0.2;
    QTest::newRow("insert pipe") << "塑料管" << SegmentDialogMode::Insert << 0.0 << 0.0 << 0.2;
    QTest::newRow("modify pipe") << "塑料管" << SegmentDialogMode::Modify << 400.0 << 392.0 << 0.2;
    QTest::newRow("add ditch") << "矩形明沟" << SegmentDialogMode::Add << 300.0 << 290.0 << 0.0;
    QTest::newRow("modify ditch") << "矩形明沟" << SegmentDialogMode::Modify << 300.0 << 290.0 << 0.35;
}

void TestSegmentEntry::modesClearOrKeepSizes()
{
    QFETCH(QString, material);
    QFETCH(SegmentDialogMode, mode);
    QFETCH(double, diameter_mm);
    QFETCH(double, inner_mm);
    QFETCH(double, depth_m);

    TDetailCalcData segment;
    segment.D_管径mm = 300;
    segment.D_内径mm = 290;
    segment.D_沟深度_m = 0.2;
    segment.D_流速_ms = 1.5;
    SegmentEntry entry = entryFor(material);
    entry.diameterEntry = QStringLiteral("DN400");
    entry.innerDiameter = QStringLiteral("392");
    entry.EditGouShen = QStringLiteral("0.35");
    QVERIFY(ApplySegmentEntry(entry, mode, segment, 1).ok);
    QCOMPARE(segment.D_管径mm, diameter_mm);
    QCOMPARE(segment.D_内径mm, inner_mm);
    QCOMPARE(segment.D_沟深度_m, depth_m);
    QCOMPARE(segment.D_流速_ms, 1.5);  // computed values wait for the next computation
}

void TestSegmentEntry::entryFromRow_data()
{
    QTest::addColumn<QString>("materialCell");
    QTest::addColumn<QString>("diameterCell");
    QTest::addColumn<QString>("innerCell");
    QTest::addColumn<int>("materialIndex");
    QTest::addColumn<QString>("roughness");
    QTest::addColumn<QString>("sideSlope");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("diameter");

    QTest::newRow("trapezoid") << "梯形明沟 n=0.014 m=1.50" << "0.60" << "0.60×0.45" << 3 << "0.014" << "1.50"
                               << "0.60" << "0.45" << "";
    QTest::newRow("rectangle") << "矩形暗沟 n=0.013" << "0.40" << "0.40×0.50" << 4 << "0.013" << "2.00" << "0.40"
                               << "0.50" << "";
    // The total depth the grid shows beside the water depth is not the depth.
    QTest::newRow("rectangle with its total depth") << "矩形明沟 n=0.013" << "0.40" << "0.40×0.50 沟深0.70" << 2
                                                    << "0.013" << "2.00" << "0.40" << "0.50" << "";
    QTest::newRow("pipe") << "钢筋混凝土管" << " DN400 " << "400" << 1 << "0.013" << "2.00" << "0.40" << "0.50"
                          << "DN400";
    QTest::newRow("unknown material") << "别的管" << "" << "" << 5 << "0.013" << "2.00" << "0.40" << "0.50" << "";
}

void TestSegmentEntry::entryFromRow()
{
    QFETCH(QString, materialCell);
    QFETCH(QString, diameterCell);
    QFETCH(QString, innerCell);
    QFETCH(int, materialIndex);
    QFETCH(QString, roughness);
    QFETCH(QString, sideSlope);
    QFETCH(QString, width);
    QFETCH(QString, depth);
    QFETCH(QString, diameter);

    QStringList cells(kSegmentGridColumns);
    cells[ColLength] = QStringLiteral("45.50");
    cells[ColArea] = QStringLiteral("0.1235");
    cells[ColReturnPeriod] = QStringLiteral("5.0");
    cells[ColRunoff] = QStringLiteral("0.550");
    cells[ColExtraFlow] = QStringLiteral("1.50");
    cells[ColMaterial] = materialCell;
    cells[ColDiameter] = diameterCell;
    cells[ColInner] = innerCell;
    cells[ColSlope] = QStringLiteral("3.00");
    int index = -1;
    const SegmentEntry entry = SegmentEntryFromRow(cells, kMaterials, 5, index);
    QCOMPARE(index, materialIndex);
    QCOMPARE(entry.material, kMaterials.at(materialIndex));
    QCOMPARE(entry.edt_WaterArea, QStringLiteral("1235"));
    QCOMPARE(entry.edt_RepeatYear, QStringLiteral("5.0"));
    QCOMPARE(entry.edt_JingLiuXiShu, QStringLiteral("0.550"));
    QCOMPARE(entry.edt_HengGuanPoDu, QStringLiteral("3.00"));
    QCOMPARE(entry.edt_ZhuanFlow, QStringLiteral("1.50"));
    QCOMPARE(entry.EditGouCuCaoXiShu, roughness);
    QCOMPARE(entry.EditBianPoXiShu, sideSlope);
    QCOMPARE(entry.EditGouKuan, width);
    QCOMPARE(entry.EditGouShen, depth);
    QCOMPARE(entry.diameterEntry, diameter);
}

void TestSegmentEntry::textBetween_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("part");
    QTest::newRow("up to the end marker") << "梯形明沟 n=0.013 m=2.00" << "n=" << " " << "0.013";
    QTest::newRow("to the end of the text") << "梯形明沟 n=0.013 m=2.00" << "m=" << " " << "2.00";
    QTest::newRow("no start marker") << "塑料管" << "n=" << " " << "";
    QTest::newRow("end searched after start") << " a=1 b" << "a=" << " " << "1";
}

void TestSegmentEntry::textBetween()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, part);
    QCOMPARE(TextBetween(text, start, end), part);
}

namespace {

std::optional<double> metres(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<double>(text.toDouble());
}

SegmentGround groundOf(const QString &up, const QString &down)
{
    return SegmentGround{metres(up), metres(down)};
}

// A table from rows "up|down" (ground, "" for not entered), each optionally
// after its manholes: "Y1-5 12.1|11.9".
struct GroundTable
{
    SegmentList segments;
    std::vector<SegmentGround> ground;
};

GroundTable groundTable(const QStringList &rows)
{
    GroundTable table;
    for (const QString &row : rows) {
        TDetailCalcData segment;
        QString ends = row;
        if (row.contains(u' ')) {
            const QString names = row.section(u' ', 0, 0);
            segment.upstreamNode = names.section(u'-', 0, 0);
            segment.downstreamNode = names.section(u'-', 1, 1);
            ends = row.section(u' ', 1);
        }
        table.segments.push_back(segment);
        table.ground.push_back(groundOf(ends.section(u'|', 0, 0), ends.section(u'|', 1, 1)));
    }
    return table;
}

// Manhole lines "5=11.9".
std::vector<ManholeGround> manholeLines(const QStringList &lines)
{
    std::vector<ManholeGround> grounds;
    for (const QString &line : lines)
        grounds.push_back({line.section(u'=', 0, 0), line.section(u'=', 1).toDouble()});
    return grounds;
}

} // namespace

void TestSegmentEntry::groundConflicts_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("manholes");  // manhole lines
    QTest::addColumn<QString>("message");       // empty: none

    QTest::newRow("one manhole, two values")
        << QStringList{"12.1|11.90", "12.65|12.2"} << QStringList()
        << "检查井2有两个设计地面标高：11.9m（管段1-2下端）与12.65m（管段2-3上端）";
    QTest::newRow("the same value, written otherwise") << QStringList{"12.1|11.9", "11.900|12.2"} << QStringList() << "";
    QTest::newRow("a millimetre apart") << QStringList{"|11.9", "11.901|"} << QStringList()
                                        << "检查井2有两个设计地面标高：11.9m（管段1-2下端）与11.901m（管段2-3上端）";
    QTest::newRow("one side not entered") << QStringList{"12.1|", "12.65|12.2"} << QStringList() << "";
    QTest::newRow("the first conflict, further down")
        << QStringList{"|10", "10|11", "12|"} << QStringList()
        << "检查井3有两个设计地面标高：11m（管段2-3下端）与12m（管段3-4上端）";
    // Rows apart in the table meet in one manhole: a branch entered before
    // the trunk it joins.
    QTest::newRow("a branch and the trunk it joins")
        << QStringList{"B1-3 20.8|20.5", "1-2 21|20.7", "2-3 20.7|20.4", "3-4 20.5|20.1"} << QStringList()
        << "检查井3有两个设计地面标高：20.5m（管段B1-3下端）与20.4m（管段2-3下端）";
    QTest::newRow("two rows leaving apart, no conflict")
        << QStringList{"1-2 21|20.7", "B1-2 20.9|20.7", "2-3 20.7|"} << QStringList() << "";
    QTest::newRow("a name in another letter case is the same manhole")
        << QStringList{"y1-5 20|19.5", "6-Y1 20.2|20.1"} << QStringList()
        << "检查井Y1有两个设计地面标高：20m（管段y1-5上端）与20.1m（管段6-Y1下端）";
    QTest::newRow("a manhole line against a segment end")
        << QStringList{"1-2 |", "2-3 19.6|"} << QStringList{"2=19.5"}
        << "检查井2有两个设计地面标高：19.5m（检查井地面标高）与19.6m（管段2-3上端）";
}

void TestSegmentEntry::groundConflicts()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, manholes);
    QFETCH(QString, message);
    const GroundTable table = groundTable(rows);
    const std::optional<GroundConflict> conflict =
        findGroundConflict(table.segments, table.ground, manholeLines(manholes));
    QCOMPARE(conflict ? groundConflictMessage(*conflict) : QString(), message);
}

void TestSegmentEntry::groundAgainstNeighbours_data()
{
    QTest::addColumn<QStringList>("rows");      // the table as it will be, the entered row in it
    QTest::addColumn<int>("row");               // the entered row, 0 for the first
    QTest::addColumn<QStringList>("manholes");  // manhole lines
    QTest::addColumn<QString>("field");         // failing field, empty when accepted
    QTest::addColumn<QString>("message");

    QTest::newRow("upstream differs from the segment above")
        << QStringList{"12.1|11.90", "12.65|"} << 1 << QStringList() << "edt_GroundUp"
        << "出错：[上端地面标高]12.65m与检查井2的地面标高11.9m（管段1-2下端）不同，一个检查井只有一个地面标高，请检查！";
    QTest::newRow("downstream differs from the segment below")
        << QStringList{"|", "|11.5", "11.4|"} << 1 << QStringList() << "edt_GroundDown"
        << "出错：[下端地面标高]11.5m与检查井3的地面标高11.4m（管段3-4上端）不同，一个检查井只有一个地面标高，请检查！";
    QTest::newRow("same manhole ground") << QStringList{"12.1|11.9", "11.9|11.4", "11.4|"} << 1 << QStringList() << ""
                                         << "";
    QTest::newRow("neighbours without ground") << QStringList{"12.1|", "12.65|11", "|"} << 1 << QStringList() << ""
                                               << "";
    QTest::newRow("a branch entered before the trunk")
        << QStringList{"B1-3 |20.5", "1-2 20.9|", "2-3 |", "3-4 20.4|"} << 3 << QStringList() << "edt_GroundUp"
        << "出错：[上端地面标高]20.4m与检查井3的地面标高20.5m（管段B1-3下端）不同，一个检查井只有一个地面标高，请检查！";
    QTest::newRow("a branch entered after the trunk")
        << QStringList{"1-2 20.9|", "2-3 |20.5", "3-4 |", "B1-3 |20.4"} << 3 << QStringList() << "edt_GroundDown"
        << "出错：[下端地面标高]20.4m与检查井3的地面标高20.5m（管段2-3下端）不同，一个检查井只有一个地面标高，请检查！";
    QTest::newRow("the row's own old ends do not count")
        << QStringList{"1-2 20.9|20.5"} << 0 << QStringList() << "" << "";
    QTest::newRow("a manhole line")
        << QStringList{"1-2 |19.6"} << 0 << QStringList{"2=19.5"} << "edt_GroundDown"
        << "出错：[下端地面标高]19.6m与检查井2的地面标高19.5m（检查井地面标高）不同，一个检查井只有一个地面标高，请检查！";
}

void TestSegmentEntry::groundAgainstNeighbours()
{
    QFETCH(QStringList, rows);
    QFETCH(int, row);
    QFETCH(QStringList, manholes);
    const GroundTable table = groundTable(rows);
    const SegmentEntryCheck check =
        checkGroundAgainstNeighbours(table.segments, table.ground, manholeLines(manholes), std::size_t(row));
    QFETCH(QString, field);
    QCOMPARE(check.ok, field.isEmpty());
    QCOMPARE(check.failedField, field);
    QTEST(check.message, "message");
}

void TestSegmentEntry::newSegmentManholes_data()
{
    QTest::addColumn<QStringList>("names");  // the rows' "up-down", "" for a row without names
    QTest::addColumn<int>("row");            // where the new segment goes
    QTest::addColumn<QString>("expected");   // its default "up-down"

    QTest::newRow("the first segment") << QStringList() << 0 << "1-2";
    QTest::newRow("below a line") << QStringList{"", ""} << 2 << "3-4";
    QTest::newRow("inserted into a line") << QStringList{"", ""} << 1 << "2-3";
    QTest::newRow("below a branch: its own series") << QStringList{"", "", "Y1-Y2"} << 3 << "Y2-Y3";
    QTest::newRow("the series goes on past a larger number") << QStringList{"1-2", "10-2"} << 2 << "2-3";
    QTest::newRow("the trunk after a branch joining at 4")
        << QStringList{"B1-B2", "B2-4", "1-2"} << 3 << "2-3";
    QTest::newRow("the gap of a trunk entered in pieces")
        << QStringList{"1-2", "3-4", "B1-3"} << 1 << "2-3";
    QTest::newRow("taken by the row below: after the largest")
        << QStringList{"1-2", "2-3"} << 1 << "2-4";
    QTest::newRow("a loop is not offered") << QStringList{"3-4", "4-2", "1-2"} << 3 << "2-5";
    QTest::newRow("as wide as it was") << QStringList{"W08-W09"} << 1 << "W09-W10";
    QTest::newRow("a name without a number") << QStringList{"A-B"} << 1 << "B-1";
    QTest::newRow("the series in another letter case") << QStringList{"y1-y2", "Y3-Y9"} << 2 << "Y9-Y10";
}

void TestSegmentEntry::newSegmentManholes()
{
    QFETCH(QStringList, names);
    QFETCH(int, row);
    SegmentList segments(std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        segments[std::size_t(i)].upstreamNode = names[i].section(u'-', 0, 0);
        segments[std::size_t(i)].downstreamNode = names[i].section(u'-', 1, 1);
    }
    QTEST(defaultManholesAt(segments, std::size_t(row)).label(), "expected");
}

void TestSegmentEntry::manholeEntry_data()
{
    QTest::addColumn<QString>("upstream");
    QTest::addColumn<QString>("downstream");
    QTest::addColumn<QString>("field");  // failing field, empty when accepted

    QTest::newRow("numbers") << "1" << "2" << "";
    QTest::newRow("trimmed") << " Y3 " << "W2-1" << "";
    QTest::newRow("both empty: the row above continues") << "" << "" << "";
    QTest::newRow("a blank inside") << "A 1" << "2" << "edt_UpstreamNode";
    QTest::newRow("a character a data-file line cannot hold") << "1" << "2|3" << "edt_DownstreamNode";
    QTest::newRow("too long") << "1" << "12345678901234567" << "edt_DownstreamNode";
    QTest::newRow("to itself, in another letter case") << "y1" << "Y1" << "edt_DownstreamNode";
}

void TestSegmentEntry::manholeEntry()
{
    QFETCH(QString, upstream);
    QFETCH(QString, downstream);
    QFETCH(QString, field);
    SegmentEntry entry;
    entry.edt_UpstreamNode = upstream;
    entry.edt_DownstreamNode = downstream;
    const SegmentEntryCheck check = ApplyManholeEntry(entry);
    QCOMPARE(check.failedField, field);
    QCOMPARE(check.ok, field.isEmpty());
    if (check.ok)
        QCOMPARE(entry.edt_UpstreamNode, upstream.trimmed());
    else
        QVERIFY(check.message.startsWith(u"出错：["));
}

void TestSegmentEntry::placedSegmentsKeepTheirNames_data()
{
    QTest::addColumn<QStringList>("names");    // the rows before, "" without names
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QString>("entered");      // "up-down" as in the dialog
    QTest::addColumn<QStringList>("stored");   // every row's stored names after, "" without
    QTest::addColumn<QStringList>("labels");   // every row's label after

    QTest::newRow("a line stays a line")
        << QStringList{"", ""} << 2 << true << "3-4" << QStringList{"", "", ""} << QStringList{"1-2", "2-3", "3-4"};
    QTest::newRow("inserting into a line renumbers it")
        << QStringList{"", ""} << 1 << true << "2-3" << QStringList{"", "", ""} << QStringList{"1-2", "2-3", "3-4"};
    QTest::newRow("a branch names the line")
        << QStringList{"", "", ""} << 3 << true << "B1-3" << QStringList{"1-2", "2-3", "3-4", "B1-3"}
        << QStringList{"1-2", "2-3", "3-4", "B1-3"};
    QTest::newRow("an insert into a network keeps the names below")
        << QStringList{"1-2", "2-3", "B1-2"} << 1 << true << "2-5" << QStringList{"1-2", "2-5", "2-3", "B1-2"}
        << QStringList{"1-2", "2-5", "2-3", "B1-2"};
    QTest::newRow("a modify renames one row only")
        << QStringList{"", "", ""} << 1 << false << "2-9" << QStringList{"1-2", "2-9", "3-4"}
        << QStringList{"1-2", "2-9", "3-4"};
    QTest::newRow("a modify keeping the names changes none")
        << QStringList{"", ""} << 1 << false << "2-3" << QStringList{"", ""} << QStringList{"1-2", "2-3"};
}

void TestSegmentEntry::placedSegmentsKeepTheirNames()
{
    QFETCH(QStringList, names);
    QFETCH(int, row);
    QFETCH(bool, insert);
    QFETCH(QString, entered);
    SegmentList segments(std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        segments[std::size_t(i)].upstreamNode = names[i].section(u'-', 0, 0);
        segments[std::size_t(i)].downstreamNode = names[i].section(u'-', 1, 1);
    }
    SegmentEntry entry;
    entry.edt_UpstreamNode = entered.section(u'-', 0, 0);
    entry.edt_DownstreamNode = entered.section(u'-', 1, 1);
    TDetailCalcData segment;
    segment.D_管段长度_m = 42;
    placeSegment(segments, std::size_t(row), insert, segment, entry);
    QStringList stored;
    QStringList labels;
    const std::vector<SegmentManholes> resolved = ResolveSegmentManholes(segments);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        stored << (segments[i].upstreamNode.isEmpty() ? QString() : segments[i].upstreamNode + u'-' + segments[i].downstreamNode);
        labels << resolved[i].label();
    }
    QTEST(stored, "stored");
    QTEST(labels, "labels");
    QCOMPARE(segments[std::size_t(row)].D_管段长度_m, 42.0);
}

void TestSegmentEntry::valuesNotEditedKeepTheirOwn_data()
{
    QTest::addColumn<QString>("field");  // the field edited, empty for none
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("length_m");
    QTest::addColumn<double>("depth_m");

    // A computed ditch: 40.004 m long, 1.1683 m deep; the dialog shows 40.00 and 1.17.
    QTest::newRow("nothing edited") << "" << "" << 40.004 << 1.1683;
    QTest::newRow("the depth edited") << "EditGouShen" << "1.2" << 40.004 << 1.2;
    QTest::newRow("the length edited") << "edt_PipeLength" << "41" << 41.0 << 1.1683;
    QTest::newRow("the same length, written otherwise") << "edt_PipeLength" << "40.0" << 40.004 << 1.1683;
    QTest::newRow("the length in km") << "lengthUnit" << "km" << 40.0 << 1.1683;
}

// Opening a segment to change one value leaves the others as they were,
// not rounded to what the dialog shows.
void TestSegmentEntry::valuesNotEditedKeepTheirOwn()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    TDetailCalcData before;
    before.D_管段长度_m = 40.004;
    before.D_本段汇水面积_ha = 0.12344;
    before.D_重现期_y = 3;
    before.D_径流系数 = 0.65;
    before.D_管道材质 = QStringLiteral("矩形明沟");
    before.D_粗糙系数 = 0.013;
    before.D_沟底宽_m = 0.4;
    before.D_沟深度_m = 1.1683;
    before.D_坡度千分之 = 3;
    const QStringList cells = SegmentRowCells(before, 1, true);
    int material = -1;
    const SegmentEntry shown = SegmentEntryFromRow(cells, kMaterials, 0, material);
    SegmentEntry entered = shown;
    if (field == u"lengthUnit") {
        entered.lengthUnit = text;
        entered.edt_PipeLength = QStringLiteral("0.04");
    } else if (field == u"EditGouShen") {
        entered.EditGouShen = text;
    } else if (field == u"edt_PipeLength") {
        entered.edt_PipeLength = text;
    }
    TDetailCalcData confirmed = before;
    QVERIFY(ApplySegmentEntry(entered, SegmentDialogMode::Modify, confirmed, 1).ok);
    keepValuesNotEdited(confirmed, before, shown, entered);
    QTEST(confirmed.D_管段长度_m, "length_m");
    QTEST(confirmed.D_沟深度_m, "depth_m");
    QCOMPARE(confirmed.D_本段汇水面积_ha, 0.12344);
}

void TestSegmentEntry::unitConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("converted");
    QTest::newRow("m2 to ha") << "1000" << "m2" << "ha" << "0.1";
    QTest::newRow("ha to m2") << "0.25" << "ha" << "m2" << "2500";
    QTest::newRow("m to km") << "30" << "m" << "km" << "0.03";
    QTest::newRow("km to m") << "1.5" << "km" << "m" << "1500";
    QTest::newRow("not a number") << "abc" << "m2" << "ha" << "abc";
    QTest::newRow("area to length: not converted") << "30" << "m2" << "km" << "30";
}

void TestSegmentEntry::unitConversion()
{
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTEST(convertedUnitText(text, from, to), "converted");
}

void TestSegmentEntry::entryTopology_data()
{
    QTest::addColumn<QStringList>("names");  // the rows before, "" without names
    QTest::addColumn<QString>("entered");    // appended, "up-down" as in the dialog
    QTest::addColumn<QString>("field");      // failing field, empty when accepted
    QTest::addColumn<QString>("message");

    QTest::newRow("a branch") << QStringList{"", ""} << "B1-2" << "" << "";
    QTest::newRow("a second outlet") << QStringList{"", ""} << "1-4" << "edt_UpstreamNode"
        << "检查井“1”有两个出流管段（管段\"1-2\"和管段\"1-4\"）：不支持分流，一个检查井只能流向一个管段";
    QTest::newRow("a loop") << QStringList{"", ""} << "3-1" << "edt_DownstreamNode"
        << "管段\"1-2\"、\"2-3\"、\"3-1\"构成环路（检查井“1”、“2”、“3”）：管网须为树状，水流不能回到上游的检查井";
    QTest::newRow("back between the same two manholes") << QStringList{"", ""} << "3-2" << "edt_DownstreamNode"
        << "管段\"2-3\"和管段\"3-2\"连接同一对检查井“2”和“3”：两个检查井之间只能有一个管段";
    QTest::newRow("to its own upstream manhole, continued")
        << QStringList{"", ""} << "-3" << "edt_DownstreamNode"
        << "管段\"3-3\"的上游井号与下游井号都是“3”：管段不能流回它出发的检查井";
    QTest::newRow("to its own manhole, which another segment leaves")
        << QStringList{"", "", "B1-2"} << "-2" << "edt_DownstreamNode"
        << "管段\"2-2\"的上游井号与下游井号都是“2”：管段不能流回它出发的检查井";
    QTest::newRow("a table refused already can be mended") << QStringList{"1-2", "1-3"} << "3-4" << "" << "";
}

// A row the topology refuses is refused where it is entered, with the
// message the computation gives, at the manhole field that causes it.
void TestSegmentEntry::entryTopology()
{
    QFETCH(QStringList, names);
    QFETCH(QString, entered);
    SegmentList segments(std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        segments[std::size_t(i)].upstreamNode = names[i].section(u'-', 0, 0);
        segments[std::size_t(i)].downstreamNode = names[i].section(u'-', 1, 1);
    }
    SegmentEntry entry;
    entry.edt_UpstreamNode = entered.section(u'-', 0, 0);
    entry.edt_DownstreamNode = entered.section(u'-', 1, 1);
    SegmentList after = segments;
    placeSegment(after, after.size(), true, TDetailCalcData(), entry);
    const SegmentEntryCheck check = checkEntryTopology(segments, after, segments.size());
    QFETCH(QString, field);
    QCOMPARE(check.ok, field.isEmpty());
    QCOMPARE(check.failedField, field);
    QTEST(check.message, "message");
    if (!check.ok)
        QCOMPARE(check.message, NetworkTopology::of(after).problem());
}

QTEST_GUILESS_MAIN(TestSegmentEntry)
#include "tst_segmententry.moc"
