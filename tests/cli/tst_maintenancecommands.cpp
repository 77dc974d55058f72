#include "clirun.h"

#include "frame/gbkcodec.h"
#include "maintenance/sharearchive.h"

#include "testhttpserver.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A run with --app-dir set to appDir, which is also the application folder.
CliRun runCliIn(const QString &appDir, const QStringList &arguments)
{
    return runCli(QStringList{"--app-dir", appDir} + arguments, appDir);
}

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = decodeGbk(file.readAll()).text;
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
}

const QStringList styleOneQ{"--unit", "q", "--style", "1", "--log", "lg", "--a1", "2011", "--c", "0.811", "--b",
                            "8", "--n", "0.711"};

} // namespace

class TestMaintenanceCommands final : public QObject
{
    Q_OBJECT

private slots:
    void formulaOfANewCityFromAddToDelete();
    void modifyAndDeleteAShippedFormula();
    void formulaErrors_data();
    void formulaErrors();
    void deleteOfAHiddenFormula_data();
    void deleteOfAHiddenFormula();
    void pipeSavePrintsWhatItSaved_data();
    void pipeSavePrintsWhatItSaved();
    void savedPipeIsUsedByThePipeTool();
    void pipeSaveRefusesBrokenValues_data();
    void pipeSaveRefusesBrokenValues();
    void pipeTool_data();
    void pipeTool();
    void ditchTool_data();
    void ditchTool();
    void share();
    void shareFailures_data();
    void shareFailures();
    void shareRefusesAttachments_data();
    void shareRefusesAttachments();
    void shareAnswerIsPrintedWithoutControls();
};

void TestMaintenanceCommands::formulaOfANewCityFromAddToDelete()
{
    QTemporaryDir appDir;
    const QString file = appDir.filePath(QStringLiteral("自定义暴雨强度公式.txt"));
    const CliRun added =
        runCliIn(appDir.path(), QStringList{"formula", "add", "--province", "测试省", "--city", "测试市", "--json"}
                                    + styleOneQ);
    QCOMPARE(added.status, 0);
    QCOMPARE(json(added).value("id").toInt(), 50001);
    QCOMPARE(json(added).value("type").toInt(), 4369);
    QCOMPARE(json(added).value("line").toString(), QStringLiteral("50001|测试省|测试市|4369|2011|0.811||8|0.711"));

    const CliRun found = runCliIn(appDir.path(), {"search-province", "css"});
    QVERIFY2(found.out.contains(QStringLiteral("测试省")), qPrintable(found.out));
    const CliRun listed = runCliIn(appDir.path(), {"formulas", "测试省", "测试市"});
    QVERIFY2(listed.out.contains(QStringLiteral("公式一 自定义")), qPrintable(listed.out));

    const CliRun second = runCliIn(appDir.path(),
                                   QStringList{"formula", "add", "--province", "测试省", "--city", "测试市"} + styleOneQ);
    QCOMPARE(second.out, QStringLiteral("50002\n"));

    const CliRun modified = runCliIn(appDir.path(), {"formula", "modify", "--id", "50001", "--unit", "i-h", "--style", "2",
                                                     "--log", "ln", "--a1", "20", "--c", "0.5", "--b", "10", "--n", "0.8"});
    QCOMPARE(modified.status, 0);
    QCOMPARE(modified.out, QStringLiteral("50001\n"));
    QCOMPARE(fileLines(file), (QStringList{"50002|测试省|测试市|4369|2011|0.811||8|0.711",
                                           "50001|测试省|测试市|8754|20||0.5|10|0.8"}));

    QCOMPARE(runCliIn(appDir.path(), {"formula", "delete", "--id", "50002"}).status, 0);
    QCOMPARE(runCliIn(appDir.path(), {"formula", "delete", "--id", "50001"}).status, 0);
    QCOMPARE(fileLines(file), QStringList{});
    const CliRun gone = runCliIn(appDir.path(), {"search-province", "css"});
    QVERIFY(!gone.out.contains(QStringLiteral("测试省")));
}

void TestMaintenanceCommands::modifyAndDeleteAShippedFormula()
{
    QTemporaryDir appDir;
    const QString file = appDir.filePath(QStringLiteral("自定义暴雨强度公式.txt"));
    const CliRun modified =
        runCliIn(appDir.path(), QStringList{"formula", "modify", "--id", "1001", "--json"} + styleOneQ);
    QCOMPARE(modified.status, 0);
    QCOMPARE(json(modified).value("line").toString(), QStringLiteral("1001|北京|北京|4369|2011|0.811||8|0.711"));
    const CliRun listed = runCliIn(appDir.path(), {"formulas", "北京", "北京", "--json"});
    QVERIFY2(listed.out.contains(QStringLiteral("自定义")), qPrintable(listed.out));

    QCOMPARE(runCliIn(appDir.path(), {"formula", "delete", "--id", "1001"}).status, 0);
    QCOMPARE(fileLines(file), QStringList{"0|1001"});
    const CliRun hidden = runCliIn(appDir.path(), {"formulas", "北京", "北京", "--json"});
    QVERIFY(!hidden.out.contains(QStringLiteral("\"1001\"")));
}

void TestMaintenanceCommands::formulaErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    QTest::newRow("no action") << QStringList{"formula"} << 2 << "pluvix-cli formula：缺少子命令（add、modify、delete）";
    QTest::newRow("unknown unit") << QStringList{"formula", "add", "--province", "甲", "--city", "乙", "--unit", "x",
                                                 "--style", "1", "--log", "lg", "--a1", "1", "--c", "1", "--b", "1",
                                                 "--n", "1"}
                                  << 2 << "--unit q|i-min|i-h";
    QTest::newRow("blank coefficient") << QStringList{"formula", "add", "--province", "甲", "--city", "乙", "--unit",
                                                      "q", "--style", "1", "--log", "lg", "--a1", " ", "--c", "1",
                                                      "--b", "1", "--n", "1"}
                                       << 2 << "pluvix-cli formula add：缺少选项 --a1";
    QTest::newRow("no city") << QStringList{"formula", "add", "--province", "甲"} + styleOneQ << 2
                             << "需要选项 --province 和 --city";
    QTest::newRow("bad id") << QStringList{"formula", "delete", "--id", "x"} << 2 << "pluvix-cli formula delete：选项 --id 需要一个公式编号";
    QTest::newRow("unknown id") << QStringList{"formula", "delete", "--id", "99999"} << 1 << "出错：没有编号为99999的公式";
    QTest::newRow("| in the city") << QStringList{"formula", "add", "--province", "北京", "--city", "北|京"} + styleOneQ
                                   << 2 << "formula add：--city 不能含有“|”或换行符";
    QTest::newRow("line break in the province")
        << QStringList{"formula", "add", "--province", "北京\n0|1001", "--city", "北京"} + styleOneQ << 2
        << "formula add：--province 不能含有“|”或换行符";
    QTest::newRow("| in a coefficient")
        << QStringList{"formula", "add", "--province", "甲", "--city", "乙", "--unit", "q", "--style", "1", "--log",
                       "lg", "--a1", "1", "--c", "1", "--b", "1|2", "--n", "1"}
        << 2 << "formula add：--b 不能含有“|”或换行符";
    QTest::newRow("CR in a coefficient of modify")
        << QStringList{"formula", "modify", "--id", "1001", "--unit", "q", "--style", "1", "--log", "lg", "--a1", "1",
                       "--c", "1", "--b", "1", "--n", "0.7\r"}
        << 2 << "formula modify：--n 不能含有“|”或换行符";
}

void TestMaintenanceCommands::formulaErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, error);

    QTemporaryDir appDir;
    const CliRun run = runCliIn(appDir.path(), arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QVERIFY(!QFile::exists(appDir.filePath(QStringLiteral("自定义暴雨强度公式.txt"))));
}

void TestMaintenanceCommands::deleteOfAHiddenFormula_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("after");

    const QString none = QStringLiteral("出错：没有编号为1001的公式\n");
    QTest::newRow("shipped formula") << QByteArray() << 0 << QString() << QStringList{"0|1001"};
    QTest::newRow("beside another hidden id") << QByteArray("0|1002\r\n") << 0 << QString()
                                              << QStringList{"0|1002|1001"};
    QTest::newRow("already hidden") << QByteArray("0|1001\r\n") << 1 << none << QStringList{"0|1001"};
    QTest::newRow("hidden after another id") << QByteArray("0|1002|1001\r\n") << 1 << none
                                             << QStringList{"0|1002|1001"};
    // The lists compare hidden ids exactly: " 1001 " hides nothing.
    QTest::newRow("blanks around the id") << QByteArray("0| 1001 \r\n") << 0 << QString()
                                          << QStringList{"0| 1001 |1001"};
    QTest::newRow("hidden after a comment line") << QByteArray("// note\r\n0|1001\r\n") << 1 << none
                                                 << QStringList{"// note", "0|1001"};
}

void TestMaintenanceCommands::deleteOfAHiddenFormula()
{
    QFETCH(QByteArray, before);
    QFETCH(int, status);
    QFETCH(QString, err);
    QFETCH(QStringList, after);

    QTemporaryDir appDir;
    const QString file = appDir.filePath(QStringLiteral("自定义暴雨强度公式.txt"));
    if (!before.isEmpty()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(before) == before.size());
    }
    const CliRun run = runCliIn(appDir.path(), {"formula", "delete", "--id", "1001"});
    QCOMPARE(run.status, status);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, status == 0 ? QStringLiteral("1001\n") : QString());
    QCOMPARE(fileLines(file), after);
}

void TestMaintenanceCommands::pipeSavePrintsWhatItSaved_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");

    const QStringList save{"pipe", "save", "--name", "测试管", "--prefix", "De", "--class", "塑料管", "--n", "0.013",
                           "--diameters", "200|300", "--inner", "190|285.5"};
    QTest::newRow("text") << save << "name: 测试管\nprefix: De\nclass: 塑料管\nn: 0.013\ndiameters: 200|300\n"
                                     "inner: 190|285.5\n";
    QTest::newRow("json") << save + QStringList{"--json"}
                          << "{\"class\":\"塑料管\",\"diameters\":[200,300],\"inner\":[190,285.5],\"n\":0.013,"
                             "\"name\":\"测试管\",\"prefix\":\"De\"}\n";
    QTest::newRow("no prefix") << QStringList{"pipe", "save", "--name", "钢", "--class", "钢管", "--n", "0.012",
                                              "--diameters", "100", "--inner", "100"}
                               << "name: 钢\nprefix: \nclass: 钢管\nn: 0.012\ndiameters: 100\ninner: 100\n";
}

void TestMaintenanceCommands::pipeSavePrintsWhatItSaved()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);

    QTemporaryDir appDir;
    const CliRun run = runCliIn(appDir.path(), arguments);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out);
}

void TestMaintenanceCommands::savedPipeIsUsedByThePipeTool()
{
    QTemporaryDir appDir;
    const CliRun saved = runCliIn(appDir.path(), {"pipe", "save", "--name", "测试管", "--prefix", "De", "--class", "塑料管",
                                                  "--n", "0.013", "--diameters", "200|300|400", "--inner", "190|285|380"});
    QCOMPARE(saved.status, 0);
    QVERIFY(QFile::exists(appDir.filePath(QStringLiteral("自定义管道.ini"))));

    const CliRun tool = runCliIn(appDir.path(),
                                 {"pipe-tool", "--material", "测试管", "--flow", "10", "--slope", "10", "--by-inner"});
    QCOMPARE(tool.status, 0);
    QCOMPARE(tool.out, QStringLiteral("管径：De200；排水能力：28.61L/s(102.98m3/h)\n"));
}

void TestMaintenanceCommands::pipeSaveRefusesBrokenValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    const QStringList base{"pipe", "save", "--name", "测试管", "--prefix", "De", "--class", "塑料管"};
    QTest::newRow("inner not a number") << base + QStringList{"--n", "0.013", "--diameters", "200|300", "--inner",
                                                              "190|x"}
                                        << 1 << "出错：第2行计算内径应为大于0的数值\n";
    QTest::newRow("unequal lists") << base + QStringList{"--n", "0.013", "--diameters", "200|300", "--inner", "190"}
                                   << 1 << "出错：管径与计算内径的个数不一致\n";
    QTest::newRow("roughness 0") << base + QStringList{"--n", "0", "--diameters", "200", "--inner", "190"} << 1
                                 << "出错：粗糙系数n应为0.005～0.05之间的数值\n";
    QTest::newRow("unknown class") << QStringList{"pipe", "save", "--name", "测试管", "--class", "陶管", "--n", "1"}
                                   << 2 << "pluvix-cli pipe save：选项 --class 只能是塑料管、铸铁管、钢管或混凝土管\n";
    QTest::newRow("name with a line break and a section")
        << QStringList{"pipe", "save", "--name", "测试管\n[钢管]", "--prefix", "De", "--class", "塑料管", "--n", "0.013",
                       "--diameters", "200", "--inner", "190"}
        << 1 << "出错：[管道材质]不能含有“[”、“]”、“=”或换行符\n";
    QTest::newRow("prefix with =") << QStringList{"pipe", "save", "--name", "测试管", "--prefix", "D=e", "--class",
                                                  "塑料管", "--n", "0.013", "--diameters", "200", "--inner", "190"}
                                   << 1 << "出错：[管径符号]不能含有“[”、“]”、“=”或换行符\n";
}

void TestMaintenanceCommands::pipeSaveRefusesBrokenValues()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, error);

    QTemporaryDir appDir;
    const CliRun run = runCliIn(appDir.path(), arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.err, error);
    QVERIFY(!QFile::exists(appDir.filePath(QStringLiteral("自定义管道.ini"))));
}

void TestMaintenanceCommands::pipeTool_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QStringList material{"pipe-tool", "--material", "测试管", "--by-inner"};
    QTest::newRow("known diameter") << material + QStringList{"--flow", "10", "--diameter", "De200"} << 0
                                    << "坡度：2.00‰；排水能力：12.79L/s(46.05m3/h)\n"
                                    << "注意：流速0.45m/s低于最小设计流速0.75m/s\n";
    QTest::newRow("known diameter, whole steps named") << material + QStringList{"--flow", "10", "--diameter", "De200", "--slope-step", "1"}
                                    << 0 << "坡度：2.00‰；排水能力：12.79L/s(46.05m3/h)\n"
                                    << "注意：流速0.45m/s低于最小设计流速0.75m/s\n";
    QTest::newRow("known diameter, tenths") << material + QStringList{"--flow", "10", "--diameter", "De200", "--slope-step", "0.1"}
                                    << 0 << "坡度：1.30‰；排水能力：10.31L/s(37.13m3/h)\n"
                                    << "注意：流速0.36m/s低于最小设计流速0.75m/s\n";
    QTest::newRow("another step") << material + QStringList{"--flow", "10", "--diameter", "De200", "--slope-step", "0.5"}
                                  << 2 << "" << "pluvix-cli pipe-tool：选项 --slope-step 只能是1或0.1\n";
    QTest::newRow("m3/h") << material + QStringList{"--flow", "36", "--unit", "m3/h", "--slope", "10"} << 0
                          << "管径：De200；排水能力：28.61L/s(102.98m3/h)\n" << "";
    QTest::newRow("no diameter") << material + QStringList{"--flow", "1000", "--slope", "10"} << 3
                                 << "坡度太小，没有相应的管径，请增大坡度或选择其它管道材质\n" << "";
    QTest::newRow("flow 0") << material + QStringList{"--flow", "0", "--slope", "10"} << 2 << ""
                            << "出错：[雨水流量]数值有误，请检查！\n";
    // Inner diameters unless --by-nominal, as find-diameter and the window.
    const QStringList byDefault{"pipe-tool", "--material", "测试管", "--flow", "10", "--slope", "10"};
    QTest::newRow("inner diameters by default") << byDefault << 0 << "管径：De200；排水能力：28.61L/s(102.98m3/h)\n"
                                                << "";
    QTest::newRow("--by-nominal") << byDefault + QStringList{"--by-nominal"} << 0
                                  << "管径：De200；排水能力：32.80L/s(118.07m3/h)\n" << "";
    QTest::newRow("--by-inner and --by-nominal") << byDefault + QStringList{"--by-inner", "--by-nominal"} << 2 << ""
                                                 << "pluvix-cli pipe-tool：选项 --by-inner 和 --by-nominal 不能同时使用\n";
    QTest::newRow("diameter the material does not have")
        << material + QStringList{"--flow", "10", "--diameter", "De250"} << 1 << ""
        << "出错：测试管没有管径De250，可选：De200、De300、De400\n";
    QTest::newRow("unknown material") << QStringList{"pipe-tool", "--material", "铜管", "--flow", "10", "--slope", "10"}
                                      << 1 << "" << "出错：没有这种管材：铜管\n";
    QTest::newRow("slope and diameter") << material + QStringList{"--flow", "1", "--slope", "1", "--diameter", "1"}
                                        << 2 << "" << "pluvix-cli pipe-tool：需要选项 --material、--flow 和 --slope 或 --diameter "
                                                      "二者之一（--unit 为L/s、m3/s或m3/h）\n";
}

void TestMaintenanceCommands::pipeTool()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QTemporaryDir appDir;
    QCOMPARE(runCliIn(appDir.path(), {"pipe", "save", "--name", "测试管", "--prefix", "De", "--class", "塑料管", "--n",
                                      "0.013", "--diameters", "200|300|400", "--inner", "190|285|380"})
                   .status,
               0);
    const CliRun run = runCliIn(appDir.path(), arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);

    if (status == 0) {
        const CliRun asJson = runCliIn(appDir.path(), arguments + QStringList{"--json"});
        const QJsonObject result = json(asJson);
        QCOMPARE(result.value("found").toBool(), true);
        QCOMPARE(result.value("line").toString() + "\n", out);
        QCOMPARE(result.value("diameter").toString(), QStringLiteral("De200"));
        QVERIFY(result.value("capacity_m3h").toDouble() > result.value("capacity_ls").toDouble());
        QVERIFY(result.value("slope").toDouble() > 0);
    }
}

void TestMaintenanceCommands::ditchTool_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QStringList section{"ditch-tool", "--b", "0.40", "--n", "0.013", "--s", "0.005"};
    QTest::newRow("defaults") << section + QStringList{"--style", "矩形明沟", "--h", "0.20"} << 0
                              << "流量：93.75 L/s (337.50 m3/h) 流速：1.17 m/s\n" << "";
    QTest::newRow("depth for a flow") << section
                                             + QStringList{"--style", "矩形明沟", "--flow", "0.01", "--unit", "m3/s"}
                                      << 0 << "有效水深：0.043 m  流速：0.59 m/s\n" << "";
    QTest::newRow("no depth") << section + QStringList{"--style", "矩形暗沟", "--flow", "1000000000000"} << 3
                              << "有效水深大于1000m，取消计算\n" << "";
    QTest::newRow("trapezoid needs m") << section + QStringList{"--style", "梯形明沟", "--h", "0.2"} << 2 << ""
                                       << "出错：[边坡系数]数值有误，请检查！\n";
    // --slope in per mille, as the window and every other command.
    const QStringList perMille{"ditch-tool", "--b", "0.40", "--n", "0.013", "--slope", "5"};
    QTest::newRow("--slope 5 is --s 0.005") << perMille + QStringList{"--style", "矩形明沟", "--h", "0.20"} << 0
                                             << "流量：93.75 L/s (337.50 m3/h) 流速：1.17 m/s\n" << "";
    QTest::newRow("--s and --slope") << section + QStringList{"--slope", "5", "--style", "矩形明沟", "--h", "0.2"} << 2
                                     << "" << "pluvix-cli ditch-tool：选项 --s（比值）和 --slope（‰）不能同时使用\n";
    QTest::newRow("too fast for a ditch")
        << QStringList{"ditch-tool", "--b", "0.40", "--n", "0.013", "--s", "1", "--style", "矩形明沟", "--h", "0.20"} << 0
        << "流量：1325.81 L/s (4772.90 m3/h) 流速：16.57 m/s\n" << "注意：流速16.57m/s超过最大设计流速5m/s\n";
}

void TestMaintenanceCommands::ditchTool()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QTemporaryDir appDir;
    const CliRun run = runCliIn(appDir.path(), arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);

    if (status == 0) {
        // --json carries the notes the text output writes after 注意：.
        const QJsonObject result = json(runCliIn(appDir.path(), arguments + QStringList{"--json"}));
        QStringList notes;
        for (const QString &line : err.split(u'\n', Qt::SkipEmptyParts))
            notes << line.mid(3);
        QCOMPARE(result.value("warnings").toVariant().toStringList(), notes);
    }
}

void TestMaintenanceCommands::share()
{
    QTemporaryDir appDir;
    QCOMPARE(runCliIn(appDir.path(), QStringList{"formula", "add", "--province", "测试省", "--city", "测试市"} + styleOneQ)
                   .status,
               0);
    const QString picture = appDir.filePath(QStringLiteral("图.png"));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PNG");
    file.close();

    TestHttpServer server;
    QVERIFY(server.listen());
    server.setAnswer(200, QStringLiteral("已收到").toUtf8());
    const CliRun run = runCliIn(appDir.path(), {"share", "--endpoint", server.url("/upload.php").toString(), "--memo",
                                                "谢谢", "--source", "文件", "--attach", picture});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("已收到\n"));

    QCOMPARE(server.requests().size(), 1);
    const TestHttpServer::Request &request = server.requests().first();
    const QList<MultipartPart> parts = multipartParts(request.header("content-type"), request.body);
    QCOMPARE(parts.size(), 1);
    QTemporaryDir received;
    const QString archive = received.filePath(QStringLiteral("a.zip"));
    QFile zip(archive);
    QVERIFY(zip.open(QIODevice::WriteOnly));
    zip.write(parts.first().content);
    zip.close();
    QCOMPARE(zipEntryNames(archive), (QStringList{"信息.txt", "图.png"}));
    const QString info = decodeGbk(zipEntryBytes(archive, QStringLiteral("信息.txt"))).text;
    QCOMPARE(info, QStringLiteral("手机=\r\n留言=谢谢\r\n出处=文件\r\n50001|测试省|测试市|4369|2011|0.811||8|0.711\r\n"));
}

// The server's answer may hold escape sequences: they reach the terminal
// without their control characters.
void TestMaintenanceCommands::shareAnswerIsPrintedWithoutControls()
{
    QTemporaryDir appDir;
    TestHttpServer server;
    QVERIFY(server.listen());
    server.setAnswer(200, "\x1b]0;pwned\x07\xe5\xb7\xb2\xe6\x94\xb6\xe5\x88\xb0\r\n\x1b[2J\tok");
    const CliRun run = runCliIn(appDir.path(), {"share", "--endpoint", server.url("/upload.php").toString()});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("]0;pwned已收到\n[2J\tok\n"));
}

void TestMaintenanceCommands::shareFailures_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("status");

    QTest::newRow("HTTP 500") << false << 500;
    QTest::newRow("connection refused") << true << 0;
}

void TestMaintenanceCommands::shareFailures()
{
    QFETCH(bool, refused);
    QFETCH(int, status);

    QTemporaryDir appDir;
    TestHttpServer server;
    QVERIFY(server.listen());
    server.setAnswer(status, "error page");
    QUrl url = server.url(QStringLiteral("/upload.php"));
    if (refused)
        url.setPort(TestHttpServer::closedPort());
    const CliRun run = runCliIn(appDir.path(), {"share", "--endpoint", url.toString()});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("出错：")), qPrintable(run.err));
    QCOMPARE(run.out, QString());

    const CliRun noAddress = runCliIn(appDir.path(), {"share", "--endpoint", ""});
    QCOMPARE(noAddress.status, 2);
}

void TestMaintenanceCommands::shareRefusesAttachments_data()
{
    QTest::addColumn<QString>("attachment");  // relative to the program folder
    QTest::addColumn<QString>("error");

    QTest::newRow("missing file") << "没有.png" << "出错：附件不存在：";
    QTest::newRow("a folder") << "res" << "出错：附件不是文件：";
}

void TestMaintenanceCommands::shareRefusesAttachments()
{
    QFETCH(QString, attachment);
    QFETCH(QString, error);

    QTemporaryDir appDir;
    QVERIFY(QDir(appDir.path()).mkpath(QStringLiteral("res")));
    TestHttpServer server;
    QVERIFY(server.listen());
    server.setAnswer(200, "ok");
    const CliRun run = runCliIn(appDir.path(), {"share", "--endpoint", server.url("/upload.php").toString(), "--attach",
                                                appDir.filePath(attachment)});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
    QVERIFY(run.err.contains(attachment));
    QCOMPARE(server.requests().size(), 0);
}

QTEST_GUILESS_MAIN(TestMaintenanceCommands)
#include "tst_maintenancecommands.moc"
