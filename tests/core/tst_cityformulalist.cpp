#include "catalogue/chinesenumeral.h"
#include "catalogue/cityformulalistbuilder.h"
#include "frame/formuladatabase.h"
#include "frame/pluvixerror.h"

#include "fixturedatabase.h"

#include <QTemporaryDir>
#include <QTest>

class TestCityFormulaList final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chineseNumeral_data();
    void chineseNumeral();
    void entries_data();
    void entries();
    void formulaTexts();
    void numberingPastTen();
    void boxItemsCarryTheEntries();
    void panelState_data();
    void panelState();
    void returnPeriods_data();
    void returnPeriods();
    void errors_data();
    void errors();

private:
    CityFormulaList build(const QString &city, const QStringList &userLines = {}, bool mainOnly = false) const;

    QTemporaryDir m_dir;
    std::unique_ptr<FormulaDatabase> m_database;
};

namespace {

// 广州: two visible formulas listed by prior, one hidden. 肇庆: 21 formulas.
// Automatic cities: 深圳, 东莞 and 佛山 choose by conditions (calc_type 2, 3),
// 珠海 (5) and 惠州 (4) have no main formula to fall back on; 汕尾 (4) has a
// condition without a return period; 中山's autocity row is deleted.
const char rows[] = R"(
INSERT INTO storm (id, type, a1, c, a1c, b, n, area, source, title, condition, province, city, hide, prior) VALUES
  (1, 4369, ' 2011', '0.811 ', '', '8', '0.711', '广州市区', '设计手册', '总公式', 'P<=10', '广东', '广州', NULL, 2),
  (2, 4369, '1800', '0.7', '', '6', '0.7', '', '', '分区一', '', '广东', '广州', NULL, 1),
  (3, 4369, '1700', '0.7', '', '6', '0.7', '', '', '隐藏', '', '广东', '广州', '1', 0),
  (30, 4369, '2000', '0.8', '', '8', '0.711', '', '', '总公式', '', '广东', '深圳', NULL, 1),
  (31, 4369, '2000', '0.8', '', '8', '0.65', '', '', '分区公式', '', '广东', '深圳', NULL, 2),
  (32, 4369, '2000', '0.8', '', '8', '0.5+0.1lgP', '', '', '总公式 高重现期', '', '广东', '深圳', NULL, 3),
  (40, 4369, '2000', '0.8', '', '8', '0.7', '', '', '区域一', '', '广东', '东莞', NULL, 1),
  (41, 4369, '2000', '0.8', '', '8', ' 0.7+0.1lgP ', '', '', '区域二', '', '广东', '东莞', NULL, 2),
  (50, 4369, '2000', '0.8', '', '8', '0.7lgP', '', '', '总公式', '', '广东', '佛山', NULL, 1),
  (51, 4369, '2000', '0.8', '', '8', 'P/10', '', '', '分区', '', '广东', '佛山', NULL, 2),
  (60, 4369, '2000', '0.8', '', '8', '0.7', '', '', '总公式', '', '广东', '珠海', NULL, 1),
  (70, 4369, '2000', '0', '', '8', '0.7', '', '', '两年一遇', 'P=2', '广东', '惠州', NULL, 1),
  (71, 4369, '2000', '0', '', '8', '0.7', '', '', '五年一遇', 'P=5', '广东', '惠州', NULL, 2),
  (72, 4369, '2000', '0', '', '8', '0.7', '', '', '十年一遇', 'P=10.0', '广东', '惠州', NULL, 3),
  (73, 4369, '2000', '0', '', '8', '0.7', '', '', '半年一遇', 'P=0.5 ', '广东', '惠州', NULL, 4),
  (80, 4369, '2000', '0', '', '8', '0.7', '', '', '无条件', '', '广东', '汕尾', NULL, 1),
  (90, 4369, '2000', '0.8', '', '8', '0.7', '', '', '总公式', '', '广东', '中山', NULL, 1),
  (91, 4369, '2000', '0.8', '', '8', '0.7', '', '', '分区', '', '广东', '中山', NULL, 2);
INSERT INTO storm (id, type, n, title, province, city, prior)
  WITH RECURSIVE k(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM k WHERE i < 120)
  SELECT i, 4369, '0.7', '分区', '广东', '肇庆', i FROM k;
INSERT INTO autocity (autocityid, city, province, deleted, calc_type) VALUES
  (1, '深圳', '广东', NULL, 2), (2, '东莞', '广东', '', 2), (3, '佛山', '广东', NULL, 3),
  (4, '珠海', '广东', NULL, 5), (5, '惠州', '广东', NULL, 4), (6, '汕尾', '广东', NULL, 4),
  (7, '中山', '广东', '1', 2);
)";

const QString guangdong = QStringLiteral("广东");
const QString userFormula = QStringLiteral("|4369| 1500 |0.6||5| 0.65 ");

QStringList entryIds(const CityFormulaList &list)
{
    QStringList ids;
    for (const auto &entry : list.entries)
        ids.append(entry->id);
    return ids;
}

QStringList boxTexts(const CityFormulaList &list)
{
    QStringList texts;
    for (const FormulaBoxItem &item : list.boxItems)
        texts.append(item.text);
    return texts;
}

} // namespace

void TestCityFormulaList::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString fileName = m_dir.filePath(QStringLiteral("storm.db"));
    QVERIFY(writeFixtureDatabase(fileName, formulaDatabaseSchema() + QString::fromUtf8(rows)));
    m_database = FormulaDatabase::open(fileName, QString());
}

CityFormulaList TestCityFormulaList::build(const QString &city, const QStringList &userLines, bool mainOnly) const
{
    return buildCityFormulaList(*m_database, userLines, guangdong, city, mainOnly);
}

void TestCityFormulaList::chineseNumeral_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("numeral");

    QTest::newRow("1") << 1 << "一";
    QTest::newRow("9") << 9 << "九";
    QTest::newRow("10") << 10 << "十";
    QTest::newRow("11") << 11 << "十一";
    QTest::newRow("19") << 19 << "十九";
    QTest::newRow("20") << 20 << "二十";
    QTest::newRow("21") << 21 << "二十一";
    QTest::newRow("90") << 90 << "九十";
    QTest::newRow("99") << 99 << "九十九";
    QTest::newRow("0 in digits") << 0 << "0";
    QTest::newRow("100 in digits") << 100 << "100";
}

void TestCityFormulaList::chineseNumeral()
{
    QFETCH(int, k);
    QFETCH(QString, numeral);

    QCOMPARE(ChineseNumeral(k), numeral);
}

void TestCityFormulaList::entries_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QStringList>("userLines");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("database formulas by prior, hidden row left out")
            << "广州" << QStringList{} << QStringList{"2", "1"} << QStringList{"公式一 分区一", "公式二 总公式"};
    QTest::newRow("user line with a database id replaces it at the end")
            << "广州" << QStringList{"2|广东|广州" + userFormula} << QStringList{"1", "2"}
            << QStringList{"公式一 总公式", "公式二 自定义"};
    QTest::newRow("user formulas appended in file order")
            << "广州" << QStringList{"50002|广东|广州" + userFormula, "// 50003|广东|广州", "50001|广东|广州" + userFormula}
            << QStringList{"2", "1", "50002", "50001"}
            << QStringList{"公式一 分区一", "公式二 总公式", "公式三 自定义", "公式四 自定义"};
    QTest::newRow("user lines of other cities ignored")
            << "广州" << QStringList{"2|广东|深圳" + userFormula, "50001|湖北|广州" + userFormula, "50002|广东|佛山"}
            << QStringList{"2", "1"} << QStringList{"公式一 分区一", "公式二 总公式"};
    QTest::newRow("province and city of a user line trimmed")
            << "广州" << QStringList{"50001 | 广东 | 广州 " + userFormula} << QStringList{"2", "1", "50001"}
            << QStringList{"公式一 分区一", "公式二 总公式", "公式三 自定义"};
    QTest::newRow("hidden database formula") << "广州" << QStringList{"0|2"} << QStringList{"1"}
                                             << QStringList{"公式一 总公式"};
    QTest::newRow("hidden id removes the user line of that id")
            << "广州" << QStringList{"0|2", "2|广东|广州" + userFormula} << QStringList{"1"}
            << QStringList{"公式一 总公式"};
    QTest::newRow("hidden user formula") << "广州" << QStringList{"50001|广东|广州" + userFormula, "0|50001"}
                                         << QStringList{"2", "1"} << QStringList{"公式一 分区一", "公式二 总公式"};
    QTest::newRow("only the first hidden-id line") << "广州" << QStringList{"0|1", "0|2"} << QStringList{"2"}
                                                   << QStringList{"公式一 分区一"};
    QTest::newRow("every formula hidden") << "广州" << QStringList{"0|1|2"} << QStringList{} << QStringList{};
    QTest::newRow("user line with more than nine fields")
            << "广州" << QStringList{"50001|广东|广州" + userFormula + "|多余|字段"} << QStringList{"2", "1", "50001"}
            << QStringList{"公式一 分区一", "公式二 总公式", "公式三 自定义"};
    QTest::newRow("city only in the user file") << "海口" << QStringList{"50001|广东|海口" + userFormula}
                                                << QStringList{"50001"} << QStringList{"公式一 自定义"};
    QTest::newRow("autocity row with an empty deleted applies")
            << "东莞" << QStringList{} << QStringList{"40", "41"} << QStringList{"公式一 区域一", "公式二 区域二", "临时"};
    QTest::newRow("deleted autocity row: no automatic selection")
            << "中山" << QStringList{} << QStringList{"90", "91"} << QStringList{"公式一 总公式", "公式二 分区"};
}

void TestCityFormulaList::entries()
{
    QFETCH(QString, city);
    QFETCH(QStringList, userLines);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, items);

    const CityFormulaList list = build(city, userLines);
    QCOMPARE(entryIds(list), ids);
    QCOMPARE(boxTexts(list), items);
}

void TestCityFormulaList::formulaTexts()
{
    const CityFormulaList list = build(QStringLiteral("广州"), {"2|广东|广州" + userFormula});
    QCOMPARE(list.entries.size(), size_t(2));

    // Database texts are kept as stored, blanks included.
    const TFormulaObject &stored = *list.entries.at(0);
    QCOMPARE(stored.Formula_Type, 4369);
    QCOMPARE(stored.a1, QStringLiteral(" 2011"));
    QCOMPARE(stored.c, QStringLiteral("0.811 "));
    QCOMPARE(stored.A_Area, QStringLiteral("广州市区"));
    QCOMPARE(stored.A_source, QStringLiteral("设计手册"));
    QCOMPARE(stored.A_condition, QStringLiteral("P<=10"));

    // A user formula's fields are trimmed; it has no descriptive texts.
    const TFormulaObject &user = *list.entries.at(1);
    QCOMPARE(user.a1, QStringLiteral("1500"));
    QCOMPARE(user.n, QStringLiteral("0.65"));
    QCOMPARE(user.A_title, QStringLiteral("自定义"));
    QVERIFY(user.A_Area.isEmpty() && user.A_source.isEmpty() && user.A_condition.isEmpty());
}

void TestCityFormulaList::numberingPastTen()
{
    const QStringList items = boxTexts(build(QStringLiteral("肇庆")));
    QCOMPARE(items.size(), 21);
    QCOMPARE(items.at(9), QStringLiteral("公式十 分区"));
    QCOMPARE(items.at(10), QStringLiteral("公式十一 分区"));
    QCOMPARE(items.at(19), QStringLiteral("公式二十 分区"));
    QCOMPARE(items.at(20), QStringLiteral("公式二十一 分区"));
}

void TestCityFormulaList::boxItemsCarryTheEntries()
{
    const CityFormulaList list = build(QStringLiteral("深圳"));
    QCOMPARE(list.boxItems.size(), list.entries.size() + 1);
    for (size_t i = 0; i < list.entries.size(); ++i)
        QCOMPARE(list.boxItems.at(i).formula, list.entries.at(i).get());
    QCOMPARE(list.boxItems.back().formula, nullptr);

    // The main-formula option narrows the box, never the entries.
    const CityFormulaList mainOnly = build(QStringLiteral("深圳"), {}, true);
    QCOMPARE(mainOnly.entries.size(), size_t(3));
    QCOMPARE(mainOnly.boxItems.size(), size_t(1));
    QCOMPARE(mainOnly.boxItems.front().formula, mainOnly.entries.front().get());
}

void TestCityFormulaList::panelState_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<bool>("mainOnly");
    QTest::addColumn<bool>("panelShown");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("boxEnabled");
    QTest::addColumn<bool>("modifyEnabled");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("message");

    const QString auto_ = QStringLiteral(" [按P-t自动选择]");
    const QStringList shenzhen{"公式一 总公式", "公式二 分区公式", "公式三 总公式 高重现期", "临时"};

    QTest::newRow("no city") << "广东" << "" << false << false << QStringList{} << false << false << "" << -1
                             << false << "" << "";
    QTest::newRow("no province") << "" << "广州" << false << false << QStringList{} << false << false << "" << -1
                                 << false << "" << "";
    QTest::newRow("plain city") << "广东" << "广州" << false << true << QStringList{"公式一 分区一", "公式二 总公式"}
                                << true << true << "[广东-广州] 共包括2个公式" << 0 << false << "" << "";
    QTest::newRow("option has no effect on a plain city")
            << "广东" << "广州" << true << true << QStringList{"公式一 分区一", "公式二 总公式"} << true << true
            << "[广东-广州] 共包括2个公式" << 0 << false << "" << "";
    QTest::newRow("city without formulas") << "广东" << "无名" << false << true << QStringList{} << true << true
                                           << "[广东-无名] 共包括0个公式" << -1 << false << "" << "";
    QTest::newRow("automatic city") << "广东" << "深圳" << false << true << shenzhen << false << false
                                    << "[广东-深圳] 共包括3个公式" + auto_ << 0 << false << "" << "";
    QTest::newRow("option keeps main formulas without P in n")
            << "广东" << "深圳" << true << true << QStringList{"公式一 总公式"} << true << false
            << "[广东-深圳] 共包括3个公式" + auto_ << 0 << false << "" << "";
    QTest::newRow("option without main formulas keeps those without P in n")
            << "广东" << "东莞" << true << true << QStringList{"公式一 区域一"} << true << false
            << "[广东-东莞] 共包括2个公式" + auto_ << 0 << false << "" << "";
    QTest::newRow("option leaves nothing: notice shown as message")
            << "广东" << "佛山" << true << true << QStringList{} << true << false
            << "[广东-佛山] 共包括2个公式" + auto_ << -1 << false << "" << "[广东-佛山] 共包括2个公式" + auto_;
    QTest::newRow("calc_type 5 cancels the option")
            << "广东" << "珠海" << true << true << QStringList{"公式一 总公式", "临时"} << false << false
            << "[广东-珠海] 共包括1个公式" + auto_ << 0 << true << "广东-珠海 不包含总公式!\n总公式优先选项已取消！"
            << "";
    QTest::newRow("calc_type 5 without the option")
            << "广东" << "珠海" << false << true << QStringList{"公式一 总公式", "临时"} << false << false
            << "[广东-珠海] 共包括1个公式" + auto_ << 0 << false << "" << "";
    QTest::newRow("calc_type 4 cancels the option")
            << "广东" << "惠州" << true << true
            << QStringList{"公式一 两年一遇", "公式二 五年一遇", "公式三 十年一遇", "公式四 半年一遇", "临时"} << false
            << false << "[广东-惠州] 共包括4个公式" + auto_ << 0 << true
            << "广东-惠州 不包含总公式!\n总公式优先选项已取消！" << "";
}

void TestCityFormulaList::panelState()
{
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(bool, mainOnly);
    QFETCH(bool, panelShown);
    QFETCH(QStringList, items);
    QFETCH(bool, boxEnabled);
    QFETCH(bool, modifyEnabled);
    QFETCH(QString, notice);
    QFETCH(int, selected);
    QFETCH(bool, cancelled);
    QFETCH(QString, warning);
    QFETCH(QString, message);

    const CityFormulaList list = buildCityFormulaList(*m_database, {}, province, city, mainOnly);
    QCOMPARE(list.showFormulaPanel, panelShown);
    QCOMPARE(boxTexts(list), items);
    QCOMPARE(list.formulaBoxEnabled, boxEnabled);
    QCOMPARE(list.modifyEnabled, modifyEnabled);
    QCOMPARE(list.notice, notice);
    QCOMPARE(list.selectedItem, selected);
    QCOMPARE(list.mainOnlyCancelled, cancelled);
    QCOMPARE(list.warning, warning);
    QCOMPARE(list.message, message);
}

void TestCityFormulaList::returnPeriods_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<bool>("mainOnly");
    QTest::addColumn<QStringList>("periods");

    QTest::newRow("calc_type 4") << "惠州" << false << QStringList{"2", "5", "10", "0.5"};
    QTest::newRow("calc_type 4 with the option cancelled") << "惠州" << true << QStringList{"2", "5", "10", "0.5"};
    QTest::newRow("other automatic city") << "深圳" << false << QStringList{};
    QTest::newRow("plain city with conditions") << "广州" << false << QStringList{};
}

void TestCityFormulaList::returnPeriods()
{
    QFETCH(QString, city);
    QFETCH(bool, mainOnly);
    QFETCH(QStringList, periods);

    QCOMPARE(build(city, {}, mainOnly).returnPeriods, periods);
}

void TestCityFormulaList::errors_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QStringList>("userLines");
    QTest::addColumn<QString>("error");

    QTest::newRow("user line of the city too short")
            << "广州" << QStringList{"// 注释", "50001|广东|广州|4369|1500"} << "自定义公式文件第2行格式有误：字段不足";
    QTest::newRow("user line of the city with a bad type")
            << "广州" << QStringList{"50001|广东|广州|q|1500|0.6||5|0.65"}
            << "自定义公式文件第1行格式有误：公式类型不是整数";
    QTest::newRow("user line without a city") << "广州" << QStringList{"50001|广东"}
                                              << "自定义公式文件第1行格式有误：字段不足";
    QTest::newRow("return-period condition without a number") << "汕尾" << QStringList{}
                                                               << "公式条件“”中的重现期有误";
}

void TestCityFormulaList::errors()
{
    QFETCH(QString, city);
    QFETCH(QStringList, userLines);
    QFETCH(QString, error);

    try {
        build(city, userLines);
        QFAIL("no error raised");
    } catch (const PluvixError &raised) {
        QCOMPARE(raised.message(), error);
    }
}

QTEST_APPLESS_MAIN(TestCityFormulaList)
#include "tst_cityformulalist.moc"
