// Screenshot driver of the main window: starts the window as the program
// does, drives it through the calculation types, a search, an input error,
// an error box, search text left in a box, a file dialog, the about box, a
// formula picture and the detailed calculation (with an overloaded segment),
// and writes one PNG file per view into
// the folder given as the first argument. Run by scripts/screenshot.sh under
// a virtual X server; not a test.
#include "catalogue/formulapicture.h"
#include "drawing/drawingwindow.h"
#include "frame/formulasession.h"
#include "frame/qttranslations.h"
#include "frame/tformstormcalc.h"
#include "detailcalcfixture.h"
#include "localhttpserver.h"
#include "update/tformupdate.h"
#include "network/detailcalcpanel.h"
#include "network/segmentgrid.h"
#include "network/segmenttablemodel.h"
#include "network/tformadddetaildata.h"
#include "network/tformimporttable.h"
#include "swmm/tformswmmcheck.h"
#include "rainfall/tformdesignstorm.h"
#include "rainfall/tformintensitycurves.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QScrollBar>
#include <QToolTip>

#include <cstdio>
#include <memory>

namespace {

class Shooter
{
public:
    Shooter(TFormStormCalc &window, const QString &folder) : m_window(window), m_folder(folder) {}

    // The window with every visible pop-up of the program (lists, balloon).
    void shoot(const QString &name)
    {
        QTest::qWait(300);
        QRect area = m_window.frameGeometry();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top != &m_window)
                area = area.united(top->frameGeometry());
        }
        const QPixmap shot = m_window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        const QString file = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        shot.save(file);
        QTextStream(stdout) << file << '\n';
    }

    // One window alone, as it lies on the screen.
    void shootWindow(QWidget *window, const QString &name)
    {
        QTest::qWait(300);
        const QRect area = window->frameGeometry();
        const QPixmap shot = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        const QString file = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        shot.save(file);
        QTextStream(stdout) << file << '\n';
    }

    template <typename T>
    T *child(const char *name)
    {
        T *widget = m_window.findChild<T *>(QString::fromLatin1(name));
        if (!widget) {
            std::fprintf(stderr, "shoot_mainwindow: no control %s\n", name);
            std::exit(2);
        }
        return widget;
    }

    void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void chooseType(int calcType)
    {
        QTest::mouseClick(child<QRadioButton>(QStringLiteral("RadioButton%1").arg(calcType).toLatin1().constData()),
                          Qt::LeftButton);
    }

    // Picks a name of a place box as the user does from its list.
    void choose(QComboBox *box, const QString &name)
    {
        // Emptying the search text lists every name again.
        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
        QTest::qWait(100);
        const int index = box->findText(name);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    void chooseMaterial(const QString &material)
    {
        auto *pipe = child<QComboBox>("cbb_Pipe");
        const int index = pipe->findText(material);
        pipe->setCurrentIndex(index);
        emit pipe->activated(index);
    }

    FormulaLabels shownLabels()
    {
        return {child<QLabel>("LabelFormulaLeft")->text(), child<QLabel>("LabelFormulaTop")->text(),
                child<QLabel>("LabelFormulaBottom1")->text(), child<QLabel>("LabelFormulaBottom2")->text(),
                child<QLabel>("LabelFormulaRight")->text()};
    }

private:
    TFormStormCalc &m_window;
    QString m_folder;
};

constexpr int kCapacityColumn = 18;  // "排水能力L/s"

// Scrolls the grid to a cell and shows the cell's tooltip over it.
void showCellTooltip(QTableView *grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    QTest::qWait(100);
    const QRect cell = grid->visualRect(index);
    QToolTip::showText(grid->viewport()->mapToGlobal(cell.center()), index.data(Qt::ToolTipRole).toString(),
                       grid->viewport(), cell, 60000);
}

// The fifth segment of the computed line given the smallest diameter of its
// material and recomputed (复算): its capacity falls below its design flow,
// its number cell is tinted and its tooltip shows the flags.
void shootOverloadedSegment(DetailCalcPanel *panel, Shooter &shooter)
{
    constexpr int row = 5;
    panel->grid()->selectRow(row - 1);
    panel->ModifySegment();
    TFormAddDetailData *dialog = panel->segmentDialog();
    dialog->diameterBox()->setCurrentIndex(0);
    dialog->actionButton()->click();
    if (dialog->isVisible())
        dialog->close();
    panel->button(6)->click();
    panel->grid()->clearSelection();
    showCellTooltip(panel->grid(), row - 1, ColNumber);
    shooter.shoot(QStringLiteral("20a-overloaded-segment"));
    QToolTip::hideText();

    // The same row in the maximised view, scrolled to its design flow and capacity.
    QTimer::singleShot(500, [panel, &shooter] {
        showCellTooltip(panel->grid(), row - 1, kCapacityColumn);
        shooter.shoot(QStringLiteral("20b-overloaded-segment-capacity"));
        QToolTip::hideText();
        panel->action(QStringLiteral("mni_MaxXiangSuanArea"))->trigger();
    });
    panel->action(QStringLiteral("mni_MaxXiangSuanArea"))->trigger();
}

// The computed line with ground elevations entered through the modify
// dialog and a start invert: the segment dialog with its ground fields, then
// the grid scrolled to the elevation columns with the tooltip of a segment
// whose downstream ground lies too little above the pipe.
void shootElevations(DetailCalcPanel *panel, Shooter &shooter)
{
    // Ground of each segment's downstream end; node 2 is low.
    const char *const downstream[] = {"48.60", "49.70", "49.55", "49.40", "49.30", "49.20"};
    const int rows = int(panel->segments().size());
    for (int row = 1; row <= rows && row <= 6; ++row) {
        panel->grid()->selectRow(row - 1);
        panel->ModifySegment();
        TFormAddDetailData *dialog = panel->segmentDialog();
        if (row == 1)
            dialog->field(QStringLiteral("edt_GroundUp"))->setText(QStringLiteral("50.00"));
        dialog->field(QStringLiteral("edt_GroundDown"))->setText(QString::fromLatin1(downstream[row - 1]));
        if (row == 1)
            shooter.shoot(QStringLiteral("20c-segment-dialog-ground"));
        dialog->actionButton()->click();
        if (dialog->isVisible())
            dialog->close();
    }
    panel->startLevelKindBox()->setCurrentIndex(0);
    panel->startLevelEdit()->setText(QStringLiteral("47.80"));
    panel->grid()->clearSelection();
    int flagged = 1;
    for (int row = 1; row <= rows; ++row) {
        if (panel->model()->warnings(row).join(QString()).contains(QStringLiteral("覆土"))) {
            flagged = row;
            break;
        }
    }
    const int lastColumn = SegmentTableModel::firstElevationColumn() + 7;
    panel->grid()->scrollTo(panel->model()->index(flagged - 1, lastColumn), QAbstractItemView::PositionAtCenter);
    QTest::qWait(200);
    showCellTooltip(panel->grid(), flagged - 1, SegmentTableModel::firstElevationColumn() + 7);
    shooter.shoot(QStringLiteral("20d-elevation-columns"));
    QToolTip::hideText();
}

// The flags of the computed line in the maximised view: the tinted cells,
// the legend and the list of flags under the grid. Then t1 changed in the
// main window after the computation: the results are out of date, greyed
// under the notice, and no flag is shown; t1 back makes them current again.
void shootFlagsAndOutOfDate(TFormStormCalc &window, DetailCalcPanel *panel, Shooter &shooter)
{
    QTimer::singleShot(500, [panel, &shooter] {
        panel->grid()->horizontalScrollBar()->setValue(0);
        shooter.shoot(QStringLiteral("20e-flags-legend"));
        panel->action(QStringLiteral("mni_MaxXiangSuanArea"))->trigger();
    });
    panel->action(QStringLiteral("mni_MaxXiangSuanArea"))->trigger();

    auto *t1 = window.findChild<QLineEdit *>(QStringLiteral("EditStormTime"));
    const QString computedWith = t1->text();
    t1->setText(QStringLiteral("15"));
    panel->grid()->horizontalScrollBar()->setValue(0);
    shooter.shoot(QStringLiteral("20f-out-of-date-line"));
    t1->setText(computedWith);
}

// 编辑 opened after a segment of the computed line was deleted: its first
// item undoes that step by name. Undone, for the views that follow.
void shootUndoMenu(TFormStormCalc &window, DetailCalcPanel *panel, Shooter &shooter)
{
    const auto ask = panel->ask;
    panel->ask = [](QMessageBox::Icon, const QString &, const QString &) { return true; };
    panel->grid()->selectRow(3);
    panel->DeleteSegment();
    panel->ask = ask;
    auto *edit = shooter.child<QMenu>("menu_Edit");
    window.menuBar()->setActiveAction(edit->menuAction());
    QTest::qWait(200);
    edit->setActiveAction(panel->undoAction());
    shooter.shoot(QStringLiteral("20g-undo-menu"));
    edit->close();
    panel->undoAction()->trigger();
}

// 编辑 opened after P was typed over in the main window while the computed
// line is shown: its first item undoes that change by name, and the notice
// says the results are out of date. Undone, for the views that follow.
void shootUndoRepeatYear(TFormStormCalc &window, DetailCalcPanel *panel, Shooter &shooter)
{
    // The city's formula has set return periods: P is picked from their list.
    auto *periods = shooter.child<QComboBox>("ComboBoxRepeatYear");
    if (periods->isVisible()) {
        const int next = (periods->currentIndex() + 1) % periods->count();
        periods->setCurrentIndex(next);
        emit periods->activated(next);
    } else {
        shooter.typeInto(shooter.child<QLineEdit>("EditRepeatYear"), QStringLiteral("10"));
        panel->grid()->setFocus();  // the field left: its typing is one step
    }
    auto *edit = shooter.child<QMenu>("menu_Edit");
    window.menuBar()->setActiveAction(edit->menuAction());
    QTest::qWait(200);
    edit->setActiveAction(panel->undoAction());
    shooter.shoot(QStringLiteral("20g2-undo-repeat-year"));
    edit->close();
    panel->undoAction()->trigger();
    shooter.shoot(QStringLiteral("20g3-repeat-year-undone"));
}

// Three segments pasted from a spreadsheet after the computed line (the
// grid's pop-up menu open over them), then a block with a bad cell refused
// by its message. The paste is undone for the views that follow.
void shootPaste(DetailCalcPanel *panel, Shooter &shooter, QTimer &watchdog)
{
    QGuiApplication::clipboard()->setText(QStringLiteral(
        "管段长度(m)\t本段面积(ha)\t径流系数\t管材\t坡度(‰)\t上端地面标高\t下端地面标高\n"
        "42\t0.65\t0.6\t钢筋混凝土管\t3\t49.2\t49.05\n"
        "38.5\t0.4\t0.65\t钢筋混凝土管\t3\t49.05\t48.9\n"
        "55\t0.9\t0.55\t钢筋混凝土管\t2.5\t48.9\t48.7\n"));
    panel->grid()->clearSelection();
    panel->action(QStringLiteral("mni_Paste"))->trigger();
    // In the maximised view, the pasted rows selected and the pop-up menu
    // open beside them.
    QTimer::singleShot(500, [panel, &shooter] {
        QTableView *grid = panel->grid();
        grid->selectionModel()->select(QItemSelection(panel->model()->index(6, 0), panel->model()->index(8, 0)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grid->horizontalScrollBar()->setValue(0);
        const QRect row = grid->visualRect(panel->model()->index(8, 6));
        panel->popupMenu()->popup(grid->viewport()->mapToGlobal(row.bottomLeft() + QPoint(0, 30)));
        panel->popupMenu()->setActiveAction(panel->action(QStringLiteral("mni_Paste")));
        shooter.shoot(QStringLiteral("20h-pasted-rows"));
        panel->popupMenu()->close();
        panel->action(QStringLiteral("mni_MaxXiangSuanArea"))->trigger();
    });
    panel->action(QStringLiteral("mni_MaxXiangSuanArea"))->trigger();
    panel->undoAction()->trigger();

    QGuiApplication::clipboard()->setText(QStringLiteral(
        "管段长度(m)\t本段面积(ha)\t径流系数\n40\t0.5\t0.6\n35\t0.3\t1.6\n"));
    panel->grid()->clearSelection();
    QTimer::singleShot(500, [&shooter] {
        shooter.shoot(QStringLiteral("20i-paste-refused"));
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    // The box is expected: the watchdog leaves it to the shot.
    watchdog.stop();
    panel->action(QStringLiteral("mni_Paste"))->trigger();
    watchdog.start();
}

// The outdoor detailed calculation: a line of pipes and ditches entered
// through the segment dialog and computed, the modify dialog of a ditch, and
// the maximised view.
void shootDetailedCalculation(TFormStormCalc &window, Shooter &shooter, QTimer &watchdog)
{
    shooter.chooseType(4);
    DetailCalcPanel *panel = window.detailCalcPanel();
    panel->button(1)->click();
    TFormAddDetailData *dialog = panel->segmentDialog();
    // The second pipe lies flat enough to run below 0.75 m/s: its row is flagged.
    struct Entry { const char *material; const char *length; const char *area; const char *slope; };
    const Entry line[] = {{"钢筋混凝土管", "40", "5000", "3"}, {"钢筋混凝土管", "35", "8000", "0.5"},
                          {"矩形明沟", "60", "12000", "3"},    {"梯形明沟", "45", "6000", "3"},
                          {"钢筋混凝土管", "50", "9000", "3"}, {"钢筋混凝土管", "30", "2000", "4"}};
    for (const Entry &entry : line) {
        dialog->selectMaterial(dialog->materialBox()->findText(QString::fromUtf8(entry.material)));
        dialog->field(QStringLiteral("edt_PipeLength"))->setText(QString::fromUtf8(entry.length));
        dialog->field(QStringLiteral("edt_WaterArea"))->setText(QString::fromUtf8(entry.area));
        dialog->field(QStringLiteral("edt_HengGuanPoDu"))->setText(QString::fromUtf8(entry.slope));
        dialog->actionButton()->click();
    }
    dialog->close();
    panel->button(4)->click();
    panel->grid()->selectRow(2);
    shooter.shoot(QStringLiteral("20-type4-network"));

    panel->ModifySegment();
    shooter.shoot(QStringLiteral("21-segment-dialog-modify"));
    panel->segmentDialog()->close();

    QTimer::singleShot(500, [panel, &shooter] {
        shooter.shoot(QStringLiteral("22-maximised-view"));
        panel->action(QStringLiteral("mni_MaxXiangSuanArea"))->trigger();
    });
    panel->action(QStringLiteral("mni_MaxXiangSuanArea"))->trigger();

    shootOverloadedSegment(panel, shooter);
    shootElevations(panel, shooter);
    shootFlagsAndOutOfDate(window, panel, shooter);
    shootUndoMenu(window, panel, shooter);
    shootUndoRepeatYear(window, panel, shooter);
    shootPaste(panel, shooter, watchdog);
}

// A 9-segment trunk 1 … 10 (rows without names) with two 3-segment branches
// A1-A2-A3 into manhole 4 and B1-B2-B3 into manhole 7, every head 1.6 m deep
// below its ground, the ground of each manhole entered; written into the
// screenshot folder, where screenshot.sh draws its plan and profile too.
QString writeTreeFile(const QString &folder)
{
    const auto row = [](double length_m, double area_ha, double psi, double slope) {
        return QStringLiteral("%1|%2|0|3|0|0|0|%3|0|0|0|0|HDPE双壁波纹管|0|0|0|0||0|0|%4|0|0|0")
            .arg(length_m).arg(area_ha).arg(psi).arg(slope);
    };
    const auto ground = [](int manhole) { return 50.5 - 0.05 * (manhole - 1); };
    QStringList rows;
    QStringList lines{QStringLiteral("起点埋深=1.6")};
    for (int i = 1; i <= 9; ++i) {
        rows << row(40 + 5 * ((i - 1) % 3), 0.2 + 0.05 * ((i - 1) % 2), 0.6, 5);
        lines << QStringLiteral("设计地面标高%1=%2|%3").arg(i).arg(ground(i)).arg(ground(i + 1));
    }
    const std::pair<const char *, int> branches[] = {{"A", 4}, {"B", 7}};
    for (const auto &[name, into] : branches) {
        for (int k = 1; k <= 3; ++k) {
            const int number = int(rows.size()) + 1;
            rows << row(60, 0.25, 0.7, 6);
            const QString up = QStringLiteral("%1%2").arg(QLatin1String(name)).arg(k);
            const QString down = k < 3 ? QStringLiteral("%1%2").arg(QLatin1String(name)).arg(k + 1) : QString::number(into);
            lines << QStringLiteral("管段节点%1=%2|%3").arg(number).arg(up, down);
            const double up_m = ground(into) + 0.1 * (4 - k);
            lines << QStringLiteral("设计地面标高%1=%2|%3").arg(number).arg(up_m).arg(up_m - 0.1);
        }
    }
    const QString file = QDir(folder).filePath(QStringLiteral("tree-9-3-3.txt"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(DetailCalcDataFile(rows, lines.join(QStringLiteral("\r\n"))));
    return file;
}

// The import dialog over a segment table naming its manholes (two branches
// into J), as 载入数据 of a .csv shows it: each column headed by what it is
// read as, the manhole columns among them.
void shootImportTree(Shooter &shooter, const QString &folder)
{
    const QString table = QDir(folder).filePath(QStringLiteral("tree-table.csv"));
    QFile file(table);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral("上游井号,下游井号,管长(m),汇水面积(ha),径流系数,备注\r\nA1,J,50,0.3,0.6,支管\r\n"
                              "B1,J,40,0.2,0.6,\r\nJ,OUT,60,0.4,0.6,干管\r\n").toUtf8());
    file.close();
    SegmentTableDefaults defaults;
    defaults.material = QStringLiteral("钢筋混凝土管");
    TFormImportTable dialog(table, defaults, {}, nullptr);
    dialog.show();
    shooter.shootWindow(&dialog, QStringLiteral("24d-import-tree-table"));
    dialog.close();
}

// The SWMM check of the 9+3+3 tree, loaded from its file and computed (初算):
// every segment and manhole by its name, under the design storm and with a
// 50-year 内涝 check beside it.
void shootTreeSwmmCheck(TFormStormCalc &window, Shooter &shooter, const QString &folder)
{
    QAction *check = shooter.child<QAction>("mni_SwmmCheck");
    if (!check || !check->isVisible())
        return;
    DetailCalcPanel *panel = window.detailCalcPanel();
    // "计算数据载入成功！" goes unshown.
    const auto shown = panel->showMessage;
    panel->showMessage = [](QMessageBox::Icon, const QString &, const QString &) {};
    const bool loaded = panel->loadFrom(writeTreeFile(folder));
    panel->showMessage = shown;
    if (!loaded) {
        std::fprintf(stderr, "shoot_mainwindow: the tree did not load\n");
        return;
    }
    panel->computeNetwork(false);
    // The line's check window deletes itself once closed: gone before a new one opens.
    QTest::qWait(300);
    check->trigger();
    auto *form = window.findChild<TFormSwmmCheck *>();
    auto run = [form] {
        QSignalSpy finished(form, &TFormSwmmCheck::checkFinished);
        form->runCheck();
        return form->isRunning() ? finished.wait(60000) : true;
    };
    form->stormEdit(QStringLiteral("edt_SwmmWaterloggingP"))->setText(QString());
    run();
    shooter.shootWindow(form, QStringLiteral("29c-tree-swmm-check"));
    form->stormEdit(QStringLiteral("edt_SwmmWaterloggingP"))->setText(QStringLiteral("50"));
    run();
    // The trunk above, the branches below.
    form->waterloggingTable()->scrollToBottom();
    shooter.shootWindow(form, QStringLiteral("29d-tree-swmm-check-waterlogging"));
    form->close();

    // The tree's drawings after the check: the profile of its longest path
    // (branch A into the trunk) with the levels of both storms.
    panel->openDrawings();
    if (auto *drawings = window.findChild<DrawingWindow *>()) {
        drawings->resize(1200, 820);
        drawings->tabs()->setCurrentIndex(1);
        shooter.shootWindow(drawings, QStringLiteral("29e-tree-drawings-profile-after-check"));
        drawings->close();
    }
}

// The tree's drawings left open while t1 changes in the main window: the
// results are out of date, which the window and both drawings say, and the
// check's water levels are gone from the profile until t1 is back.
void shootDrawingsFollowTheLine(TFormStormCalc &window, Shooter &shooter)
{
    // The drawings window closed before deletes itself: gone before a new one opens.
    QTest::qWait(300);
    window.detailCalcPanel()->openDrawings();
    const QPointer<DrawingWindow> drawings = window.findChild<DrawingWindow *>();
    if (!drawings)
        return;
    drawings->resize(1200, 820);
    drawings->tabs()->setCurrentIndex(1);
    auto *t1 = shooter.child<QLineEdit>("EditStormTime");
    const QString was = t1->text();
    t1->setText(was + QStringLiteral("5"));
    shooter.shootWindow(drawings, QStringLiteral("29f-tree-drawings-out-of-date"));
    drawings->tabs()->setCurrentIndex(0);
    shooter.shootWindow(drawings, QStringLiteral("29g-tree-drawings-plan-out-of-date"));
    t1->setText(was);
    if (drawings)
        drawings->close();
}

// The SWMM check of the computed line (the engine is set in the settings
// file by screenshot.sh): opened (nothing runs yet), run on 校核 under the
// line's own storm, then with a 内涝 return period of 50 years beside it.
void shootSwmmCheck(TFormStormCalc &window, Shooter &shooter)
{
    QAction *check = shooter.child<QAction>("mni_SwmmCheck");
    if (!check || !check->isVisible()) {
        std::fprintf(stderr, "shoot_mainwindow: no SWMM engine set, no SWMM check\n");
        return;
    }
    check->trigger();
    auto *form = window.findChild<TFormSwmmCheck *>();
    auto run = [form] {
        QSignalSpy finished(form, &TFormSwmmCheck::checkFinished);
        form->runCheck();
        return form->isRunning() ? finished.wait(60000) : true;
    };
    run();
    shooter.shootWindow(form, QStringLiteral("28-swmm-check"));
    form->stormEdit(QStringLiteral("edt_SwmmWaterloggingP"))->setText(QStringLiteral("50"));
    run();
    shooter.shootWindow(form, QStringLiteral("29-swmm-check-waterlogging"));
    form->close();

    // The drawings of the checked line: the profile with the maximum water
    // levels of both storms.
    window.detailCalcPanel()->openDrawings();
    if (auto *drawings = window.findChild<DrawingWindow *>()) {
        drawings->resize(1200, 820);
        drawings->tabs()->setCurrentIndex(1);
        shooter.shootWindow(drawings, QStringLiteral("29a-drawings-profile-after-check"));
        drawings->close();
    }
}

// The calculation report of the computed line (with the SWMM check just
// run): the print preview, and the report saved as a PDF into
// OUT/report/计算书.pdf for screenshot.sh to render page by page.
void shootCalcReport(TFormStormCalc &window, Shooter &shooter, const QString &folder)
{
    DetailCalcPanel *panel = window.detailCalcPanel();
    const auto choose = panel->choose;
    const auto askSave = panel->askSaveFileName;
    const auto open = panel->openDocument;
    const QString pdf = QDir(folder).filePath(QStringLiteral("report/计算书.pdf"));
    QDir().mkpath(QFileInfo(pdf).path());
    panel->choose = [](QMessageBox::Icon, const QString &, const QString &, const QStringList &) { return 0; };
    panel->askSaveFileName = [pdf](const QString &, const QStringList &) { return pdf; };
    panel->openDocument = [](const QString &) {};
    panel->action(QStringLiteral("mni_CalcReport"))->trigger();
    auto *preview = window.findChild<QWidget *>(QStringLiteral("PrintPreview_CalcReport"));
    if (!preview) {
        std::fprintf(stderr, "shoot_mainwindow: no report preview\n");
    } else {
        QTest::qWaitForWindowExposed(preview);
        QTest::qWait(1500);
        shooter.shootWindow(preview, QStringLiteral("30-calc-report-preview"));
        // The hydraulic table's landscape page, turned on the preview's portrait sheet.
        if (auto *pages = preview->findChild<QPrintPreviewWidget *>()) {
            pages->setCurrentPage(3);
            shooter.shootWindow(preview, QStringLiteral("31-calc-report-preview-table"));
        }
        if (auto *save = preview->findChild<QAction *>(QStringLiteral("act_SaveReportPdf")))
            save->trigger();
        preview->close();
    }
    panel->choose = choose;
    panel->askSaveFileName = askSave;
    panel->openDocument = open;
}

// A network as drawn: a 9-segment trunk with two 3-segment branches, branch
// A entered before the trunk and branch B after it, the segment dialog with
// its manhole names, then the network computed in the grid.
void shootBranchedNetwork(TFormStormCalc &window, Shooter &shooter)
{
    DetailCalcPanel *panel = window.detailCalcPanel();
    const auto ask = panel->ask;
    panel->ask = [](QMessageBox::Icon, const QString &, const QString &) { return true; };
    panel->ClearAllData();
    panel->ask = ask;
    panel->button(1)->click();
    TFormAddDetailData *dialog = panel->segmentDialog();
    dialog->selectMaterial(dialog->materialBox()->findText(QStringLiteral("钢筋混凝土管")));
    const char *const rows[] = {"A1-A2", "A2-A3", "A3-4", "1-2", "2-3", "3-4", "4-5", "5-6",
                                "6-7",   "7-8",   "8-9",  "9-10", "B1-B2", "B2-B3", "B3-7"};
    for (const char *row : rows) {
        const QString names = QString::fromLatin1(row);
        if (names == u"B1-B2") {
            // Typed as a user does: the head of branch B asks for its own
            // coordinates beside those of its end.
            for (const char *name : {"edt_UpstreamNode", "edt_DownstreamNode"}) {
                QLineEdit *edit = dialog->field(QString::fromLatin1(name));
                edit->selectAll();
                QTest::keyClicks(edit, names.section(u'-', name[4] == 'U' ? 0 : 1, name[4] == 'U' ? 0 : 1));
            }
            dialog->field(QStringLiteral("edt_UpX"))->setText(QStringLiteral("3521405.25"));
            dialog->field(QStringLiteral("edt_UpY"))->setText(QStringLiteral("39510220.80"));
            dialog->field(QStringLiteral("edt_DownX"))->setText(QStringLiteral("3521405.25"));
            dialog->field(QStringLiteral("edt_DownY"))->setText(QStringLiteral("39510270.80"));
            dialog->field(QStringLiteral("edt_PipeLength"))->setText(QStringLiteral("50"));
            shooter.shoot(QStringLiteral("24c-segment-dialog-branch-head-coordinates"));
        }
        dialog->field(QStringLiteral("edt_UpstreamNode"))->setText(names.section(u'-', 0, 0));
        dialog->field(QStringLiteral("edt_DownstreamNode"))->setText(names.section(u'-', 1, 1));
        dialog->field(QStringLiteral("edt_PipeLength"))->setText(QStringLiteral("50"));
        dialog->field(QStringLiteral("edt_WaterArea"))->setText(names.startsWith(u'A') || names.startsWith(u'B')
                                                                     ? QStringLiteral("4000")
                                                                     : QStringLiteral("6000"));
        dialog->field(QStringLiteral("edt_HengGuanPoDu"))->setText(QStringLiteral("3"));
        dialog->actionButton()->click();
    }
    // The dialog after the last branch row: it offers the next manholes.
    shooter.shoot(QStringLiteral("24a-segment-dialog-manholes"));
    dialog->close();
    panel->button(4)->click();
    panel->grid()->selectRow(6);  // 4-5, below the junction of branch A
    shooter.shoot(QStringLiteral("24-branched-network"));
    // Branch B led to an outfall of its own: a forest, each outfall's area
    // beside the totals.
    panel->grid()->selectRow(14);
    panel->ModifySegment();
    panel->segmentDialog()->field(QStringLiteral("edt_DownstreamNode"))->setText(QStringLiteral("B4"));
    panel->segmentDialog()->actionButton()->click();
    panel->segmentDialog()->close();
    panel->button(4)->click();
    shooter.shoot(QStringLiteral("24b-forest-outfall-areas"));
}

// A segment closing a loop, typed into the dialog over the forest: refused
// where it is entered, with the computation's message in the balloon.
void shootRefusedTopology(TFormStormCalc &window, Shooter &shooter)
{
    DetailCalcPanel *panel = window.detailCalcPanel();
    panel->button(1)->click();
    TFormAddDetailData *dialog = panel->segmentDialog();
    dialog->field(QStringLiteral("edt_UpstreamNode"))->setText(QStringLiteral("B4"));
    dialog->field(QStringLiteral("edt_DownstreamNode"))->setText(QStringLiteral("B1"));
    dialog->field(QStringLiteral("edt_PipeLength"))->setText(QStringLiteral("50"));
    dialog->actionButton()->click();
    shooter.shoot(QStringLiteral("24e-segment-dialog-topology-refused"));
    dialog->close();
}

} // namespace

// The design storm of 合肥 at the window's default inputs, whose formula holds
// from t = 5 min only: the storm takes its shape from that one formula down
// to the peak. A window of its own, so the main window keeps its place.
void shootHefeiDesignStorm(Shooter &shooter, const QString &appDir)
{
    DatabaseOpenStatus status;
    QString message;
    const std::unique_ptr<FormulaSession> session = FormulaSession::openEmbedded(appDir, status, message);
    if (!session) {
        std::fprintf(stderr, "shoot_mainwindow: %s\n", qPrintable(message));
        return;
    }
    TFormDesignStorm storm;
    storm.setContext(RainfallContext{session.get(), {QStringLiteral("安徽"), QStringLiteral("合肥"), QString()}});
    storm.show();
    shooter.shootWindow(&storm, QStringLiteral("19b-design-storm-hefei"));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("raincove"));
    QCoreApplication::setApplicationName(QStringLiteral("Pluvix"));
    installQtTranslations(app);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    const QString appDir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(folder);

    TFormStormCalc window(appDir);
    window.show();
    if (!QTest::qWaitFor([&] { return window.isStarted(); }, 10000)) {
        std::fprintf(stderr, "shoot_mainwindow: the window did not start\n");
        return 1;
    }
    Shooter shooter(window, folder);
    // A message box nobody expected would stop the run: report and close it.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            std::fprintf(stderr, "shoot_mainwindow: unexpected message: %s\n", qPrintable(box->text()));
            box->reject();
        }
    });
    watchdog.start(500);
    shooter.shoot(QStringLiteral("01-type1-roof-single"));
    shooter.chooseType(2);
    shooter.shoot(QStringLiteral("02-type2-roof-multi"));
    shooter.chooseType(3);
    shooter.shoot(QStringLiteral("03-type3-outdoor-pipe"));
    shooter.chooseMaterial(QStringLiteral("梯形明沟"));
    shooter.shoot(QStringLiteral("04-type3-trapezoid-ditch"));
    shooter.chooseType(4);
    shooter.shoot(QStringLiteral("05-type4-detailed"));
    shooter.chooseMaterial(QStringLiteral("矩形明沟"));
    shooter.shoot(QStringLiteral("06-type4-rectangular-ditch"));
    shooter.chooseType(1);

    auto *province = shooter.child<QComboBox>("cbb_Province");
    shooter.typeInto(province->lineEdit(), QStringLiteral("sx"));
    shooter.shoot(QStringLiteral("07-province-search"));
    shooter.choose(province, QStringLiteral("广东"));

    auto *city = shooter.child<QComboBox>("cbb_City");
    shooter.typeInto(city->lineEdit(), QStringLiteral("gz"));
    shooter.shoot(QStringLiteral("08-city-search"));
    shooter.choose(city, QStringLiteral("深圳中部(分重现期)"));
    shooter.shoot(QStringLiteral("09-return-period-list"));
    shooter.choose(city, QStringLiteral("广州中心城区"));

    shooter.typeInto(shooter.child<QLineEdit>("EditFlowArea"), QStringLiteral("0"));
    shooter.shoot(QStringLiteral("10-input-error-balloon"));
    shooter.typeInto(shooter.child<QLineEdit>("EditFlowArea"), QStringLiteral("500"));

    // An error box (Qt's own buttons), closed by Enter: the release of that
    // key in the edit must not bring it back.
    watchdog.stop();
    shooter.choose(city, QStringLiteral("广州中心城区(分重现期)"));
    auto *repeatYear = shooter.child<QLineEdit>("EditRepeatYear");
    QTimer::singleShot(300, [&shooter] {
        shooter.shoot(QStringLiteral("13-error-box"));
        if (QWidget *box = QApplication::activeModalWidget())
            QTest::keyPress(box, Qt::Key_Enter);
    });
    shooter.typeInto(repeatYear, QStringLiteral("99999"));
    QTest::keyRelease(repeatYear, Qt::Key_Enter);
    shooter.shoot(QStringLiteral("14-after-enter"));
    shooter.typeInto(repeatYear, QStringLiteral("5"));
    watchdog.start(500);

    // Search text left in the province box: the report stays that of the
    // city shown, here P = 10 picked from the return-period list.
    shooter.choose(city, QStringLiteral("深圳东部(分重现期)"));
    auto *periods = shooter.child<QComboBox>("ComboBoxRepeatYear");
    const int ten = periods->findText(QStringLiteral("10"));
    periods->setCurrentIndex(ten);
    emit periods->activated(ten);
    shooter.typeInto(province->lineEdit(), QStringLiteral("c"));
    QTest::keyClick(province->lineEdit(), Qt::Key_Escape);
    shooter.shoot(QStringLiteral("15-search-text-left"));

    // Qt's own file dialog.
    QTimer::singleShot(500, [&shooter] {
        shooter.shoot(QStringLiteral("16-file-dialog"));
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    shooter.child<QAction>("PNG1")->trigger();

    // The about box is modal: shot and closed from inside its own loop.
    QTimer::singleShot(500, [&shooter] {
        shooter.shoot(QStringLiteral("11-about-box"));
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    shooter.child<QAction>("Menu_About")->trigger();

    const QString picture = QDir(folder).filePath(QStringLiteral("12-formula-picture.png"));
    if (SaveFormulaPicture(picture, shooter.shownLabels()))
        QTextStream(stdout) << picture << '\n';

    // The rainfall windows of the tools menu, for the city chosen above.
    shooter.child<QAction>("mni_IntensityCurves")->trigger();
    auto *curves = window.findChild<TFormIntensityCurves *>();
    shooter.shootWindow(curves, QStringLiteral("17-intensity-curves"));
    curves->findChild<QRadioButton *>(QStringLiteral("rb_CompareFormulas"))->setChecked(true);
    curves->findChild<QCheckBox *>(QStringLiteral("chk_LogAxis"))->setChecked(true);
    shooter.shootWindow(curves, QStringLiteral("18-intensity-curves-compared-log"));
    curves->close();
    shooter.child<QAction>("mni_DesignStorm")->trigger();
    shooter.shootWindow(window.findChild<TFormDesignStorm *>(), QStringLiteral("19-design-storm"));
    if (auto *storm = window.findChild<TFormDesignStorm *>())
        storm->close();
    shootHefeiDesignStorm(shooter, appDir);

    shootDetailedCalculation(window, shooter, watchdog);
    shootSwmmCheck(window, shooter);
    shootCalcReport(window, shooter, folder);
    shootBranchedNetwork(window, shooter);
    shootRefusedTopology(window, shooter);

    // The update dialog after a check that found a newer version, from a
    // server of its own on 127.0.0.1.
    LocalHttpServer server;
    server.setResponse(QStringLiteral("/update.php"),
                       QStringLiteral("2.25\r\nhttp://127.0.0.1/pluvix-2.25.zip\r\n"
                                      "新增：升级包经数字签名验证后才安装\r\n"
                                      "新增：升级失败时自动恢复原来的程序文件\r\n修正：若干计算问题@@@@")
                           .toUtf8());
    QPointer<TFormUpdate> update = CheckForUpdate(&window, server.url(QStringLiteral("/update.php")), QDir::tempPath());
    for (int i = 0; i < 50 && update && !update->isVisible(); ++i)
        QTest::qWait(100);
    shooter.shoot(QStringLiteral("23-update-dialog"));
    if (update)
        update->close();

    shootTreeSwmmCheck(window, shooter, folder);
    shootDrawingsFollowTheLine(window, shooter);
    shootImportTree(shooter, folder);
    return 0;
}
