#include "clirun.h"
#include "frame/gbkcodec.h"
#include "network/detailcalcfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kTable = QStringLiteral(
    "管段长度m,本段面积ha,径流系数,管(沟)材质,坡度‰,上端地面标高m,下端地面标高m\r\n"
    "40,0.5,0.6,HDPE双壁波纹管,4,50.2,49.9\r\n"
    "60,1.2,0.5,矩形明沟 n=0.013,2,,49.5\r\n");

} // namespace

class TestNetworkImport final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void importsAGbkCsvThatComputes();
    void settingFlagsALowP();
    void refusals_data();
    void refusals();
    void importsAWorkbookOfLibreOffice();
    void importsTheManholes();
    void refusedByTheTopology_data();
    void refusedByTheTopology();
    void missingTableIsNamed();

private:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return path;
    }

    QTemporaryDir m_dir;
};

void TestNetworkImport::importsAGbkCsvThatComputes()
{
    const QString table = write("line.csv", encodeGbk(kTable).bytes);
    const QString out = m_dir.filePath("line.txt");
    const CliRun run = runCli({"network", "import", table, "--out", out, "--province", "北京", "--city", "北京",
                               "-P", "5", "--json"},
                              m_dir.path());
    QCOMPARE(run.status, 0);
    QCOMPARE(json(run).value("segments").toArray().size(), 2);
    const DetailCalcFile file = ReadDetailCalcFile(out);
    QCOMPARE(file.header.city, QStringLiteral("北京"));
    QCOMPARE(file.segments.size(), std::size_t(2));
    QCOMPARE(file.segments[0].D_重现期_y, 5.0);
    QCOMPARE(file.segments[1].D_管道材质, QStringLiteral("矩形明沟"));
    QCOMPARE(file.header.elevations.ground.size(), std::size_t(2));
    QCOMPARE(file.header.elevations.ground[1].downstream_m, std::optional<double>(49.5));
    const CliRun computed = runCli({"network", "compute", out, "--json"}, m_dir.path());
    QVERIFY2(computed.status == 0, qPrintable(computed.err));
}

// The line's town size and area type go into the file, and the computation
// of that file flags a P below the recommended one.
void TestNetworkImport::settingFlagsALowP()
{
    const QString out = m_dir.filePath("flag.txt");
    const CliRun run = runCli({"network", "import", write("flag.csv", kTable.toUtf8()), "--out", out, "--province",
                               "北京", "--city", "北京", "-P", "2", "--city-size", "超大城市和特大城市", "--area-type",
                               "中心城区"},
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const CliRun computed = runCli({"network", "compute", out, "--json"}, m_dir.path());
    QVERIFY2(computed.status == 0, qPrintable(computed.err));
    const QJsonArray warnings =
        json(computed).value("segments").toArray().at(0).toObject().value("warnings").toArray();
    QVERIFY2(warnings.contains(QStringLiteral("重现期2年低于推荐值3～5年（超大城市和特大城市，中心城区）")),
             qPrintable(computed.out));
    const CliRun bad = runCli({"network", "import", write("flag.csv", kTable.toUtf8()), "--out", out, "--city-size",
                               "特大城市"},
                              m_dir.path());
    QCOMPARE(bad.status, 2);
}

void TestNetworkImport::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QByteArray good = kTable.toUtf8();
    QTest::newRow("bad cell") << QStringList{} << QString(kTable).replace("0.5,0.6", "0.5,1.6").toUtf8() << 1
                              << "出错：第2行第3列“径流系数”：1.6应在0到1之间";
    QTest::newRow("no sheet in a CSV file") << QStringList{"--sheet", "管段"} << good << 1
                                            << "出错：CSV文件没有工作表“管段”";
    QTest::newRow("unknown city") << QStringList{"--province", "北京", "--city", "天京"} << good << 2
                                  << "pluvix-cli network import：北京没有这个城市“天京”";
    QTest::newRow("unknown default material") << QStringList{"--material", "纸管"} << good << 2
                                              << "pluvix-cli network import：没有这种管材：纸管";
}

void TestNetworkImport::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, table);
    QFETCH(int, status);
    QFETCH(QString, message);
    const QString out = m_dir.filePath("refused.txt");
    const CliRun run =
        runCli(QStringList{"network", "import", write("refused.csv", table), "--out", out} + arguments, m_dir.path());
    QCOMPARE(run.status, status);
    QCOMPARE(run.err.trimmed(), message);
    QVERIFY(!QFile::exists(out));
}

void TestNetworkImport::importsAWorkbookOfLibreOffice()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        // CI installs it (scripts/install-test-deps.sh): there a missing program is a fault.
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("LibreOffice (soffice) is not installed although CI is set");
        QSKIP("LibreOffice (soffice) is not installed");
    }
    const QString csv = write("book.csv", kTable.toUtf8());
    QProcess process;
    process.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath("lo-profile"),
                            QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,76"),
                            QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"),
                            m_dir.path(), csv});
    QVERIFY(process.waitForFinished(180000));
    QCOMPARE(process.exitCode(), 0);
    const QString out = m_dir.filePath("book.txt");
    const CliRun run =
        runCli({"network", "import", m_dir.filePath("book.xlsx"), "--out", out, "--json"}, m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(json(run).value("sheets").toArray().size(), 1);
    const DetailCalcFile file = ReadDetailCalcFile(out);
    QCOMPARE(file.segments.size(), std::size_t(2));
    QCOMPARE(file.segments[0].D_坡度千分之, 4.0);
    QCOMPARE(file.segments[1].D_粗糙系数, 0.013);
}

// A branched network as a table: the manholes named, two branches meeting
// in J2, positions by manhole; the file keeps the names and coordinates and
// computes as a network.
void TestNetworkImport::importsTheManholes()
{
    const QString table = write("branches.csv", QStringLiteral(
        "井号,管长m,面积ha,径流系数,管材,上游X坐标,上游Y坐标,下游X坐标,下游Y坐标\r\n"
        "A1-J2,40,0.5,0.6,HDPE双壁波纹管,0,0,40,0\r\n"
        "B1-J2,30,0.4,0.6,HDPE双壁波纹管,40,30,40,0\r\n"
        "J2-O3,50,0.3,0.6,HDPE双壁波纹管,40,0,90,0\r\n").toUtf8());
    const QString out = m_dir.filePath("branches.txt");
    const CliRun run =
        runCli({"network", "import", table, "--out", out, "--province", "北京", "--city", "北京"}, m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("未读取")), qPrintable(run.err));
    const DetailCalcFile file = ReadDetailCalcFile(out);
    QCOMPARE(file.segments.size(), std::size_t(3));
    QCOMPARE(file.segments[1].upstreamNode, QStringLiteral("B1"));
    QCOMPARE(file.segments[1].downstreamNode, QStringLiteral("J2"));
    QCOMPARE(file.header.coordinates.size(), std::size_t(4));
    QCOMPARE(file.header.coordinates.at(QStringLiteral("O3")), QPointF(90, 0));
    const CliRun computed = runCli({"network", "compute", out, "--json"}, m_dir.path());
    QVERIFY2(computed.status == 0, qPrintable(computed.err));
}

void TestNetworkImport::refusedByTheTopology_data()
{
    QTest::addColumn<QStringList>("rows");  // "up-down", "-" for a row numbered by its position
    QTest::addColumn<QString>("message");
    QTest::newRow("a loop") << QStringList{"A-B", "B-C", "C-A"}
        << "出错：管段\"A-B\"、\"B-C\"、\"C-A\"构成环路（检查井“A”、“B”、“C”）：管网须为树状，水流不能回到上游的检查井";
    QTest::newRow("a second outlet") << QStringList{"A-B", "B-C", "B-D"}
        << "出错：检查井“B”有两个出流管段（管段\"B-C\"和管段\"B-D\"）：不支持分流，一个检查井只能流向一个管段";
    QTest::newRow("back between two manholes") << QStringList{"A-B", "B-A"}
        << "出错：管段\"A-B\"和管段\"B-A\"连接同一对检查井“A”和“B”：两个检查井之间只能有一个管段";
    QTest::newRow("an unnamed row continuing into a second outlet") << QStringList{"-", "3-1", "-"}
        << "出错：检查井“1”有两个出流管段（管段\"1-2\"和管段\"1-4\"）：不支持分流，一个检查井只能流向一个管段";
}

// A table whose manholes form no network the computation takes is refused
// as the window's import refuses it, with the computation's message, and no
// file is written.
void TestNetworkImport::refusedByTheTopology()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    QString csv = QStringLiteral("上游井号,下游井号,管长(m),汇水面积(ha),径流系数,管材\r\n");
    for (const QString &row : rows) {
        csv += row.section(u'-', 0, 0) + u',' + row.section(u'-', 1, 1)
            + QStringLiteral(",40,0.3,0.6,HDPE双壁波纹管\r\n");
    }
    const QString out = m_dir.filePath("network.txt");
    QFile::remove(out);
    const CliRun run = runCli({"network", "import", write("network.csv", csv.toUtf8()), "--out", out}, m_dir.path());
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err.trimmed(), message);
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFile::exists(out));
}

// A table that is not there is named in the program's words, and nothing
// is written.
void TestNetworkImport::missingTableIsNamed()
{
    const QString table = m_dir.filePath("没有的表.csv");
    const QString out = m_dir.filePath("missing.txt");
    const CliRun run = runCli({"network", "import", table, "--out", out}, m_dir.path());
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err.trimmed(), QStringLiteral("出错：找不到文件“%1”").arg(QDir::toNativeSeparators(table)));
    QVERIFY(!QFile::exists(out));
}

QTEST_GUILESS_MAIN(TestNetworkImport)
#include "tst_networkimport.moc"
