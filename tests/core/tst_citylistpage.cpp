#include "frame/formuladatabase.h"
#include "frame/pluvixerror.h"
#include "update/citylistpage.h"

#include "fixturedatabase.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestCityListPage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fragments_data();
    void fragments();
    void order();
    void noMarkupFromData();
    void namesShownAsWritten_data();
    void namesShownAsWritten();
    void emptyDatabaseWithoutOptions();
    void brokenProvinceListThrows();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FormulaDatabase> m_database;
    QString m_page;
};

namespace {

// Own table text rather than the shipped one: options holds name/value rows
// here, and the empty database below is this text without options.
const char schema[] = R"(
CREATE TABLE options (name TEXT NOT NULL, value TEXT);
CREATE TABLE storm (id INTEGER PRIMARY KEY, type INTEGER NOT NULL, a1 TEXT, c TEXT, a1c TEXT, b TEXT, n TEXT,
                    area TEXT, source TEXT, title TEXT, condition TEXT NOT NULL DEFAULT '',
                    province TEXT NOT NULL, city TEXT NOT NULL, hide TEXT, prior REAL);
CREATE TABLE autocity (autocityid INTEGER NOT NULL, city TEXT NOT NULL, province TEXT NOT NULL, deleted TEXT,
                       calc_type INTEGER NOT NULL);
)";

// 广东: 广州 with two visible formulas and a hidden one, 深圳 chooses its
// formula automatically, 佛山's only formula is hidden by the user file.
// 北京 has one formula whose texts carry markup characters.
const char rows[] = R"(
INSERT INTO options (name, value) VALUES ('version', '2.24'), ('date', '2026-01-31');
INSERT INTO storm (id, type, a1, c, a1c, b, n, area, source, title, condition, province, city, hide, prior) VALUES
  (1, 4369, '2011', '0.811', '', '8', '0.711', '广州市区', '广州设计手册', '总公式', 'P<=10', '广东', '广州', NULL, 1),
  (2, 4626, '1800', '', '700', '6', '0.7', '', '', '分区一', '', '广东', '广州', NULL, 2),
  (3, 4369, '1700', '0.7', '', '6', '0.7', '', '', '隐藏公式', '', '广东', '广州', '1', 3),
  (10, 4369, '2000', '0.8', '', '8', '0.7', '', '', '深圳总公式', 'P>=2|T>5', '广东', '深圳', NULL, 1),
  (20, 4369, '2000', '0.8', '', '8', '0.7', '', '', '佛山公式', '', '广东', '佛山', NULL, 1),
  (30, 4369, '1602', '1.037', '', '11.593', '0.681', '<b>城区</b>', 'A&B "手册"', '第II区', 'T<=5', '北京', '北京',
   NULL, 1);
INSERT INTO autocity (autocityid, city, province, deleted, calc_type) VALUES (1, '深圳', '广东', NULL, 2);
)";

// A user formula in a province of its own, a replaced database formula, a
// city whose user line cannot be read, and the hidden id of 佛山's formula.
const QStringList userLines = {
    QStringLiteral("// 自定义公式"),
    QStringLiteral("50001|上海|上海|4369|3600|0.9||12|0.75"),
    QStringLiteral("2|广东|广州|4369|1900|0.75||7|0.72"),
    QStringLiteral("50002|广东|东莞|x|1|1||1|1"),
    QStringLiteral("0|20"),
};

} // namespace

void TestCityListPage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString fileName = m_dir.filePath(QStringLiteral("storm.db"));
    QVERIFY(writeFixtureDatabase(fileName, QString::fromUtf8(schema) + QString::fromUtf8(rows)));
    m_database = FormulaDatabase::open(fileName, QString());
    m_page = cityListHtml(*m_database, userLines);
}

void TestCityListPage::fragments_data()
{
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<bool>("present");

    QTest::newRow("page declares UTF-8") << "<meta charset=\"utf-8\">" << true;
    QTest::newRow("no script") << "<script" << false;
    QTest::newRow("summary counts")
            << "共3个省/直辖市，5个城市/地区，5个公式" << true;
    QTest::newRow("database version and date") << "公式库版本 2.24，更新日期 2026-01-31。" << true;
    QTest::newRow("province counts") << "广东 <span class=\"count\">（3个城市/地区，3个公式）</span>" << true;
    QTest::newRow("city count") << "广州 <span class=\"count\">（2个公式）</span>" << true;
    QTest::newRow("style one display text") << "q=2011(1+0.811lgP)/(t+8)^0.711 (L/s.ha)" << true;
    QTest::newRow("source") << "<td>广州设计手册</td>" << true;
    QTest::newRow("area") << "<td>广州市区</td>" << true;
    QTest::newRow("condition") << "<td>P&lt;=10</td>" << true;
    QTest::newRow("numbered like the formula box") << "<td class=\"number\">公式二</td>" << true;
    QTest::newRow("user formula replaces the database one") << "q=1900(1+0.75lgP)/(t+7)^0.72" << true;
    QTest::newRow("replaced formula gone") << "分区一" << false;
    QTest::newRow("hidden in the database") << "隐藏公式" << false;
    QTest::newRow("hidden by the user") << "佛山" << false;
    QTest::newRow("user province") << "上海 <span class=\"count\">（1个城市/地区，1个公式）</span>" << true;
    QTest::newRow("user formula title") << "<td>自定义</td>" << true;
    QTest::newRow("automatic city") << "深圳 <span class=\"count\">（1个公式）</span><span class=\"auto\">按P-t自动选择</span>"
                                    << true;
    QTest::newRow("broken user line shown in place") << "东莞 <span class=\"count\">（0个公式）</span></h3>\n"
                                                        "<p class=\"error\">公式读取出错："
                                                     << true;
    QTest::newRow("contents link") << "<a href=\"#p1\">" << true;
}

void TestCityListPage::fragments()
{
    QFETCH(QString, fragment);
    QFETCH(bool, present);
    QCOMPARE(m_page.contains(fragment), present);
}

void TestCityListPage::order()
{
    // Provinces and cities in the order of the selection boxes (by initials).
    const auto at = [this](const char *text) { return m_page.indexOf(QStringLiteral("<h2 id=\"p%1\">").arg(text)); };
    QVERIFY(at("1") < at("2") && at("2") < at("3"));
    QVERIFY(m_page.indexOf(QStringLiteral("id=\"p1\">北京")) >= 0);
    QVERIFY(m_page.indexOf(QStringLiteral("id=\"p2\">广东")) >= 0);
    QVERIFY(m_page.indexOf(QStringLiteral("id=\"p3\">上海")) >= 0);
    const qsizetype dongguan = m_page.indexOf(QStringLiteral("<h3>东莞"));
    const qsizetype guangzhou = m_page.indexOf(QStringLiteral("<h3>广州"));
    const qsizetype shenzhen = m_page.indexOf(QStringLiteral("<h3>深圳"));
    QVERIFY(dongguan > 0 && dongguan < guangzhou && guangzhou < shenzhen);
}

void TestCityListPage::noMarkupFromData()
{
    QVERIFY(m_page.contains(QStringLiteral("&lt;b&gt;城区&lt;/b&gt;")));
    QVERIFY(m_page.contains(QStringLiteral("A&amp;B &quot;手册&quot;")));
    // Only the page's own tags remain.
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-zA-Z0-9!]+)"));
    const QStringList allowed = {"!DOCTYPE", "html", "head", "meta", "title", "style", "body", "h1", "h2", "h3",
                                 "p", "a", "span", "table", "tr", "th", "td"};
    for (auto match = tag.globalMatch(m_page); match.hasNext();) {
        const QString name = match.next().captured(2);
        QVERIFY2(allowed.contains(name), qPrintable(name));
    }
}

void TestCityListPage::namesShownAsWritten_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("provinceHeading");
    QTest::addColumn<QString>("cityHeading");

    QTest::newRow("placeholder in the province") << "上海%3" << "上海" << ">上海%3 <span class=\"count\">（1个城市/地区，1个公式）"
                                                 << "<h3>上海 <span class=\"count\">（1个公式）";
    QTest::newRow("placeholder in the city") << "上海" << "浦东%1%2" << ">上海 <span class=\"count\">（1个城市/地区，1个公式）"
                                             << "<h3>浦东%1%2 <span class=\"count\">（1个公式）";
    QTest::newRow("markup characters") << "<b>&" << "a<%1>&amp;" << ">&lt;b&gt;&amp; <span class=\"count\">"
                                       << "<h3>a&lt;%1&gt;&amp;amp; <span class=\"count\">（1个公式）";
}

void TestCityListPage::namesShownAsWritten()
{
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(QString, provinceHeading);
    QFETCH(QString, cityHeading);

    const QString line = QStringLiteral("50001|%1|%2|4369|3600|0.9||12|0.75").arg(province, city);
    const QString page = cityListHtml(*m_database, {line});
    QVERIFY2(page.contains(provinceHeading), qPrintable(provinceHeading));
    QVERIFY2(page.contains(cityHeading), qPrintable(cityHeading));
}

void TestCityListPage::emptyDatabaseWithoutOptions()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("empty.db"));
    const QByteArray sql = QByteArray(schema).replace("CREATE TABLE options (name TEXT NOT NULL, value TEXT);", "");
    QVERIFY(writeFixtureDatabase(fileName, QString::fromUtf8(sql)));
    const auto database = FormulaDatabase::open(fileName, QString());
    const QString page = cityListHtml(*database, {});
    QVERIFY(page.contains(QStringLiteral("共0个省/直辖市，0个城市/地区，0个公式")));
    QVERIFY(!page.contains(QStringLiteral("公式库版本")));
    QVERIFY(page.endsWith(QStringLiteral("</html>\n")));
}

void TestCityListPage::brokenProvinceListThrows()
{
    QVERIFY_THROWS_EXCEPTION(PluvixError, cityListHtml(*m_database, {QStringLiteral("50003")}));
}

QTEST_APPLESS_MAIN(TestCityListPage)
#include "tst_citylistpage.moc"
