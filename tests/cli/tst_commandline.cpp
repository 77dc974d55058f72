#include "commandline.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run runCli(const QStringList &arguments, const QString &appDir = QString())
{
    Run run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = CommandLine().run(arguments, out, err, appDir);
    out.flush();
    err.flush();
    return run;
}

QJsonObject json(const Run &run)
{
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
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
    void pipeSearchesReadTheUserPipeFile();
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
    const Run run = runCli(arguments);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, expected);
    QCOMPARE(run.status, 0);
}

void TestCommandLine::jsonKeys_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("status");

    QTest::newRow("pipe-flow") << QStringList{"pipe-flow", "--d", "300", "--fill", "1", "--slope", "10", "--n", "0.013"}
                               << QStringList{"A", "P", "Q", "R", "V", "ok"} << 0;
    QTest::newRow("pipe-flow fails on n 0")
        << QStringList{"pipe-flow", "--d", "300", "--fill", "1", "--slope", "10", "--n", "0"} << QStringList{"ok"} << 3;
    QTest::newRow("ditch-flow closed")
        << QStringList{"ditch-flow", "--b", "0.4", "--h", "0.5", "--n", "0.013", "--s", "0.005", "--m", "0", "--closed"}
        << QStringList{"A", "P", "Q", "R", "V", "ok"} << 0;
    QTest::newRow("ditch-depth")
        << QStringList{"ditch-depth", "--flow", "297", "--b", "0.4", "--n", "0.013", "--s", "0.005", "--m", "0"}
        << QStringList{"Q_ls", "V", "found", "h"} << 0;
    QTest::newRow("formula-text")
        << QStringList{"formula-text", "--type", "8754", "--a1", "12.5", "--a1c", "10.36", "--b", "-2", "--n", "0.69"}
        << QStringList{"bottom1", "bottom2", "calc", "display", "symbol", "top", "unit"} << 0;
}

void TestCommandLine::jsonKeys()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, keys);
    QFETCH(int, status);
    const Run run = runCli(arguments + QStringList{"--json"});
    QCOMPARE(run.status, status);
    QCOMPARE(json(run).keys(), keys);
}

void TestCommandLine::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("stderrText");
    QTest::addColumn<int>("status");

    QTest::newRow("evaluator message exactly") << QStringList{"eval", "P+1"} << "出错：无法识别的数值!\n" << 1;
    QTest::newRow("empty expression") << QStringList{"eval", ""} << "无效的表达式\n" << 1;
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "pluvix-cli: unknown command \"frobnicate\"\n"
                                     << 2;
    QTest::newRow("number expected")
        << QStringList{"pipe-flow", "--d", "3OO", "--fill", "1", "--slope", "10", "--n", "0.013"}
        << "pluvix-cli pipe-flow: --d needs a number, got \"3OO\"\n" << 2;
    QTest::newRow("missing option") << QStringList{"ditch-depth", "--flow", "1", "--b", "0.4", "--n", "0.013", "--s",
                                                   "0.005"}
                                    << "pluvix-cli ditch-depth: missing option --m\n" << 2;
}

void TestCommandLine::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, stderrText);
    QFETCH(int, status);
    const Run run = runCli(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.startsWith(stderrText), qPrintable(run.err));
}

void TestCommandLine::pipeSearchesReadTheUserPipeFile()
{
    QTemporaryDir appDir;
    QVERIFY(appDir.isValid());
    QFile file(appDir.filePath(QStringLiteral("自定义管道.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QStringEncoder gbk("GBK");
    file.write(gbk.encode(QStringLiteral("[测试钢管]\r\nDiamter=100|150|200\r\nInnerDiamter=100|150|200\r\n"
                                         "Prefix=DN\r\nCrudeRadio=0.013\r\nPipeType=钢管\r\n")));
    file.close();

    // d = 150 mm full at 10 ‰, n 0.013 carries about 15.3 L/s: 12 L/s needs DN150.
    const Run diameter = runCli({"--app-dir", appDir.path(), "find-diameter", "--material", "测试钢管", "--flow",
                                 "0.012", "--fill", "1", "--slope", "10", "--json"});
    QCOMPARE(diameter.status, 0);
    QCOMPARE(json(diameter).value("nominal_d").toDouble(), 150.0);
    QCOMPARE(json(diameter).value("prefix").toString(), QStringLiteral("DN"));

    const Run unknown = runCli({"--app-dir", appDir.path(), "find-diameter", "--material", "没有的管", "--flow",
                                "0.012", "--fill", "1", "--slope", "10", "--json"});
    QCOMPARE(unknown.status, 3);
    QCOMPARE(json(unknown).value("found").toBool(), false);

    const Run slope = runCli({"--app-dir", appDir.path(), "find-slope", "--material", "测试钢管", "--d", "100",
                              "--flow", "0.012", "--fill", "1", "--json"});
    QCOMPARE(slope.status, 0);
    QVERIFY(json(slope).value("slope").toDouble() >= 2);
    QVERIFY(json(slope).value("Q").toDouble() >= 0.012);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
