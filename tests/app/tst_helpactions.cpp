#include "frame/formuladatabase.h"
#include "update/helpactions.h"
#include "update/tformabout.h"

#include "fixturedatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestHelpActions final : public QObject
{
    Q_OBJECT

private slots:
    void manual_data();
    void manual();
    void discussionGroup_data();
    void discussionGroup();
    void cityList();
    void aboutBox_data();
    void aboutBox();
    void aboutBoxKeptAndClosedByOk();
    void aboutLinkOpens();

private:
    // The texts of the message box or dialog that is open, then closes it.
    void closeModalLater(QString *title, QString *text);

    QList<QUrl> m_opened;
    UrlOpener recorder()
    {
        return [this](const QUrl &url) {
            m_opened.append(url);
            return true;
        };
    }
};

void TestHelpActions::closeModalLater(QString *title, QString *text)
{
    QTimer::singleShot(0, this, [title, text]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        *title = modal->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            *text = box->text();
        modal->close();
    });
}

void TestHelpActions::manual_data()
{
    QTest::addColumn<QString>("appDir");  // the program folder under the test's folder
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("opened");

    QTest::newRow("shipped page") << "" << QStringList{"软件说明书.html", "options.txt"} << "软件说明书.html";
    QTest::newRow("first in name order") << "" << QStringList{"软件说明书.pdf", "软件说明书.docx"}
                                         << "软件说明书.docx";
    QTest::newRow("longer name") << "" << QStringList{"软件说明书V2.24.pdf"} << "软件说明书V2.24.pdf";
    QTest::newRow("none") << "" << QStringList{"说明书.pdf", "自定义暴雨强度公式.txt"} << QString();
    QTest::newRow("empty folder") << "" << QStringList{} << QString();
    QTest::newRow("installed: share/pluvix") << "bin" << QStringList{"share/pluvix/软件说明书.html"}
                                             << "share/pluvix/软件说明书.html";
    QTest::newRow("installed: program folder first")
        << "bin" << QStringList{"bin/软件说明书.pdf", "share/pluvix/软件说明书.html"} << "bin/软件说明书.pdf";
    QTest::newRow("share/pluvix beside another folder")
        << "app" << QStringList{"app/readme.txt", "share/pluvix/软件说明书.html"} << QString();
}

void TestHelpActions::manual()
{
    QFETCH(QString, appDir);
    QFETCH(QStringList, files);
    QFETCH(QString, opened);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(appDir);
    QVERIFY(QDir().mkpath(program));
    for (const QString &name : files) {
        QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(name)).path()));
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A folder of the same name is not a manual.
    QVERIFY(QDir(program).mkdir(QStringLiteral("软件说明书.files")));

    m_opened.clear();
    openManual(nullptr, program, recorder());
    if (opened.isEmpty()) {
        QVERIFY(m_opened.isEmpty());
        return;
    }
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first(), QUrl::fromLocalFile(dir.filePath(opened)));
}

void TestHelpActions::discussionGroup_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QUrl>("opened");

    QTest::newRow("empty") << QString() << QUrl();
    QTest::newRow("blanks") << "  " << QUrl();
    QTest::newRow("address") << "https://qm.qq.com/cgi-bin/qm/qr?k=0123abcd"
                             << QUrl("https://qm.qq.com/cgi-bin/qm/qr?k=0123abcd");
    QTest::newRow("without scheme") << " qm.qq.com/q/abc " << QUrl("http://qm.qq.com/q/abc");
}

void TestHelpActions::discussionGroup()
{
    QFETCH(QString, address);
    QFETCH(QUrl, opened);

    QString title;
    QString text;
    closeModalLater(&title, &text);
    m_opened.clear();
    openDiscussionGroup(nullptr, address, recorder());
    QCoreApplication::processEvents();  // lets the timer go when nothing was shown
    if (opened.isEmpty()) {
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(title, QStringLiteral("提示"));
        QCOMPARE(text, QStringLiteral("讨论群地址尚未设置。"));
        return;
    }
    QVERIFY(title.isEmpty());
    QCOMPARE(m_opened, QList<QUrl>{opened});
}

void TestHelpActions::cityList()
{
#ifdef Q_OS_WIN
    QSKIP("The planted link below is a POSIX symbolic link (QFile::link makes a .lnk shortcut on Windows) "
          "and the cache folder follows XDG_CACHE_HOME, which Windows does not use");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("storm.db"));
    const char rows[] = R"(
INSERT INTO storm (id, type, a1, c, a1c, b, n, title, province, city, prior)
  VALUES (1, 4369, '2011', '0.811', '', '8', '0.711', '总公式', '广东', '广州', 1);
)";
    QVERIFY(writeFixtureDatabase(fileName, formulaDatabaseSchema() + QString::fromUtf8(rows)));
    const auto database = FormulaDatabase::open(fileName, QString());

    // The page goes into the user's cache folder; a link planted under the
    // name it once had in the shared temporary folder is left alone.
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    const QByteArray oldTemporary = qgetenv("TMPDIR");
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("TMPDIR", dir.path().toUtf8());
    const QString victim = dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(victim);
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("mine") == 4);
    notes.close();
    QVERIFY(QFile::link(victim, dir.filePath(QStringLiteral("pluvix-citylist.html"))));

    m_opened.clear();
    openCityList(nullptr, *database, {QStringLiteral("50001|上海|上海|4369|3600|0.9||12|0.75")}, recorder());
    const QString pageName = cityListFileName();
    QVERIFY(pageName.startsWith(dir.filePath(QStringLiteral("cache/"))));
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(pageName)});
    QFile page(pageName);
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QVERIFY(html.contains(QStringLiteral("广州")));
    QVERIFY(html.contains(QStringLiteral("上海")));
    page.close();
    QCOMPARE(QFileInfo(QFileInfo(pageName).path()).permissions() & 0x0077, QFileDevice::Permissions());
    QVERIFY(notes.open(QIODevice::ReadOnly));
    QCOMPARE(notes.readAll(), QByteArray("mine"));
    notes.close();
    qputenv("XDG_CACHE_HOME", oldCache);
    qputenv("TMPDIR", oldTemporary);

    // A user line the lists cannot read: an error box, nothing opened.
    QString title;
    QString text;
    closeModalLater(&title, &text);
    m_opened.clear();
    openCityList(nullptr, *database, {QStringLiteral("50002")}, recorder());
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(title, QStringLiteral("错误"));
    QVERIFY(text.startsWith(QStringLiteral("出错：")));
}

void TestHelpActions::aboutBox_data()
{
    QTest::addColumn<QString>("homePage");
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<Qt::TextFormat>("format");

    QTest::newRow("home page") << "https://example.org/pluvix?a=1&b=2"
                               << "<a href=\"https://example.org/pluvix?a=1&amp;b=2\">"
                                  "https://example.org/pluvix?a=1&amp;b=2</a>"
                               << Qt::RichText;
    QTest::newRow("no home page") << "" << "主页地址未设置" << Qt::PlainText;
}

void TestHelpActions::aboutBox()
{
    QFETCH(QString, homePage);
    QFETCH(QString, linkText);
    QFETCH(Qt::TextFormat, format);

    QWidget main;
    TFormAbout box(&main);
    box.setTexts(QStringLiteral("2.24"), QStringLiteral("1031"), QStringLiteral("2026-12-15"), homePage);
    QCOMPARE(box.windowTitle(), QStringLiteral("关于"));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("Label_Version"))->text(), QStringLiteral("版本：Ver2.24"));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("Label_FormulaNum"))->text(), QStringLiteral("公式总数：1031"));
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("Label_LastUpdateDate"))->text(),
             QStringLiteral("最后更新：2026-12-15"));
    auto *link = box.findChild<QLabel *>(QStringLiteral("LinkLabel1"));
    QCOMPARE(link->text(), linkText);
    QCOMPARE(link->textFormat(), format);
    QVERIFY(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestHelpActions::aboutBoxKeptAndClosedByOk()
{
    QWidget main;
    main.setGeometry(100, 80, 459, 623);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    QPointer<TFormAbout> seen;
    QString count;
    QRect place;
    const auto pressOk = [&]() {
        seen = qobject_cast<TFormAbout *>(QApplication::activeModalWidget());
        if (!seen)
            return;
        count = seen->findChild<QLabel *>(QStringLiteral("Label_FormulaNum"))->text();
        place = seen->frameGeometry();
        QTest::mouseClick(seen->findChild<QPushButton *>(), Qt::LeftButton);
    };
    QTimer::singleShot(0, this, pressOk);
    ShowAboutBox(&main, QStringLiteral("2.24"), QStringLiteral("1031"), QStringLiteral("2026-12-15"), QString());
    QVERIFY(seen);
    QCOMPARE(seen->result(), int(QDialog::Accepted));
    QCOMPARE(count, QStringLiteral("公式总数：1031"));
    const QRect mainFrame = main.frameGeometry();
    QCOMPARE(place.topLeft(), QPoint(mainFrame.x() + (mainFrame.width() - place.width()) / 2,
                                     mainFrame.y() + (mainFrame.height() - place.height()) / 2));

    // Kept for the run; the texts are set anew at every opening.
    const QPointer<TFormAbout> first = seen;
    QTimer::singleShot(0, this, pressOk);
    ShowAboutBox(&main, QStringLiteral("2.24"), QStringLiteral("1032"), QStringLiteral("2026-12-16"), QString());
    QCOMPARE(seen, first);
    QCOMPARE(count, QStringLiteral("公式总数：1032"));
}

void TestHelpActions::aboutLinkOpens()
{
    QWidget main;
    TFormAbout box(&main);
    box.setUrlOpener(recorder());
    box.setTexts(QStringLiteral("2.24"), QStringLiteral("1"), QStringLiteral("2026-12-15"),
                 QStringLiteral("https://example.org/"));
    m_opened.clear();
    emit box.findChild<QLabel *>(QStringLiteral("LinkLabel1"))->linkActivated(QStringLiteral("https://example.org/"));
    QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/"))});
}

QTEST_MAIN(TestHelpActions)
#include "tst_helpactions.moc"
