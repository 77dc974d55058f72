#include "frame/settingsfile.h"
#include "frame/windowplacement.h"

#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<QRect>)

class TestWindowPlacement final : public QObject
{
    Q_OBJECT

private slots:
    void fitsAScreen_data();
    void fitsAScreen();
    void rectangleRoundTrip_data();
    void rectangleRoundTrip();
    void rectangleRead_data();
    void rectangleRead();
};

namespace {

// A laptop screen with a task bar and a second monitor to its right.
const QList<QRect> twoScreens{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 984)};

QByteArray lastData(const QString &lines)
{
    return (QStringLiteral("[LASTDATA]\r\n") + lines).toUtf8();
}

} // namespace

void TestWindowPlacement::fitsAScreen_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<bool>("fits");

    QTest::newRow("inside the first screen") << QRect(100, 100, 600, 700) << twoScreens << true;
    QTest::newRow("inside the second screen") << QRect(2000, 50, 600, 700) << twoScreens << true;
    QTest::newRow("the whole available area") << QRect(0, 0, 1920, 1040) << twoScreens << true;
    QTest::newRow("on a screen since removed") << QRect(2000, 50, 600, 700) << twoScreens.mid(0, 1) << false;
    QTest::newRow("right of every screen") << QRect(3300, 100, 600, 700) << twoScreens << false;
    QTest::newRow("left of every screen") << QRect(-700, 100, 600, 700) << twoScreens << false;
    QTest::newRow("across two screens") << QRect(1700, 100, 600, 700) << twoScreens << false;
    QTest::newRow("one pixel past the right edge") << QRect(1321, 100, 600, 700) << twoScreens.mid(0, 1) << false;
    QTest::newRow("under the task bar") << QRect(100, 400, 600, 641) << twoScreens.mid(0, 1) << false;
    QTest::newRow("taller than the screen now") << QRect(0, 0, 800, 1200) << twoScreens << false;
    QTest::newRow("screen left of the primary one") << QRect(-1200, 10, 600, 700)
                                                     << QList<QRect>{QRect(0, 0, 1920, 1040), QRect(-1280, 0, 1280, 1024)}
                                                     << true;
    QTest::newRow("no size") << QRect(100, 100, 0, 0) << twoScreens << false;
    QTest::newRow("no screens") << QRect(100, 100, 600, 700) << QList<QRect>{} << false;
}

void TestWindowPlacement::fitsAScreen()
{
    QFETCH(QRect, saved);
    QFETCH(QList<QRect>, screens);
    QTEST(windowRectFitsAScreen(saved, screens), "fits");
}

void TestWindowPlacement::rectangleRoundTrip_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("maximized");

    QTest::newRow("normal") << QRect(120, 80, 760, 900) << false;
    QTest::newRow("maximised") << QRect(120, 80, 760, 900) << true;
    QTest::newRow("on a screen left of the primary one") << QRect(-1500, -20, 640, 700) << false;
}

void TestWindowPlacement::rectangleRoundTrip()
{
    QFETCH(QRect, rect);
    QFETCH(bool, maximized);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("options.ini"));
    AppSettings settings;
    settings.windowRect = rect;
    settings.windowMaximized = maximized;
    saveSettings(fileName, settings);

    const AppSettings read = loadSettings(fileName);
    QCOMPARE(read.windowRect, std::optional<QRect>(rect));
    QCOMPARE(read.windowMaximized, maximized);
}

void TestWindowPlacement::rectangleRead_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<std::optional<QRect>>("rect");

    QTest::newRow("all four keys") << "窗口左=10\r\n窗口上=20\r\n窗口宽=600\r\n窗口高=700\r\n"
                                   << std::optional<QRect>(QRect(10, 20, 600, 700));
    QTest::newRow("none: a file of an older version") << "省=广东\r\n" << std::optional<QRect>();
    QTest::newRow("one key missing") << "窗口左=10\r\n窗口上=20\r\n窗口宽=600\r\n" << std::optional<QRect>();
    QTest::newRow("a key not a number") << "窗口左=10\r\n窗口上=x\r\n窗口宽=600\r\n窗口高=700\r\n"
                                        << std::optional<QRect>();
    QTest::newRow("width 0") << "窗口左=10\r\n窗口上=20\r\n窗口宽=0\r\n窗口高=700\r\n" << std::optional<QRect>();
    QTest::newRow("negative height") << "窗口左=10\r\n窗口上=20\r\n窗口宽=600\r\n窗口高=-700\r\n"
                                     << std::optional<QRect>();
}

void TestWindowPlacement::rectangleRead()
{
    QFETCH(QString, lines);
    QTEST(settingsFromBytes(lastData(lines)).windowRect, "rect");
    QVERIFY(!settingsFromBytes(lastData(lines)).windowMaximized);
}

QTEST_GUILESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
