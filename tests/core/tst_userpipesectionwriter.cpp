#include "frame/pluvixerror.h"
#include "hydraulics/userpipefile.h"
#include "maintenance/userpipesectionwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(PipeSectionValues)

namespace {

PipeSectionValues pe(const QString &name = QStringLiteral("PE管"))
{
    return PipeSectionValues{name,
                             {QStringLiteral("110"), QStringLiteral("160")},
                             {QStringLiteral("100"), QStringLiteral("150")},
                             QStringLiteral("dn"),
                             QStringLiteral("0.009"),
                             QStringLiteral("塑料管")};
}

const QStringList peSection{"[PE管]", "Diamter=110|160", "InnerDiamter=100|150", "Prefix=dn", "CrudeRadio=0.009",
                            "PipeType=塑料管"};

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestUserPipeSectionWriter final : public QObject
{
    Q_OBJECT

private slots:
    void joinedLists_data();
    void joinedLists();
    void sections_data();
    void sections();
    void refusedValues_data();
    void refusedValues();
    void roughnessRange_data();
    void roughnessRange();
    void rowsSortedByDiameter_data();
    void rowsSortedByDiameter();
    void savedRowsAreSorted();
    void fileKeepsItsEncoding_data();
    void fileKeepsItsEncoding();
    void refusedValuesWriteNothing();
    void textBreakingLinesIsRefused_data();
    void textBreakingLinesIsRefused();
    void textOutsideGbkIsKept_data();
    void textOutsideGbkIsKept();
    void concurrentWritersKeepEverySection();
};

void TestUserPipeSectionWriter::joinedLists_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("joined");

    QTest::newRow("numbers") << QStringList{"110", "160", "200"} << "110|160|200";
    QTest::newRow("no entries") << QStringList{} << "";
    QTest::newRow("one empty entry") << QStringList{""} << "\"\"";
    QTest::newRow("empty entry among others") << QStringList{"110", ""} << "110|";
    QTest::newRow("blank, quote and bar quoted") << QStringList{"1 1", "a\"b", "c|d"}
                                                 << "\"1 1\"|\"a\"\"b\"|\"c|d\"";
}

void TestUserPipeSectionWriter::joinedLists()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, joined);
    QCOMPARE(joinPipeList(entries), joined);
}

void TestUserPipeSectionWriter::sections_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("walls");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("empty file") << QStringList{} << QStringList{} << peSection;
    QTest::newRow("new section after the others")
        << QStringList{"[钢管]", "Prefix=DN"} << QStringList{} << QStringList{"[钢管]", "Prefix=DN", ""} + peSection;
    QTest::newRow("values replaced, other keys, comments and order kept")
        << QStringList{"; mine", "[PE管]", "prefix=De", "Note=keep", "CrudeRadio = 0.011", "", "[钢管]", "Prefix=DN"}
        << QStringList{}
        << QStringList{"; mine", "[PE管]", "Prefix=dn", "Note=keep", "CrudeRadio=0.009", "Diamter=110|160",
                       "InnerDiamter=100|150", "PipeType=塑料管", "", "[钢管]", "Prefix=DN"};
    QTest::newRow("the last section of the name, as readers take it")
        << QStringList{"[PE管]", "Prefix=A", "[PE管]", "Prefix=B"} << QStringList{}
        << QStringList{"[PE管]", "Prefix=A", "[PE管]", "Prefix=dn", "Diamter=110|160", "InnerDiamter=100|150",
                       "CrudeRadio=0.009", "PipeType=塑料管"};
    QTest::newRow("names compared exactly") << QStringList{"[pe管]", "Prefix=A"} << QStringList{}
                                            << QStringList{"[pe管]", "Prefix=A", ""} + peSection;
    // Walls where known; without one an old key is emptied, so that no wall
    // stays paired with rows it does not belong to.
    QTest::newRow("walls written where known")
        << QStringList{} << QStringList{"5", ""} << peSection + QStringList{"WallThickness=5|"};
    QTest::newRow("walls replaced")
        << QStringList{"[PE管]", "WallThickness=9|9"} << QStringList{"", "6"}
        << QStringList{"[PE管]", "WallThickness=|6", "Diamter=110|160", "InnerDiamter=100|150", "Prefix=dn",
                       "CrudeRadio=0.009", "PipeType=塑料管"};
    QTest::newRow("no wall known empties an old key")
        << QStringList{"[PE管]", "WallThickness=9|9"} << QStringList{"", ""}
        << QStringList{"[PE管]", "WallThickness=", "Diamter=110|160", "InnerDiamter=100|150", "Prefix=dn",
                       "CrudeRadio=0.009", "PipeType=塑料管"};
}

void TestUserPipeSectionWriter::sections()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, walls);
    QFETCH(QStringList, after);
    PipeSectionValues values = pe();
    values.wallThicknesses = walls;
    QCOMPARE(withPipeSection(before, values), after);
}

void TestUserPipeSectionWriter::refusedValues_data()
{
    QTest::addColumn<PipeSectionValues>("values");
    QTest::addColumn<QString>("message");

    PipeSectionValues values = pe(QStringLiteral("  "));
    QTest::newRow("empty name") << values << "管道材质名称不能为空";
    values = pe();
    values.innerDiameters.removeLast();
    QTest::newRow("unequal lists") << values << "管径与计算内径的个数不一致";
    values = pe();
    values.nominalDiameters[1] = QStringLiteral("dn160");
    QTest::newRow("nominal not a number") << values << "第2行管径应为大于0的数值";
    values = pe();
    values.innerDiameters[0] = QStringLiteral("0");
    QTest::newRow("inner 0") << values << "第1行计算内径应为大于0的数值";
    values = pe();
    values.innerDiameters[1] = QString();
    QTest::newRow("inner empty") << values << "第2行计算内径应为大于0的数值";
    values = pe();
    values.roughness = QStringLiteral(".");
    QTest::newRow("roughness") << values << "粗糙系数n应为0.005～0.05之间的数值";
    values = pe();
    values.wallThicknesses = QStringList{"5"};
    QTest::newRow("walls not paired") << values << "管径与壁厚的个数不一致";
    // Every list and branch would take such a material for a ditch.
    values = pe(QStringLiteral("梯形暗沟"));
    QTest::newRow("name of a ditch kind") << values << "管道材质名称不能含有沟渠类型“梯形暗沟”";
    values = pe(QStringLiteral("加盖矩形明沟"));
    QTest::newRow("name containing a ditch kind") << values << "管道材质名称不能含有沟渠类型“矩形明沟”";
}

void TestUserPipeSectionWriter::refusedValues()
{
    QFETCH(PipeSectionValues, values);
    QFETCH(QString, message);
    QCOMPARE(pipeSectionError(values), std::optional<QString>(message));
    QCOMPARE(pipeSectionError(pe()), std::nullopt);
}

void TestUserPipeSectionWriter::roughnessRange_data()
{
    QTest::addColumn<QString>("roughness");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("concrete 0.013") << "0.013" << true;
    QTest::newRow("smooth plastic 0.009") << "0.009" << true;
    QTest::newRow("lower limit") << "0.005" << true;
    QTest::newRow("upper limit") << "0.05" << true;
    QTest::newRow("with blanks") << " 0.014 " << true;
    QTest::newRow("just below") << "0.0049" << false;
    QTest::newRow("just above") << "0.0501" << false;
    QTest::newRow("Hazen-Williams 130") << "130" << false;
    QTest::newRow("Hazen-Williams 140") << "140" << false;
    QTest::newRow("typed ten times too large") << "0.13" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-0.013" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("comma as the point") << "0,013" << false;
}

void TestUserPipeSectionWriter::roughnessRange()
{
    QFETCH(QString, roughness);
    QFETCH(bool, accepted);
    PipeSectionValues values = pe();
    values.roughness = roughness;
    const std::optional<QString> refused(QStringLiteral("粗糙系数n应为0.005～0.05之间的数值"));
    QCOMPARE(pipeSectionError(values), accepted ? std::nullopt : refused);
}

void TestUserPipeSectionWriter::rowsSortedByDiameter_data()
{
    QTest::addColumn<QStringList>("nominal");
    QTest::addColumn<QStringList>("inner");
    QTest::addColumn<QStringList>("sortedNominal");
    QTest::addColumn<QStringList>("sortedInner");

    QTest::newRow("900 typed after 3000") << QStringList{"800", "1000", "3000", "900"}
                                          << QStringList{"800", "1000", "3000", "900"}
                                          << QStringList{"800", "900", "1000", "3000"}
                                          << QStringList{"800", "900", "1000", "3000"};
    QTest::newRow("inner diameters move with their rows")
        << QStringList{"400", "200", "300"} << QStringList{"380", "190", "285"} << QStringList{"200", "300", "400"}
        << QStringList{"190", "285", "380"};
    QTest::newRow("by number, not by text") << QStringList{"110", "75", "63.5"} << QStringList{"100", "70", "60"}
                                            << QStringList{"63.5", "75", "110"} << QStringList{"60", "70", "100"};
    QTest::newRow("ascending list unchanged") << QStringList{"110", "160"} << QStringList{"100", "150"}
                                              << QStringList{"110", "160"} << QStringList{"100", "150"};
    QTest::newRow("equal nominal diameters by inner diameter")
        << QStringList{"300", "300", "200"} << QStringList{"290", "285", "190"} << QStringList{"200", "300", "300"}
        << QStringList{"190", "285", "290"};
    QTest::newRow("not a number last, in its order") << QStringList{"x", "300", "y", "200"}
                                                      << QStringList{"1", "285", "2", "190"}
                                                      << QStringList{"200", "300", "x", "y"}
                                                      << QStringList{"190", "285", "1", "2"};
    QTest::newRow("unequal lists left alone") << QStringList{"300", "200"} << QStringList{"285"}
                                              << QStringList{"300", "200"} << QStringList{"285"};
    QTest::newRow("no rows") << QStringList{} << QStringList{} << QStringList{} << QStringList{};
}

void TestUserPipeSectionWriter::rowsSortedByDiameter()
{
    QFETCH(QStringList, nominal);
    QFETCH(QStringList, inner);
    PipeSectionValues values = pe();
    values.nominalDiameters = nominal;
    values.innerDiameters = inner;
    // Each row's wall is its inner diameter's tenth, so it tells where the row went.
    for (const QString &d : inner)
        values.wallThicknesses << QString::number(d.toDouble() / 10);
    if (inner.size() != nominal.size())
        values.wallThicknesses.clear();

    const PipeSectionValues sorted = sortedByDiameter(values);
    QTEST(sorted.nominalDiameters, "sortedNominal");
    QTEST(sorted.innerDiameters, "sortedInner");
    for (qsizetype row = 0; row < sorted.wallThicknesses.size(); ++row)
        QCOMPARE(sorted.wallThicknesses.at(row), QString::number(sorted.innerDiameters.at(row).toDouble() / 10));
    QCOMPARE(sorted.name, values.name);
    QCOMPARE(sorted.prefix, values.prefix);
    QCOMPARE(sorted.roughness, values.roughness);
    QCOMPARE(sorted.pipeType, values.pipeType);
}

void TestUserPipeSectionWriter::savedRowsAreSorted()
{
    QTemporaryDir dir;
    PipeSectionValues values = pe(QStringLiteral("钢筋混凝土管"));
    values.nominalDiameters = QStringList{"300", "3000", "900", "1000"};
    values.innerDiameters = QStringList{"300", "3000", "900", "1000"};
    values.pipeType = QStringLiteral("混凝土管");
    saveUserPipeSection(UserPipeFile::filePath(dir.path()), values);

    const std::optional<PipeMaterialRecord> record = UserPipeFile(dir.path()).record(values.name);
    QVERIFY(record);
    QCOMPARE(record->NominalDiameters, (QStringList{"300", "900", "1000", "3000"}));
    QCOMPARE(record->InnerDiameters, (QStringList{"300", "900", "1000", "3000"}));
    QCOMPARE(record->PipeType, QStringLiteral("混凝土管"));
}

void TestUserPipeSectionWriter::fileKeepsItsEncoding_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("sectionHeader");  // how the new section's name is written

    QTest::newRow("no file: GBK") << QByteArray() << QByteArray("[PE\xB9\xDC]\r\n");
    QTest::newRow("GBK without a mark") << QByteArray("[\xB8\xD6\xB9\xDC]\r\nPrefix=DN\r\n")
                                        << QByteArray("[PE\xB9\xDC]\r\n");
    QTest::newRow("UTF-8 without a mark") << QByteArray("[") + QStringLiteral("钢管").toUtf8() + "]\r\n"
                                          << QByteArray("[") + QStringLiteral("PE管").toUtf8() + "]\r\n";
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF[") + QStringLiteral("钢管").toUtf8() + "]\r\n"
                                       << QByteArray("[") + QStringLiteral("PE管").toUtf8() + "]\r\n";
}

void TestUserPipeSectionWriter::fileKeepsItsEncoding()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, sectionHeader);

    QTemporaryDir dir;
    const QString path = UserPipeFile::filePath(dir.path());
    if (!before.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    saveUserPipeSection(path, pe());
    const QByteArray bytes = readBytes(path);
    QVERIFY(bytes.startsWith(before));
    QVERIFY2(bytes.contains(sectionHeader), bytes.toHex().constData());

    const std::optional<PipeMaterialRecord> record = UserPipeFile(dir.path()).record(QStringLiteral("PE管"));
    QVERIFY(record);
    QCOMPARE(record->NominalDiameters, (QStringList{"110", "160"}));
    QCOMPARE(record->InnerDiameters, (QStringList{"100", "150"}));
    QCOMPARE(record->Prefix, QStringLiteral("dn"));
    QCOMPARE(record->Roughness, 0.009);
    QCOMPARE(record->PipeType, QStringLiteral("塑料管"));
}

void TestUserPipeSectionWriter::refusedValuesWriteNothing()
{
    QTemporaryDir dir;
    const QString path = UserPipeFile::filePath(dir.path());
    PipeSectionValues values = pe();
    values.roughness = QStringLiteral("0");
    QVERIFY_THROWS_EXCEPTION(PluvixError, saveUserPipeSection(path, values));
    QVERIFY(!QFile::exists(path));
}

void TestUserPipeSectionWriter::textBreakingLinesIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("message");

    const QString nameMessage = QStringLiteral("[管道材质]不能含有“[”、“]”、“=”或换行符");
    const QString prefixMessage = QStringLiteral("[管径符号]不能含有“[”、“]”、“=”或换行符");
    QTest::newRow("name with a line break and a section") << "PE管\n[钢管]" << "dn" << nameMessage;
    QTest::newRow("name with [") << "[PE管" << "dn" << nameMessage;
    QTest::newRow("name with ]") << "PE]管" << "dn" << nameMessage;
    QTest::newRow("name with =") << "PE=管" << "dn" << nameMessage;
    QTest::newRow("name with CR") << "PE管\r" << "dn" << nameMessage;
    QTest::newRow("prefix with LF and a key") << "PE管" << "dn\nCrudeRadio=1" << prefixMessage;
    QTest::newRow("prefix with =") << "PE管" << "d=n" << prefixMessage;
    QTest::newRow("prefix with [") << "PE管" << "[dn]" << prefixMessage;
    QTest::newRow("prefix with CR") << "PE管" << "dn\r" << prefixMessage;
}

void TestUserPipeSectionWriter::textBreakingLinesIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, prefix);
    QFETCH(QString, message);

    PipeSectionValues values = pe(name);
    values.prefix = prefix;
    QCOMPARE(pipeSectionTextError(values), std::optional<QString>(message));

    QTemporaryDir dir;
    const QString path = UserPipeFile::filePath(dir.path());
    const QByteArray before("[x]\r\nPrefix=DN\r\n");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    try {
        saveUserPipeSection(path, values);
        QFAIL("the section was written");
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), message);
    }
    QCOMPARE(readBytes(path), before);
}

void TestUserPipeSectionWriter::textOutsideGbkIsKept_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("new file, name outside GBK") << QByteArray() << "𠮷管" << "dn";
    QTest::newRow("GBK file, name outside GBK") << QByteArray("[\xB8\xD6\xB9\xDC]\r\nPrefix=DN\r\n") << "𠮷管"
                                               << "dn";
    QTest::newRow("GBK file, prefix outside GBK") << QByteArray("[\xB8\xD6\xB9\xDC]\r\nPrefix=DN\r\n") << "PE管"
                                                 << "Ø";
}

void TestUserPipeSectionWriter::textOutsideGbkIsKept()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, name);
    QFETCH(QString, prefix);

    QTemporaryDir dir;
    const QString path = UserPipeFile::filePath(dir.path());
    if (!before.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    PipeSectionValues values = pe(name);
    values.prefix = prefix;
    saveUserPipeSection(path, values);

    const QByteArray bytes = readBytes(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!bytes.contains('?'));
    const UserPipeFile file(dir.path());
    const std::optional<PipeMaterialRecord> record = file.record(name);
    QVERIFY(record);
    QCOMPARE(record->Prefix, prefix);
    if (!before.isEmpty())
        QCOMPARE(file.record(QStringLiteral("钢管"))->Prefix, QStringLiteral("DN"));
}

void TestUserPipeSectionWriter::concurrentWritersKeepEverySection()
{
    QTemporaryDir dir;
    const QString path = UserPipeFile::filePath(dir.path());
    constexpr int writers = 10;
    std::vector<QString> errors(writers);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int index = 0; index < writers; ++index) {
        threads.emplace_back(QThread::create([&, index] {
            try {
                saveUserPipeSection(path, pe(QStringLiteral("管%1").arg(index)));
            } catch (const PluvixError &error) {
                errors[index] = error.message();
            }
        }));
    }
    for (const auto &thread : threads)
        thread->start();
    for (const auto &thread : threads)
        QVERIFY(thread->wait(60000));
    for (const QString &error : errors)
        QVERIFY2(error.isEmpty(), qPrintable(error));
    const UserPipeFile file(dir.path());
    QCOMPARE(file.sectionNames().size(), writers);
    for (int index = 0; index < writers; ++index)
        QVERIFY(file.record(QStringLiteral("管%1").arg(index)));
}

QTEST_GUILESS_MAIN(TestUserPipeSectionWriter)
#include "tst_userpipesectionwriter.moc"
