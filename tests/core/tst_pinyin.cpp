#include "catalogue/pinyin.h"

#include <QTest>

#include <optional>

class TestPinyin final : public QObject
{
    Q_OBJECT

private slots:
    void getPinyinInitials_data();
    void getPinyinInitials();
    void pinyinInitialOf_data();
    void pinyinInitialOf();
};

void TestPinyin::getPinyinInitials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << "" << "";
    QTest::newRow("重庆 is CQ, not ZQ") << "重庆" << "CQ";
    QTest::newRow("重庆市 is not the exception") << "重庆市" << "ZQS";
    QTest::newRow("山西") << "山西" << "SX";
    QTest::newRow("陕西") << "陕西" << "SX";
    QTest::newRow("参 is S") << "参" << "S";
    QTest::newRow("mixed city name") << "广州中心城区" << "GZZXCQ";
    QTest::newRow("first level-1 character") << "啊" << "A";
    QTest::newRow("level-2 characters") << "亳州衢州儋州" << "BZQZDZ";
    QTest::newRow("level-2 character without a letter") << "饣" << " ";
    QTest::newRow("ASCII kept in its own case") << "Ab-1 x" << "Ab-1 x";
    QTest::newRow("ASCII between Chinese") << "北京2区b" << "BJ2Qb";
    QTest::newRow("full-width punctuation vanishes") << "北京（市），。" << "BJS";
    QTest::newRow("square brackets removed") << "[河北]" << "HB";
    // A GBK character outside GB2312 whose bytes both lie below A0 is
    // carried through unchanged.
    QTest::newRow("GBK character outside GB2312") << "丂A" << "丂A";
}

void TestPinyin::getPinyinInitials()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(GetPinyinInitials(text), expected);
}

void TestPinyin::pinyinInitialOf_data()
{
    QTest::addColumn<int>("lead");
    QTest::addColumn<int>("trail");
    QTest::addColumn<QString>("expected"); // empty: no letter

    // Level 1: first codes of the letters and the codes just before them.
    QTest::newRow("B0A1 first A") << 0xB0 << 0xA1 << "A";
    QTest::newRow("B0C4 last A") << 0xB0 << 0xC4 << "A";
    QTest::newRow("B0C5 first B") << 0xB0 << 0xC5 << "B";
    QTest::newRow("B2C0 last B") << 0xB2 << 0xC0 << "B";
    QTest::newRow("B2C1 first C") << 0xB2 << 0xC1 << "C";
    QTest::newRow("B2CD C") << 0xB2 << 0xCD << "C";
    QTest::newRow("B2CE 参 is S") << 0xB2 << 0xCE << "S";
    QTest::newRow("B2CF C") << 0xB2 << 0xCF << "C";
    QTest::newRow("B9FD last G") << 0xB9 << 0xFD << "G";
    QTest::newRow("B9FE first H") << 0xB9 << 0xFE << "H";
    QTest::newRow("BBF7 first J") << 0xBB << 0xF7 << "J";
    QTest::newRow("CDD9 last T") << 0xCD << 0xD9 << "T";
    QTest::newRow("CDDA first W") << 0xCD << 0xDA << "W";
    QTest::newRow("D4D0 last Y") << 0xD4 << 0xD0 << "Y";
    QTest::newRow("D4D1 first Z") << 0xD4 << 0xD1 << "Z";
    QTest::newRow("D7FE end of level 1") << 0xD7 << 0xFE << "Z";
    // Trail bytes outside A1-FE: no letter on a row shared by two letters,
    // the row's letter on a row that belongs wholly to one.
    QTest::newRow("shared row B0, trail A0") << 0xB0 << 0xA0 << "";
    QTest::newRow("shared row B2, trail 40") << 0xB2 << 0x40 << "";
    QTest::newRow("shared row B9, trail FF") << 0xB9 << 0xFF << "";
    QTest::newRow("whole-B row B1, trail 40") << 0xB1 << 0x40 << "B";
    QTest::newRow("whole-Z row D7, trail A0") << 0xD7 << 0xA0 << "Z";

    // Level 2 by table.
    QTest::newRow("D8A1 first of level 2") << 0xD8 << 0xA1 << "C";
    QTest::newRow("D8FE end of row D8") << 0xD8 << 0xFE << "G";
    QTest::newRow("D9A1 start of row D9") << 0xD9 << 0xA1 << "T";
    QTest::newRow("F7FE last of level 2") << 0xF7 << 0xFE << "Z";
    QTest::newRow("E2BB blank place") << 0xE2 << 0xBB << " ";
    QTest::newRow("ECEA blank place") << 0xEC << 0xEA << " ";
    QTest::newRow("F2AE blank place") << 0xF2 << 0xAE << " ";
    QTest::newRow("level 2, trail A0") << 0xD8 << 0xA0 << "";
    QTest::newRow("level 2, trail FF") << 0xF7 << 0xFF << "";

    // Outside both levels.
    QTest::newRow("symbol row A1") << 0xA1 << 0xA1 << "";
    QTest::newRow("row AF before level 1") << 0xAF << 0xFE << "";
    QTest::newRow("row F8 after level 2") << 0xF8 << 0xA1 << "";
    QTest::newRow("GBK extension lead 81") << 0x81 << 0x40 << "";
}

void TestPinyin::pinyinInitialOf()
{
    QFETCH(int, lead);
    QFETCH(int, trail);
    QFETCH(QString, expected);

    const std::optional<QChar> letter = PinyinInitialOf(static_cast<uchar>(lead), static_cast<uchar>(trail));
    if (expected.isEmpty()) {
        QVERIFY(!letter.has_value());
    } else {
        QVERIFY(letter.has_value());
        QCOMPARE(*letter, expected.at(0));
    }
}

QTEST_APPLESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
