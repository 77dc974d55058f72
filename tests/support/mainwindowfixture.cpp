#include "mainwindowfixture.h"

#include "frame/gbkcodec.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

void MainWindowFixture::setUpFolders()
{
    QVERIFY(m_configDir.isValid() && m_appDir.isValid() && m_files.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configDir.path()));
    // Type 4369 is q = A(1+c·lgP)/(t+b)^n: here 1000/t^0.5.
    QFile formulas(QDir(m_appDir.path()).filePath(QStringLiteral("自定义暴雨强度公式.txt")));
    QVERIFY(formulas.open(QIODevice::WriteOnly));
    formulas.write("\xEF\xBB\xBF");
    formulas.write(QStringLiteral("50001|天津|天津|4369|1000|0||0|0.5\r\n").toUtf8());
}

std::unique_ptr<TFormStormCalc> MainWindowFixture::startMainWindow(bool active) const
{
    auto window = std::make_unique<TFormStormCalc>(m_appDir.path());
    window->show();
    if (!QTest::qWaitFor([&] { return window->isStarted(); }, 10000))
        qFatal("the main window did not start");
    if (active) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the main window did not become active");
    }
    return window;
}

QString MainWindowFixture::writeOneSegmentFile(const QString &name, const QString &province, const QString &city,
                                               const QString &repeatYear, const QString &formulaLine) const
{
    QStringList lines{QStringLiteral("室外详细计算文件，版本号1.20，"),
                      QStringLiteral("省=") + province,
                      QStringLiteral("市=") + city,
                      QStringLiteral("重现期=") + repeatYear,
                      QStringLiteral("地面集水时间t1=12"),
                      QStringLiteral("默认管道材质=HDPE双壁波纹管"),
                      QStringLiteral("按内径计算=-1"),
                      QStringLiteral("默认坡度=3"),
                      QStringLiteral("管段数=1"),
                      QStringLiteral("1=40|0.5|0|3|0|0|0|0.6|0|0|0|0|HDPE双壁波纹管|0|0|0|0|DN|400|392|0|0|0|0")};
    if (!formulaLine.isEmpty())
        lines << formulaLine;
    const QString fileName = m_files.filePath(name);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the data file");
    file.write(encodeGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).bytes);
    return fileName;
}
