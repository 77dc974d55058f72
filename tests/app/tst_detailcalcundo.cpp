#include "hydraulics/ditchkinds.h"
#include "network/detailcalcfile.h"
#include "network/detailcalcline.h"
#include "network/detailcalcpanel.h"
#include "network/segmentgrid.h"
#include "network/segmenttablemodel.h"
#include "network/tformadddetaildata.h"

#include "detailcalcpanelfixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <memory>

namespace {

// What the panel shows and holds of the line at one moment.
struct LineSnapshot
{
    QByteArray file;  // the data file the line would be saved as
    LineResultState state;
    bool unsaved;
    std::vector<QStringList> rows;  // the grid's texts with the elevation columns
    QString startText;
    int connection;
};

} // namespace

// Undo and redo of the detailed calculation's line: every change is a step,
// named in 撤销/重做, that puts the line back as it was, byte for byte in its
// data file, with the state of its results and of its saving.
class TestDetailCalcUndo final : public DetailCalcPanelFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyChangeUndoneAndRedone_data();
    void everyChangeUndoneAndRedone();
    void typedKeysMakeOneStep();
    void noStepWithoutAChange_data();
    void noStepWithoutAChange();
    void newStepDropsTheRedo();
    void loadStartsANewHistory();
    void quitQuestionFollowsUndo();
    void deleteEverySelectedRow();
    void shortcutsAndSelectAll();
    void actionsOnlyWhileShown();
    void undoInTheMaximisedView();
    void stepOfRowsReplaced();
    void outletLevelIsAStep();
    void lengthsFromCoordinatesIsAStep();
    void manholeDataFollowEveryEdit();

private:
    void perform(const QString &operation);
    LineSnapshot snapshot() const;
    void compareSnapshot(const LineSnapshot &expected, const QString &where) const;

    LineComputationInputs m_inputs;
    NetworkResult m_nextResult;
    QStringList m_questions;
};

void TestDetailCalcUndo::init()
{
    DetailCalcHost host = makeHost();
    // A run sizes every pipe and writes its results; m_nextResult says how it ends.
    host.compute = [this](SegmentList &segments, bool recalculation) {
        for (TDetailCalcData &s : segments) {
            s.D_暴雨强度_lsha = !m_nextResult.completed() ? 111 : recalculation ? 310.5 : 300.25;
            s.D_设计流量_ls = 40 + s.D_本段汇水面积_ha * 100;
            s.D_流速_ms = 1.1;
            s.D_管径mm = s.D_管径mm == 0 ? 400 : s.D_管径mm;
            s.D_内径mm = s.D_内径mm == 0 ? 392 : s.D_内径mm;
            s.D_管径前缀 = QStringLiteral("DN");
            s.D_管道坡降_m = s.D_坡度千分之 * s.D_管段长度_m / 1000;
        }
        return withTotals(m_nextResult, segments);
    };
    host.computationInputs = [this] { return m_inputs; };
    m_inputs = LineComputationInputs();
    m_inputs.formula = QStringLiteral("某省|某市|公式一");
    m_nextResult = NetworkResult();
    openPanel(std::move(host));
    m_panel->ask = [this](QMessageBox::Icon, const QString &, const QString &text) {
        m_questions << text;
        return true;
    };
    m_panel->choose = [this](QMessageBox::Icon, const QString &, const QString &text, const QStringList &) {
        m_questions << text;
        return 1;  // 不保存 / 直接保存
    };
    m_questions.clear();
}

void TestDetailCalcUndo::cleanup()
{
    closePanel();
}

// One change of the line as the user makes it; "op N" works on row N.
void TestDetailCalcUndo::perform(const QString &operation)
{
    const QStringList words = operation.split(u' ');
    const QString op = words.first();
    const int row = words.value(1).toInt();
    if (row > 0)
        m_panel->selectRow(row);
    if (op == u"add") {
        addSegment(QStringLiteral("4000"));
    } else if (op == u"insert") {
        m_panel->InsertSegment();
        m_panel->segmentDialog()->field(QStringLiteral("edt_WaterArea"))->setText(QStringLiteral("2500"));
        m_panel->segmentDialog()->confirm();
        m_panel->segmentDialog()->close();
    } else if (op == u"modify" || op == u"ground") {
        m_panel->ModifySegment();
        TFormAddDetailData *dialog = m_panel->segmentDialog();
        if (op == u"modify")
            dialog->field(QStringLiteral("edt_JingLiuXiShu"))->setText(QStringLiteral("0.7"));
        else
            dialog->field(QStringLiteral("edt_GroundDown"))->setText(QStringLiteral("48.3"));
        dialog->confirm();
        dialog->close();
    } else if (op == u"delete") {
        m_panel->DeleteSegment();
    } else if (op == u"deleteRows") {
        // The rows named, selected as with Ctrl and a click.
        for (const QString &word : words.mid(2)) {
            m_panel->grid()->selectionModel()->select(m_panel->model()->index(word.toInt() - 1, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        m_panel->DeleteSegment();
    } else if (op == u"up") {
        m_panel->MoveSegmentUp();
    } else if (op == u"down") {
        m_panel->MoveSegmentDown();
    } else if (op == u"clear") {
        m_panel->ClearAllData();
    } else if (op == u"初算" || op == u"stopped") {
        if (op == u"stopped") {
            m_nextResult.stop = NetworkResult::Stop::PipeNotFound;
            m_nextResult.message = QStringLiteral("管段\"2-3\"流量超出了所选管材的管径上限");
        }
        m_panel->button(4)->click();
        m_nextResult = NetworkResult();
    } else if (op == u"复算") {
        m_panel->button(6)->click();
    } else if (op == u"start") {
        QLineEdit *start = m_panel->startLevelEdit();
        start->setFocus();
        start->selectAll();
        QTest::keyClicks(start, words.value(1));
        m_panel->grid()->setFocus();  // leaving the field ends its step
    } else if (op == u"depth") {
        m_panel->startLevelKindBox()->setCurrentIndex(1);
        emit m_panel->startLevelKindBox()->activated(1);
    } else if (op == u"connection") {
        m_panel->connectionBox()->setCurrentIndex(1);
    } else {
        QFAIL(qPrintable(QStringLiteral("no operation ") + operation));
    }
}

LineSnapshot TestDetailCalcUndo::snapshot() const
{
    DetailCalcHeader header = fileHeader();
    header.elevations = m_panel->elevationInputs();
    LineSnapshot shot{DetailCalcFileBytes(header, m_panel->segments()), m_panel->resultState(),
                      m_panel->hasUnsavedChanges(), {}, m_panel->startLevelEdit()->text(),
                      m_panel->connectionBox()->currentIndex()};
    for (int r = 1; r <= m_panel->model()->rowCount(); ++r) {
        QStringList cells = m_panel->model()->rowCells(r) + m_panel->model()->elevationCells(r);
        // A refresh of the first row alone leaves its transferred area empty
        // where a refresh of the rows below writes "0.0000": the grid's own
        // rule, not a value of the line.
        if (r == 1)
            cells[ColTransferArea].clear();
        shot.rows.push_back(cells);
    }
    return shot;
}

void TestDetailCalcUndo::compareSnapshot(const LineSnapshot &expected, const QString &where) const
{
    const LineSnapshot now = snapshot();
    QVERIFY2(now.file == expected.file, qPrintable(where + QStringLiteral(": data file\n") + QString::fromUtf8(now.file)
                                                    + QStringLiteral("\nexpected\n") + QString::fromUtf8(expected.file)));
    QVERIFY2(now.state == expected.state, qPrintable(where + QStringLiteral(": state of the results")));
    QVERIFY2(now.unsaved == expected.unsaved, qPrintable(where + QStringLiteral(": unsaved changes")));
    QVERIFY2(now.rows == expected.rows, qPrintable(where + QStringLiteral(": grid")));
    QVERIFY2(now.startText == expected.startText, qPrintable(where + QStringLiteral(": start field ") + now.startText));
    QVERIFY2(now.connection == expected.connection, qPrintable(where + QStringLiteral(": connection rule")));
}

void TestDetailCalcUndo::everyChangeUndoneAndRedone_data()
{
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("steps");  // the name of each step in 撤销/重做

    QTest::newRow("add") << QStringList{"add"} << QStringList{"添加管段4-5"};
    QTest::newRow("insert") << QStringList{"insert 2"} << QStringList{"插入管段2-3"};
    QTest::newRow("modify") << QStringList{"modify 2"} << QStringList{"修改管段2-3"};
    QTest::newRow("modify the first row") << QStringList{"modify 1"} << QStringList{"修改管段1-2"};
    QTest::newRow("ground through 修改") << QStringList{"ground 3"} << QStringList{"修改管段3-4"};
    QTest::newRow("delete") << QStringList{"delete 2"} << QStringList{"删除管段2-3"};
    QTest::newRow("delete the last") << QStringList{"delete 3"} << QStringList{"删除管段3-4"};
    QTest::newRow("delete two adjoining") << QStringList{"deleteRows 2 3"} << QStringList{"删除管段2-3至3-4"};
    QTest::newRow("delete two apart") << QStringList{"deleteRows 1 3"} << QStringList{"删除2个管段"};
    QTest::newRow("move up") << QStringList{"up 3"} << QStringList{"向上移动管段3-4"};
    QTest::newRow("move down") << QStringList{"down 1"} << QStringList{"向下移动管段1-2"};
    QTest::newRow("clear") << QStringList{"clear"} << QStringList{"清空所有数据"};
    QTest::newRow("edit, then 初算") << QStringList{"modify 2", "初算"} << QStringList{"修改管段2-3", "初算"};
    QTest::newRow("edit, then 复算") << QStringList{"insert 1", "复算"} << QStringList{"插入管段1-2", "复算"};
    QTest::newRow("a run that stopped") << QStringList{"modify 2", "stopped"} << QStringList{"修改管段2-3", "初算"};
    QTest::newRow("start invert typed") << QStringList{"start 47.8"} << QStringList{"修改起点管内底标高"};
    QTest::newRow("start taken as a depth") << QStringList{"start 1.5", "depth"}
                                            << QStringList{"修改起点管内底标高", "修改起点埋深"};
    QTest::newRow("connection rule") << QStringList{"connection"} << QStringList{"修改管道连接方式"};
    QTest::newRow("a day's work")
        << QStringList{"add", "insert 2", "modify 2", "ground 3", "up 3", "down 1", "delete 2", "start 47.8",
                       "connection", "复算", "clear", "add"}
        << QStringList{"添加管段4-5", "插入管段2-3", "修改管段2-3", "修改管段3-4", "向上移动管段3-4",
                       "向下移动管段1-2", "删除管段2-3", "修改起点管内底标高", "修改管道连接方式", "复算",
                       "清空所有数据", "添加管段1-2"};
}

// From a computed and saved line of three segments, every step undone one at
// a time back to the start, then redone to the end: at each point the line
// is what it was then (its data file byte for byte, its grid, its start
// and connection inputs), with the state of its results and of its saving.
void TestDetailCalcUndo::everyChangeUndoneAndRedone()
{
    QFETCH(QStringList, operations);
    QFETCH(QStringList, steps);
    for (const char *area : {"1000", "2000", "3000"})
        addSegment(QString::fromLatin1(area));
    m_panel->selectRow(1);
    perform(QStringLiteral("ground 1"));
    m_panel->button(4)->click();
    QVERIFY(m_panel->saveTo(m_dir.filePath(QStringLiteral("start.txt"))));
    QUndoStack *stack = m_panel->undoStack();
    const int start = stack->index();
    std::vector<LineSnapshot> shots{snapshot()};
    QCOMPARE(shots.front().state, LineResultState::Current);
    QVERIFY(!shots.front().unsaved);

    for (int i = 0; i < operations.size(); ++i) {
        perform(operations.at(i));
        QCOMPARE(stack->index(), start + i + 1);
        QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 ") + steps.at(i));
        shots.push_back(snapshot());
        QVERIFY2(shots.back().file != shots.at(shots.size() - 2).file || shots.back().state != shots.at(shots.size() - 2).state
                     || shots.back().startText != shots.at(shots.size() - 2).startText,
                 qPrintable(operations.at(i) + QStringLiteral(" changed nothing")));
        QVERIFY(!m_panel->redoAction()->isEnabled());
    }
    for (int i = int(operations.size()) - 1; i >= 0; --i) {
        QVERIFY(m_panel->undoAction()->isEnabled());
        m_panel->undoAction()->trigger();
        QCOMPARE(m_panel->redoAction()->text(), QStringLiteral("重做 ") + steps.at(i));
        compareSnapshot(shots.at(std::size_t(i)), QStringLiteral("undone to before ") + operations.at(i));
    }
    QCOMPARE(stack->index(), start);
    QCOMPARE(m_panel->resultState(), LineResultState::Current);
    QVERIFY(!m_panel->hasUnsavedChanges());
    for (int i = 0; i < operations.size(); ++i) {
        m_panel->redoAction()->trigger();
        QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 ") + steps.at(i));
        compareSnapshot(shots.at(std::size_t(i) + 1), QStringLiteral("redone ") + operations.at(i));
    }
    QVERIFY(!m_panel->redoAction()->isEnabled());
    QCOMPARE(m_panel->redoAction()->text(), QStringLiteral("重做"));
}

// The keys typed into the start field are one step until the field is left;
// typed and typed back is none.
void TestDetailCalcUndo::typedKeysMakeOneStep()
{
    addSegment(QStringLiteral("1000"));
    QUndoStack *stack = m_panel->undoStack();
    const int start = stack->index();
    QLineEdit *edit = m_panel->startLevelEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("47.85"));
    QCOMPARE(stack->index(), start + 1);
    QCOMPARE(m_panel->elevationInputs().startInvert_m, std::optional<double>(47.85));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(stack->index(), start);
    QTest::keyClicks(edit, QStringLiteral("47"));
    QTest::keyClick(edit, Qt::Key_Return);  // leaves the step
    QTest::keyClicks(edit, QStringLiteral(".5"));
    QCOMPARE(stack->index(), start + 2);
    m_panel->undoAction()->trigger();
    QCOMPARE(edit->text(), QStringLiteral("47"));
    m_panel->undoAction()->trigger();
    QCOMPARE(edit->text(), QString());
    QVERIFY(!m_panel->elevationInputs().startInvert_m);
}

void TestDetailCalcUndo::noStepWithoutAChange_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("修改 confirmed as offered") << "same 1";
    QTest::newRow("move up the first row") << "up 1";
    QTest::newRow("move down the last row") << "down 2";
    QTest::newRow("复算 of a current line") << "复算";
    QTest::newRow("connection chosen again") << "connection again";
}

void TestDetailCalcUndo::noStepWithoutAChange()
{
    QFETCH(QString, operation);
    addSegment(QStringLiteral("1000"));
    addSegment(QStringLiteral("2000"));
    m_panel->button(6)->click();
    const int start = m_panel->undoStack()->index();
    if (operation == u"same 1") {
        m_panel->selectRow(1);
        m_panel->ModifySegment();
        m_panel->segmentDialog()->confirm();
        m_panel->segmentDialog()->close();
    } else if (operation == u"connection again") {
        m_panel->connectionBox()->setCurrentIndex(0);
    } else {
        perform(operation);
    }
    QCOMPARE(m_panel->undoStack()->index(), start);
    QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 复算"));
}

void TestDetailCalcUndo::newStepDropsTheRedo()
{
    addSegment(QStringLiteral("1000"));
    addSegment(QStringLiteral("2000"));
    m_panel->undoAction()->trigger();
    QCOMPARE(m_panel->redoAction()->text(), QStringLiteral("重做 添加管段2-3"));
    addSegment(QStringLiteral("3000"));
    QVERIFY(!m_panel->redoAction()->isEnabled());
    QCOMPARE(m_panel->segments().size(), std::size_t(2));
    QCOMPARE(m_panel->segments().back().D_本段汇水面积_ha, 0.3);
}

// A loaded file is another line, with the window's inputs of its file: no
// step leads back to the line before it.
void TestDetailCalcUndo::loadStartsANewHistory()
{
    addSegment(QStringLiteral("1000"));
    m_panel->button(4)->click();
    const QString fileName = m_dir.filePath(QStringLiteral("load.txt"));
    QVERIFY(m_panel->saveTo(fileName));
    addSegment(QStringLiteral("2000"));
    QVERIFY(m_panel->loadFrom(fileName));
    QVERIFY(!m_panel->undoAction()->isEnabled());
    QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销"));
    QVERIFY(!m_panel->redoAction()->isEnabled());
    perform(QStringLiteral("modify 1"));
    QVERIFY(m_panel->hasUnsavedChanges());
    m_panel->undoAction()->trigger();
    QVERIFY(!m_panel->hasUnsavedChanges());
    QCOMPARE(m_panel->resultState(), LineResultState::Current);
}

// Leaving the program asks to save only while the line is not the one saved:
// undone back to it, nothing is asked; redone, it is asked again.
void TestDetailCalcUndo::quitQuestionFollowsUndo()
{
    addSegment(QStringLiteral("1000"));
    QVERIFY(m_panel->saveTo(m_dir.filePath(QStringLiteral("quit.txt"))));
    perform(QStringLiteral("delete 1"));
    addSegment(QStringLiteral("5000"));
    m_panel->undoAction()->trigger();
    m_panel->undoAction()->trigger();
    m_questions.clear();
    QVERIFY(m_panel->askToSaveBeforeQuit());
    QVERIFY(m_questions.isEmpty());
    m_panel->redoAction()->trigger();
    m_panel->redoAction()->trigger();
    QVERIFY(m_panel->askToSaveBeforeQuit());  // 不保存
    QCOMPARE(m_questions, QStringList{QStringLiteral("是否保存室外详算数据？")});
}

// Ctrl+A and Ctrl+Delete: every segment goes in one step, after one question.
void TestDetailCalcUndo::deleteEverySelectedRow()
{
    for (const char *area : {"1000", "2000", "3000"})
        addSegment(QString::fromLatin1(area));
    m_panel->grid()->selectAll();
    m_panel->action(QStringLiteral("mni_DeleteRow"))->trigger();
    QCOMPARE(m_questions, QStringList{QStringLiteral("确定要删除选中的3个管段吗？")});
    QVERIFY(m_panel->segments().empty());
    QCOMPARE(m_panel->model()->rowCount(), 1);
    QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 删除管段1-2至3-4"));
    m_panel->undoAction()->trigger();
    QCOMPARE(m_panel->segments().size(), std::size_t(3));
}

void TestDetailCalcUndo::shortcutsAndSelectAll()
{
    QCOMPARE(m_panel->undoAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(m_panel->redoAction()->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    for (const char *area : {"1000", "2000", "3000"})
        addSegment(QString::fromLatin1(area));
    QTableView *grid = m_panel->grid();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 3);

    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_panel->segments().size(), std::size_t(2));
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(m_panel->segments().size(), std::size_t(3));
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_panel->segments().size(), std::size_t(3));

    // Ctrl+U moves the selected row alone while Ctrl is held.
    m_panel->selectRow(3);
    QTest::keyClick(grid, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(m_panel->selectedRow(), 2);
    QCOMPARE(m_panel->segments().at(1).D_本段汇水面积_ha, 0.3);
}

// Hidden with its calculation type, the line's 撤销 and 重做 do nothing.
void TestDetailCalcUndo::actionsOnlyWhileShown()
{
    addSegment(QStringLiteral("1000"));
    QVERIFY(m_panel->undoAction()->isEnabled());
    m_panel->hide();
    QVERIFY(!m_panel->undoAction()->isEnabled());
    m_panel->undoAction()->trigger();
    QCOMPARE(m_panel->segments().size(), std::size_t(1));
    m_panel->show();
    QVERIFY(m_panel->undoAction()->isEnabled());
    QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 添加管段1-2"));
}

// The maximised view is a window of its own, modal: Ctrl+Z works there too.
void TestDetailCalcUndo::undoInTheMaximisedView()
{
    addSegment(QStringLiteral("1000"));
    addSegment(QStringLiteral("2000"));
    std::size_t inside = 0;
    QTimer::singleShot(0, this, [this, &inside] {
        QDialog *view = m_panel->maximisedWindow();
        if (!view)
            return;
        view->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(view)); }();
        m_panel->grid()->setFocus();
        QTest::keyClick(m_panel->grid(), Qt::Key_Z, Qt::ControlModifier);
        inside = m_panel->segments().size();
        view->accept();
    });
    m_panel->action(QStringLiteral("mni_MaxXiangSuanArea"))->trigger();
    QCOMPARE(inside, std::size_t(1));
    QVERIFY(m_panel->undoAction()->isEnabled());  // back in its window
    QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 添加管段1-2"));
}

// The step a paste or an import makes: rows replaced or appended in one go,
// undone in one go; the rows below the change are shown renumbered.
void TestDetailCalcUndo::stepOfRowsReplaced()
{
    for (const char *area : {"1000", "2000", "3000"})
        addSegment(QString::fromLatin1(area));
    const LineSnapshot before = snapshot();
    TDetailCalcData added = m_panel->segments().front();
    added.D_本段汇水面积_ha = 0.9;
    const DetailCalcLine after = lineWithRowsReplaced(m_panel->line(), 2, 1, {added, added});
    m_panel->changeLine(QStringLiteral("粘贴管段2-3至3-4"), after, 2);
    QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 粘贴管段2-3至3-4"));
    QCOMPARE(m_panel->model()->rowCount(), 4);
    QCOMPARE(m_panel->model()->cell(3, ColArea), QStringLiteral("0.9000"));
    QCOMPARE(m_panel->model()->cell(4, ColArea), QStringLiteral("0.3000"));
    QCOMPARE(m_panel->model()->cell(4, ColNumber), QStringLiteral("4-5"));
    QCOMPARE(m_panel->selectedRow(), 2);
    m_panel->undoAction()->trigger();
    compareSnapshot(before, QStringLiteral("undone"));
}

// The outlet level under the elevations is an input of the line its file
// keeps: typed, it is a step of its own.
void TestDetailCalcUndo::outletLevelIsAStep()
{
    auto *outlet = m_panel->findChild<QLineEdit *>(QStringLiteral("edt_OutletLevel"));
    if (!outlet)
        QSKIP("this build has no outlet level");
    addSegment(QStringLiteral("1000"));
    const LineSnapshot before = snapshot();
    const int start = m_panel->undoStack()->index();
    outlet->setFocus();
    QTest::keyClicks(outlet, QStringLiteral("46.5"));
    QCOMPARE(m_panel->undoStack()->index(), start + 1);
    QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 修改出口水位"));
    const LineSnapshot typed = snapshot();
    QVERIFY(typed.file != before.file);
    m_panel->undoAction()->trigger();
    compareSnapshot(before, QStringLiteral("undone"));
    QCOMPARE(outlet->text(), QString());
    m_panel->redoAction()->trigger();
    compareSnapshot(typed, QStringLiteral("redone"));
    QCOMPARE(outlet->text(), QStringLiteral("46.5"));
}

// The lengths taken from the manholes' coordinates are one step.
void TestDetailCalcUndo::lengthsFromCoordinatesIsAStep()
{
    QAction *fill = m_panel->action(QStringLiteral("mni_LengthsFromCoordinates"));
    if (!fill)
        QSKIP("this build reads no manhole coordinates");
    SegmentList segments(2);
    for (TDetailCalcData &segment : segments) {
        segment.D_管段长度_m = 30;
        segment.D_本段汇水面积_ha = 0.5;
        segment.D_重现期_y = 3;
        segment.D_径流系数 = 0.6;
        segment.D_管道材质 = QStringLiteral("塑料管");
    }
    QStringList lines = DetailCalcFileLines(fileHeader(), segments);
    lines << QStringLiteral("井坐标1=0|0") << QStringLiteral("井坐标2=30|40") << QStringLiteral("井坐标3=30|100");
    const QString fileName = m_dir.filePath(QStringLiteral("coordinates.txt"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    file.close();
    QVERIFY(m_panel->loadFrom(fileName));
    const LineSnapshot loaded = snapshot();
    fill->trigger();
    QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 由检查井坐标填入管段长度"));
    QCOMPARE(m_panel->segments().at(0).D_管段长度_m, 50.0);
    QCOMPARE(m_panel->segments().at(1).D_管段长度_m, 60.0);
    m_panel->undoAction()->trigger();
    compareSnapshot(loaded, QStringLiteral("undone"));
    QCOMPARE(m_panel->segments().at(0).D_管段长度_m, 30.0);
    // The coordinates go with the line: cleared and undone, they are back.
    perform(QStringLiteral("clear"));
    m_panel->undoAction()->trigger();
    fill->trigger();
    QCOMPARE(m_panel->segments().at(1).D_管段长度_m, 60.0);
}

// A line without names read with grounds, a start and coordinates kept by
// manhole: an insert through the dialog, a delete and two moves renumber its
// manholes, and every datum goes with its manhole; undone step by step, the
// line is back as it was, byte for byte in its data file, and redone again.
void TestDetailCalcUndo::manholeDataFollowEveryEdit()
{
    SegmentList segments(3);
    for (TDetailCalcData &segment : segments) {
        segment.D_管段长度_m = 30;
        segment.D_本段汇水面积_ha = 0.5;
        segment.D_重现期_y = 3;
        segment.D_径流系数 = 0.6;
        segment.D_管道材质 = QStringLiteral("塑料管");
    }
    // Manhole k's data carry k: X = k, ground 10 + k; the head's start 8.5.
    QStringList lines = DetailCalcFileLines(fileHeader(), segments);
    for (int k = 1; k <= 4; ++k) {
        lines << QStringLiteral("检查井地面标高%1=%1|%2").arg(k).arg(10 + k)
              << QStringLiteral("井坐标%1=%1|0").arg(k);
    }
    lines << QStringLiteral("起点井1=1|8.5|");
    const QString fileName = m_dir.filePath(QStringLiteral("manholes.txt"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    file.close();
    QVERIFY(m_panel->loadFrom(fileName));
    QCOMPARE(m_panel->line().elevations.manholeGround.size(), std::size_t(4));

    const auto fileOf = [this] {
        DetailCalcHeader header = fileHeader();
        header.elevations = m_panel->line().elevations;
        header.coordinates = m_panel->line().coordinates;
        return DetailCalcFileBytes(header, m_panel->segments());
    };
    // The name each marked datum is kept by now ("" when it is gone).
    const auto namesOf = [this](QStringList &grounds, QStringList &coordinates, QStringList &starts) {
        const DetailCalcLine &line = m_panel->line();
        grounds = coordinates = starts = QStringList(4);
        for (const ManholeGround &ground : line.elevations.manholeGround)
            grounds[int(std::lround(ground.ground_m)) - 11] = ground.manhole;
        for (const auto &[name, point] : line.coordinates)
            coordinates[int(point.x()) - 1] = name;
        for (const HeadStart &start : line.elevations.headStarts)
            starts[0] = start.manhole;
    };
    const QList<std::pair<QString, QStringList>> steps{
        {QStringLiteral("insert 2"), {"1", "2", "4", "5"}},
        {QStringLiteral("delete 1"), {"", "1", "3", "4"}},
        {QStringLiteral("down 1"), {"", "1", "2", "4"}},
        {QStringLiteral("up 3"), {"", "1", "2", "3"}},
    };
    std::vector<QByteArray> files{fileOf()};
    for (const auto &[operation, names] : steps) {
        const int row = operation.section(u' ', 1, 1).toInt();
        m_panel->selectRow(row);
        if (operation.startsWith(u"insert")) {
            m_panel->InsertSegment();
            TFormAddDetailData *dialog = m_panel->segmentDialog();
            // The ground offered: the upstream manhole's; the downstream
            // manhole is a new one.
            QCOMPARE(dialog->field(QStringLiteral("edt_UpstreamNode"))->text(), QStringLiteral("2"));
            QCOMPARE(dialog->field(QStringLiteral("edt_DownstreamNode"))->text(), QStringLiteral("3"));
            QCOMPARE(dialog->field(QStringLiteral("edt_GroundUp"))->text(), QStringLiteral("12"));
            QCOMPARE(dialog->field(QStringLiteral("edt_GroundDown"))->text(), QString());
            dialog->field(QStringLiteral("edt_GroundUp"))->clear();
            dialog->confirm();
            dialog->close();
        } else {
            perform(operation);
        }
        QVERIFY2(m_panel->undoStack()->index() == int(files.size()), qPrintable(operation));
        QVERIFY(rowsUnnamed(m_panel->segments()));
        QStringList grounds, coordinates, starts;
        namesOf(grounds, coordinates, starts);
        QCOMPARE(grounds, names);
        QCOMPARE(coordinates, names);
        QCOMPARE(starts, (QStringList{names.first(), {}, {}, {}}));
        files.push_back(fileOf());
    }
    // Saved and read again: the same lines.
    const QString saved = m_dir.filePath(QStringLiteral("renumbered.txt"));
    QVERIFY(m_panel->saveTo(saved));
    const DetailCalcFile reread = ReadDetailCalcFile(saved);
    DetailCalcHeader header = fileHeader();
    header.elevations = reread.header.elevations;
    header.coordinates = reread.header.coordinates;
    QCOMPARE(DetailCalcFileBytes(header, reread.segments), files.back());

    for (std::size_t i = files.size() - 1; i > 0; --i) {
        m_panel->undoAction()->trigger();
        QVERIFY2(fileOf() == files[i - 1], qPrintable(QStringLiteral("undone to step %1").arg(i - 1)));
    }
    for (std::size_t i = 1; i < files.size(); ++i) {
        m_panel->redoAction()->trigger();
        QVERIFY2(fileOf() == files[i], qPrintable(QStringLiteral("redone step %1").arg(i)));
    }
}

QTEST_MAIN(TestDetailCalcUndo)
#include "tst_detailcalcundo.moc"
