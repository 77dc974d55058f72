#include "catalogue/areapicture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestAreaPicture final : public QObject
{
    Q_OBJECT

private slots:
    void search_data();
    void search();
    void folderIsNotAPicture();
    void missingFolder();
    void toggledSize_data();
    void toggledSize();
    void compactSize_data();
    void compactSize();
};

namespace {

// Writes empty files: the search only asks whether a file exists.
bool touchFiles(const QString &dir, const QStringList &names)
{
    for (const QString &name : names) {
        QFile file(QDir(dir).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

} // namespace

void TestAreaPicture::search_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("found");

    QTest::newRow("province and city") << QStringList{"北京-北京.jpg"} << "北京" << "北京" << "北京-北京.jpg";
    QTest::newRow("province picture for every district")
            << QStringList{"重庆.jpg"} << "重庆" << "渝北区" << "重庆.jpg";
    QTest::newRow("province wins over the city")
            << QStringList{"重庆.jpg", "重庆-万州.jpg"} << "重庆" << "万州" << "重庆.jpg";
    QTest::newRow("jpg wins over png") << QStringList{"广东-深圳.png", "广东-深圳.jpg"} << "广东" << "深圳"
                                      << "广东-深圳.jpg";
    QTest::newRow("png city wins over gif province")
            << QStringList{"广东.gif", "广东-深圳.png"} << "广东" << "深圳" << "广东-深圳.png";
    QTest::newRow("extension order png gif bmp")
            << QStringList{"广东-深圳.bmp", "广东-深圳.gif"} << "广东" << "深圳" << "广东-深圳.gif";
    QTest::newRow("bmp alone") << QStringList{"广东-深圳.bmp"} << "广东" << "深圳" << "广东-深圳.bmp";
    QTest::newRow("special name before the full name")
            << QStringList{"广东-广州.jpg", "广东-广州番禺.jpg"} << "广东" << "广州番禺" << "广东-广州.jpg";
    QTest::newRow("special name inside the city name")
            << QStringList{"广东-广州.jpg"} << "广东" << "新广州区" << "广东-广州.jpg";
    QTest::newRow("special jpg wins over full-name png")
            << QStringList{"河北-雄安新区.png", "河北-雄安新区容城.jpg"} << "河北" << "雄安新区容城"
            << "河北-雄安新区容城.jpg";
    QTest::newRow("second special name") << QStringList{"河北-雄安新区.jpg"} << "河北" << "雄安新区安新"
                                         << "河北-雄安新区.jpg";
    QTest::newRow("special name not in the city")
            << QStringList{"广东-广州.jpg"} << "广东" << "深圳" << QString();
    QTest::newRow("other province's picture") << QStringList{"广西-南宁.jpg"} << "广东" << "南宁" << QString();
    QTest::newRow("no pictures") << QStringList{} << "广东" << "广州" << QString();
    QTest::newRow("upper-case extension is another name")
            << QStringList{"广东-深圳.JPEG"} << "广东" << "深圳" << QString();
}

void TestAreaPicture::search()
{
    QFETCH(QStringList, files);
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(QString, found);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(touchFiles(dir.path(), files));

    const QString expected = found.isEmpty() ? QString() : QDir(dir.path()).filePath(found);
    QCOMPARE(findAreaPicture(dir.path(), province, city), expected);
    // A trailing separator on the folder changes nothing.
    QCOMPARE(findAreaPicture(dir.path() + QLatin1Char('/'), province, city), expected);
}

void TestAreaPicture::folderIsNotAPicture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("重庆.jpg")));
    QVERIFY(touchFiles(dir.path(), {QStringLiteral("重庆.png")}));
    QCOMPARE(findAreaPicture(dir.path(), QStringLiteral("重庆"), QStringLiteral("万州")),
             QDir(dir.path()).filePath(QStringLiteral("重庆.png")));
}

void TestAreaPicture::missingFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(findAreaPicture(dir.filePath(QStringLiteral("res")), QStringLiteral("重庆"), QStringLiteral("万州"))
                    .isEmpty());
}

void TestAreaPicture::toggledSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("toggled");

    QTest::newRow("compact to picture") << QSize(640, 480) << 300 << 96 << QSize(640, 480);
    QTest::newRow("picture back to compact") << QSize(640, 480) << 640 << 96 << QSize(300, 350);
    QTest::newRow("picture as wide as compact stays compact") << QSize(300, 200) << 300 << 96 << QSize(300, 350);
    QTest::newRow("150 percent to picture") << QSize(641, 481) << 450 << 144 << QSize(961, 721);
    QTest::newRow("150 percent back") << QSize(641, 481) << 961 << 144 << QSize(450, 525);
    QTest::newRow("120 dpi rounds down") << QSize(333, 101) << 375 << 120 << QSize(416, 126);
}

void TestAreaPicture::toggledSize()
{
    QFETCH(QSize, picture);
    QFETCH(int, clientWidth);
    QFETCH(int, dpi);
    QFETCH(QSize, toggled);
    QCOMPARE(toggledAreaWindowSize(picture, clientWidth, dpi), toggled);
}

void TestAreaPicture::compactSize_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("size");

    QTest::newRow("96") << 96 << QSize(300, 350);
    QTest::newRow("120") << 120 << QSize(375, 437);
    QTest::newRow("144") << 144 << QSize(450, 525);
    QTest::newRow("192") << 192 << QSize(600, 700);
}

void TestAreaPicture::compactSize()
{
    QFETCH(int, dpi);
    QFETCH(QSize, size);
    QCOMPARE(compactAreaWindowSize(dpi), size);
}

QTEST_APPLESS_MAIN(TestAreaPicture)
#include "tst_areapicture.moc"
