#include "catalogue/userformulafile.h"
#include "frame/gbkcodec.h"
#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestUserFormulaFile final : public QObject
{
    Q_OBJECT

private slots:
    void linesFromBytes_data();
    void linesFromBytes();
    void writtenBackInEncodingRead_data();
    void writtenBackInEncodingRead();
    void missingFileIsWrittenInGbk();
    void writeToMissingFolderThrows();
    void formulaLine_data();
    void formulaLine();
    void hiddenIds_data();
    void hiddenIds();
    void provinces_data();
    void provinces();
    void cities_data();
    void cities();
    void formulasOfCity_data();
    void formulasOfCity();
    void userFileInEitherEncoding_data();
    void userFileInEitherEncoding();

private:
    QTemporaryDir m_dir;
};

namespace {

// "广东", "广州", "自定义" in GBK, UTF-8 and UTF-16 LE / BE.
const QByteArray gbkGuangdong = QByteArray::fromHex("b9e3b6ab");
const QByteArray gbkGuangzhou = QByteArray::fromHex("b9e3d6dd");
const QByteArray utf8Guangdong = QByteArray::fromHex("e5b9bfe4b89c");
const QByteArray utf8Bom = QByteArray::fromHex("efbbbf");
const QByteArray utf16LeGuangdong = QByteArray::fromHex("ff fe 7f5e 1c4e 0d00 0a00 6100");
const QByteArray utf16BeGuangdong = QByteArray::fromHex("fe ff 5e7f 4e1c 000d 000a 0061");

const QString guangdong = QStringLiteral("广东");

QByteArray writeAndReadBack(const QString &fileName, const TextFileLines &lines)
{
    writeTextFileLines(fileName, lines);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The fields a formula object got from a line, in line order without the
// province and city.
QStringList formulaFields(const TFormulaObject &formula)
{
    return {formula.id, QString::number(formula.Formula_Type), formula.a1, formula.c, formula.a1c, formula.b,
            formula.n};
}

QStringList ids(const std::vector<TFormulaObject> &formulas)
{
    QStringList result;
    for (const TFormulaObject &formula : formulas)
        result.append(formula.id);
    return result;
}

const QString line1TooShort = QStringLiteral("自定义公式文件第1行格式有误：字段不足");

} // namespace

Q_DECLARE_METATYPE(TextFileEncoding)

void TestUserFormulaFile::linesFromBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<TextFileEncoding>("encoding");

    QTest::newRow("empty file") << QByteArray() << QStringList{} << TextFileEncoding::Gbk;
    QTest::newRow("UTF-8 mark only") << utf8Bom << QStringList{} << TextFileEncoding::Utf8;
    QTest::newRow("GBK, CR LF") << gbkGuangdong + "\r\n" + gbkGuangzhou + "\r\n"
                                << QStringList{"广东", "广州"} << TextFileEncoding::Gbk;
    QTest::newRow("GBK, no break after the last line") << gbkGuangdong + "\r\nx"
                                                       << QStringList{"广东", "x"} << TextFileEncoding::Gbk;
    QTest::newRow("LF and lone CR") << QByteArray("a\nb\rc\r\n") << QStringList{"a", "b", "c"}
                                    << TextFileEncoding::Gbk;
    QTest::newRow("blank lines kept") << QByteArray("a\r\n\r\n  \r\nb\r\n\r\n") << QStringList{"a", "", "  ", "b", ""}
                                      << TextFileEncoding::Gbk;
    QTest::newRow("UTF-8 with mark") << utf8Bom + utf8Guangdong + "|x\r\n" << QStringList{"广东|x"}
                                     << TextFileEncoding::Utf8;
    // Without a mark, valid UTF-8 holding non-ASCII text is UTF-8 (as Linux
    // editors save it); anything else is GBK.
    QTest::newRow("UTF-8 without mark") << utf8Guangdong + "|x\r\n" << QStringList{"广东|x"}
                                        << TextFileEncoding::Utf8NoMark;
    QTest::newRow("ASCII without mark is GBK") << QByteArray("50001|a|b\r\n") << QStringList{"50001|a|b"}
                                               << TextFileEncoding::Gbk;
    QTest::newRow("invalid UTF-8 is GBK") << gbkGuangdong + "|" + utf8Guangdong
                                          << QStringList{QStringLiteral("广东|") + decodeGbk(utf8Guangdong).text}
                                          << TextFileEncoding::Gbk;
    QTest::newRow("UTF-16 LE") << utf16LeGuangdong << QStringList{"广东", "a"} << TextFileEncoding::Utf16LE;
    QTest::newRow("UTF-16 BE") << utf16BeGuangdong << QStringList{"广东", "a"} << TextFileEncoding::Utf16BE;
    // Found by fuzzing: a lone surrogate once kept every line break in one line.
    QTest::newRow("UTF-16 LE with a lone surrogate") << QByteArray::fromHex("fffe0ddc0d000a0061000a00")
                                                     << QStringList{QString(QChar(0xdc0d)), "a"}
                                                     << TextFileEncoding::Utf16LE;
}

void TestUserFormulaFile::linesFromBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(TextFileEncoding, encoding);

    const TextFileLines file = textFileLinesFromBytes(bytes);
    QCOMPARE(file.lines, lines);
    QCOMPARE(file.encoding, encoding);
}

void TestUserFormulaFile::writtenBackInEncodingRead_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("written");

    const QByteArray gbk = "// x\r\n" + gbkGuangdong + "|" + gbkGuangzhou + "\r\n\r\n0|12\r\n";
    QTest::newRow("GBK") << gbk << gbk;
    const QByteArray utf8 = utf8Bom + "a\r\n" + utf8Guangdong + "\r\n";
    QTest::newRow("UTF-8 with mark") << utf8 << utf8;
    const QByteArray utf8NoMark = "a\r\n" + utf8Guangdong + "\r\n";
    QTest::newRow("UTF-8 without mark") << utf8NoMark << utf8NoMark;
    QTest::newRow("UTF-16 LE") << utf16LeGuangdong << utf16LeGuangdong + QByteArray::fromHex("0d000a00");
    QTest::newRow("UTF-16 BE") << utf16BeGuangdong << utf16BeGuangdong + QByteArray::fromHex("000d000a");
    QTest::newRow("LF breaks become CR LF") << QByteArray("a\nb") << QByteArray("a\r\nb\r\n");
    QTest::newRow("empty stays empty") << QByteArray() << QByteArray();
}

void TestUserFormulaFile::writtenBackInEncodingRead()
{
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, written);

    const QString fileName = m_dir.filePath(QStringLiteral("自定义暴雨强度公式.txt"));
    QVERIFY(writeBytes(fileName, original));
    const std::optional<TextFileLines> lines = readTextFileLines(fileName);
    QVERIFY(lines.has_value());
    QCOMPARE(writeAndReadBack(fileName, *lines), written);
}

void TestUserFormulaFile::missingFileIsWrittenInGbk()
{
    const QString fileName = m_dir.filePath(QStringLiteral("missing.txt"));
    QVERIFY(!readTextFileLines(fileName).has_value());

    TextFileLines lines;
    lines.lines = QStringList{"50001|广东|广州"};
    QCOMPARE(writeAndReadBack(fileName, lines), "50001|" + gbkGuangdong + "|" + gbkGuangzhou + "\r\n");
}

void TestUserFormulaFile::writeToMissingFolderThrows()
{
    TextFileLines lines;
    lines.lines = QStringList{"a"};
    QVERIFY_THROWS_EXCEPTION(PluvixError,
                             writeTextFileLines(m_dir.filePath(QStringLiteral("no/such/folder.txt")), lines));
}

void TestUserFormulaFile::formulaLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields"); // id, type, a1, c, a1c, b, n
    QTest::addColumn<QString>("error");

    QTest::newRow("style one") << "50001|广东|广州|4369|2011|0.811||8|0.711"
                               << QStringList{"50001", "4369", "2011", "0.811", "", "8", "0.711"} << QString();
    QTest::newRow("fields trimmed") << " 12 | 广东 | 广州 | 8754 | 12.5 |  | 10.36 | -2 | 0.69 "
                                    << QStringList{"12", "8754", "12.5", "", "10.36", "-2", "0.69"} << QString();
    QTest::newRow("more than nine fields") << "50002|广东|广州|4369|1|2|3|4|5|extra|more"
                                           << QStringList{"50002", "4369", "1", "2", "3", "4", "5"} << QString();
    QTest::newRow("type with sign") << "50003|a|b|+17|1|2|3|4|5"
                                    << QStringList{"50003", "17", "1", "2", "3", "4", "5"} << QString();
    QTest::newRow("eight fields") << "50001|广东|广州|4369|2011|0.811||8" << QStringList{} << line1TooShort;
    QTest::newRow("type not a number") << "50001|广东|广州|lg|2011|0.811||8|0.711" << QStringList{}
                                       << "自定义公式文件第1行格式有误：公式类型不是整数";
    QTest::newRow("type empty") << "50001|广东|广州||2011|0.811||8|0.711" << QStringList{}
                                << "自定义公式文件第1行格式有误：公式类型不是整数";
    QTest::newRow("type a decimal") << "50001|广东|广州|4369.0|2011|0.811||8|0.711" << QStringList{}
                                    << "自定义公式文件第1行格式有误：公式类型不是整数";
}

void TestUserFormulaFile::formulaLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QFETCH(QString, error);

    try {
        const TFormulaObject formula = userFormulaFromLine(line, 1);
        QVERIFY2(error.isEmpty(), "no error raised");
        QCOMPARE(formulaFields(formula), fields);
        QCOMPARE(formula.A_title, QStringLiteral("自定义"));
        QVERIFY(formula.A_Area.isEmpty() && formula.A_source.isEmpty() && formula.A_condition.isEmpty());
    } catch (const PluvixError &raised) {
        QCOMPARE(raised.message(), error);
    }
}

void TestUserFormulaFile::hiddenIds_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("no lines") << QStringList{} << QStringList{};
    QTest::newRow("no hidden-id line") << QStringList{"50001|广东|广州|4369|1|2||3|4"} << QStringList{};
    QTest::newRow("ids after formula lines") << QStringList{"// 注释", "50001|广东|广州|4369|1|2||3|4", "0|12|15"}
                                             << QStringList{"12", "15"};
    QTest::newRow("only the first line counts") << QStringList{"0|12", "0|15|16"} << QStringList{"12"};
    QTest::newRow("commented line skipped") << QStringList{"//0|1", "  // 0|2", "0|3"} << QStringList{"3"};
    QTest::newRow("blanks around the 0") << QStringList{"  0 |12"} << QStringList{"12"};
    QTest::newRow("ids kept as written") << QStringList{"0| 12 ||15"} << QStringList{" 12 ", "", "15"};
    QTest::newRow("a leading 0 is not the mark") << QStringList{"05|a|b", "0|7"} << QStringList{"7"};
    QTest::newRow("mark without ids") << QStringList{"0", "0|9"} << QStringList{};
}

void TestUserFormulaFile::hiddenIds()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, ids);

    QCOMPARE(userHiddenIds(lines), ids);
}

void TestUserFormulaFile::provinces_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("provinces");
    QTest::addColumn<QString>("error");

    QTest::newRow("skips comments, blanks and hidden ids")
            << QStringList{"// 50001|云南|昆明", "", "   ", "0|12", "50001| 广东 |广州|4369|1|2||3|4", "50002|湖北|武汉"}
            << QStringList{"广东", "湖北"} << QString();
    QTest::newRow("two fields are enough") << QStringList{"50001|海南"} << QStringList{"海南"} << QString();
    QTest::newRow("one field") << QStringList{"50001"} << QStringList{} << line1TooShort;
    QTest::newRow("error names the line") << QStringList{"// c", "50001|a", "x"} << QStringList{}
                                          << "自定义公式文件第3行格式有误：字段不足";
}

void TestUserFormulaFile::provinces()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, provinces);
    QFETCH(QString, error);

    try {
        QCOMPARE(userFormulaProvinces(lines), provinces);
        QVERIFY2(error.isEmpty(), "no error raised");
    } catch (const PluvixError &raised) {
        QCOMPARE(raised.message(), error);
    }
}

void TestUserFormulaFile::cities_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("cities");
    QTest::addColumn<QString>("error");

    QTest::newRow("cities of the province, trimmed")
            << QStringList{"50001|广东| 广州 |4369|1|2||3|4", "50002|湖北|武汉", "0|50001", "50003| 广东|东莞"}
            << QStringList{"广州", "东莞"} << QString();
    QTest::newRow("short line of another province") << QStringList{"50001|湖北", "50002|广东|佛山"}
                                                    << QStringList{"佛山"} << QString();
    QTest::newRow("short line of the province") << QStringList{"50001|广东"} << QStringList{} << line1TooShort;
    QTest::newRow("line without a province") << QStringList{"50001"} << QStringList{} << line1TooShort;
}

void TestUserFormulaFile::cities()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, cities);
    QFETCH(QString, error);

    try {
        QCOMPARE(userFormulaCities(lines, guangdong), cities);
        QVERIFY2(error.isEmpty(), "no error raised");
    } catch (const PluvixError &raised) {
        QCOMPARE(raised.message(), error);
    }
}

void TestUserFormulaFile::formulasOfCity_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("error");

    QTest::newRow("lines of the city in file order")
            << QStringList{"50002|广东|广州|4369|1|2||3|4", "50001|广东|深圳|4369|1|2||3|4", "// 50005|广东|广州",
                           " 12 | 广东 | 广州 |4369|1|2||3|4", "0|50002"}
            << QStringList{"50002", "12"} << QString();
    QTest::newRow("short lines of other cities") << QStringList{"50001|广东|深圳", "50002|广东|广州|4369|1|2||3|4"}
                                                 << QStringList{"50002"} << QString();
    QTest::newRow("short line of the city") << QStringList{"50001|广东|广州|4369"} << QStringList{} << line1TooShort;
    QTest::newRow("line of the province with two fields") << QStringList{"50001|广东"} << QStringList{} << line1TooShort;
    QTest::newRow("short line of another province") << QStringList{"50001|北京", "50002|广东|广州|4369|1|2||3|4"}
                                                    << QStringList{"50002"} << QString();
    QTest::newRow("line without a province") << QStringList{"50001"} << QStringList{} << line1TooShort;
    QTest::newRow("bad type of the city") << QStringList{"50001|广东|深圳|x", "50002|广东|广州|x|1|2||3|4"}
                                          << QStringList{} << "自定义公式文件第2行格式有误：公式类型不是整数";
}

void TestUserFormulaFile::formulasOfCity()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, ids);
    QFETCH(QString, error);

    try {
        QCOMPARE(::ids(userFormulasOfCity(lines, guangdong, QStringLiteral("广州"))), ids);
        QVERIFY2(error.isEmpty(), "no error raised");
    } catch (const PluvixError &raised) {
        QCOMPARE(raised.message(), error);
    }
}

void TestUserFormulaFile::userFileInEitherEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QString text = QStringLiteral("// 自定义公式\r\n50001|广东|广州|4369|2011|0.811||8|0.711\r\n0|12|15\r\n");
    QTest::newRow("GBK without mark") << encodeGbk(text).bytes;
    QTest::newRow("UTF-8 with mark") << utf8Bom + text.toUtf8();
    QTest::newRow("UTF-8 without mark") << text.toUtf8();
}

void TestUserFormulaFile::userFileInEitherEncoding()
{
    QFETCH(QByteArray, bytes);

    const QString fileName = m_dir.filePath(QStringLiteral("user.txt"));
    QVERIFY(writeBytes(fileName, bytes));
    const std::optional<TextFileLines> file = readTextFileLines(fileName);
    QVERIFY(file.has_value());
    QCOMPARE(::ids(userFormulasOfCity(file->lines, guangdong, QStringLiteral("广州"))), QStringList{"50001"});
    QCOMPARE(userFormulaProvinces(file->lines), QStringList{guangdong});
    QCOMPARE(userHiddenIds(file->lines), (QStringList{"12", "15"}));
}

QTEST_APPLESS_MAIN(TestUserFormulaFile)
#include "tst_userformulafile.moc"
