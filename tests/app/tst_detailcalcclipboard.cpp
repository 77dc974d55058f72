#include "calculation/decimaltext.h"
#include "hydraulics/numberformat.h"
#include "network/detailcalcfile.h"
#include "network/detailcalcpanel.h"
#include "network/returnperiodsettingbox.h"
#include "network/segmentgrid.h"
#include "network/segmenttablemodel.h"
#include "network/tformadddetaildata.h"
#include "table/tabletext.h"

#include "detailcalcpanelfixture.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// A sheet as an engineer types it: titles of their own, a ditch, manholes
// named, the ground of both ends.
const char *const kSheet =
    "管段长度(m),本段面积(ha),重现期(年),径流系数,管材,坡度(‰),上游井号,下游井号,上游井地面标高,下游井地面标高\n"
    "40,0.5,3,0.6,塑料管,4,Y1,Y2,48.6,48.4\n"
    "35.5,0.8125,3,0.65,钢筋混凝土管,3.5,Y2,Y3,48.4,48.1\n"
    "60,1.2,5,0.5,矩形明沟 n=0.025,2,Y3,Y4,48.1,47.9\n";

// A number cell and its text read back by Calc (which drops trailing zeros)
// are the same cell.
bool sameCell(const QString &a, const QString &b)
{
    const std::optional<double> x = parseDecimal(a);
    const std::optional<double> y = parseDecimal(b);
    if (x && y)
        return std::abs(*x - *y) <= 1e-9 * std::max(1.0, std::abs(*x));
    return a.trimmed() == b.trimmed();
}

} // namespace

// The grid's clipboard: Ctrl+C gives the selected rows as a spreadsheet
// takes them, Ctrl+V takes a block from a spreadsheet, whole or not at all,
// as one step of the line's history. LibreOffice Calc is the spreadsheet at
// the other end.
class TestDetailCalcClipboard final : public DetailCalcPanelFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void copiesTheSelectedRows_data();
    void copiesTheSelectedRows();
    void pasteFromCalcAndCopyBack();
    void badCellRefusesThePaste_data();
    void badCellRefusesThePaste();
    void pasteReplacesTheSelection_data();
    void pasteReplacesTheSelection();
    void undoOfAPasteRestoresTheFile();
    void menusOfferCopyAndPaste();
    void returnPeriodSettingIsAStep();
    void pasteRefusedByTheTopology();

private:
    void press(int key);
    QByteArray fileBytes() const;
    QString soffice() const;
    bool runSoffice(const QStringList &arguments);

    QStringList m_messages;
};

void TestDetailCalcClipboard::init()
{
    openPanel(makeHost());
    m_messages.clear();
    m_panel->showMessage = [this](QMessageBox::Icon, const QString &, const QString &text) { m_messages << text; };
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QGuiApplication::clipboard()->clear();
}

void TestDetailCalcClipboard::cleanup()
{
    closePanel();
}

// A shortcut as the user presses it in the grid.
void TestDetailCalcClipboard::press(int key)
{
    m_panel->grid()->setFocus();
    QTest::keyClick(m_panel->grid(), Qt::Key(key), Qt::ControlModifier);
}

// The data file the line would be saved as.
QByteArray TestDetailCalcClipboard::fileBytes() const
{
    DetailCalcHeader header;
    header.repeatYear = QStringLiteral("5");
    header.t1 = QStringLiteral("10");
    header.defaultSlope = QStringLiteral("4");
    header.elevations = m_panel->elevationInputs();
    header.coordinates = m_panel->line().coordinates;
    header.design = m_panel->line().design;
    return DetailCalcFileBytes(header, m_panel->segments());
}

QString TestDetailCalcClipboard::soffice() const
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

bool TestDetailCalcClipboard::runSoffice(const QStringList &arguments)
{
    QProcess process;
    process.start(soffice(), QStringList{QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath("lo-profile"),
                                         QStringLiteral("--headless")} + arguments);
    return process.waitForFinished(180000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void TestDetailCalcClipboard::copiesTheSelectedRows_data()
{
    QTest::addColumn<QList<int>>("selected");  // rows clicked with Ctrl; none: Ctrl+A
    QTest::addColumn<QStringList>("numbers");  // the 管段编号 of the rows copied
    QTest::newRow("two rows") << QList<int>{1, 3} << QStringList{"1-2", "3-4"};
    QTest::newRow("one row") << QList<int>{2} << QStringList{"2-3"};
    QTest::newRow("Ctrl+A") << QList<int>{} << QStringList{"1-2", "2-3", "3-4"};
}

void TestDetailCalcClipboard::copiesTheSelectedRows()
{
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, numbers);
    for (const char *area : {"1000", "2000", "3000"})
        addSegment(QString::fromLatin1(area));
    m_panel->grid()->clearSelection();
    if (selected.isEmpty())
        press(Qt::Key_A);
    for (const int row : selected) {
        m_panel->grid()->selectionModel()->select(m_panel->model()->index(row - 1, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    press(Qt::Key_C);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    const TableCells cells = splitDelimitedText(data->text(), u'\t');
    QCOMPARE(cells.size(), std::size_t(numbers.size() + 1));
    QCOMPARE(cells[0].mid(0, kSegmentGridColumns), SegmentGridHeaders());
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        QCOMPARE(cells[std::size_t(i) + 1].value(ColNumber), numbers[i]);
        QCOMPARE(cells[std::size_t(i) + 1].mid(0, kSegmentGridColumns),
                 m_panel->model()->rowCells(numbers[i].section(u'-', 0, 0).toInt()));
    }
    QVERIFY(data->hasHtml());
    QVERIFY(data->html().contains(QStringLiteral("<table")));
    QCOMPARE(data->html().count(QStringLiteral("<tr")), numbers.size() + 1);
}

// A sheet made in Calc, given as Calc puts it on the clipboard (its
// tab-separated text), is pasted into the grid; the grid copied and given
// back to Calc reads into the same cells.
void TestDetailCalcClipboard::pasteFromCalcAndCopyBack()
{
    if (soffice().isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("LibreOffice (soffice) is not installed although CI is set");
        QSKIP("LibreOffice (soffice) is not installed");
    }
    QFile csv(m_dir.filePath("sheet.csv"));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write(kSheet);
    csv.close();
    QVERIFY(runSoffice({"--infilter=CSV:44,34,76", "--convert-to", "xlsx", "--outdir", m_dir.path(), csv.fileName()}));
    const QString clip = m_dir.filePath("clip");
    QVERIFY(runSoffice({"--convert-to", "csv:Text - txt - csv (StarCalc):9,34,76", "--outdir", clip,
                        m_dir.filePath("sheet.xlsx")}));
    QFile calcText(clip + "/sheet.csv");
    QVERIFY(calcText.open(QIODevice::ReadOnly));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(calcText.readAll()));

    addSegment(QStringLiteral("1000"));
    m_panel->grid()->clearSelection();
    press(Qt::Key_V);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    QCOMPARE(m_panel->segments().size(), std::size_t(4));
    QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 粘贴3个管段"));
    const TDetailCalcData &ditch = m_panel->segments()[3];
    QCOMPARE(ditch.D_管道材质, QStringLiteral("矩形明沟"));
    QCOMPARE(ditch.D_粗糙系数, 0.025);
    QCOMPARE(ditch.D_重现期_y, 5.0);
    QCOMPARE(m_panel->segments()[2].D_本段汇水面积_ha, 0.8125);
    QCOMPARE(m_panel->segments()[2].upstreamNode, QStringLiteral("Y2"));
    QCOMPARE(m_panel->segments()[1].D_坡度千分之, 4.0);
    QCOMPARE(m_panel->elevationInputs().ground[3].downstream_m, std::optional<double>(47.9));

    press(Qt::Key_A);
    press(Qt::Key_C);
    const QString copied = QGuiApplication::clipboard()->text();
    QFile back(m_dir.filePath("copied.csv"));
    QVERIFY(back.open(QIODevice::WriteOnly));
    back.write(copied.toUtf8());
    back.close();
    QVERIFY(runSoffice({"--infilter=CSV:9,34,76", "--convert-to", "ods", "--outdir", m_dir.path(), back.fileName()}));
    const QString read = m_dir.filePath("read");
    QVERIFY(runSoffice({"--convert-to", "csv:Text - txt - csv (StarCalc):9,34,76", "--outdir", read,
                        m_dir.filePath("copied.ods")}));
    QFile readText(read + "/copied.csv");
    QVERIFY(readText.open(QIODevice::ReadOnly));
    const TableCells sheet = splitDelimitedText(QString::fromUtf8(readText.readAll()), u'\t');
    const TableCells grid = splitDelimitedText(copied, u'\t');
    QCOMPARE(sheet.size(), grid.size());
    QCOMPARE(grid.size(), std::size_t(5));
    for (std::size_t r = 0; r < grid.size(); ++r) {
        for (qsizetype c = 0; c < grid[r].size(); ++c) {
            QVERIFY2(sameCell(sheet[r].value(c), grid[r][c]),
                     qPrintable(QStringLiteral("row %1 column %2: %3 in Calc, %4 copied")
                                    .arg(r + 1).arg(c + 1).arg(sheet[r].value(c), grid[r][c])));
        }
    }
    // Calc keeps the segment numbers as text, not as dates.
    QCOMPARE(sheet[1][ColNumber], QStringLiteral("1-2"));

    // The HTML flavour, which Calc and Excel take when they find it, reads
    // into the same cells.
    QFile html(m_dir.filePath("copied-html.html"));
    QVERIFY(html.open(QIODevice::WriteOnly));
    html.write(QGuiApplication::clipboard()->mimeData()->html().toUtf8());
    html.close();
    const QString fromHtml = m_dir.filePath("fromhtml");
    QVERIFY(runSoffice({"--infilter=HTML (StarCalc)", "--convert-to", "csv:Text - txt - csv (StarCalc):9,34,76",
                        "--outdir", fromHtml, html.fileName()}));
    QFile htmlText(fromHtml + "/copied-html.csv");
    QVERIFY(htmlText.open(QIODevice::ReadOnly));
    const TableCells htmlSheet = splitDelimitedText(QString::fromUtf8(htmlText.readAll()), u'\t');
    QCOMPARE(htmlSheet.size(), grid.size());
    for (std::size_t r = 0; r < grid.size(); ++r) {
        for (qsizetype c = 0; c < grid[r].size(); ++c) {
            QVERIFY2(sameCell(htmlSheet[r].value(c), grid[r][c]),
                     qPrintable(QStringLiteral("HTML row %1 column %2: %3 in Calc, %4 copied")
                                    .arg(r + 1).arg(c + 1).arg(htmlSheet[r].value(c), grid[r][c])));
        }
    }
}

void TestDetailCalcClipboard::badCellRefusesThePaste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString head = QStringLiteral("管段长度m\t本段面积ha\t径流系数\t管材\t上游井号\n");
    QTest::newRow("runoff above 1 in the last row")
        << head + "30\t0.4\t0.6\t塑料管\tA\n30\t0.4\t0.6\t塑料管\tB\n30\t0.4\t1.6\t塑料管\tC\n"
        << "未粘贴任何管段：第4行第3列“径流系数”：1.6应在0到1之间";
    QTest::newRow("unknown material") << head + "30\t0.4\t0.6\t纸管\tA\n"
                                      << "未粘贴任何管段：第2行第4列“管材”：没有这种管材：纸管";
    QTest::newRow("one cell of text") << QStringLiteral("管段4-5")
                                      << "未粘贴任何管段：表中没有“本段面积ha”一列";
}

// One bad cell anywhere: nothing is pasted, no step is recorded, and the
// message names the cell.
void TestDetailCalcClipboard::badCellRefusesThePaste()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    addSegment(QStringLiteral("1000"));
    const QByteArray before = fileBytes();
    const int steps = m_panel->undoStack()->count();
    QGuiApplication::clipboard()->setText(text);
    m_panel->grid()->clearSelection();
    press(Qt::Key_V);
    QCOMPARE(m_messages, QStringList{message});
    QCOMPARE(fileBytes(), before);
    QCOMPARE(m_panel->undoStack()->count(), steps);
}

void TestDetailCalcClipboard::pasteReplacesTheSelection_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<double>>("areas");  // of the line after the paste, ha
    QTest::addColumn<QString>("step");
    QTest::newRow("two adjoining rows") << QList<int>{2, 3} << QList<double>{0.1, 0.7, 0.8, 0.4}
                                        << "粘贴2个管段替换管段2-3至3-4";
    QTest::newRow("one row") << QList<int>{1} << QList<double>{0.7, 0.8, 0.2, 0.3, 0.4} << "粘贴2个管段替换管段1-2";
    QTest::newRow("every row") << QList<int>{1, 2, 3, 4} << QList<double>{0.7, 0.8} << "粘贴2个管段替换管段1-2至4-5";
    QTest::newRow("rows apart") << QList<int>{1, 3} << QList<double>{0.1, 0.2, 0.3, 0.4} << "";
}

void TestDetailCalcClipboard::pasteReplacesTheSelection()
{
    QFETCH(QList<int>, selected);
    QFETCH(QList<double>, areas);
    QFETCH(QString, step);
    for (const char *area : {"1000", "2000", "3000", "4000"})
        addSegment(QString::fromLatin1(area));
    QGuiApplication::clipboard()->setText(QStringLiteral("30\t0.7\t\t0.6\n30\t0.8\t\t0.6\n"));
    m_panel->grid()->clearSelection();
    for (const int row : selected) {
        m_panel->grid()->selectionModel()->select(m_panel->model()->index(row - 1, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    m_panel->action(QStringLiteral("mni_Paste"))->trigger();
    QList<double> now;
    for (const TDetailCalcData &segment : m_panel->segments())
        now << segment.D_本段汇水面积_ha;
    QCOMPARE(now, areas);
    if (step.isEmpty()) {
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.front().contains(QStringLiteral("不相连")));
    } else {
        QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 ") + step);
        QCOMPARE(m_panel->model()->rowCells(selected.front()).value(ColArea), QStringLiteral("0.7000"));
    }
}

// A paste undone gives back the line byte for byte in its data file, the
// ground of its manholes included; redone, the pasted line again.
void TestDetailCalcClipboard::undoOfAPasteRestoresTheFile()
{
    for (const char *area : {"1000", "2000", "3000"})
        addSegment(QString::fromLatin1(area));
    m_panel->selectRow(2);
    m_panel->ModifySegment();
    m_panel->segmentDialog()->field(QStringLiteral("edt_GroundUp"))->setText(QStringLiteral("48.5"));
    m_panel->segmentDialog()->confirm();
    m_panel->segmentDialog()->close();
    const QByteArray before = fileBytes();
    QGuiApplication::clipboard()->setText(QStringLiteral(
        "管段长度m\t本段面积ha\t径流系数\t上端地面标高m\t下端地面标高m\t上游X坐标\t上游Y坐标\n"
        "25\t0.3\t0.55\t48.9\t48.5\t100\t200\n"));
    m_panel->selectRow(2);
    press(Qt::Key_V);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    const QByteArray pasted = fileBytes();
    QVERIFY(pasted != before);
    QVERIFY(pasted.contains("48.9"));
    QCOMPARE(ParseDetailCalcBytes(pasted).header.coordinates, (ManholeCoordinates{{QStringLiteral("2"), QPointF(100, 200)}}));
    press(Qt::Key_Z);
    QCOMPARE(fileBytes(), before);
    press(Qt::Key_Y);
    QCOMPARE(fileBytes(), pasted);
}

void TestDetailCalcClipboard::menusOfferCopyAndPaste()
{
    QAction *copy = m_panel->action(QStringLiteral("mni_Copy"));
    QAction *paste = m_panel->action(QStringLiteral("mni_Paste"));
    QVERIFY(copy && paste);
    QCOMPARE(copy->text(), QStringLiteral("复制"));
    QCOMPARE(paste->text(), QStringLiteral("粘贴"));
    QCOMPARE(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    QCOMPARE(paste->shortcut(), QKeySequence(QKeySequence::Paste));
    QVERIFY(m_panel->popupMenu()->actions().contains(copy));
    QVERIFY(m_panel->popupMenu()->actions().contains(paste));
    // The start field keeps its own Ctrl+V.
    QGuiApplication::clipboard()->setText(QStringLiteral("47.5"));
    m_panel->startLevelEdit()->setFocus();
    QTest::keyClick(m_panel->startLevelEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_panel->startLevelEdit()->text(), QStringLiteral("47.5"));
    QVERIFY(m_messages.isEmpty());
}

// The town size and area type are the line's: choosing them is a step,
// and an unsaved change of a saved line until undone.
void TestDetailCalcClipboard::returnPeriodSettingIsAStep()
{
    addSegment(QStringLiteral("1000"));
    QVERIFY(m_panel->saveTo(m_dir.filePath("line.txt")));
    QVERIFY(!m_panel->hasUnsavedChanges());
    QString hint;
    connect(m_panel, &DetailCalcPanel::repeatYearHintChanged, this, [&hint](const QString &text) { hint = text; });
    auto *size = m_panel->returnPeriodBox()->findChild<QComboBox *>(QStringLiteral("cbb_CitySize"));
    QVERIFY(size);
    size->setCurrentIndex(1);
    QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 修改城镇类型和城区类型"));
    QVERIFY(m_panel->hasUnsavedChanges());
    QCOMPARE(m_panel->line().design.returnPeriod.citySize, CitySize::SuperOrMega);
    QCOMPARE(hint, m_panel->repeatYearHint());
    QCOMPARE(ParseDetailCalcBytes(fileBytes()).header.design.returnPeriod.citySize, CitySize::SuperOrMega);
    m_panel->undoAction()->trigger();
    QVERIFY(!m_panel->hasUnsavedChanges());
    QCOMPARE(size->currentIndex(), 0);
    QCOMPARE(m_panel->line().design.returnPeriod.citySize, CitySize::NotSet);
    m_panel->redoAction()->trigger();
    QCOMPARE(size->currentIndex(), 1);

    // A mix given in the segment dialog alone is a change too.
    QVERIFY(m_panel->saveTo(m_dir.filePath("line.txt")));
    DetailCalcLine mixed = m_panel->line();
    mixed.segments[0].runoffMix = RunoffMix{{SurfaceRunoffKinds().front().name, 0.1, 0.9}};
    m_panel->changeLine(QStringLiteral("修改管段1-2"), mixed);
    QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 修改管段1-2"));
    QVERIFY(m_panel->hasUnsavedChanges());
    m_panel->undoAction()->trigger();
    QVERIFY(!m_panel->hasUnsavedChanges());
}

// Rows the network cannot take are not pasted: the message is the
// computation's, the line stays and no step is recorded.
void TestDetailCalcClipboard::pasteRefusedByTheTopology()
{
    addSegment(QStringLiteral("1000"));
    addSegment(QStringLiteral("2000"));
    const QByteArray before = fileBytes();
    const int steps = m_panel->undoStack()->count();
    QGuiApplication::clipboard()->setText(
        QStringLiteral("上游井号\t下游井号\t管段长度m\t本段面积ha\t径流系数\n1\t4\t30\t0.4\t0.6\n"));
    m_panel->grid()->clearSelection();
    press(Qt::Key_V);
    QCOMPARE(m_messages, QStringList{QStringLiteral(
        "未粘贴任何管段：检查井“1”有两个出流管段（管段\"1-2\"和管段\"1-4\"）：不支持分流，一个检查井只能流向一个管段")});
    QCOMPARE(fileBytes(), before);
    QCOMPARE(m_panel->undoStack()->count(), steps);
}

QTEST_MAIN(TestDetailCalcClipboard)
#include "tst_detailcalcclipboard.moc"
