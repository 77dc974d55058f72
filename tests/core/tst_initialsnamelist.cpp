#include "catalogue/initialsnamelist.h"

#include <QTest>

class TestInitialsNameList final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void sortedByInitialsThenName();
    void exactDuplicatesIgnored();
    void caseVariantsBothKept();
    void contains_data();
    void contains();
    void namesMatching_data();
    void namesMatching();
    void clear();

private:
    InitialsNameList m_provinces;
};

void TestInitialsNameList::init()
{
    m_provinces.clear();
    const QStringList names{"陕西", "湖北", "重庆", "山西", "河北", "四川", "上海", "Hk测试", "hk测试", "北京"};
    for (const QString &name : names)
        m_provinces.add(name);
}

void TestInitialsNameList::sortedByInitialsThenName()
{
    // Initials: BJ, CQ, HB, HB, Hk.., hk.., SC, SH, SX, SX. Case is ignored in
    // the order, and names with equal initials follow by name (山 U+5C71
    // before 陕 U+9655; 河 U+6CB3 before 湖 U+6E56).
    const QStringList expected{"北京", "重庆", "河北", "湖北", "Hk测试", "hk测试", "四川", "上海", "山西", "陕西"};
    QCOMPARE(m_provinces.names(), expected);
    QCOMPARE(m_provinces.size(), expected.size());
}

void TestInitialsNameList::exactDuplicatesIgnored()
{
    m_provinces.add(QStringLiteral("重庆"));
    m_provinces.add(QStringLiteral("山西"));
    QCOMPARE(m_provinces.size(), 10);
    QCOMPARE(m_provinces.names().count(QStringLiteral("重庆")), 1);
}

void TestInitialsNameList::caseVariantsBothKept()
{
    InitialsNameList list;
    list.add(QStringLiteral("ab"));
    list.add(QStringLiteral("AB"));
    list.add(QStringLiteral("ab"));
    list.add(QStringLiteral("Aa"));
    // Aa sorts first; ab and AB compare equal ignoring case and are both kept.
    const QStringList names = list.names();
    QCOMPARE(names.size(), 3);
    QCOMPARE(names.first(), QStringLiteral("Aa"));
    QVERIFY(names.contains(QStringLiteral("ab")));
    QVERIFY(names.contains(QStringLiteral("AB")));
}

void TestInitialsNameList::contains_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    QTest::newRow("listed") << "山西" << true;
    QTest::newRow("not listed") << "江苏" << false;
    QTest::newRow("initials are not names") << "SX" << false;
    QTest::newRow("name with blanks") << " 山西" << false;
    QTest::newRow("other case of a listed name") << "HK测试" << false;
}

void TestInitialsNameList::contains()
{
    QFETCH(QString, name);
    QFETCH(bool, expected);

    QCOMPARE(m_provinces.contains(name), expected);
}

void TestInitialsNameList::namesMatching_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("hb") << "hb" << QStringList{"河北", "湖北"};
    QTest::newRow("sx") << "sx" << QStringList{"山西", "陕西"};
    QTest::newRow("SX upper case") << "SX" << QStringList{"山西", "陕西"};
    QTest::newRow("s") << "s" << QStringList{"四川", "上海", "山西", "陕西"};
    QTest::newRow("cq") << "cq" << QStringList{"重庆"};
    QTest::newRow("zq finds nothing") << "zq" << QStringList{};
    QTest::newRow("typed Chinese") << "重庆" << QStringList{"重庆"};
    QTest::newRow("typed 重 alone is Z") << "重" << QStringList{};
    QTest::newRow("typed Chinese matching") << "山" << QStringList{"四川", "上海", "山西", "陕西"};
    QTest::newRow("typed Chinese pair") << "湖北" << QStringList{"河北", "湖北"};
    QTest::newRow("blanks around typed text") << "  hb " << QStringList{"河北", "湖北"};
    // The key is upper case, so a lower-case letter of a name never matches.
    QTest::newRow("lower-case letter in a name") << "hk" << QStringList{};
    QTest::newRow("upper-case prefix of a name") << "h" << QStringList{"河北", "湖北", "Hk测试"};
    QTest::newRow("empty lists all") << "" << QStringList{"北京", "重庆", "河北", "湖北", "Hk测试", "hk测试",
                                                          "四川", "上海", "山西", "陕西"};
}

void TestInitialsNameList::namesMatching()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);

    QCOMPARE(m_provinces.namesMatching(typed), expected);
}

void TestInitialsNameList::clear()
{
    m_provinces.clear();
    QCOMPARE(m_provinces.size(), 0);
    QVERIFY(m_provinces.names().isEmpty());
    QVERIFY(m_provinces.namesMatching(QStringLiteral("s")).isEmpty());
}

QTEST_APPLESS_MAIN(TestInitialsNameList)
#include "tst_initialsnamelist.moc"
