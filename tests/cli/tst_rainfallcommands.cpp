// idf and design-storm on a user formula whose values are known in closed
// form (q = 1000/√t L/(s·ha), i = 6/√t mm/min, so H(t) = 6·√t mm), on an automatic city of
// the shipped database, and their refusals.
#include "clirun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

class TestRainfallCommands final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void idfTable_data();
    void idfTable();
    void idfJson();
    void idfNullWhereNoFormulaApplies();
    void designStormJson();
    void designStormFormats_data();
    void designStormFormats();
    void designStormNamesItsFormula_data();
    void designStormNamesItsFormula();
    void errors_data();
    void errors();

private:
    QStringList userPlace() const;

    QTemporaryDir m_appDir;
};

void TestRainfallCommands::initTestCase()
{
    // A user formula of a place of its own: 4369 is q = A(1+c·lgP)/(t+b)^n.
    QFile file(m_appDir.filePath(QStringLiteral("自定义暴雨强度公式.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF");
    file.write(QStringLiteral("50001|测试省|测试市|4369|1000|0||0|0.5\r\n").toUtf8());
}

QStringList TestRainfallCommands::userPlace() const
{
    return {"--app-dir", m_appDir.path()};
}

void TestRainfallCommands::idfTable_data()
{
    QTest::addColumn<QStringList>("unitOptions");
    QTest::addColumn<QString>("table");

    QTest::newRow("q by default") << QStringList{} << "P\t4\t25\n2\t500.000\t200.000\n5\t500.000\t200.000\n";
    QTest::newRow("mm/min") << QStringList{"--unit", "i-min"} << "P\t4\t25\n2\t3.0000\t1.2000\n5\t3.0000\t1.2000\n";
    QTest::newRow("mm/h") << QStringList{"--unit", "i-h"} << "P\t4\t25\n2\t180.000\t72.000\n5\t180.000\t72.000\n";
}

void TestRainfallCommands::idfTable()
{
    QFETCH(QStringList, unitOptions);
    QFETCH(QString, table);
    const CliRun run = runCli(userPlace() + QStringList{"idf", "--province", "测试省", "--city", "测试市", "--p", "2,5",
                                                        "--t", "4,25"}
                              + unitOptions);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, table);
}

void TestRainfallCommands::idfJson()
{
    const CliRun run = runCli(userPlace() + QStringList{"idf", "--province", "测试省", "--city", "测试市",
                                                        "--formula-id", "50001", "--p", "1", "--t", "4,100", "--json"});
    QCOMPARE(run.status, 0);
    const QJsonObject result = json(run);
    QCOMPARE(result.value("p").toArray(), QJsonArray({1}));
    QCOMPARE(result.value("t").toArray(), QJsonArray({4, 100}));
    const QJsonArray values = result.value("values").toArray();
    QCOMPARE(values.size(), 1);
    const QJsonArray row = values.at(0).toArray();
    QCOMPARE(row.size(), 2);
    QVERIFY(std::abs(row.at(0).toDouble() - 500) < 1e-9);  // the evaluator's powers are not exact
    QVERIFY(std::abs(row.at(1).toDouble() - 100) < 1e-9);
    QCOMPARE(result.value("unit").toString(), QStringLiteral("q"));
}

// 北京 chooses its formula by P and t; its formulas hold for 2 ≤ P ≤ 100.
void TestRainfallCommands::idfNullWhereNoFormulaApplies()
{
    const CliRun run = runCli({"idf", "--province", "北京", "--city", "北京", "--p", "1,5", "--t", "10", "--json"});
    QCOMPARE(run.status, 0);
    const QJsonArray values = json(run).value("values").toArray();
    QVERIFY(values.at(0).toArray().at(0).isNull());
    QVERIFY(values.at(1).toArray().at(0).toDouble() > 0);

    const CliRun text = runCli({"idf", "--province", "北京", "--city", "北京", "--p", "1,5", "--t", "10"});
    QVERIFY(text.out.startsWith(QStringLiteral("P\t10\n1\t\n5\t")));
    QCOMPARE(text.err, QStringLiteral("空白单元格：没有对应的公式\n"));
}

// H(t) = 6·√t: with T = 8, Δt = 2 and r = 0.5 the steps hold
// 6√2 − 6, 6, 6 and 6√2 − 6 mm, in all 6·√8.
void TestRainfallCommands::designStormJson()
{
    const CliRun run = runCli(userPlace() + QStringList{"design-storm", "--province", "测试省", "--city", "测试市", "-P",
                                                        "3", "--duration", "8", "--step", "2", "--peak", "0.5", "--json"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    const QJsonObject result = json(run);
    const QJsonArray steps = result.value("steps").toArray();
    QCOMPARE(steps.size(), 4);
    const double outer = 6 * std::sqrt(2.0) - 6;
    const QList<double> expected{outer, 6, 6, outer};
    for (int k = 0; k < 4; ++k) {
        const QJsonObject step = steps.at(k).toObject();
        QCOMPARE(step.value("start_min").toDouble(), 2.0 * k);
        QCOMPARE(step.value("end_min").toDouble(), 2.0 * (k + 1));
        QVERIFY(std::abs(step.value("depth_mm").toDouble() - expected[k]) < 1e-9);
        QVERIFY(std::abs(step.value("intensity_mmh").toDouble() - expected[k] / 2 * 60) < 1e-9);
    }
    QVERIFY(std::abs(result.value("total_mm").toDouble() - 6 * std::sqrt(8.0)) < 1e-9);
    QCOMPARE(result.value("peak_step").toInt(), 2);
}

void TestRainfallCommands::designStormFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("contains");

    QTest::newRow("table") << "table" << "时段\t开始(分钟)\t结束(分钟)\t雨量(mm)\t雨强(mm/h)"
                           << "2\t2\t4\t6.000\t180.000\t峰值\n";
    QTest::newRow("csv") << "csv" << "芝加哥雨型,测试省-测试市 公式一 " << "合计,,,16.9706\n";
    QTest::newRow("swmm") << "swmm" << "[TIMESERIES]" << "Chicago_P3_T8_r0.5            0:02       180.000\n";
}

void TestRainfallCommands::designStormFormats()
{
    QFETCH(QString, format);
    QFETCH(QString, firstLine);
    QFETCH(QString, contains);
    const CliRun run = runCli(userPlace() + QStringList{"design-storm", "--province", "测试省", "--city", "测试市", "-P",
                                                        "3", "--duration", "8", "--step", "2", "--peak", "0.5",
                                                        "--format", format});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(firstLine), qPrintable(run.out));
    QVERIFY2(run.out.contains(contains), qPrintable(run.out));
}

void TestRainfallCommands::designStormNamesItsFormula_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("formula");  // the start of what the output names

    const QStringList defaults{"-P", "5", "--duration", "120", "--step", "5", "--peak", "0.4"};
    const QString beijing = QStringLiteral("北京-北京 公式一 2016版 第II区 t>5min 总公式");
    // 合肥's formula holds from t = 5 min, which the steps beside the peak undercut.
    QTest::newRow("合肥 at the window's defaults")
        << QStringList{"design-storm", "--province", "安徽", "--city", "合肥"} + defaults << "安徽-合肥 ";
    QTest::newRow("北京: the formula of T = 120 min, in 1-minute steps")
        << QStringList{"design-storm", "--province", "北京", "--city", "北京", "-P", "3", "--duration", "120",
                       "--step", "1", "--peak", "0.4"}
        << beijing;
    QTest::newRow("北京: --formula-id") << QStringList{"design-storm", "--province", "北京", "--city", "北京",
                                                      "--formula-id", "1001"} + defaults
                                       << beijing;
    QTest::newRow("a user formula") << userPlace() + QStringList{"design-storm", "--province", "测试省", "--city",
                                                                 "测试市"} + defaults
                                    << "测试省-测试市 公式一";
}

// The table ends with the formula that shaped the storm; the JSON names it.
void TestRainfallCommands::designStormNamesItsFormula()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, formula);
    const CliRun text = runCli(arguments);
    QCOMPARE(text.err, QString());
    QCOMPARE(text.status, 0);
    const QStringList lines = text.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.last().startsWith(QStringLiteral("雨型公式\t") + formula), qPrintable(lines.last()));

    const CliRun run = runCli(arguments + QStringList{"--json"});
    QCOMPARE(run.status, 0);
    const QString named = json(run).value("formula").toString();
    QVERIFY2(named.startsWith(formula), qPrintable(named));
    QCOMPARE(named, lines.last().section(QLatin1Char('\t'), 1));
}

void TestRainfallCommands::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    const QStringList storm = userPlace() + QStringList{"design-storm", "--province", "测试省", "--city", "测试市", "-P", "3", "--duration", "120"};
    QTest::newRow("step not dividing T") << storm + QStringList{"--step", "7", "--peak", "0.4"} << 1
                                         << "出错：总历时120分钟不是时间步长7分钟的整数倍\n";
    QTest::newRow("r outside (0, 1)") << storm + QStringList{"--step", "5", "--peak", "1.2"} << 1
                                      << "出错：雨峰位置系数r必须大于0且小于1\n";
    QTest::newRow("missing step") << storm + QStringList{"--peak", "0.4"} << 2
                                  << "pluvix-cli design-storm：缺少选项 --step\n";
    QTest::newRow("unknown format") << storm + QStringList{"--step", "5", "--peak", "0.4", "--format", "xls"} << 2
                                    << "pluvix-cli design-storm：选项 --format 只能是table、csv、swmm或json\n";
    QTest::newRow("P outside the formula's conditions")
        << QStringList{"design-storm", "--province", "北京", "--city", "北京", "-P", "1", "--duration", "120",
                       "--step", "5", "--peak", "0.4"}
        << 1 << "出错：重现期P=1年、降雨历时t=120分钟没有可用的暴雨强度：没有对应的公式\n";
    QTest::newRow("formula chosen whose conditions exclude T")
        << QStringList{"design-storm", "--province", "北京", "--city", "北京", "--formula-id", "1002", "-P", "3",
                       "--duration", "120", "--step", "5", "--peak", "0.4"}
        << 1 << "出错：重现期P=3年、降雨历时t=120分钟没有可用的暴雨强度：不符合公式的适用条件：P≥2|P≤100|T≥1|T≤5\n";
    QTest::newRow("unknown formula id") << QStringList{"idf", "--province", "北京", "--city", "北京", "--formula-id",
                                                       "999999", "--p", "2", "--t", "5"}
                                        << 2 << "出错：北京-北京没有编号为999999的公式\n";
    QTest::newRow("bad list") << QStringList{"idf", "--p", "2,x", "--t", "5"} << 2
                              << "pluvix-cli idf：选项 --p 需要以逗号分隔的数值，给出的是“x”\n";
    QTest::newRow("bad unit") << QStringList{"idf", "--p", "2", "--t", "5", "--unit", "cfs"} << 2
                              << "pluvix-cli idf：选项 --unit 只能是q、i-min或i-h\n";
    QTest::newRow("zero duration") << QStringList{"idf", "--p", "2", "--t", "0"} << 1 << "出错：降雨历时必须大于0：0\n";
    QTest::newRow("unknown city") << QStringList{"idf", "--province", "北京", "--city", "火星", "--p", "2", "--t", "5"}
                                  << 2 << "pluvix-cli idf：北京没有这个城市“火星”\n";
}

void TestRainfallCommands::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    const CliRun run = runCli(arguments);
    QCOMPARE(run.err, message);
    QCOMPARE(run.status, status);
}

QTEST_GUILESS_MAIN(TestRainfallCommands)
#include "tst_rainfallcommands.moc"
