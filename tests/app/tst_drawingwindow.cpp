// The window of the plan and the profile: the profile's start, zoom, saving
// in every format, printing on the chosen sheet; opened from the detailed
// calculation with the line's manholes, whose coordinates a save keeps.
#include "drawingfixtures.h"
#include "fakepipetable.h"
#include "zippart.h"

#include "drawing/drawingwindow.h"
#include "drawing/pictureview.h"
#include "frame/appfonts.h"
#include "hydraulics/pipecatalogue.h"
#include "network/detailcalcpanel.h"
#include "network/manholecoordinates.h"
#include "network/segmenttablemodel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestDrawingWindow final : public QObject
{
    Q_OBJECT

private slots:
    void startBoxOffersTheLongestPathFirst();
    void zoomButtons();
    void controlsTakeTheProgramFont();
    void savesEveryFormat_data();
    void savesEveryFormat();
    void refusesAnotherFormat();
    void printsOnTheChosenSheet_data();
    void printsOnTheChosenSheet();
    void panelOpensTheLinesDrawings();
    void drawnAgainKeepsTheView();
    void noticeAndProblemsAboveTheTabs();

private:
    struct Message
    {
        QMessageBox::Icon icon;
        QString text;
    };
    void answerMessages(DrawingWindow &window);
    QList<Message> m_messages;
    QTemporaryDir m_dir;
};

void TestDrawingWindow::answerMessages(DrawingWindow &window)
{
    window.showMessage = [this](QMessageBox::Icon icon, const QString &, const QString &text) {
        m_messages.append({icon, text});
    };
}

void TestDrawingWindow::startBoxOffersTheLongestPathFirst()
{
    DrawingWindow window;
    answerMessages(window);
    window.setNetwork(treeWithTwoBranches());
    // B1 starts the longest path; every manhole with a leaving segment follows.
    QCOMPARE(window.startBox()->itemText(0), QStringLiteral("B1"));
    QCOMPARE(window.startBox()->count(), 7);
    window.tabs()->setCurrentIndex(1);
    QCOMPARE(window.currentPicture().title, QStringLiteral("纵断面图"));
    QCOMPARE(window.profileView()->picture().manholes.front().name, QStringLiteral("B1"));
    window.startBox()->setCurrentText(QStringLiteral("C1"));
    QCOMPARE(window.profileView()->picture().manholes.size(), std::size_t(4));
    QCOMPARE(window.profileView()->picture().manholes.front().name, QStringLiteral("C1"));
    window.tabs()->setCurrentIndex(0);
    QCOMPARE(window.currentPicture().title, QStringLiteral("平面图"));
    QVERIFY(m_messages.isEmpty());
}

void TestDrawingWindow::zoomButtons()
{
    DrawingWindow window;
    window.setNetwork(lineWithElevations());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QPushButton *>(QStringLiteral("btn_ZoomIn"))->click();
    QCOMPARE(window.planView()->zoom(), 1.25);
    window.findChild<QPushButton *>(QStringLiteral("btn_Fit"))->click();
    QCOMPARE(window.planView()->zoom(), 1.0);
    // The wheel zooms about the cursor.
    QWheelEvent wheel(QPointF(100, 100), window.planView()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.planView(), &wheel);
    QCOMPARE(window.planView()->zoom(), 1.5625);
}

void TestDrawingWindow::controlsTakeTheProgramFont()
{
    // A window of its own: without the program's font its combo boxes, tabs
    // and print preview fall to the system's dialog font.
    DrawingWindow window;
    window.setNetwork(lineWithElevations());
    const QFont expected = uiFont(12);
    const QList<const QWidget *> controls{window.startBox(), window.findChild<QComboBox *>(QStringLiteral("cbb_Sheet")),
                                          window.tabs()->tabBar()};
    for (const QWidget *control : controls) {
        QCOMPARE(control->font().families(), expected.families());
        QCOMPARE(control->font().pixelSize(), expected.pixelSize());
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList previewFamilies;
    int previewPixelSize = 0;
    QTimer::singleShot(0, &window, [&] {
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
            previewFamilies = preview->font().families();
            previewPixelSize = preview->font().pixelSize();
            preview->reject();
        }
    });
    window.findChild<QPushButton *>(QStringLiteral("btn_PrintPreview"))->click();
    QCOMPARE(previewFamilies, expected.families());
    QCOMPARE(previewPixelSize, expected.pixelSize());
}

void TestDrawingWindow::savesEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("pdf") << "plan.pdf" << QByteArray("%PDF");
    QTest::newRow("svg") << "plan.svg" << QByteArray("<?xml");
    QTest::newRow("png") << "plan.png" << QByteArray("\x89PNG");
    QTest::newRow("dxf") << "plan.dxf" << QByteArray("999\ndxflib");
}

void TestDrawingWindow::savesEveryFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    DrawingWindow window;
    answerMessages(window);
    window.setNetwork(lineWithElevations());
    const QString target = m_dir.filePath(name);
    window.askSaveFileName = [&](const QStringList &filters) {
        return filters.size() == 4 ? target : QString();
    };
    window.findChild<QPushButton *>(QStringLiteral("btn_SaveAs"))->click();
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(magic.size()), magic);
    QVERIFY(m_messages.isEmpty());
}

void TestDrawingWindow::refusesAnotherFormat()
{
    DrawingWindow window;
    answerMessages(window);
    window.setNetwork(lineWithElevations());
    QVERIFY(!window.saveTo(m_dir.filePath(QStringLiteral("plan.bmp"))));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.front().text.contains(QStringLiteral("请选择PDF、SVG、PNG或DXF文件")));
}

void TestDrawingWindow::printsOnTheChosenSheet_data()
{
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QSizeF>("page_mm");
    QTest::newRow("A3") << 0 << QSizeF(420, 297);
    QTest::newRow("A4") << 1 << QSizeF(297, 210);
}

void TestDrawingWindow::printsOnTheChosenSheet()
{
    QFETCH(int, sheet);
    QFETCH(QSizeF, page_mm);
    DrawingWindow window;
    window.setNetwork(lineWithElevations());
    window.sheetBox()->setCurrentIndex(sheet);
    window.tabs()->setCurrentIndex(1);
    QPrinter printer(QPrinter::HighResolution);
    window.preparePrinter(printer);
    const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    window.printTo(&printer);
    const QSizeF size = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    QVERIFY2(std::abs(size.width() - page_mm.width()) < 1 && std::abs(size.height() - page_mm.height()) < 1,
             qPrintable(QStringLiteral("%1×%2").arg(size.width()).arg(size.height())));
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

void TestDrawingWindow::panelOpensTheLinesDrawings()
{
    FakePipeTable table;
    PipeCatalogue pipes(m_dir.path(), &table);
    DetailCalcHost host;
    host.pipes = [&] { return &pipes; };
    host.materials = [] { return QStringList{"塑料管"}; };
    host.materialIndex = [] { return 0; };
    host.editText = [](const QString &) { return QStringLiteral("3"); };
    host.calcByInner = [] { return true; };
    host.compute = [](SegmentList &, bool) { return NetworkResult(); };
    host.header = [] {
        DetailCalcHeader header;
        header.repeatYear = QStringLiteral("3");
        header.t1 = QStringLiteral("10");
        header.defaultSlope = QStringLiteral("3");
        return header;
    };
    host.applyHeader = [](const DetailCalcHeader &) { return QString(); };
    host.sheetHeader = [] { return NetworkSheetHeader(); };
    QWidget owner;
    auto *panel = new DetailCalcPanel(std::move(host), &owner);
    QStringList messages;
    panel->showMessage = [&](QMessageBox::Icon, const QString &, const QString &text) { messages << text; };
    panel->ask = [](QMessageBox::Icon, const QString &, const QString &) { return true; };

    panel->action(QStringLiteral("mni_Drawings"))->trigger();
    QCOMPARE(messages, QStringList{QStringLiteral("没有管段可以绘图！")});

    // A file with coordinates: the drawings' manholes 1 … 3 at them, and a
    // save keeps them.
    const QString row = QStringLiteral("40|0.5|0|3|0|0|0|0.6|0|0|0|0|塑料管|0|0|0|0||0|0|3|0|0|0");
    const QString text = QStringLiteral("室外详细计算文件，版本号1.20，\r\n省=\r\n市=\r\n重现期=3\r\n地面集水时间t1=10\r\n"
                                        "默认管道材质=塑料管\r\n按内径计算=-1\r\n默认坡度=3\r\n管段数=2\r\n1=%1\r\n2=%1\r\n"
                                        "井坐标1=0|0\r\n井坐标2=40|0\r\n井坐标3=80|0\r\n").arg(row);
    const QString in = m_dir.filePath(QStringLiteral("in.txt"));
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8().prepend("\xEF\xBB\xBF"));
    file.close();
    QVERIFY(panel->loadFrom(in));
    panel->action(QStringLiteral("mni_Drawings"))->trigger();
    auto *window = owner.findChild<DrawingWindow *>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    const Picture &plan = window->planView()->picture();
    QCOMPARE(plan.title, QStringLiteral("平面图"));
    QCOMPARE(plan.manholes.size(), std::size_t(3));
    QCOMPARE(plan.manholes[2].position, QPointF(80, 0));
    const QString out = m_dir.filePath(QStringLiteral("out.txt"));
    QVERIFY(panel->saveTo(out));
    QFile saved(out);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("\r\n\xBE\xAE\xD7\xF8\xB1\xEA" "3=80|0\r\n"));  // 井坐标3 in GBK
    window->close();

    // Both segments are 40 m long and 40 m apart: nothing to fill; then
    // manhole 3 moved 50 m away from 2 in the file.
    messages.clear();
    panel->action(QStringLiteral("mni_LengthsFromCoordinates"))->trigger();
    QCOMPARE(panel->segments()[1].D_管段长度_m, 40.0);
    QVERIFY(messages.last().startsWith(QStringLiteral("没有需要改动的管段长度")));
    QFile moved(in);
    QVERIFY(moved.open(QIODevice::WriteOnly));
    moved.write(QString(text).replace(QStringLiteral("井坐标3=80|0"), QStringLiteral("井坐标3=70|40")).toUtf8().prepend("\xEF\xBB\xBF"));
    moved.close();
    QVERIFY(panel->loadFrom(in));
    // The grid flags the segment whose length is off its manholes' distance,
    // computed or not, until its length is filled from them.
    QCOMPARE(panel->flagList()->count(), 1);
    QCOMPARE(panel->flagList()->item(0)->text(),
             QStringLiteral("2-3：") + LengthDisagreementMessage(40, 50));
    QCOMPARE(panel->model()->data(panel->model()->index(1, 0), Qt::ToolTipRole).toString(),
             LengthDisagreementMessage(40, 50));
    QVERIFY(panel->model()->data(panel->model()->index(0, 0), Qt::ToolTipRole).isNull());
    panel->action(QStringLiteral("mni_LengthsFromCoordinates"))->trigger();
    QCOMPARE(panel->flagList()->count(), 0);
    QCOMPARE(panel->segments()[0].D_管段长度_m, 40.0);
    QCOMPARE(panel->segments()[1].D_管段长度_m, 50.0);
    QCOMPARE(messages.last(), QStringLiteral("已按检查井坐标改动1个管段的长度，请重新计算"));

    // 附图 beside 输出结果: the workbook gets the plan and the profile
    // as pictures; unticked (as it starts), none.
    QCheckBox *drawings = panel->exportDrawingsCheck();
    QVERIFY(drawings && !drawings->isChecked());
    QCOMPARE(drawings->text(), QStringLiteral("附图"));
    const QString plain = m_dir.filePath(QStringLiteral("plain.xlsx"));
    QVERIFY(panel->exportTo(plain));
    QVERIFY(!zipPart(plain, "xl/media/image1.png"));
    drawings->setChecked(true);
    const QString pictured = m_dir.filePath(QStringLiteral("pictured.xlsx"));
    QVERIFY2(panel->exportTo(pictured), qPrintable(messages.join(u'\n')));
    QVERIFY(zipPart(pictured, "xl/workbook.xml").value_or(QByteArray()).contains("<sheet name=\"平面图\""));
    for (const char *image : {"xl/media/image1.png", "xl/media/image2.png"})
        QVERIFY(zipPart(pictured, image).value_or(QByteArray()).startsWith("\x89PNG"));
}

// The window follows a network that changes: drawn again, it keeps its
// tab, sheet, zoom and the start the user chose while the network still has
// a path from it (else the longest path's start again).
void TestDrawingWindow::drawnAgainKeepsTheView()
{
    DrawingWindow window;
    m_messages.clear();
    answerMessages(window);
    window.setNetwork(treeWithTwoBranches());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.tabs()->setCurrentIndex(1);
    window.sheetBox()->setCurrentIndex(1);
    window.startBox()->setCurrentText(QStringLiteral("C1"));
    window.findChild<QPushButton *>(QStringLiteral("btn_ZoomIn"))->click();

    DrawingNetwork levelled = treeWithTwoBranches();
    levelled.waterLevels = twoStormLevels();
    window.setNetwork(levelled);
    QCOMPARE(window.tabs()->currentIndex(), 1);
    QCOMPARE(window.sheet(), DrawingSheet::A4Landscape);
    QCOMPARE(window.profileView()->zoom(), 1.25);
    QCOMPARE(window.startBox()->currentText(), QStringLiteral("C1"));
    QCOMPARE(window.profileView()->picture().manholes.front().name, QStringLiteral("C1"));
    QCOMPARE(window.network().waterLevels.size(), std::size_t(2));

    // C1 gone: the profile starts where the longest path does.
    window.setNetwork(lineWithElevations());
    QCOMPARE(window.startBox()->currentIndex(), 0);
    QCOMPARE(window.profileView()->picture().manholes.front().name, window.startBox()->itemText(0));
    QCOMPARE(window.tabs()->currentIndex(), 1);
    QVERIFY(m_messages.isEmpty());
}

void TestDrawingWindow::noticeAndProblemsAboveTheTabs()
{
    DrawingWindow window;
    m_messages.clear();
    answerMessages(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DrawingNetwork stale = lineWithElevations();
    stale.notice = QStringLiteral("计算结果已过期，请复算或初算");
    window.setNetwork(stale);
    QVERIFY(window.noticeLabel()->isVisible());
    QCOMPARE(window.noticeLabel()->text(), stale.notice);

    // A network the drawings refuse: both tabs empty, the reason said once
    // above them, and no message box (the window may be drawn again at every
    // change of the line).
    DrawingNetwork looped = lineWithElevations();
    looped.segments.push_back({looped.segments.back().to, looped.segments.front().from, 10});
    window.setNetwork(looped);
    QVERIFY(window.planView()->picture().texts.empty());
    QVERIFY(window.profileView()->picture().texts.empty());
    QVERIFY(window.noticeLabel()->isVisible());
    QVERIFY(!window.noticeLabel()->text().isEmpty());
    QVERIFY(!window.noticeLabel()->text().contains(u'\n'));
    QVERIFY(m_messages.isEmpty());

    window.setNetwork(lineWithElevations());
    QVERIFY(window.noticeLabel()->isHidden());
    QVERIFY(!window.planView()->picture().texts.empty());
}

QTEST_MAIN(TestDrawingWindow)
#include "tst_drawingwindow.moc"
