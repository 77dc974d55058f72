#include "catalogue/provincecitylists.h"
#include "frame/formuladatabase.h"
#include "frame/pluvixerror.h"

#include "fixturedatabase.h"

#include <QTemporaryDir>
#include <QTest>

class TestProvinceCityLists final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void provinceList_data();
    void provinceList();
    void cityList_data();
    void cityList();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FormulaDatabase> m_database;
};

namespace {

// 广州 has two formulas; 佛山's only formula is hidden in the database; 西藏's
// only formula too, so the province is not listed; an empty hide is visible.
const char rows[] = R"(
INSERT INTO storm (id, type, province, city, hide) VALUES
  (1, 4369, '广东', '广州', NULL),
  (2, 4369, '广东', '广州', NULL),
  (3, 4369, '广东', ' 深圳 ', NULL),
  (4, 4369, '广东', '佛山', '1'),
  (5, 4369, '广东', '珠海', NULL),
  (9, 4369, '广东', '汕头', ''),
  (6, 4369, '湖北', '武汉', NULL),
  (7, 4369, ' 北京 ', '北京', NULL),
  (8, 4369, '西藏', '拉萨', 'x');
)";

const QString userFormula = QStringLiteral("|4369|2011|0.811||8|0.711");
const QString line1TooShort = QStringLiteral("自定义公式文件第1行格式有误：字段不足");

} // namespace

void TestProvinceCityLists::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString fileName = m_dir.filePath(QStringLiteral("storm.db"));
    QVERIFY(writeFixtureDatabase(fileName, formulaDatabaseSchema() + QString::fromUtf8(rows)));
    m_database = FormulaDatabase::open(fileName, QString());
}

void TestProvinceCityLists::provinceList_data()
{
    QTest::addColumn<QStringList>("userLines");
    QTest::addColumn<QStringList>("provinces");
    QTest::addColumn<QString>("error");

    // Sorted by initials: BJ, GD, HB (湖北), HN (海南), YN.
    QTest::newRow("database only, trimmed") << QStringList{} << QStringList{"北京", "广东", "湖北"} << QString();
    QTest::newRow("province only in the user file")
            << QStringList{"50001|海南|海口" + userFormula} << QStringList{"北京", "广东", "湖北", "海南"} << QString();
    QTest::newRow("same province in both listed once")
            << QStringList{"50001| 广东 |东莞" + userFormula, "50002|广东|广州" + userFormula}
            << QStringList{"北京", "广东", "湖北"} << QString();
    QTest::newRow("comments, blanks and hidden ids skipped")
            << QStringList{"// 50001|云南|昆明", "", "  ", "0|6", " 0 |云南"} << QStringList{"北京", "广东", "湖北"}
            << QString();
    QTest::newRow("hiding a province's formulas keeps it listed")
            << QStringList{"0|6"} << QStringList{"北京", "广东", "湖北"} << QString();
    QTest::newRow("two fields are enough") << QStringList{"50001|云南"}
                                           << QStringList{"北京", "广东", "湖北", "云南"} << QString();
    QTest::newRow("line with one field") << QStringList{"50001"} << QStringList{} << line1TooShort;
}

void TestProvinceCityLists::provinceList()
{
    QFETCH(QStringList, userLines);
    QFETCH(QStringList, provinces);
    QFETCH(QString, error);

    try {
        QCOMPARE(buildProvinceList(*m_database, userLines).names(), provinces);
        QVERIFY2(error.isEmpty(), "no error raised");
    } catch (const PluvixError &raised) {
        QCOMPARE(raised.message(), error);
    }
}

void TestProvinceCityLists::cityList_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QStringList>("userLines");
    QTest::addColumn<QStringList>("cities");
    QTest::addColumn<QString>("error");

    // Initials: 广州 GZ, 汕头 ST, 深圳 SZ, 珠海 ZH, 东莞 DG.
    const QString guangdong = QStringLiteral("广东");
    QTest::newRow("database cities, trimmed, each once")
            << guangdong << QStringList{} << QStringList{"广州", "汕头", "深圳", "珠海"} << QString();
    QTest::newRow("city with every formula hidden")
            << guangdong << QStringList{"0|5"} << QStringList{"广州", "汕头", "深圳"} << QString();
    QTest::newRow("city with one of two formulas hidden")
            << guangdong << QStringList{"0|1"} << QStringList{"广州", "汕头", "深圳", "珠海"} << QString();
    QTest::newRow("city with both formulas hidden")
            << guangdong << QStringList{"0|1|2"} << QStringList{"汕头", "深圳", "珠海"} << QString();
    QTest::newRow("only the first hidden-id line")
            << guangdong << QStringList{"0|5", "0|1|2"} << QStringList{"广州", "汕头", "深圳"} << QString();
    QTest::newRow("hidden ids compared as written")
            << guangdong << QStringList{"0| 5"} << QStringList{"广州", "汕头", "深圳", "珠海"} << QString();
    QTest::newRow("user formula brings a hidden city back")
            << guangdong << QStringList{"0|5", "50001|广东|珠海" + userFormula}
            << QStringList{"广州", "汕头", "深圳", "珠海"} << QString();
    QTest::newRow("user cities of the province only, trimmed")
            << guangdong << QStringList{"50001| 广东 | 东莞 " + userFormula, "50002|湖北|宜昌" + userFormula}
            << QStringList{"东莞", "广州", "汕头", "深圳", "珠海"} << QString();
    QTest::newRow("province only in the user file")
            << "海南" << QStringList{"50001|海南|海口" + userFormula} << QStringList{"海口"} << QString();
    QTest::newRow("unknown province") << "江苏" << QStringList{} << QStringList{} << QString();
    QTest::newRow("short line of another province")
            << guangdong << QStringList{"50001|湖北"} << QStringList{"广州", "汕头", "深圳", "珠海"} << QString();
    QTest::newRow("short line of the province") << guangdong << QStringList{"50001|广东"} << QStringList{}
                                                << line1TooShort;
}

void TestProvinceCityLists::cityList()
{
    QFETCH(QString, province);
    QFETCH(QStringList, userLines);
    QFETCH(QStringList, cities);
    QFETCH(QString, error);

    try {
        QCOMPARE(LoadCityList(*m_database, userLines, province).names(), cities);
        QVERIFY2(error.isEmpty(), "no error raised");
    } catch (const PluvixError &raised) {
        QCOMPARE(raised.message(), error);
    }
}

QTEST_APPLESS_MAIN(TestProvinceCityLists)
#include "tst_provincecitylists.moc"
