#include "catalogue/areapicture.h"
#include "catalogue/tformareadefine.h"
#include "catalogue/tformmyhint.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

class TestAreaDefine final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsAndHides();
    void pictureChosen_data();
    void pictureChosen();
    void unreadablePictureHides();
    void followsTheMainWindow();
    void sizeToggle();
    void recreatedCompact();
    void dragByThePicture();
    void hintPictures_data();
    void hintPictures();
    void hintShownModallyAndClosedByAClick();
    void hintWithoutPicture();

private:
    QString resDir() const { return m_dir->filePath(QStringLiteral("res")); }
    QString savePicture(const QString &name, const QSize &size) const;
    QPoint besideMainWindow() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<AreaPictureController> m_controller;
};

namespace {

const QString guangdong = QStringLiteral("广东");

} // namespace

QString TestAreaDefine::savePicture(const QString &name, const QSize &size) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    const QString fileName = QDir(resDir()).filePath(name);
    return image.save(fileName) ? fileName : QString();
}

QPoint TestAreaDefine::besideMainWindow() const
{
    const QRect frame = m_main->frameGeometry();
    return QPoint(frame.x() + frame.width(), frame.y());
}

void TestAreaDefine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("res")));
    m_main = std::make_unique<QWidget>();
    m_main->setGeometry(100, 80, 459, 623);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_controller = std::make_unique<AreaPictureController>(m_main.get(), resDir());
}

void TestAreaDefine::cleanup()
{
    m_controller.reset();
    m_main.reset();
    m_dir.reset();
}

void TestAreaDefine::showsAndHides()
{
    QVERIFY(!savePicture(QStringLiteral("广东-深圳.jpg"), QSize(640, 480)).isEmpty());

    m_controller->ShowAreaPicture(guangdong, QStringLiteral("深圳"));
    QPointer<TFormAreaDefine> window = m_controller->window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("暴雨强度公式适用范围"));
    QCOMPARE(window->size(), compactAreaWindowSize(window->dpi()));
    QCOMPARE(window->pos(), besideMainWindow());
    QCOMPARE(window->findChild<QWidget *>(QStringLiteral("Image_AreaDefine"))->toolTip(), QStringLiteral("双击放大"));

    // No picture: hidden, not destroyed.
    m_controller->ShowAreaPicture(guangdong, QStringLiteral("佛山"));
    QVERIFY(window);
    QVERIFY(!window->isVisible());

    // Moving the main window meanwhile does not move the hidden window; it
    // is placed when it is shown again, at the size it had.
    window->resize(500, 400);
    m_main->move(140, 90);
    m_controller->followMainWindow();
    m_controller->ShowAreaPicture(guangdong, QStringLiteral("深圳"));
    QCOMPARE(m_controller->window(), window.data());
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), QSize(500, 400));
    QCOMPARE(window->pos(), besideMainWindow());
}

void TestAreaDefine::pictureChosen_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("shown");

    const QStringList chongqing{QStringLiteral("重庆.jpg"), QStringLiteral("重庆-万州区.jpg")};
    QTest::newRow("重庆 渝中区") << chongqing << "重庆" << "渝中区" << "重庆.jpg";
    QTest::newRow("重庆 万州区") << chongqing << "重庆" << "万州区" << "重庆.jpg";
    QTest::newRow("重庆 綦江区") << chongqing << "重庆" << "綦江区" << "重庆.jpg";
    QTest::newRow("广州 district")
            << QStringList{"广东-广州.jpg", "广东-广州花都区.jpg"} << "广东" << "广州花都区" << "广东-广州.jpg";
    QTest::newRow("jpg wins over png") << QStringList{"广东-深圳.png", "广东-深圳.jpg"} << "广东" << "深圳"
                                      << "广东-深圳.jpg";
    QTest::newRow("png") << QStringList{"广东-深圳.png", "广东-深圳.bmp"} << "广东" << "深圳" << "广东-深圳.png";
}

void TestAreaDefine::pictureChosen()
{
    QFETCH(QStringList, files);
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(QString, shown);

    // Each file gets its own size, so the picture shown tells which was read.
    QSize expectedSize;
    for (int i = 0; i < files.size(); ++i) {
        const QSize size(200 + 10 * i, 150 + 10 * i);
        QVERIFY(!savePicture(files.at(i), size).isEmpty());
        if (files.at(i) == shown)
            expectedSize = size;
    }
    m_controller->ShowAreaPicture(province, city);
    TFormAreaDefine *window = m_controller->window();
    QVERIFY(window && window->isVisible());
    QCOMPARE(QFileInfo(window->pictureFile()).fileName(), shown);
    QCOMPARE(window->pictureSize(), expectedSize);
}

void TestAreaDefine::unreadablePictureHides()
{
    QFile broken(QDir(resDir()).filePath(QStringLiteral("广东-深圳.jpg")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    m_controller->ShowAreaPicture(guangdong, QStringLiteral("深圳"));
    QVERIFY(m_controller->window());
    QVERIFY(!m_controller->window()->isVisible());
}

void TestAreaDefine::followsTheMainWindow()
{
    QVERIFY(!savePicture(QStringLiteral("广东.png"), QSize(320, 240)).isEmpty());
    m_controller->ShowAreaPicture(guangdong, QStringLiteral("深圳"));
    m_main->move(30, 40);
    m_controller->followMainWindow();
    QCOMPARE(m_controller->window()->pos(), besideMainWindow());
}

void TestAreaDefine::sizeToggle()
{
    const QSize picture(640, 480);
    QVERIFY(!savePicture(QStringLiteral("广东-深圳.jpg"), picture).isEmpty());
    m_controller->ShowAreaPicture(guangdong, QStringLiteral("深圳"));
    TFormAreaDefine *window = m_controller->window();
    auto *image = window->findChild<QWidget *>(QStringLiteral("Image_AreaDefine"));
    QVERIFY(image);
    const int dpi = window->dpi();
    const QPoint place = window->pos();

    QTest::mouseDClick(image, Qt::LeftButton, {}, image->rect().center());
    QCOMPARE(window->size(), QSize(scaleToDpi(picture.width(), dpi), scaleToDpi(picture.height(), dpi)));
    QCOMPARE(image->geometry(), window->rect().adjusted(2, 2, -2, -2));
    QTest::mouseDClick(image, Qt::LeftButton, {}, image->rect().center());
    QCOMPARE(window->size(), compactAreaWindowSize(dpi));
    QCOMPARE(window->pos(), place);
}

void TestAreaDefine::recreatedCompact()
{
    QVERIFY(!savePicture(QStringLiteral("广东-深圳.jpg"), QSize(640, 480)).isEmpty());
    m_controller->ShowAreaPicture(guangdong, QStringLiteral("深圳"));
    QPointer<TFormAreaDefine> first = m_controller->window();
    first->toggleSize();
    QVERIFY(first->size() != compactAreaWindowSize(first->dpi()));

    m_controller->destroyWindow();
    QVERIFY(!first);
    QVERIFY(!m_controller->window());
    m_controller->followMainWindow();  // nothing to move

    m_controller->ShowAreaPicture(guangdong, QStringLiteral("深圳"));
    TFormAreaDefine *second = m_controller->window();
    QVERIFY(second && second->isVisible());
    QCOMPARE(second->size(), compactAreaWindowSize(second->dpi()));
}

void TestAreaDefine::dragByThePicture()
{
    // Wayland lets no program place its own windows.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QSKIP("the platform does not let a program move its windows");
    QVERIFY(!savePicture(QStringLiteral("广东-深圳.jpg"), QSize(640, 480)).isEmpty());
    m_controller->ShowAreaPicture(guangdong, QStringLiteral("深圳"));
    TFormAreaDefine *window = m_controller->window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *image = window->findChild<QWidget *>(QStringLiteral("Image_AreaDefine"));
    const QPoint start = window->pos();
    const QPoint grip = image->rect().center();

    QTest::mousePress(image, Qt::LeftButton, {}, grip);
    QTest::mouseMove(image, grip + QPoint(30, 20));
    QTest::mouseRelease(image, Qt::LeftButton, {}, grip + QPoint(30, 20));
    QCOMPARE(window->pos(), start + QPoint(30, 20));
    QCOMPARE(window->size(), compactAreaWindowSize(window->dpi()));
}

void TestAreaDefine::hintPictures_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");

    QTest::newRow("1") << 1 << "重现期P(年)：" << "重现期P(年)";
    QTest::newRow("2") << 2 << "降雨历时t(分钟)：" << "降雨历时t(分钟)";
    QTest::newRow("2 type 4") << 2 << "地面集水t1(分钟)：" << "地面集水t1(分钟)";
    QTest::newRow("3") << 3 << "流量校正系数k：" << "流量校正系数k";
    QTest::newRow("4") << 4 << "汇水面积F(m²)：" << "汇水面积F(m²)";
    QTest::newRow("5") << 5 << "综合径流系数ψ：" << "综合径流系数ψ";
    QTest::newRow("6") << 6 << "管道数量n：" << "管道数量n";
    QTest::newRow("7 discharge") << 7 << "排出管坡度(‰)：" << "排出管坡度(‰)";
    QTest::newRow("7 hanging") << 7 << "悬吊管坡度(‰)：" << "悬吊管坡度(‰)";
    QTest::newRow("8") << 8 << "管道材质：" << "管道材质";
    QTest::newRow("9") << 9 << "边坡系数：" << "边坡系数";
}

void TestAreaDefine::hintPictures()
{
    QFETCH(int, tag);
    QFETCH(QString, caption);
    QFETCH(QString, title);

    TFormMyHint hint(m_main.get());
    QVERIFY(hint.preparePicture(tag, caption));
    QCOMPARE(hint.windowTitle(), title);
    for (int k = 1; k <= TFormMyHint::pictureCount; ++k)
        QCOMPARE(hint.picture(k)->isVisibleTo(&hint), k == tag);

    const QSize picture = hint.picture(tag)->pixmap().deviceIndependentSize().toSize();
    QVERIFY2(picture.width() >= 360 && picture.width() <= 480, qPrintable(QString::number(picture.width())));
    QCOMPARE(hint.size(), picture);
    QCOMPARE(hint.picture(tag)->geometry(), hint.rect());
    // Not a blank page: the drawing has ink in it.
    const QImage image = hint.picture(tag)->pixmap().toImage();
    QVERIFY(image.pixelColor(image.width() / 2, image.height() / 2).isValid());
    int dark = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            dark += qGray(image.pixel(x, y)) < 128;
    QVERIFY(dark > 100);
}

void TestAreaDefine::hintShownModallyAndClosedByAClick()
{
    QPointer<TFormMyHint> seen;
    QPoint seenPos;
    const auto clickPicture = [&]() {
        seen = qobject_cast<TFormMyHint *>(QApplication::activeModalWidget());
        if (!seen)
            return;
        seenPos = seen->pos();
        QTest::mouseClick(seen->picture(4), Qt::LeftButton, {}, QPoint(10, 10));
    };
    QTimer::singleShot(0, this, clickPicture);
    showHint(m_main.get(), 4, QStringLiteral("汇水面积F(m²)："));
    QVERIFY(seen);
    QVERIFY(!seen->isVisible());
    const QRect mainFrame = m_main->frameGeometry();
    const QSize hintFrame = seen->frameGeometry().size();
    QCOMPARE(seenPos, QPoint(mainFrame.x() + (mainFrame.width() - hintFrame.width()) / 2,
                             mainFrame.y() + (mainFrame.height() - hintFrame.height()) / 2));

    // The window is kept and reused.
    const QPointer<TFormMyHint> first = seen;
    QTimer::singleShot(0, this, clickPicture);
    showHint(m_main.get(), 9, QStringLiteral("边坡系数："));
    QCOMPARE(seen, first);
    QCOMPARE(seen->windowTitle(), QStringLiteral("边坡系数"));
    QCOMPARE(m_main->findChildren<TFormMyHint *>().size(), 1);
}

void TestAreaDefine::hintWithoutPicture()
{
    // Returns at once instead of showing an empty window.
    showHint(m_main.get(), 0, QStringLiteral("沟渠底宽(m)："));
    showHint(m_main.get(), 10, QStringLiteral("沟渠底宽(m)："));
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestAreaDefine)
#include "tst_areadefine.moc"
