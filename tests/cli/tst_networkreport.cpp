// pluvix-cli network report: the calculation report as a PDF read back by
// poppler (pdftotext: every segment's figures, the project fields, the
// formula and the page numbers; pdffonts: every font embedded; pdftoppm:
// every page renders), with the real SWMM engine's check of two storms and
// without a check; and the command's refusals.
#include "detailcalcfixture.h"
#include "drawingclients.h"
#include "networkcommandfixture.h"
#include "swmmtestengine.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList kLine = FourSegmentLine(QStringLiteral("钢筋混凝土管"));
const QString kElevations = FourSegmentLineElevations() + QStringLiteral("\r\n") + FourSegmentLineCoordinates();

// The code points of the radical blocks (U+2E80-U+2FDF) in `text`: an
// ideograph read back as the radical that shares its glyph (雨 as ⾬) is
// text a search for it does not find.
QString radicalsIn(const QString &text)
{
    QString found;
    for (const QChar c : text) {
        if (c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF)
            found += c;
    }
    return found;
}

struct Poppler
{
    QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
};

} // namespace

class TestNetworkReport final : public NetworkCommandFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusals_data();
    void refusals();
    void reportWithoutCheck();
    void reportWithTwoStorms();

private:
    // The report's text; fonts and pages checked on the way.
    QString readReport(const QString &pdf);
    QTemporaryDir m_config;
    QByteArray m_savedConfig;
};

void TestNetworkReport::initTestCase()
{
    QVERIFY(m_dir.isValid() && m_config.isValid());
    write("line.txt", DetailCalcDataFile(kLine, kElevations));
    write("empty.txt", DetailCalcDataFile({}, {}));
    // The project fields as the user set them under 文件 › 计算书信息.
    QVERIFY(QDir().mkpath(m_config.filePath("raincove/Pluvix")));
    QFile ini(m_config.filePath("raincove/Pluvix/options.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("\xEF\xBB\xBF[OPTIONS]\r\n工程名称=滨河路雨水工程\r\n编制单位=某市设计院\r\n计算人=张工\r\n复核人=李工\r\n");
    ini.close();
    m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestNetworkReport::cleanupTestCase()
{
    if (m_savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_savedConfig);
}

void TestNetworkReport::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");  // FILE: the line
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("no target") << QStringList{"FILE"} << 2 << "pluvix-cli network report：缺少选项 --out";
    QTest::newRow("not a PDF") << QStringList{"FILE", "--out", "r.docx"} << 2 << "--out 的文件应为 .pdf";
    QTest::newRow("no file") << QStringList{"--out", "r.pdf"} << 2 << "缺少参数 FILE";
    QTest::newRow("engine without check") << QStringList{"FILE", "--out", "r.pdf", "--engine", "x"} << 2
                                          << "选项 --engine 须与 --swmm-check 同用";
    QTest::newRow("waterlogging without check") << QStringList{"FILE", "--out", "r.pdf", "--waterlogging-p", "50"}
                                                << 2 << "选项 --waterlogging-p 须与 --swmm-check 同用";
    QTest::newRow("waterlogging P of 0")
        << QStringList{"FILE", "--out", "r.pdf", "--swmm-check", "--engine", "x", "--waterlogging-p", "0"} << 2
        << "选项 --waterlogging-p 须大于0";
    QTest::newRow("engine that is not there")
        << QStringList{"FILE", "--out", "r.pdf", "--swmm-check", "--engine", "no-such-runswmm"} << 1 << "出错：";
    QTest::newRow("never computed") << QStringList{"FILE", "--out", "r.pdf", "--recalc"} << 3
                                    << "计算没有完成，不能输出计算书";
    QTest::newRow("no segment") << QStringList{"EMPTY", "--out", "r.pdf"} << 3 << "没有计算结果可以输出！";
    QTest::newRow("no such city") << QStringList{"FILE", "--out", "r.pdf", "--city", "无此城"} << 2
                                  << "河北没有这个城市“无此城”";
}

void TestNetworkReport::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QStringList given{"network", "report"};
    for (const QString &argument : arguments)
        given << (argument == "FILE"    ? m_dir.filePath("line.txt")
                  : argument == "EMPTY" ? m_dir.filePath("empty.txt")
                  : argument.startsWith("r.") ? m_dir.filePath(argument)
                                              : argument);
    const CliRun run = runCli(given, m_dir.path());
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(m_dir.filePath("r.pdf")));
}

QString TestNetworkReport::readReport(const QString &pdf)
{
    const Poppler poppler;
    if (poppler.pdftotext.isEmpty() || poppler.pdffonts.isEmpty() || poppler.pdftoppm.isEmpty())
        return {};
    // Every font embedded: the report reads the same on a machine without them.
    const ProgramRun fonts = runProgram(poppler.pdffonts, {pdf}, m_dir.path());
    if (!fonts.ok)
        return {};
    const QStringList fontLines = fonts.output.split(u'\n', Qt::SkipEmptyParts).mid(2);
    if (fontLines.isEmpty())
        return {};
    for (const QString &line : fontLines) {
        // name, type (one or two words), encoding, emb, sub, uni, object, generation
        const QStringList columns = line.simplified().split(u' ');
        if (columns.size() < 7 || columns.at(columns.size() - 5) != QLatin1String("yes")) {
            qWarning("not embedded: %s", qPrintable(line));
            return {};
        }
    }
    const ProgramRun text = runProgram(poppler.pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")},
                                       m_dir.path());
    if (!text.ok)
        return {};
    // Every page renders.
    const QString pages = m_dir.filePath(QStringLiteral("page"));
    const ProgramRun render = runProgram(poppler.pdftoppm, {QStringLiteral("-r"), QStringLiteral("20"),
                                                            QStringLiteral("-png"), pdf, pages},
                                         m_dir.path());
    if (!render.ok)
        return {};
    if (const QString radicals = radicalsIn(text.output); !radicals.isEmpty()) {
        qWarning("ideographs read back as radicals: %s", qPrintable(radicals));
        return {};
    }
    return text.output;
}

void TestNetworkReport::reportWithoutCheck()
{
    const Poppler poppler;
    PLUVIX_REQUIRE_PROGRAM(poppler.pdftotext, "pdftotext (poppler-utils)");
    PLUVIX_REQUIRE_PROGRAM(poppler.pdffonts, "pdffonts (poppler-utils)");
    PLUVIX_REQUIRE_PROGRAM(poppler.pdftoppm, "pdftoppm (poppler-utils)");
    const QString file = m_dir.filePath("line.txt");
    const QString pdf = m_dir.filePath("计算书.pdf");
    const CliRun run = runCli({"network", "report", file, "--out", pdf, "--t1", "12"}, m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out.trimmed(), pdf);
    const QString text = readReport(pdf);
    QVERIFY2(!text.isEmpty(), "the PDF did not read back with embedded fonts and its ideographs");
    const QString flat = text.simplified();
    for (const QString &shown : {QStringLiteral("工程名称： 滨河路雨水工程"), QStringLiteral("编制单位： 某市设计院"),
                                 QStringLiteral("计算人： 张工"), QStringLiteral("复核： 李工"), QStringLiteral("河北 石家庄"),
                                 QStringLiteral("地面集水时间t1： 12 min"), QStringLiteral("管道连接方式： 管顶平接"),
                                 QStringLiteral("最小覆土厚度： 0.7 m"), QStringLiteral("雨水管最小管径： 300 mm"),
                                 QStringLiteral("SWMM径流规则： 等效于推理公式"), QStringLiteral("公式出处："),
                                 QStringLiteral("表3 管段高程"), QStringLiteral("未做SWMM动态校核"),
                                 QStringLiteral("平面图（1:"), QStringLiteral("纵断面图（横向1:")})
        QVERIFY2(flat.contains(shown), qPrintable(shown + QStringLiteral("\n") + flat));
    // The formula the line was computed with, on one line as the sheet writes it.
    QVERIFY2(QRegularExpression(QStringLiteral("公式：q=[0-9.]+\\(1\\+[0-9.]+lgP\\)/\\(t\\+[0-9.]+\\)\\^[0-9.]+"))
                 .match(flat).hasMatch(),
             qPrintable(flat));
    // Every figure of every segment, row by row in both halves of the
    // hydraulic table: the segment and its flow computation, then the segment,
    // its design flow and its sizing.
    const CliRun computed = runCli({"network", "compute", file, "--t1", "12"}, m_dir.path());
    const QStringList lines = computed.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), kLine.size() + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        QVERIFY(cells.size() >= 20);
        const QString flow = QStringList(cells.mid(0, 13)).join(u' ');
        const QString sizing = QStringList{cells.at(0)}.join(u' ') + u' ' + QStringList(cells.mid(12, 8)).join(u' ');
        for (const QString &expected : {flow, sizing})
            QVERIFY2(flat.contains(expected.simplified()), qPrintable(expected + QStringLiteral("\n") + flat));
    }
    // "第 N 页 共 M 页" on every page, M the pages of the file.
    const QRegularExpression pageNumber(QStringLiteral("第\\s*(\\d+)\\s*页\\s*共\\s*(\\d+)\\s*页"));
    QList<int> numbers;
    int total = 0;
    for (auto it = pageNumber.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        numbers << match.captured(1).toInt();
        total = match.captured(2).toInt();
    }
    QVERIFY(total >= 5);
    QCOMPARE(numbers.size(), total);
    for (int n = 0; n < total; ++n)
        QCOMPARE(numbers.at(n), n + 1);
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("page-*.png")}).size(), total);
    // A4 throughout: portrait for the texts, landscape for the wide tables and the drawings.
    PLUVIX_REQUIRE_PROGRAM(poppler.pdfinfo, "pdfinfo (poppler-utils)");
    const ProgramRun info = runProgram(poppler.pdfinfo, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                         QString::number(total), pdf},
                                       m_dir.path());
    QVERIFY(info.ok);
    const QString portrait = QStringLiteral("595 x 842 pts (A4)");
    const QString landscape = QStringLiteral("842 x 595 pts (A4)");
    QCOMPARE(info.output.count(portrait) + info.output.count(landscape), total);
    QVERIFY(info.output.count(portrait) >= 2);
    QVERIFY(info.output.count(landscape) >= 3);  // the two halves of the hydraulic table, the plan, the profile
    for (const QString &png : QDir(m_dir.path()).entryList({QStringLiteral("page-*.png")}))
        QFile::remove(m_dir.filePath(png));
}

// The check of both storms by the engine, and the same figures in the report
// as network swmm-check prints.
void TestNetworkReport::reportWithTwoStorms()
{
    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    const Poppler poppler;
    PLUVIX_REQUIRE_PROGRAM(poppler.pdftotext, "pdftotext (poppler-utils)");
    const QString file = m_dir.filePath("line.txt");
    const QString pdf = m_dir.filePath("校核.pdf");
    const CliRun run = runCli({"network", "report", file, "--out", pdf, "--swmm-check", "--engine", engine,
                               "--waterlogging-p", "50"},
                              m_dir.path());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString text = readReport(pdf);
    QVERIFY2(!text.isEmpty(), "the PDF did not read back with embedded fonts and its ideographs");
    const QString flat = text.simplified();
    for (const QString &shown : {QStringLiteral("表4 SWMM动态校核"), QStringLiteral("重现期P=3年"),
                                 QStringLiteral("重现期P=50年"), QStringLiteral("内涝校核：")})
        QVERIFY2(flat.contains(shown), qPrintable(shown + QStringLiteral("\n") + flat));
    QVERIFY(!flat.contains(QStringLiteral("未做SWMM动态校核")));
    const CliRun check = runCli({"network", "swmm-check", file, "--engine", engine, "--waterlogging-p", "50"},
                                m_dir.path());
    QCOMPARE(check.status, 0);
    const QStringList blocks = check.out.split(QStringLiteral("\n\n"));
    QCOMPARE(blocks.size(), 2);
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        const QStringList lines = blocks[b].split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), kLine.size() + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines[i].split(u'\t');
            // The design storm's row as printed: segment, design flow, SWMM
            // peak side by side; of both storms the peak, the depth ratio,
            // the flood volume and the verdict.
            if (b == 0)
                QVERIFY2(QRegularExpression(QRegularExpression::escape(cells.at(0)) + QStringLiteral("\\s+")
                                        + QRegularExpression::escape(cells.at(1)) + QStringLiteral("\\s+")
                                        + QRegularExpression::escape(cells.at(2)))
                         .match(flat)
                         .hasMatch(),
                     qPrintable(lines[i]));
            for (const int c : {2, 4, 6, 7})
                QVERIFY2(flat.contains(cells.at(c)), qPrintable(lines[i]));
        }
    }
}

QTEST_MAIN(TestNetworkReport)
#include "tst_networkreport.moc"
