#include "frame/settingsfile.h"
#include "frame/tformstormcalc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The main window's size and place across runs, on a virtual desktop of two
// screens side by side (the offscreen platform with a screen configuration).
class TestWindowGeometry final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void savedGeometryRestored_data();
    void savedGeometryRestored();
    void geometrySurvivesRestart_data();
    void geometrySurvivesRestart();

private:
    std::unique_ptr<TFormStormCalc> startWindow() const;

    QTemporaryDir m_configDir;  // XDG_CONFIG_HOME: the settings folder
    QTemporaryDir m_appDir;     // the program folder, without user files
    QRect m_firstStart;         // the window's geometry without saved settings
};

void TestWindowGeometry::initTestCase()
{
    QVERIFY(m_configDir.isValid());
    QVERIFY(m_appDir.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configDir.path()));
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(QGuiApplication::screens().at(1)->availableGeometry(), QRect(1600, 0, 1280, 1024));
    m_firstStart = startWindow()->geometry();
    // Centred on the first screen, at the first-start size.
    QCOMPARE(m_firstStart.center().x(), QGuiApplication::primaryScreen()->availableGeometry().center().x());
}

void TestWindowGeometry::init()
{
    QDir(m_configDir.path()).removeRecursively();
}

std::unique_ptr<TFormStormCalc> TestWindowGeometry::startWindow() const
{
    auto window = std::make_unique<TFormStormCalc>(m_appDir.path());
    window->show();
    if (!QTest::qWaitFor([&] { return window->isStarted(); }, 10000))
        qFatal("the main window did not start");
    return window;
}

void TestWindowGeometry::savedGeometryRestored_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("restored");

    QTest::newRow("fits the first screen") << QRect(100, 80, 700, 800) << false << true;
    QTest::newRow("fits the second screen") << QRect(1700, 50, 900, 950) << false << true;
    QTest::newRow("maximised on the first screen") << QRect(100, 80, 700, 800) << true << true;
    QTest::newRow("on a third screen no longer there") << QRect(3000, 100, 700, 800) << false << false;
    QTest::newRow("across the two screens") << QRect(1300, 100, 700, 800) << false << false;
    QTest::newRow("taller than both screens") << QRect(100, 0, 700, 1100) << false << false;
    QTest::newRow("maximised on a screen no longer there") << QRect(3000, 100, 700, 800) << true << false;
}

void TestWindowGeometry::savedGeometryRestored()
{
    QFETCH(QRect, saved);
    QFETCH(bool, maximized);
    QFETCH(bool, restored);
    AppSettings settings;
    settings.windowRect = saved;
    settings.windowMaximized = maximized;
    saveSettings(optionsIniFileName(m_appDir.path()), settings);

    const auto window = startWindow();
    if (!restored) {
        QCOMPARE(window->geometry(), m_firstStart);
        QVERIFY(!window->isMaximized());
        return;
    }
    QCOMPARE(window->normalGeometry(), saved);
    QCOMPARE(window->isMaximized(), maximized);
    if (!maximized)
        QCOMPARE(window->geometry(), saved);
}

void TestWindowGeometry::geometrySurvivesRestart_data()
{
    QTest::addColumn<QRect>("moved");
    QTest::addColumn<bool>("maximized");

    QTest::newRow("larger, on the first screen") << QRect(60, 40, 1200, 900) << false;
    QTest::newRow("moved to the second screen") << QRect(1800, 30, 800, 900) << false;
    QTest::newRow("maximised after a move") << QRect(200, 100, 800, 900) << true;
}

void TestWindowGeometry::geometrySurvivesRestart()
{
    QFETCH(QRect, moved);
    QFETCH(bool, maximized);
    {
        const auto window = startWindow();
        window->setGeometry(moved);
        if (maximized)
            window->showMaximized();
        QTRY_COMPARE(window->isMaximized(), maximized);
    }
    const AppSettings saved = loadSettings(optionsIniFileName(m_appDir.path()));
    QCOMPARE(saved.windowRect, std::optional<QRect>(moved));
    QCOMPARE(saved.windowMaximized, maximized);

    const auto window = startWindow();
    QCOMPARE(window->normalGeometry(), moved);
    QCOMPARE(window->isMaximized(), maximized);
}

int main(int argc, char **argv)
{
    // Two screens: 1600 x 1000 and, to its right, 1280 x 1024; windows
    // without frames, so that a window's geometry is what was set.
    QTemporaryDir configDir;
    const QString config = configDir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the screen configuration");
    file.write(R"({"windowFrameMargins": false, "screens": [
        {"name": "first", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "second", "x": 1600, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));

    QApplication app(argc, argv);
    TestWindowGeometry test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowgeometry.moc"
