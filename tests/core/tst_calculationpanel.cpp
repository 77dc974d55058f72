#include "calculation/calculationpanel.h"
#include "hydraulics/ditchkinds.h"

#include <QObject>
#include <QTest>

#include <stdexcept>

namespace {

// "name=text" pairs, sorted by name like the map they are compared with.
QStringList pairs(const QMap<QString, QString> &texts)
{
    QStringList result;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        result << it.key() + QLatin1Char('=') + it.value();
    return result;
}

// Eight shipped materials, as the main window's list holds them.
QStringList shippedMaterials()
{
    return {QStringLiteral("UPVC管"), QStringLiteral("HDPE管"), QStringLiteral("PP管"),   QStringLiteral("铸铁管A"),
            QStringLiteral("钢管"),   QStringLiteral("PE管"),   QStringLiteral("钢筋混凝土管"), QStringLiteral("玻璃钢管")};
}

} // namespace

class TestCalculationPanel final : public QObject
{
    Q_OBJECT

private slots:
    void typeDefaults_data();
    void typeDefaults();
    void captions_data();
    void captions();
    void typeMaterials_data();
    void typeMaterials();
    void inputLabels_data();
    void inputLabels();
    void editKeys_data();
    void editKeys();
    void unknownTypeIsRejected();
};

void TestCalculationPanel::typeDefaults_data()
{
    QTest::addColumn<int>("calcType");
    QTest::addColumn<QStringList>("editTexts");
    QTest::addColumn<int>("materialIndex");
    QTest::addColumn<bool>("ditchKinds");
    QTest::addColumn<bool>("detailPanel");

    QTest::newRow("single-hopper roof") << 1
        << QStringList{"EditFlowK=1.0", "EditHengGuanPoDu=10.0", "EditPipeNum=1", "EditRepeatYear=5",
                       "EditRunoffCoefficient=1.00", "EditStormTime=5"}
        << 3 << false << false;
    QTest::newRow("multi-hopper roof sets the hanging slope") << 2
        << QStringList{"EditFlowK=1.0", "EditHengGuanPoDu=10.0", "EditPipeNum=1", "EditRepeatYear=5",
                       "EditRunoffCoefficient=1.00", "EditStormTime=5", "EditXuanDiaoGuanPoDu=10.0"}
        << 3 << false << false;
    QTest::newRow("outdoor estimate") << 3
        << QStringList{"EditGouCuCaoXiShu=0.013", "EditGouKuan=0.40", "EditHengGuanPoDu=5.0", "EditPipeNum=1",
                       "EditRepeatYear=3", "EditRunoffCoefficient=0.65", "EditStormTime=20"}
        << 7 << true << false;
    QTest::newRow("detailed calculation leaves n, k and roughness alone") << 4
        << QStringList{"EditGouKuan=0.40", "EditHengGuanPoDu=3.0", "EditRepeatYear=3",
                       "EditRunoffCoefficient=0.65", "EditStormTime=10"}
        << 7 << true << true;
}

void TestCalculationPanel::typeDefaults()
{
    QFETCH(int, calcType);
    QFETCH(QStringList, editTexts);
    QFETCH(int, materialIndex);
    QFETCH(bool, ditchKinds);
    QFETCH(bool, detailPanel);

    const PanelDefaults defaults = calculationTypeDefaults(calcType);
    QCOMPARE(pairs(defaults.editTexts), editTexts);
    QCOMPARE(defaults.materialIndex, materialIndex);
    QCOMPARE(defaults.ditchKinds, ditchKinds);
    QCOMPARE(defaults.detailPanel, detailPanel);
}

void TestCalculationPanel::captions_data()
{
    QTest::addColumn<int>("calcType");
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("stormTime");
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("pipe");
    QTest::addColumn<QString>("pipeNum");
    QTest::addColumn<QStringList>("visible");

    const QString duration = QStringLiteral("降雨历时t(分钟)：");
    const QString material = QStringLiteral("管道材质：");
    const QString pipeCount = QStringLiteral("管道数量n：");
    const QString ditchSlope = QStringLiteral("沟渠坡度(‰)：");

    QTest::newRow("type 1") << 1 << "UPVC管" << duration << "排出管坡度(‰)：" << material << pipeCount
        << QStringList{"EditRepeatYear", "EditStormTime", "EditFlowArea", "EditRunoffCoefficient",
                       "EditHengGuanPoDu", "EditPipeNum", "cbb_Pipe", "chk_CalcByInner", "EditFlowK"};
    QTest::newRow("type 2 shows the hanging slope") << 2 << "UPVC管" << duration << "排出管坡度(‰)：" << material
        << pipeCount
        << QStringList{"EditRepeatYear", "EditStormTime", "EditFlowArea", "EditRunoffCoefficient",
                       "EditHengGuanPoDu", "EditPipeNum", "cbb_Pipe", "chk_CalcByInner", "EditFlowK",
                       "EditXuanDiaoGuanPoDu"};
    QTest::newRow("roof types ignore a ditch text") << 1 << "矩形明沟" << duration << "排出管坡度(‰)：" << material
        << pipeCount
        << QStringList{"EditRepeatYear", "EditStormTime", "EditFlowArea", "EditRunoffCoefficient",
                       "EditHengGuanPoDu", "EditPipeNum", "cbb_Pipe", "chk_CalcByInner", "EditFlowK"};
    QTest::newRow("type 3 pipe") << 3 << "HDPE管" << duration << "坡度(‰)：" << material << pipeCount
        << QStringList{"EditRepeatYear", "EditStormTime", "EditFlowArea", "EditRunoffCoefficient",
                       "EditHengGuanPoDu", "EditPipeNum", "cbb_Pipe", "chk_CalcByInner"};
    QTest::newRow("type 3 rectangular ditch") << 3 << "矩形明沟" << duration << ditchSlope << material
        << "沟渠数量n："
        << QStringList{"EditRepeatYear", "EditStormTime", "EditFlowArea", "EditRunoffCoefficient",
                       "EditHengGuanPoDu", "EditPipeNum", "cbb_Pipe", "EditGouKuan", "EditGouCuCaoXiShu"};
    QTest::newRow("type 3 trapezoidal ditch shows the side slope") << 3 << "梯形明沟" << duration << ditchSlope
        << material << "沟渠数量n："
        << QStringList{"EditRepeatYear", "EditStormTime", "EditFlowArea", "EditRunoffCoefficient",
                       "EditHengGuanPoDu", "EditPipeNum", "cbb_Pipe", "EditBianPoXiShu", "EditGouKuan",
                       "EditGouCuCaoXiShu"};
    QTest::newRow("type 4 pipe") << 4 << "HDPE管" << "地面集水t1(分钟)：" << "默认坡度(‰)：" << "默认管道材质："
        << pipeCount
        << QStringList{"EditRepeatYear", "EditStormTime", "EditHengGuanPoDu", "cbb_Pipe", "chk_CalcByInner"};
    QTest::newRow("type 4 rectangular closed ditch") << 4 << "矩形暗沟" << "地面集水t1(分钟)：" << ditchSlope
        << "默认管道材质：" << pipeCount
        << QStringList{"EditRepeatYear", "EditStormTime", "EditHengGuanPoDu", "cbb_Pipe", "EditGouKuan",
                       "EditGouCuCaoXiShu"};
    QTest::newRow("type 4 trapezoidal closed ditch") << 4 << "梯形暗沟" << "地面集水t1(分钟)：" << ditchSlope
        << "默认管道材质：" << pipeCount
        << QStringList{"EditRepeatYear", "EditStormTime", "EditHengGuanPoDu", "cbb_Pipe", "EditBianPoXiShu",
                       "EditGouKuan", "EditGouCuCaoXiShu"};
}

void TestCalculationPanel::captions()
{
    QFETCH(int, calcType);
    QFETCH(QString, material);
    QFETCH(QString, stormTime);
    QFETCH(QString, slope);
    QFETCH(QString, pipe);
    QFETCH(QString, pipeNum);
    QFETCH(QStringList, visible);

    const PanelCaptions captions = calculationPanelCaptions(calcType, material);
    QCOMPARE(captions.stormTime, stormTime);
    QCOMPARE(captions.hengGuanPoDu, slope);
    QCOMPARE(captions.pipe, pipe);
    QCOMPARE(captions.pipeNum, pipeNum);
    QCOMPARE(captions.visibleFields, visible);
}

void TestCalculationPanel::typeMaterials_data()
{
    QTest::addColumn<QStringList>("materials");
    QTest::addColumn<QList<int>>("typeChanges");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("count");

    QStringList withDitches = shippedMaterials();
    SetDitchKinds(withDitches, false);

    QTest::newRow("outdoor estimate selects item 7 and appends the ditches")
        << shippedMaterials() << QList<int>{3} << "玻璃钢管" << 12;
    QTest::newRow("outdoor estimate twice appends once") << shippedMaterials() << QList<int>{3, 3} << "玻璃钢管"
                                                         << 12;
    QTest::newRow("roof type after a ditch removes the ditches") << withDitches << QList<int>{1} << "铸铁管A" << 8;
    QTest::newRow("roof type on a list without ditches") << shippedMaterials() << QList<int>{2} << "铸铁管A" << 8;
    QTest::newRow("detailed calculation after the estimate") << shippedMaterials() << QList<int>{3, 4}
                                                             << "玻璃钢管" << 12;
    QTest::newRow("short list: the selected ditch goes away")
        << QStringList{"UPVC管", "HDPE管"} << QList<int>{3, 1} << QString() << 2;
    QTest::newRow("short list: item 7 does not exist") << QStringList{"UPVC管", "HDPE管"} << QList<int>{3}
                                                       << QString() << 6;
}

void TestCalculationPanel::typeMaterials()
{
    QFETCH(QStringList, materials);
    QFETCH(QList<int>, typeChanges);
    QFETCH(QString, selected);
    QFETCH(int, count);

    int index = -1;
    for (const int calcType : typeChanges)
        index = applyTypeMaterials(materials, calcType);
    QCOMPARE(materials.size(), count);
    QCOMPARE(index >= 0 ? materials.at(index) : QString(), selected);
}

void TestCalculationPanel::inputLabels_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");

    QTest::newRow("return period") << "重现期P(年)：" << "[重现期P(年)]";
    QTest::newRow("concentration time of type 4") << "地面集水t1(分钟)：" << "[地面集水t1(分钟)]";
    QTest::newRow("ditch slope") << "沟渠坡度(‰)：" << "[沟渠坡度(‰)]";
}

void TestCalculationPanel::inputLabels()
{
    QFETCH(QString, caption);
    QFETCH(QString, label);
    QCOMPARE(inputLabel(caption), label);
}

void TestCalculationPanel::editKeys_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("digit 0") << QChar(u'0') << true;
    QTest::newRow("digit 9") << QChar(u'9') << true;
    QTest::newRow("point") << QChar(u'.') << true;
    QTest::newRow("backspace") << QChar(u'\b') << true;
    QTest::newRow("letter") << QChar(u'a') << false;
    QTest::newRow("minus") << QChar(u'-') << false;
    QTest::newRow("plus") << QChar(u'+') << false;
    QTest::newRow("exponent") << QChar(u'E') << false;
    QTest::newRow("comma") << QChar(u',') << false;
    QTest::newRow("full-width digit") << QChar(u'１') << false;
}

void TestCalculationPanel::editKeys()
{
    QFETCH(QChar, key);
    QFETCH(bool, accepted);
    QCOMPARE(isAcceptedEditKey(key), accepted);
}

void TestCalculationPanel::unknownTypeIsRejected()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, calculationTypeDefaults(0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, calculationPanelCaptions(5, QStringLiteral("UPVC管")));
}

QTEST_APPLESS_MAIN(TestCalculationPanel)
#include "tst_calculationpanel.moc"
