#include "clirun.h"
#include "commandline.h"
#include "frame/gbkcodec.h"
#include "frame/settingsfile.h"
#include "terminaltext.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// The keys of expected that the answer lacks or holds otherwise; numbers
// agree to 6 significant digits.
QStringList differences(const QJsonObject &answer, const QVariantMap &expected)
{
    QStringList found;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QJsonValue value = answer.value(it.key());
        const bool same = it.value().typeId() == QMetaType::Double
            ? value.isDouble() && std::abs(value.toDouble() - it.value().toDouble()) <= 1e-6 * std::abs(it.value().toDouble())
            : value.toVariant() == it.value();
        if (!same)
            found << QStringLiteral("%1: %2, expected %3")
                         .arg(it.key(), value.toVariant().toString(), it.value().toString());
    }
    return found;
}

} // namespace

class TestCommandLine final : public QObject
{
    Q_OBJECT

private slots:
    void plainOutput_data();
    void plainOutput();
    void jsonKeys_data();
    void jsonKeys();
    void errors_data();
    void errors();
    void pipeSearchesLookMaterialsUp_data();
    void pipeSearchesLookMaterialsUp();
    void catalogueOfTheShippedDatabase_data();
    void catalogueOfTheShippedDatabase();
    void calcChecksInputsAsTheWindowDoes_data();
    void calcChecksInputsAsTheWindowDoes();
    void calcRefusesTheDetailedType();
    void calcRefusesNonFiniteFlows_data();
    void calcRefusesNonFiniteFlows();
    void userFormulaFileAsFound_data();
    void userFormulaFileAsFound();
    void calcJsonHoldsTheRecordAndTheReport();
    void estimateNotesFollowTheMinimumDiameter_data();
    void estimateNotesFollowTheMinimumDiameter();
    void calcSaysWhenBeyondTheFormulaRange_data();
    void calcSaysWhenBeyondTheFormulaRange();
    void calcReadsTheUserFormulaFile();
    void unreadableDatabaseIsReported();
    void usageLineNamesTheCommand_data();
    void usageLineNamesTheCommand();
    void groupListsItsVerbs_data();
    void groupListsItsVerbs();
    void firstSentence_data();
    void firstSentence();
    void commandListShowsWholeSentences();
    void helpIsChineseWithin80Columns_data();
    void helpIsChineseWithin80Columns();
    void wrappedLines_data();
    void wrappedLines();
    void fittedHelpText_data();
    void fittedHelpText();
    void calcWithoutASizeExitsWith3_data();
    void calcWithoutASizeExitsWith3();
};

void TestCommandLine::plainOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    QTest::newRow("eval") << QStringList{"eval", "2+3*4^2"} << "50\n";
    QTest::newRow("eval leading minus is not an option") << QStringList{"eval", "-5+3"} << "-2\n";
    QTest::newRow("eval joins arguments with blanks") << QStringList{"eval", "1", "0+1"} << "11\n";
    QTest::newRow("eval shortest round trip") << QStringList{"eval", "0.1+0.2"} << "0.30000000000000004\n";
    QTest::newRow("pinyin") << QStringList{"pinyin", "重庆"} << "CQ\n";
    QTest::newRow("pinyin mixed") << QStringList{"pinyin", "广州A区"} << "GZAQ\n";
    QTest::newRow("version") << QStringList{"--version"} << "pluvix-cli 2.24\n";
    // Text output in plain decimals, as the JSON output prints them.
    QTest::newRow("hundred thousand") << QStringList{"eval", "100*1000"} << "100000\n";
    QTest::newRow("ten million and a half") << QStringList{"eval", "10000000.5"} << "10000000.5\n";
    QTest::newRow("small fraction") << QStringList{"eval", "1/2000"} << "0.0005\n";
    QTest::newRow("negative") << QStringList{"eval", "0-250000"} << "-250000\n";
    QTest::newRow("exponent from 1e21 up") << QStringList{"eval", "10^21"} << "1e+21\n";
    QTest::newRow("exponent below 1e-6") << QStringList{"eval", "1/10^7"} << "1e-07\n";
    QTest::newRow("ditch-depth lines")
        << QStringList{"ditch-depth", "--flow", "2000000", "--b", "400", "--n", "0.013", "--s", "0.005", "--m", "0"}
        << "found: true\nh: 0.9530000000000007\nV: 5.2508214576084935\nQ_ls: 2001613.1396403592\n";
    QTest::newRow("formula-text lines")
        << QStringList{"formula-text", "--type", "4369", "--a1", "2011", "--c", "0.811", "--a1c", "0",
                       "--b", "8", "--n", "0.711"}
        << "display: q=2011(1+0.811lgP)/(t+8)^0.711 (L/s.ha)\n"
           "calc: 2011*(1+0.811*(10gP))/(t+8)^(0.711)\n"
           "symbol: q=\ntop: 2011(1+0.811lgP)\nbottom1: (t+8)\nbottom2: 0.711\nunit: (L/s.ha)\n";
}

void TestCommandLine::plainOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const CliRun run = runCli(arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, expected);
    QCOMPARE(run.status, 0);
}

void TestCommandLine::jsonKeys_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("status");
    QTest::addColumn<QVariantMap>("values");  // numbers to 6 significant digits

    QTest::newRow("pipe-flow") << QStringList{"pipe-flow", "--d", "300", "--fill", "1", "--slope", "10", "--n", "0.013"}
                               << QStringList{"A", "P", "Q", "R", "V", "ok"} << 0
                               << QVariantMap{{"ok", true}, {"A", 0.0706858}, {"P", 0.942478}, {"R", 0.075}};
    QTest::newRow("pipe-flow fails on n 0")
        << QStringList{"pipe-flow", "--d", "300", "--fill", "1", "--slope", "10", "--n", "0"} << QStringList{"ok"} << 3
        << QVariantMap{{"ok", false}};
    // The rectangle 0.4 m wide, 0.5 m deep at 5 ‰, n 0.013: open, and closed
    // with the cover in the wetted perimeter.
    QTest::newRow("ditch-flow open")
        << QStringList{"ditch-flow", "--b", "0.4", "--h", "0.5", "--n", "0.013", "--s", "0.005", "--m", "0"}
        << QStringList{"A", "P", "Q", "R", "V", "ok"} << 0
        << QVariantMap{{"ok", true}, {"A", 0.2}, {"P", 1.4}, {"V", 1.486425}, {"Q", 0.297285}};
    QTest::newRow("ditch-flow closed")
        << QStringList{"ditch-flow", "--b", "0.4", "--h", "0.5", "--n", "0.013", "--s", "0.005", "--m", "0", "--closed"}
        << QStringList{"A", "P", "Q", "R", "V", "ok"} << 0
        << QVariantMap{{"ok", true}, {"A", 0.2}, {"P", 1.8}, {"R", 1.0 / 9}, {"V", 1.257129}, {"Q", 0.251426}};
    QTest::newRow("ditch-depth")
        << QStringList{"ditch-depth", "--flow", "297", "--b", "0.4", "--n", "0.013", "--s", "0.005", "--m", "0"}
        << QStringList{"Q_ls", "V", "found", "h"} << 0
        << QVariantMap{{"found", true}, {"h", 0.5}, {"Q_ls", 297.285}};
    QTest::newRow("ditch-depth closed")
        << QStringList{"ditch-depth", "--flow", "251", "--b", "0.4", "--n", "0.013", "--s", "0.005", "--m", "0",
                       "--closed"}
        << QStringList{"Q_ls", "V", "found", "h"} << 0
        << QVariantMap{{"found", true}, {"h", 0.5}, {"Q_ls", 251.426}};
    QTest::newRow("formula-text")
        << QStringList{"formula-text", "--type", "8754", "--a1", "12.5", "--a1c", "10.36", "--b", "-2", "--n", "0.69"}
        << QStringList{"bottom1", "bottom2", "calc", "display", "symbol", "top", "unit"} << 0
        << QVariantMap{{"bottom2", "0.69"}};
}

void TestCommandLine::jsonKeys()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, keys);
    QFETCH(int, status);
    QFETCH(QVariantMap, values);
    const CliRun run = runCli(arguments + QStringList{"--json"});
    QCOMPARE(run.status, status);
    const QJsonObject answer = json(run);
    QCOMPARE(answer.keys(), keys);
    const QStringList wrong = differences(answer, values);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void TestCommandLine::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("stderrText");
    QTest::addColumn<int>("status");

    QTest::newRow("evaluator message exactly") << QStringList{"eval", "P+1"} << "出错：无法识别的数值!\n" << 1;
    QTest::newRow("empty expression") << QStringList{"eval", ""} << "无效的表达式\n" << 1;
    QTest::newRow("unknown command")
        << QStringList{"frobnicate"} << "pluvix-cli：未知的命令“frobnicate”。运行“pluvix-cli help”查看命令列表。\n" << 2;
    QTest::newRow("unknown verb") << QStringList{"network", "draw"} << "pluvix-cli network：未知的子命令“draw”\n" << 2;
    QTest::newRow("group without verb") << QStringList{"update"} << "pluvix-cli update：缺少子命令（check、apply、set-aside-record）\n"
                                        << 2;
    QTest::newRow("help of no command") << QStringList{"help", "frobnicate"}
                                        << "pluvix-cli help：没有这个命令“frobnicate”\n" << 2;
    QTest::newRow("help of no verb") << QStringList{"help", "network", "draw"}
                                     << "pluvix-cli help：没有这个命令“network draw”\n" << 2;
    QTest::newRow("number expected")
        << QStringList{"pipe-flow", "--d", "3OO", "--fill", "1", "--slope", "10", "--n", "0.013"}
        << "pluvix-cli pipe-flow：选项 --d 需要一个数值，给出的是“3OO”\n" << 2;
    QTest::newRow("missing option") << QStringList{"ditch-depth", "--flow", "1", "--b", "0.4", "--n", "0.013", "--s",
                                                   "0.005"}
                                    << "pluvix-cli ditch-depth：缺少选项 --m\n" << 2;
    // The parser's own errors, in the language of every other message.
    QTest::newRow("unknown option") << QStringList{"pipe-flow", "--diameter", "300"}
                                    << "pluvix-cli pipe-flow：未知的选项“diameter”\n" << 2;
    QTest::newRow("unknown options") << QStringList{"provinces", "--x", "--y"}
                                     << "pluvix-cli provinces：未知的选项：x, y\n" << 2;
    QTest::newRow("option without its value") << QStringList{"pipe-flow", "--d"}
                                              << "pluvix-cli pipe-flow：选项“--d”缺少值\n" << 2;
    QTest::newRow("value of a switch") << QStringList{"provinces", "--json=yes"}
                                       << "pluvix-cli provinces：选项“--json”不带值\n" << 2;
    QTest::newRow("global option without its value") << QStringList{"provinces", "--db"}
                                                     << "pluvix-cli：选项“--db”缺少值\n" << 2;
    QTest::newRow("unknown option of a verb") << QStringList{"formula", "delete", "--number", "5"}
                                              << "pluvix-cli formula delete：未知的选项“number”\n" << 2;
    // Positional arguments: too few, too many, and names not in the lists.
    QTest::newRow("eval without an expression") << QStringList{"eval"} << "pluvix-cli eval：缺少参数 EXPR\n" << 2;
    QTest::newRow("eval with only --json") << QStringList{"eval", "--json"} << "pluvix-cli eval：缺少参数 EXPR\n"
                                           << 2;
    QTest::newRow("pinyin without text") << QStringList{"pinyin"} << "pluvix-cli pinyin：缺少参数 TEXT\n" << 2;
    QTest::newRow("pinyin of blanks") << QStringList{"pinyin", " "} << "pluvix-cli pinyin：缺少参数 TEXT\n" << 2;
    QTest::newRow("provinces with an argument") << QStringList{"provinces", "北京"}
                                                << "pluvix-cli provinces：多余的参数“北京”\n" << 2;
    QTest::newRow("formulas without the city") << QStringList{"formulas", "北京"}
                                               << "pluvix-cli formulas：缺少参数 CITY\n" << 2;
    QTest::newRow("pipe-flow with an argument")
        << QStringList{"pipe-flow", "--d", "300", "--fill", "1", "--slope", "10", "--n", "0.013", "300"}
        << "pluvix-cli pipe-flow：多余的参数“300”\n" << 2;
    QTest::newRow("second data file") << QStringList{"network", "load", "a.txt", "b.txt"}
                                      << "pluvix-cli network load：多余的参数“b.txt”\n" << 2;
    QTest::newRow("second verb") << QStringList{"formula", "delete", "add", "--id", "5"}
                                 << "pluvix-cli formula delete：多余的参数“add”\n" << 2;
    QTest::newRow("cities of an unknown province") << QStringList{"cities", "火星"}
                                                   << "pluvix-cli cities：没有这个省份“火星”\n" << 2;
    QTest::newRow("search in an unknown province") << QStringList{"search-city", "火星", "h"}
                                                   << "pluvix-cli search-city：没有这个省份“火星”\n" << 2;
    QTest::newRow("formulas of an unknown city") << QStringList{"formulas", "北京", "火星"}
                                                 << "pluvix-cli formulas：北京没有这个城市“火星”\n" << 2;
    QTest::newRow("calc type") << QStringList{"calc", "--type", "7"} << "pluvix-cli calc：选项 --type 只能是1、2或3\n"
                               << 2;
    QTest::newRow("formula-text type") << QStringList{"formula-text", "--type", "q"}
                                       << "pluvix-cli formula-text：选项 --type 需要一个整数\n" << 2;
}

void TestCommandLine::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, stderrText);
    QFETCH(int, status);
    QTemporaryDir appDir;
    const CliRun run = runCli(QStringList{"--app-dir", appDir.path()} + arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.startsWith(stderrText), qPrintable(run.err));
}

void TestCommandLine::pipeSearchesLookMaterialsUp_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stderrText");
    QTest::addColumn<QVariantMap>("values");  // expected values of the JSON answer

    // d = 150 mm full at 10 ‰, n 0.013 carries about 15.3 L/s: 12 L/s needs DN150.
    QTest::newRow("user material")
        << QStringList{"find-diameter", "--material", "测试钢管", "--flow", "0.012", "--fill", "1", "--slope", "10"}
        << 0 << QString() << QVariantMap{{"found", true}, {"nominal_d", 150.0}, {"prefix", "DN"}};
    // de75 (inner 70.4 mm, n 0.010) full at 10 ‰ carries about 2.6 L/s.
    QTest::newRow("database material")
        << QStringList{"find-diameter", "--material", "PVC-U排水管", "--flow", "0.002", "--fill", "1", "--slope", "10"}
        << 0 << QString() << QVariantMap{{"found", true}, {"nominal_d", 75.0}, {"calc_d", 70.4}, {"prefix", "de"}};
    QTest::newRow("database material at a diameter")
        << QStringList{"pipe-at-diameter", "--material", "PVC-U排水管", "--d", "110", "--fill", "1", "--slope", "10"}
        << 0 << QString() << QVariantMap{{"found", true}, {"calc_d", 103.6}, {"prefix", "de"}};
    // The user file's section of a shipped name comes first.
    QTest::newRow("user file over the database")
        << QStringList{"find-diameter", "--material", "HDPE双壁波纹管", "--flow", "0.012", "--fill", "1", "--slope",
                       "10"}
        << 0 << QString() << QVariantMap{{"found", true}, {"nominal_d", 150.0}, {"prefix", "DX"}};
    // DN100 full, n 0.013, carries 0.05166·√S m³/s: 12 L/s from 54 ‰ on.
    QTest::newRow("slope of a user material")
        << QStringList{"find-slope", "--material", "测试钢管", "--d", "100", "--flow", "0.012", "--fill", "1"}
        << 0 << QString() << QVariantMap{{"found", true}, {"slope", 54.0}};
    QTest::newRow("known material, nothing found")
        << QStringList{"find-diameter", "--material", "PVC-U排水管", "--flow", "5", "--fill", "1", "--slope", "10"}
        << 3 << QString() << QVariantMap{{"found", false}, {"nominal_d", 200.0}};
    const QStringList unknown{"--material", "没有的管", "--fill", "1"};
    QTest::newRow("unknown material, find-diameter")
        << QStringList{"find-diameter", "--flow", "0.012", "--slope", "10"} + unknown << 1
        << QStringLiteral("出错：没有这种管材：没有的管\n") << QVariantMap{};
    QTest::newRow("unknown material, pipe-at-diameter")
        << QStringList{"pipe-at-diameter", "--d", "100", "--slope", "10"} + unknown << 1
        << QStringLiteral("出错：没有这种管材：没有的管\n") << QVariantMap{};
    QTest::newRow("unknown material, find-slope")
        << QStringList{"find-slope", "--d", "100", "--flow", "0.012"} + unknown << 1
        << QStringLiteral("出错：没有这种管材：没有的管\n") << QVariantMap{};
}

void TestCommandLine::pipeSearchesLookMaterialsUp()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, stderrText);
    QFETCH(QVariantMap, values);
    QTemporaryDir appDir;
    QVERIFY(appDir.isValid());
    QFile file(appDir.filePath(QStringLiteral("自定义管道.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(encodeGbk(QStringLiteral("[测试钢管]\r\nDiamter=100|150|200\r\nInnerDiamter=100|150|200\r\n"
                                         "Prefix=DN\r\nCrudeRadio=0.013\r\nPipeType=钢管\r\n"
                                         "[HDPE双壁波纹管]\r\nDiamter=100|150\r\nInnerDiamter=100|150\r\n"
                                         "Prefix=DX\r\nCrudeRadio=0.013\r\nPipeType=塑料管\r\n")).bytes);
    file.close();

    const CliRun run = runCli(QStringList{"--app-dir", appDir.path()} + arguments + QStringList{"--json"});
    QCOMPARE(run.status, status);
    QCOMPARE(run.err, stderrText);
    const QStringList wrong = differences(json(run), values);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void TestCommandLine::catalogueOfTheShippedDatabase_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expectedLine");

    QTest::newRow("provinces") << QStringList{"provinces"} << "北京";
    QTest::newRow("cq finds 重庆") << QStringList{"search-province", "cq"} << "重庆";
    QTest::newRow("sx finds 陕西") << QStringList{"search-province", "sx"} << "陕西";
    QTest::newRow("cities of 广东") << QStringList{"cities", "广东"} << "深圳";
    QTest::newRow("formulas of 北京") << QStringList{"formulas", "北京", "北京"} << "[北京-北京] 共包括";
}

void TestCommandLine::catalogueOfTheShippedDatabase()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expectedLine);
    QTemporaryDir appDir;
    const CliRun run = runCli(QStringList{"--app-dir", appDir.path()} + arguments);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(expectedLine), qPrintable(run.out));
}

void TestCommandLine::calcChecksInputsAsTheWindowDoes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("zero area") << QStringList{"-F", "0"} << "出错：[汇水面积F]数值有误，请检查！\n";
    QTest::newRow("text in P") << QStringList{"-P", "abc"} << "出错：[重现期P]数值有误，请检查！\n";
    QTest::newRow("ditch width") << QStringList{"--type", "3", "--material", "矩形明沟", "--ditch-width", "0"}
                                 << "出错：[明沟宽度]数值有误，请检查！\n";
}

void TestCommandLine::calcChecksInputsAsTheWindowDoes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir appDir;
    const CliRun run = runCli(QStringList{"--app-dir", appDir.path(), "calc", "--province", "北京", "--city", "北京"}
                              + arguments);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, message);
    QCOMPARE(run.out, QString());
}

void TestCommandLine::calcRefusesTheDetailedType()
{
    // P and t of the detailed calculation come from its segments.
    QTemporaryDir appDir;
    const CliRun run = runCli({"--app-dir", appDir.path(), "calc", "--province", "广东", "--city",
                               "广州中心城区(分重现期)", "--type", "4", "-P", "5", "-t", "10"});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(QStringLiteral("network compute")), qPrintable(run.err));
    QCOMPARE(run.out, QString());
}

void TestCommandLine::calcRefusesNonFiniteFlows_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("flow per pipe divided into nothing") << QStringList{"-n", "1e-320"};
    QTest::newRow("total flow overflows") << QStringList{"--psi", "1e308", "-F", "1e308"};
}

void TestCommandLine::calcRefusesNonFiniteFlows()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir appDir;
    for (const QString &type : {QStringLiteral("1"), QStringLiteral("3")}) {
        const CliRun run = runCli(QStringList{"--app-dir", appDir.path(), "calc", "--province", "北京", "--city", "北京",
                                              "--type", type} + arguments);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QStringLiteral("出错：数值溢出\n"));
        QVERIFY2(!run.out.contains(QStringLiteral("INF")), qPrintable(run.out));
    }
}

void TestCommandLine::userFormulaFileAsFound_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errStart");

    const QString user = QStringLiteral("50001|测试省|测试市|4369|2011|0.811||8|0.711\r\n");
    QTest::newRow("UTF-8 without mark") << false << user.toUtf8() << 0 << QString();
    QTest::newRow("GBK") << false << encodeGbk(user).bytes << 0 << QString();
    QTest::newRow("short line of another province") << false << ("50002|广东\r\n" + user.toUtf8()) << 0 << QString();
    QTest::newRow("short line of the province") << false << ("50002|测试省\r\n" + user.toUtf8()) << 1
                                                << "出错：自定义公式文件第1行格式有误：字段不足";
    QTest::newRow("a folder in its place") << true << QByteArray() << 2
                                           << "注意：无法读取自定义公式文件";
}

void TestCommandLine::userFormulaFileAsFound()
{
    QFETCH(bool, folder);
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, errStart);

    QTemporaryDir appDir;
    const QString fileName = appDir.filePath(QStringLiteral("自定义暴雨强度公式.txt"));
    if (folder) {
        QVERIFY(QDir().mkdir(fileName));
    } else {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    // The user's city where the file could be read; with a folder in its
    // place the shipped formulas still calculate (北京 below), and the
    // user's province is unknown.
    const CliRun user = runCli({"--app-dir", appDir.path(), "calc", "--province", "测试省", "--city", "测试市"});
    QCOMPARE(user.status, status);
    QVERIFY2(user.err.startsWith(errStart), qPrintable(user.err));
    if (status == 0)
        QVERIFY(user.out.contains(QStringLiteral("q=2011(1+0.811lgP)/(t+8)^0.711")));

    const CliRun shipped = runCli({"--app-dir", appDir.path(), "calc", "--province", "北京", "--city", "北京"});
    QCOMPARE(shipped.status, 0);
    QVERIFY(shipped.out.startsWith(QStringLiteral("计算过程：")));
}

void TestCommandLine::calcJsonHoldsTheRecordAndTheReport()
{
    QTemporaryDir appDir;
    const CliRun run = runCli({"--app-dir", appDir.path(), "calc", "--province", "北京", "--city", "北京", "--type",
                               "3", "-P", "3", "-t", "20", "-F", "10000", "--psi", "0.65", "--json"});
    QCOMPARE(run.status, 0);
    const QJsonObject result = json(run);
    QCOMPARE(result.value("status").toString(), QStringLiteral("done"));
    QCOMPARE(result.value("A_重现期").toDouble(), 3.0);
    QCOMPARE(result.value("A_汇水面积").toDouble(), 10000.0);
    QCOMPARE(result.value("Province").toString(), QStringLiteral("北京"));
    QVERIFY(result.contains("A_是复算"));
    // Q = K·ψ·q·F/10000 with K = 1 for the outdoor estimate.
    const double q = result.value("A_暴雨强度_LSha").toDouble();
    QVERIFY(q > 100);
    QCOMPARE(result.value("A_总雨水流量_ls").toDouble(), 0.65 * q);
    QVERIFY(result.value("report").toString().startsWith(QStringLiteral("计算过程：\r\n")));
    QVERIFY(result.value("report").toString().contains(QStringLiteral("[管道计算(充满度1.0)]")));
}

// The outdoor estimate's note on a pipe below the minimum diameter follows the
// user's setting 最小管径 (a d200 connection is fine where the limit is 200).
void TestCommandLine::estimateNotesFollowTheMinimumDiameter_data()
{
    QTest::addColumn<QByteArray>("settings");  // options.ini; empty: none
    QTest::addColumn<bool>("noted");

    QTest::newRow("no settings: 300 mm") << QByteArray() << true;
    QTest::newRow("最小管径=200") << QByteArray("\xEF\xBB\xBF[OPTIONS]\r\n\xE6\x9C\x80\xE5\xB0\x8F\xE7\xAE\xA1\xE5\xBE\x84=200\r\n")
                                 << false;
    QTest::newRow("最小管径=400") << QByteArray("\xEF\xBB\xBF[OPTIONS]\r\n\xE6\x9C\x80\xE5\xB0\x8F\xE7\xAE\xA1\xE5\xBE\x84=400\r\n")
                                 << true;
}

void TestCommandLine::estimateNotesFollowTheMinimumDiameter()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, noted);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir appDir;
    const QString ini = optionsIniFileName(appDir.path());
    QFile::remove(ini);
    if (!settings.isEmpty()) {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    const CliRun run = runCli({"--app-dir", appDir.path(), "calc", "--province", "江苏", "--city", "南京", "--type", "3",
                               "-P", "3", "-t", "10", "-F", "500"});
    QFile::remove(ini);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QStringLiteral("最小管径 = d200")), qPrintable(run.out));
    QCOMPARE(run.out.contains(QStringLiteral("注意：管径200mm小于雨水管最小管径")), noted);
}

void TestCommandLine::calcSaysWhenBeyondTheFormulaRange_data()
{
    QTest::addColumn<QString>("repeatYear");
    QTest::addColumn<QStringList>("warnings");

    // 南京's formula holds for P≥2|P≤100.
    QTest::newRow("within") << "3" << QStringList();
    QTest::newRow("above") << "1000" << QStringList{"重现期P=1000超出公式的适用范围（P≤100）"};
    QTest::newRow("below") << "1" << QStringList{"重现期P=1超出公式的适用范围（P≥2）"};
}

// The intensity is computed all the same; --json lists the warnings and the
// text report has a line for each.
void TestCommandLine::calcSaysWhenBeyondTheFormulaRange()
{
    QFETCH(QString, repeatYear);
    QFETCH(QStringList, warnings);
    QTemporaryDir appDir;
    const QStringList arguments{"--app-dir", appDir.path(), "calc", "--province", "江苏", "--city", "南京",
                                "--type",    "3",           "-P",   repeatYear,   "-t",         "10", "-F", "10000"};
    const CliRun asJson = runCli(arguments + QStringList{"--json"});
    QCOMPARE(asJson.status, 0);
    const QJsonObject result = json(asJson);
    QCOMPARE(result.value("status").toString(), QStringLiteral("done"));
    QVERIFY(result.value("A_暴雨强度_LSha").toDouble() > 0);
    QCOMPARE(result.value("warnings").toVariant().toStringList(), warnings);

    const CliRun text = runCli(arguments);
    QCOMPARE(text.status, 0);
    for (const QString &warning : warnings)
        QVERIFY2(text.out.contains(QStringLiteral("\n注意：") + warning + QStringLiteral("\n")), qPrintable(text.out));
    QCOMPARE(text.out.count(QStringLiteral("注意：")), warnings.size());
}

void TestCommandLine::calcReadsTheUserFormulaFile()
{
    // A user formula of a province and city of its own, in GBK without a byte-order mark.
    QTemporaryDir appDir;
    QFile file(appDir.filePath(QStringLiteral("自定义暴雨强度公式.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(encodeGbk(QStringLiteral("// 测试\r\n50001|测试省|测试市|4369|2011|0.811||8|0.711\r\n")).bytes);
    file.close();

    const CliRun search = runCli({"--app-dir", appDir.path(), "search-province", "cs"});
    QVERIFY2(search.out.contains(QStringLiteral("测试省")), qPrintable(search.out));

    const CliRun run = runCli({"--app-dir", appDir.path(), "calc", "--province", "测试省", "--city", "测试市", "-P",
                               "5", "-t", "10", "--json"});
    QCOMPARE(run.status, 0);
    // 2011(1+0.811 lg5)/(10+8)^0.711
    const double expected = 2011 * (1 + 0.811 * std::log10(5.0)) / std::pow(18.0, 0.711);
    QVERIFY(qAbs(json(run).value("A_暴雨强度_LSha").toDouble() - expected) < 1e-9);
    QVERIFY(json(run).value("report").toString().contains(QStringLiteral("q=2011(1+0.811lgP)/(t+8)^0.711")));
}

void TestCommandLine::unreadableDatabaseIsReported()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("broken.db")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const CliRun run = runCli({"--db", file.fileName(), "--db-password", "secret-word", "provinces"});
    QCOMPARE(run.status, 1);
    QVERIFY(run.err.startsWith(QStringLiteral("出错：")));
    QVERIFY(!run.err.contains(QStringLiteral("secret-word")));

    // A database file named on the command line that is not there is named
    // as such, not taken for a damaged program.
    const QString none = dir.filePath(QStringLiteral("none.db"));
    const CliRun missing = runCli({"--db", none, "provinces"});
    QCOMPARE(missing.status, 1);
    QCOMPARE(missing.err, QStringLiteral("出错：找不到公式数据库文件“%1”\n").arg(none));
    const CliRun folder = runCli({"--db", dir.path(), "provinces"});
    QCOMPARE(folder.status, 1);
    QCOMPARE(folder.err, QStringLiteral("出错：找不到公式数据库文件“%1”\n").arg(dir.path()));
}

void TestCommandLine::usageLineNamesTheCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usage");

    QTest::newRow("network load") << QStringList{"network", "load", "--help"}
                                  << "Usage: pluvix-cli network load [options] FILE";
    QTest::newRow("network export") << QStringList{"network", "export", "--help"}
                                    << "Usage: pluvix-cli network export [options] --xlsx OUT FILE";
    QTest::newRow("network import") << QStringList{"network", "import", "--help"}
                                    << "Usage: pluvix-cli network import [options] --out FILE [--sheet NAME] TABLE";
    QTest::newRow("network swmm-check") << QStringList{"network", "swmm-check", "--help"}
                                        << "Usage: pluvix-cli network swmm-check [options] [--engine PATH] FILE";
    QTest::newRow("network profile") << QStringList{"network", "profile", "--help"}
                                     << "Usage: pluvix-cli network profile [options] --out OUT FILE";
    QTest::newRow("network report") << QStringList{"network", "report", "--help"}
                                    << "Usage: pluvix-cli network report [options] --out OUT FILE";
    QTest::newRow("help network compute") << QStringList{"help", "network", "compute"}
                                          << "Usage: pluvix-cli network compute [options] FILE";
    QTest::newRow("formula add")
        << QStringList{"formula", "add", "--help"}
        << "Usage: pluvix-cli formula add [options] --province P --city C --unit q|i-min|i-h --style 1|2 --log lg|ln "
           "--a1 X --c X --b X --n X";
    QTest::newRow("help formula delete") << QStringList{"help", "formula", "delete"}
                                         << "Usage: pluvix-cli formula delete [options] --id N";
    QTest::newRow("pipe save") << QStringList{"pipe", "save", "--help"}
                               << "Usage: pluvix-cli pipe save [options] --name NAME --class 塑料管|铸铁管|钢管|混凝土管 --n X "
                                  "--diameters LIST --inner LIST";
    QTest::newRow("update check") << QStringList{"update", "check", "--help"}
                                  << "Usage: pluvix-cli update check [options] --endpoint URL";
    QTest::newRow("pipe-flow") << QStringList{"pipe-flow", "--help"}
                               << "Usage: pluvix-cli pipe-flow [options] --d MM --fill Y --slope PERMILLE --n N";
    QTest::newRow("help eval") << QStringList{"help", "eval"} << "Usage: pluvix-cli eval [options] EXPR";
    QTest::newRow("cities") << QStringList{"cities", "--help"} << "Usage: pluvix-cli cities [options] PROVINCE";
    QTest::newRow("provinces") << QStringList{"provinces", "--help"} << "Usage: pluvix-cli provinces [options]";
    QTest::newRow("design-storm") << QStringList{"design-storm", "--help"}
                                  << "Usage: pluvix-cli design-storm [options] -P X --duration MIN --step MIN --peak R";
    QTest::newRow("help after other options") << QStringList{"find-slope", "--d", "3", "--help"}
                                              << "Usage: pluvix-cli find-slope [options] --material NAME --d MM "
                                                 "--flow M3S --fill Y";
    QTest::newRow("ditch-tool: slope in permille or as a ratio")
        << QStringList{"ditch-tool", "--help"}
        << "Usage: pluvix-cli ditch-tool [options] --style KIND --b M --n N (--slope PERMILLE | --s RATIO) [--m M] "
           "(--h M | --flow X)";
}

void TestCommandLine::usageLineNamesTheCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);
    const CliRun run = runCli(arguments);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out.section(u'\n', 0, 0), usage);
    QVERIFY2(run.out.contains(QStringLiteral("\nOptions:\n")), qPrintable(run.out));
}

void TestCommandLine::groupListsItsVerbs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("verbs");

    const QStringList network{"load", "import", "compute", "export", "swmm", "swmm-check", "plan", "profile", "report"};
    const QStringList formula{"add", "modify", "delete"};
    QTest::newRow("network --help") << QStringList{"network", "--help"} << 0 << network;
    QTest::newRow("network -h") << QStringList{"network", "-h"} << 0 << network;
    QTest::newRow("help network") << QStringList{"help", "network"} << 0 << network;
    QTest::newRow("network alone") << QStringList{"network"} << 2 << network;
    QTest::newRow("formula --help") << QStringList{"formula", "--help"} << 0 << formula;
    QTest::newRow("formula alone") << QStringList{"formula"} << 2 << formula;
    QTest::newRow("pipe --help") << QStringList{"pipe", "--help"} << 0 << QStringList{"save"};
    QTest::newRow("help update") << QStringList{"help", "update"} << 0 << QStringList{"check", "apply", "set-aside-record"};
}

void TestCommandLine::groupListsItsVerbs()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, verbs);
    const CliRun run = runCli(arguments);
    QCOMPARE(run.status, status);
    QVERIFY(run.out.startsWith(QStringLiteral("Usage: pluvix-cli %1 COMMAND [options]\n").arg(arguments.contains("help")
                                                                                                 ? arguments.at(1)
                                                                                                 : arguments.at(0))));
    const QString list = run.out.section(QStringLiteral("\nCommands:\n"), 1);
    QStringList listed;
    for (const QString &line : list.split(u'\n')) {
        if (line.startsWith(QStringLiteral("  ")) && !line.startsWith(QStringLiteral("   ")))
            listed << line.section(u' ', 2, 2);
    }
    QCOMPARE(listed, verbs);
}

void TestCommandLine::firstSentence_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("one line") << "Builds the texts of a formula.\n--type is the sum of 17 and 256."
                              << "Builds the texts of a formula.";
    QTest::newRow("over two lines") << "Reads a detailed-calculation data file (version 1.00, 1.10\nor 1.20). Prints it."
                                    << "Reads a detailed-calculation data file (version 1.00, 1.10 or 1.20).";
    QTest::newRow("decimal points and e.g.")
        << "Evaluates a calculation text, e.g. 2011*(1+0.811*(10g5))/(10+8)^(0.711).\nOperators + - * /."
        << "Evaluates a calculation text, e.g. 2011*(1+0.811*(10g5))/(10+8)^(0.711).";
    QTest::newRow("Chinese full stop") << "打印查算表。每行一个重现期。" << "打印查算表。";
    QTest::newRow("Chinese over two lines") << "列出一个城市的公式列表：序号、\n文字。其余。"
                                            << "列出一个城市的公式列表：序号、文字。";
    QTest::newRow("Chinese with a decimal point") << "计算一个计算式，例如 0.711*2。其余。"
                                                  << "计算一个计算式，例如 0.711*2。";
    QTest::newRow("Chinese after Latin over two lines") << "打印 found\n和 V。其余。" << "打印 found 和 V。";
    QTest::newRow("Chinese period before English one") << "按曼宁公式计算。Prints A." << "按曼宁公式计算。";
    QTest::newRow("no full stop") << "Lists the provinces\nby pinyin" << "Lists the provinces by pinyin";
}

void TestCommandLine::firstSentence()
{
    QFETCH(QString, summary);
    QFETCH(QString, sentence);
    QCOMPARE(CommandLine::firstSentence(summary), sentence);
}

void TestCommandLine::commandListShowsWholeSentences()
{
    // Every entry of the command list, with its continuation lines, is one
    // whole sentence, and no line is wider than 80 columns.
    const CliRun run = runCli({"--help"});
    QCOMPARE(run.status, 0);
    const QString list = run.out.section(QStringLiteral("\nCommands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    QStringList entries;
    for (const QString &line : list.split(u'\n')) {
        QVERIFY2(CommandLine::displayWidth(line) <= 80, qPrintable(line));
        if (line.startsWith(QStringLiteral("   ")) && !entries.isEmpty())
            entries.last() = joinedLines(entries.last() + u'\n' + line.trimmed());
        else
            entries << line.trimmed();
    }
    QVERIFY(entries.size() >= 20);
    // Chinese sentences: each entry ends with its full stop.
    for (const QString &entry : entries)
        QVERIFY2(entry.endsWith(QChar(0x3002)), qPrintable(entry));
    for (const char *group : {"network", "formula", "pipe", "update"})
        QVERIFY2(std::any_of(entries.begin(), entries.end(),
                             [&](const QString &entry) { return entry.startsWith(QLatin1String(group) + u' '); }),
                 group);
}

void TestCommandLine::helpIsChineseWithin80Columns_data()
{
    QTest::addColumn<QStringList>("arguments");

    const QList<QStringList> commands{
        {"--help"}, {"network", "--help"}, {"formula", "--help"}, {"pipe", "--help"}, {"update", "--help"},
        {"eval"}, {"pinyin"}, {"formula-text"}, {"pipe-flow"}, {"ditch-flow"}, {"ditch-depth"},
        {"find-diameter"}, {"pipe-at-diameter"}, {"find-slope"}, {"provinces"}, {"cities"}, {"formulas"},
        {"search-province"}, {"search-city"}, {"calc"}, {"formula", "add"}, {"formula", "modify"},
        {"formula", "delete"}, {"pipe", "save"}, {"pipe-tool"}, {"ditch-tool"}, {"share"},
        {"network", "load"}, {"network", "compute"}, {"network", "export"}, {"idf"}, {"design-storm"},
        {"update", "check"}, {"update", "apply"},
    };
    for (const QStringList &command : commands) {
        const QStringList arguments = command.contains("--help") ? command : command + QStringList{"--help"};
        QTest::newRow(qPrintable(command.join(u' '))) << arguments;
    }
}

void TestCommandLine::helpIsChineseWithin80Columns()
{
    // Below the usage line, every line but the section titles holds Chinese
    // text (a description left in English would not), and none is wider
    // than a terminal of 80 columns.
    QFETCH(QStringList, arguments);
    const CliRun run = runCli(arguments);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    QVERIFY(run.out.startsWith(QStringLiteral("Usage: pluvix-cli ")));
    static const QStringList titles{"Options:", "Arguments:", "Commands:", "Global options:"};
    const QStringList lines = run.out.split(u'\n').mid(1);
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty() || titles.contains(line))
            continue;
        QVERIFY2(terminalColumns(line) <= 80, qPrintable(line));
        QVERIFY2(terminalColumns(line) > line.size(), qPrintable(line));
    }
}

void TestCommandLine::wrappedLines_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("fits") << "一二三" << 6 << QStringList{"一二三"};
    QTest::newRow("between Chinese characters") << "一二三四五六七八" << 10 << QStringList{"一二三四五", "六七八"};
    QTest::newRow("never before a full stop") << "一二三四。五" << 8 << QStringList{"一二三", "四。五"};
    QTest::newRow("never before a comma") << "一二三，四五" << 6 << QStringList{"一二", "三，四", "五"};
    QTest::newRow("at blanks between words") << "alpha beta gamma" << 11 << QStringList{"alpha beta", "gamma"};
    QTest::newRow("never inside a word") << "abcdefghijkl mn" << 5 << QStringList{"abcdefghijkl", "mn"};
    QTest::newRow("Chinese beside Latin") << "坡度，‰ per mille" << 8 << QStringList{"坡度，‰", "per", "mille"};
}

void TestCommandLine::wrappedLines()
{
    QFETCH(QString, paragraph);
    QFETCH(int, columns);
    QFETCH(QStringList, lines);
    QCOMPARE(::wrappedLines(paragraph, columns), lines);
}

void TestCommandLine::fittedHelpText_data()
{
    QTest::addColumn<QString>("help");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("fitted");

    QTest::newRow("line that fits") << "  --d <MM>  管径，毫米。" << 30 << "  --d <MM>  管径，毫米。";
    QTest::newRow("option description keeps its column")
        << "  --d <MM>  一二三四五六七八" << 22 << "  --d <MM>  一二三四五\n            六七八";
    QTest::newRow("continuation line keeps its indent")
        << "      一二三四五六" << 16 << "      一二三四五\n      六";
    QTest::newRow("description paragraph") << "一二三四五六\nabc" << 10 << "一二三四五\n六\nabc";
    QTest::newRow("name too wide to leave room") << "  --a-very-long-option  一二三四五六" << 20
                                                 << "  --a-very-long-option  一二三四五六";
}

void TestCommandLine::fittedHelpText()
{
    QFETCH(QString, help);
    QFETCH(int, columns);
    QFETCH(QString, fitted);
    QCOMPARE(::fittedHelpText(help, columns), fitted);
}

void TestCommandLine::calcWithoutASizeExitsWith3_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reportLine");

    QTest::newRow("roof drainage sized") << QStringList{"--type", "1", "-F", "500"} << 0
                                         << "  最小管径 = de160       排水能力 = 20.51(L/s)    流速 = 1.13(m/s)";
    QTest::newRow("roof drainage too large") << QStringList{"--type", "1", "-F", "100000"} << 3
                                             << "  × 雨水流量超出该管材最大管径排水能力！！";
    QTest::newRow("hanging pipe too large, discharge pipe sized")
        << QStringList{"--type", "2", "-F", "1000", "-n", "1", "--hanging-slope", "1", "--slope", "30"} << 3
        << "  × 雨水流量超出该管材最大管径排水能力！";
    QTest::newRow("outdoor pipe too large")
        << QStringList{"--type", "3", "-F", "2000000", "--slope", "1", "--material", "钢筋混凝土管"} << 3
        << "  × 雨水流量超出该管材最大管径排水能力！！";
}

// A calculation whose pipe finds no size is a search that found nothing:
// the report as the window shows it, and exit 3, in text and JSON alike.
void TestCommandLine::calcWithoutASizeExitsWith3()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, reportLine);
    const QStringList place{"calc", "--province", "江苏", "--city", "南京", "-P", "2", "-t", "5"};
    const CliRun text = runCli(place + options);
    QCOMPARE(text.status, status);
    QVERIFY2(text.out.split(u'\n').contains(reportLine), qPrintable(text.out));
    const CliRun json = runCli(place + options + QStringList{"--json"});
    QCOMPARE(json.status, status);
    QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).object().value("status").toString(), QStringLiteral("done"));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
