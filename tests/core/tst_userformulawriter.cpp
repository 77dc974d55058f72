#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"
#include "frame/userfilelock.h"
#include "maintenance/formulatypechoice.h"
#include "maintenance/userformulawriter.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QLockFile>

#include <thread>

#include <memory>
#include <vector>

namespace {

UserFormulaEntry entry(qint32 type = 4369, const QString &province = QStringLiteral("广东"),
                       const QString &city = QStringLiteral("广州"))
{
    return UserFormulaEntry{province, city, type, QStringLiteral(" 2011 "), QStringLiteral("0.811"),
                            QStringLiteral("8"), QStringLiteral("0.711")};
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestUserFormulaWriter final : public QObject
{
    Q_OBJECT

private slots:
    void typeCodes_data();
    void typeCodes();
    void choicesOfAStoredType_data();
    void choicesOfAStoredType();
    void editLabels_data();
    void editLabels();

    void formulaLine_data();
    void formulaLine();
    void newIds_data();
    void newIds();
    void modify_data();
    void modify();
    void remove_data();
    void remove();
    void unreadableIdStopsBeforeAnyChange();

    void fileKeepsItsEncoding_data();
    void fileKeepsItsEncoding();
    void missingFileIsCreatedInGbk();

    void textOutsideGbkIsKept_data();
    void textOutsideGbkIsKept();
    void forbiddenCharactersAreRefused_data();
    void forbiddenCharactersAreRefused();
    void concurrentWritersKeepEveryFormula();
    void heldLockIsReported();
};

void TestUserFormulaWriter::typeCodes_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("log");
    QTest::addColumn<int>("type");

    QTest::newRow("q, style one, lg") << int(FormulaUnitChoice::Q) << int(FormulaStyleChoice::One)
                                      << int(FormulaLogChoice::Lg) << 4369;
    QTest::newRow("i mm/h, style two, ln") << int(FormulaUnitChoice::IPerHour) << int(FormulaStyleChoice::Two)
                                           << int(FormulaLogChoice::Ln) << 8754;
    QTest::newRow("i mm/min, style one, ln") << int(FormulaUnitChoice::IPerMinute) << int(FormulaStyleChoice::One)
                                             << int(FormulaLogChoice::Ln) << 34 + 256 + 8192;
    QTest::newRow("q, style two, lg") << int(FormulaUnitChoice::Q) << int(FormulaStyleChoice::Two)
                                      << int(FormulaLogChoice::Lg) << 17 + 512 + 4096;
}

void TestUserFormulaWriter::typeCodes()
{
    QFETCH(int, unit);
    QFETCH(int, style);
    QFETCH(int, log);
    QFETCH(int, type);

    const FormulaTypeChoice choice{FormulaUnitChoice(unit), FormulaStyleChoice(style), FormulaLogChoice(log)};
    QCOMPARE(composeFormulaType(choice), type);
    const FormulaTypeChoices back = formulaTypeChoices(type);
    QCOMPARE(int(*back.unit), unit);
    QCOMPARE(int(*back.style), style);
    QCOMPARE(int(*back.log), log);
}

void TestUserFormulaWriter::choicesOfAStoredType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("unit");   // -1: no rule applies
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("log");

    QTest::newRow("no bits") << 0 << -1 << -1 << -1;
    QTest::newRow("style two wins") << (0x100 | 0x200 | 0x11) << int(FormulaUnitChoice::Q)
                                    << int(FormulaStyleChoice::Two) << -1;
    QTest::newRow("lg wins") << (0x1000 | 0x2000) << -1 << -1 << int(FormulaLogChoice::Lg);
    QTest::newRow("i without a unit field") << 0x2 << -1 << -1 << -1;
    QTest::newRow("mm/min") << (0x2 | 0x20) << int(FormulaUnitChoice::IPerMinute) << -1 << -1;
}

void TestUserFormulaWriter::choicesOfAStoredType()
{
    QFETCH(int, type);
    QFETCH(int, unit);
    QFETCH(int, style);
    QFETCH(int, log);

    const FormulaTypeChoices choices = formulaTypeChoices(type);
    QCOMPARE(choices.unit ? int(*choices.unit) : -1, unit);
    QCOMPARE(choices.style ? int(*choices.style) : -1, style);
    QCOMPARE(choices.log ? int(*choices.log) : -1, log);
}

void TestUserFormulaWriter::editLabels_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("log");
    QTest::addColumn<QStringList>("labels");  // symbol, brackets, log, placeholders
    QTest::addColumn<bool>("toolTips");

    QTest::newRow("style one, q") << int(FormulaUnitChoice::Q) << int(FormulaStyleChoice::One)
                                  << int(FormulaLogChoice::Lg)
                                  << QStringList{"q=", "(1+", ")", "lgP", "167A1", "C"} << true;
    QTest::newRow("style one, i") << int(FormulaUnitChoice::IPerMinute) << int(FormulaStyleChoice::One)
                                  << int(FormulaLogChoice::Ln) << QStringList{"i=", "(1+", ")", "lnP", "A1", "C"}
                                  << false;
    QTest::newRow("style two, q") << int(FormulaUnitChoice::Q) << int(FormulaStyleChoice::Two)
                                  << int(FormulaLogChoice::Ln)
                                  << QStringList{"q=", " + ", "", "lnP", "167A1", "167A1C"} << true;
    QTest::newRow("style two, i") << int(FormulaUnitChoice::IPerHour) << int(FormulaStyleChoice::Two)
                                  << int(FormulaLogChoice::Lg) << QStringList{"i=", " + ", "", "lgP", "A1", "C"}
                                  << false;
}

void TestUserFormulaWriter::editLabels()
{
    QFETCH(int, unit);
    QFETCH(int, style);
    QFETCH(int, log);
    QFETCH(QStringList, labels);
    QFETCH(bool, toolTips);

    const FormulaEditLabels actual =
        formulaEditLabels({FormulaUnitChoice(unit), FormulaStyleChoice(style), FormulaLogChoice(log)});
    QCOMPARE((QStringList{actual.symbol, actual.leftBracket, actual.rightBracket, actual.logLabel,
                          actual.a1Placeholder, actual.cPlaceholder}),
             labels);
    QCOMPARE(actual.placeholdersAsToolTips, toolTips);
}

void TestUserFormulaWriter::formulaLine_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");

    QTest::newRow("style one: c") << 4369 << "50001|广东|广州|4369|2011|0.811||8|0.711";
    QTest::newRow("style two: a1c") << 8754 << "50001|广东|广州|8754|2011||0.811|8|0.711";
}

void TestUserFormulaWriter::formulaLine()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    QCOMPARE(userFormulaLine(50001, entry(type, QStringLiteral(" 广东"), QStringLiteral("广州 "))), line);
}

void TestUserFormulaWriter::newIds_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("id");

    QTest::newRow("empty") << QStringList{} << 50001;
    QTest::newRow("one taken") << QStringList{"50001|a|b|4369|1|1||1|1"} << 50002;
    QTest::newRow("gap filled") << QStringList{"50001|a|b|4369|1|1||1|1", "50003|a|b|4369|1|1||1|1"} << 50002;
    QTest::newRow("ids compared as integers") << QStringList{" 050001 |a|b|4369|1|1||1|1"} << 50002;
    QTest::newRow("comments, blanks, hidden ids and shipped ids")
        << QStringList{"// 50001", "", "   ", "0|50001", "12|a|b|4369|1|1||1|1"} << 50001;
}

void TestUserFormulaWriter::newIds()
{
    QFETCH(QStringList, lines);
    QFETCH(int, id);

    QCOMPARE(newUserFormulaId(lines), id);
    const QStringList before = lines;
    QCOMPARE(addUserFormula(lines, entry()), id);
    QCOMPARE(lines.mid(0, before.size()), before);
    QCOMPARE(lines.size(), before.size() + 1);
    QVERIFY(lines.last().startsWith(QString::number(id) + QLatin1Char('|')));
}

void TestUserFormulaWriter::modify_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("expected");

    const QString line12 = QStringLiteral("12|广东|广州|4369|2011|0.811||8|0.711");
    QTest::newRow("shipped formula: its line is appended")
        << QStringList{"// mine", "50001|a|b|4369|1|1||1|1"} << 12
        << QStringList{"// mine", "50001|a|b|4369|1|1||1|1", line12};
    QTest::newRow("earlier versions replaced, comments stay")
        << QStringList{"12|x|y|4369|1|1||1|1", "// keep", "", " 12 |x|y|4369|2|2||2|2", "0|12"} << 12
        << QStringList{"// keep", "", "0|12", line12};
    QTest::newRow("user formula moves to the end")
        << QStringList{"50001|a|b|4369|1|1||1|1", "50002|a|b|4369|1|1||1|1"} << 50001
        << QStringList{"50002|a|b|4369|1|1||1|1", "50001|广东|广州|4369|2011|0.811||8|0.711"};
}

void TestUserFormulaWriter::modify()
{
    QFETCH(QStringList, lines);
    QFETCH(int, id);
    QFETCH(QStringList, expected);

    modifyUserFormula(lines, id, entry());
    QCOMPARE(lines, expected);
}

void TestUserFormulaWriter::remove_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("user formula: line removed, no hidden ids")
        << QStringList{"// c", "50001|a|b|4369|1|1||1|1", "50002|a|b|4369|1|1||1|1"} << "50002"
        << QStringList{"// c", "50001|a|b|4369|1|1||1|1"};
    QTest::newRow("modified shipped formula: line removed and hidden")
        << QStringList{"0|15", "// c", "12|a|b|4369|1|1||1|1"} << "12" << QStringList{"0|15|12", "// c"};
    QTest::newRow("shipped formula, no file lines") << QStringList{} << "12" << QStringList{"0|12"};
    QTest::newRow("modified shipped formula already hidden: line removed, id not listed again")
        << QStringList{"0|15|12", "12|a|b|4369|1|1||1|1"} << "12" << QStringList{"0|15|12"};
    QTest::newRow("first hidden-id line only")
        << QStringList{"// 0|1", " 0 |7", "0|8"} << "12" << QStringList{"// 0|1", " 0 |7|12", "0|8"};
    QTest::newRow("only the first line of the id")
        << QStringList{"50001|a|b|4369|1|1||1|1", "50001|c|d|4369|1|1||1|1"} << "50001"
        << QStringList{"50001|c|d|4369|1|1||1|1"};
    QTest::newRow("only the first line of the id, not adjacent")
        << QStringList{"50001|a|b|4369|1|1||1|1", "// c", "50001|c|d|4369|1|1||1|1"} << "50001"
        << QStringList{"// c", "50001|c|d|4369|1|1||1|1"};
    QTest::newRow("ids compared as trimmed texts")
        << QStringList{"050001|a|b|4369|1|1||1|1", " 50001 |c|d|4369|1|1||1|1"} << "50001"
        << QStringList{"050001|a|b|4369|1|1||1|1"};
}

void TestUserFormulaWriter::remove()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, id);
    QFETCH(QStringList, expected);

    deleteUserFormula(lines, id);
    QCOMPARE(lines, expected);
}

void TestUserFormulaWriter::unreadableIdStopsBeforeAnyChange()
{
    QStringList lines{"50001|a|b|4369|1|1||1|1", "abc|a|b|4369|1|1||1|1"};
    const QStringList before = lines;
    QVERIFY_THROWS_EXCEPTION(PluvixError, addUserFormula(lines, entry()));
    QVERIFY_THROWS_EXCEPTION(PluvixError, modifyUserFormula(lines, 50001, entry()));
    QCOMPARE(lines, before);
    try {
        newUserFormulaId(lines);
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), QStringLiteral("'abc' 不是有效的整数"));
    }
}

void TestUserFormulaWriter::fileKeepsItsEncoding_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // "// 我的公式" and a formula of 广东 广州, in GBK without a mark.
    const QByteArray gbkComment("// \xCE\xD2\xB5\xC4\xB9\xAB\xCA\xBD");
    const QByteArray gbkLine("|\xB9\xE3\xB6\xAB|\xB9\xE3\xD6\xDD|4369|2011|0.811||8|0.711");
    QTest::newRow("GBK without a mark") << gbkComment + "\r\n\r\n50001" + gbkLine + "\r\n"
                                        << gbkComment + "\r\n\r\n50001" + gbkLine + "\r\n50002" + gbkLine + "\r\n";
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray utf8Comment = QStringLiteral("// 我的公式").toUtf8();
    const QByteArray utf8Line = QStringLiteral("|广东|广州|4369|2011|0.811||8|0.711").toUtf8();
    QTest::newRow("UTF-8 without a mark") << utf8Comment + "\r\n50001" + utf8Line + "\r\n"
                                          << utf8Comment + "\r\n50001" + utf8Line + "\r\n50002" + utf8Line + "\r\n";
    QTest::newRow("UTF-8 with a mark, LF lines")
        << bom + utf8Comment + "\n50001" + utf8Line
        << bom + utf8Comment + "\r\n50001" + utf8Line + "\r\n50002" + utf8Line + "\r\n";
}

void TestUserFormulaWriter::fileKeepsItsEncoding()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("自定义暴雨强度公式.txt"));
    writeBytes(path, before);
    QStringList written;
    QCOMPARE(addUserFormulaToFile(path, entry(), &written), 50002);
    QCOMPARE(readBytes(path), after);
    QCOMPARE(written, readTextFileLines(path)->lines);
}

void TestUserFormulaWriter::missingFileIsCreatedInGbk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("自定义暴雨强度公式.txt"));
    QCOMPARE(addUserFormulaToFile(path, entry()), 50001);
    QCOMPARE(readBytes(path), QByteArray("50001|\xB9\xE3\xB6\xAB|\xB9\xE3\xD6\xDD|4369|2011|0.811||8|0.711\r\n"));

    modifyUserFormulaInFile(path, 12, entry(8754));
    deleteUserFormulaFromFile(path, QStringLiteral("12"));
    QCOMPARE(readTextFileLines(path)->lines,
             (QStringList{"50001|广东|广州|4369|2011|0.811||8|0.711", "0|12"}));
}

void TestUserFormulaWriter::textOutsideGbkIsKept_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("a1");

    const QByteArray gbkLine("50001|\xB9\xE3\xB6\xAB|\xB9\xE3\xD6\xDD|4369|2011|0.811||8|0.711\r\n");
    QTest::newRow("new file, city outside GBK") << QByteArray() << "广东" << "𠮷田镇" << "2011";
    QTest::newRow("GBK file, province outside GBK") << gbkLine << "𠮷省" << "广州" << "2011";
    QTest::newRow("GBK file, coefficient outside GBK") << gbkLine << "广东" << "广州" << "2011€𠀀";
    QTest::newRow("GBK file, Korean city") << gbkLine << "广东" << "서울" << "2011";
}

void TestUserFormulaWriter::textOutsideGbkIsKept()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(QString, a1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("自定义暴雨强度公式.txt"));
    if (!before.isEmpty())
        writeBytes(path, before);
    UserFormulaEntry typed = entry(4369, province, city);
    typed.a1 = a1;
    const int id = addUserFormulaToFile(path, typed);

    const QByteArray bytes = readBytes(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!bytes.contains('?'));
    const QStringList lines = readTextFileLines(path)->lines;
    QCOMPARE(lines.last(), QStringLiteral("%1|%2|%3|4369|%4|0.811||8|0.711").arg(id).arg(province, city, a1));
    if (!before.isEmpty())
        QCOMPARE(lines.first(), QStringLiteral("50001|广东|广州|4369|2011|0.811||8|0.711"));

    // Later writes keep the file in UTF-8 and the text as typed.
    deleteUserFormulaFromFile(path, QStringLiteral("12"));
    QVERIFY(readBytes(path).startsWith("\xEF\xBB\xBF"));
    QCOMPARE(readTextFileLines(path)->lines.value(lines.size() - 1), lines.last());
}

void TestUserFormulaWriter::forbiddenCharactersAreRefused_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const int one = 4369;
    const int two = 8754;
    QTest::newRow("province with |") << int(UserFormulaField::Province) << one << "北|京" << "[省/直辖市]不能含有“|”或换行符";
    QTest::newRow("city with |") << int(UserFormulaField::City) << one << "北|京" << "[市/地]不能含有“|”或换行符";
    QTest::newRow("city with LF forging a hidden-ids line")
        << int(UserFormulaField::City) << one << "北京\n0|1|2" << "[市/地]不能含有“|”或换行符";
    QTest::newRow("city with CR") << int(UserFormulaField::City) << one << "北京\r" << "[市/地]不能含有“|”或换行符";
    QTest::newRow("city with CR LF inside") << int(UserFormulaField::City) << one << "北\r\n京"
                                            << "[市/地]不能含有“|”或换行符";
    QTest::newRow("a1 with |") << int(UserFormulaField::A1) << one << "20|11" << "[a1]不能含有“|”或换行符";
    QTest::newRow("c with LF") << int(UserFormulaField::SecondCoefficient) << one << "0.8\n" << "[c]不能含有“|”或换行符";
    QTest::newRow("a1c with |") << int(UserFormulaField::SecondCoefficient) << two << "|0.8" << "[a1c]不能含有“|”或换行符";
    QTest::newRow("b with CR") << int(UserFormulaField::B) << one << "8\r9" << "[b]不能含有“|”或换行符";
    QTest::newRow("n with |") << int(UserFormulaField::N) << one << "0.7|" << "[n]不能含有“|”或换行符";
}

void TestUserFormulaWriter::forbiddenCharactersAreRefused()
{
    QFETCH(int, field);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, message);

    UserFormulaEntry typed = entry(type);
    QString *const texts[] = {&typed.province, &typed.city, &typed.a1, &typed.secondCoefficient, &typed.b, &typed.n};
    *texts[field] = text;
    QCOMPARE(forbiddenUserFormulaField(typed), std::optional<UserFormulaField>(UserFormulaField(field)));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("自定义暴雨强度公式.txt"));
    const QByteArray before("// kept\r\n50001|a|b|4369|1|1||1|1\r\n");
    writeBytes(path, before);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0)
                addUserFormulaToFile(path, typed);
            else
                modifyUserFormulaInFile(path, 50001, typed);
            QFAIL("the entry was written");
        } catch (const PluvixError &error) {
            QCOMPARE(error.message(), message);
        }
        QCOMPARE(readBytes(path), before);
    }
}

// Ten writers at once, each adding one formula through its own read, change
// and write of the file: every formula is kept, each under its own id.
void TestUserFormulaWriter::concurrentWritersKeepEveryFormula()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("自定义暴雨强度公式.txt"));
    constexpr int writers = 10;
    std::vector<int> ids(writers, 0);
    std::vector<QString> errors(writers);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int index = 0; index < writers; ++index) {
        threads.emplace_back(QThread::create([&, index] {
            try {
                ids[index] = addUserFormulaToFile(path, entry(4369, QStringLiteral("广东"),
                                                              QStringLiteral("城%1").arg(index)));
            } catch (const PluvixError &error) {
                errors[index] = error.message();
            }
        }));
    }
    for (const auto &thread : threads)
        thread->start();
    for (const auto &thread : threads)
        QVERIFY(thread->wait(60000));

    QSet<int> distinct;
    for (int index = 0; index < writers; ++index) {
        QVERIFY2(errors[index].isEmpty(), qPrintable(errors[index]));
        distinct.insert(ids[index]);
    }
    QCOMPARE(distinct.size(), writers);
    const QStringList lines = readTextFileLines(path)->lines;
    QCOMPARE(lines.size(), writers);
    for (int index = 0; index < writers; ++index) {
        const QString expected = QStringLiteral("%1|广东|城%2|4369|2011|0.811||8|0.711").arg(ids[index]).arg(index);
        QVERIFY2(lines.contains(expected), qPrintable(expected));
    }
    QVERIFY(!QFile::exists(path + QStringLiteral(".lock")));
}

void TestUserFormulaWriter::heldLockIsReported()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("自定义暴雨强度公式.txt"));
    QLockFile other(path + QStringLiteral(".lock"));
    QVERIFY(other.lock());
    bool refused = false;
    std::thread writer([&] {
        try {
            UserFileLock lock(path, 100);
        } catch (const PluvixError &error) {
            refused = error.message().startsWith(QStringLiteral("文件正被另一个程序修改"));
        }
    });
    writer.join();
    QVERIFY(refused);
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestUserFormulaWriter)
#include "tst_userformulawriter.moc"
