#include "frame/savefilename.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSaveFileName final : public QObject
{
    Q_OBJECT

private slots:
    void questions_data();
    void questions();
};

void TestSaveFileName::questions_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("final");
    QTest::addColumn<QStringList>("existing");  // files in the folder
    QTest::addColumn<QString>("question");      // empty: none asked

    QTest::newRow("extension replaced, other file exists")
        << "net.dat" << "net.txt" << QStringList{"net.dat", "net.txt"} << "“net.txt”已存在。\n要替换它吗？";
    QTest::newRow("extension replaced, only the chosen file exists")
        << "r.csv" << "r.xlsx" << QStringList{"r.csv"} << "";
    QTest::newRow("extension added, other file exists") << "r" << "r.xlsx" << QStringList{"r.xlsx"}
                                                         << "“r.xlsx”已存在。\n要替换它吗？";
    QTest::newRow("same name: the dialog has asked") << "r.xlsx" << "r.xlsx" << QStringList{"r.xlsx"} << "";
    QTest::newRow("same file by another spelling") << "sub/../r.xlsx" << "r.xlsx" << QStringList{"r.xlsx"} << "";
    QTest::newRow("nothing exists") << "net.dat" << "net.txt" << QStringList{} << "";
    QTest::newRow("a folder of that name") << "图.jpg" << "图.png" << QStringList{"图.png/"}
                                            << "“图.png”已存在。\n要替换它吗？";
}

void TestSaveFileName::questions()
{
    QFETCH(QString, chosen);
    QFETCH(QString, final);
    QFETCH(QStringList, existing);
    QFETCH(QString, question);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    for (const QString &name : existing) {
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(dir.path()).mkpath(name));
            continue;
        }
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const std::optional<QString> asked = replaceFinalNameQuestion(dir.filePath(chosen), dir.filePath(final));
    QCOMPARE(asked.value_or(QString()), question);
}

QTEST_GUILESS_MAIN(TestSaveFileName)
#include "tst_savefilename.moc"
