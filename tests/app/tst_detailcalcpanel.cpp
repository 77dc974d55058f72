#include "hydraulics/ditchkinds.h"
#include "frame/gbkcodec.h"
#include "frame/textfilelines.h"
#include "network/detailcalcfile.h"
#include "network/detailcalcpanel.h"
#include "network/elevationgrid.h"
#include "network/networktopology.h"
#include "network/segmententry.h"
#include "network/segmentgrid.h"
#include "network/segmenttablemodel.h"
#include "network/tformadddetaildata.h"
#include "network/tformcompositerunoff.h"
#include "network/tformimporttable.h"

#include "calculation/balloonhint.h"
#include "detailcalcpanelfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QCheckBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

class TestDetailCalcPanel final : public DetailCalcPanelFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addedSegmentShowsItsRow();
    void modifyOffersDisplayedValues();
    void dialogRowsFollowTheMaterial_data();
    void dialogRowsFollowTheMaterial();
    void balloonAtARefusedField();
    void insertRowMenu();
    void deleteAsksForTheSegment_data();
    void deleteAsksForTheSegment();
    void moveUpAndDown();
    void clearAll();
    void computationResultAndStops();
    void warningsAsTooltipAndTint();
    void saveAndLoad();
    void failedLoadKeepsTheNetwork();
    void nothingToSaveOrExport();
    void exportWritesAndOpens();
    void otherFileIsReplacedOnlyWhenAllowed_data();
    void otherFileIsReplacedOnlyWhenAllowed();
    void maximisedView();
    void modifyNeverComputedPipeSelectsNoDiameter();
    void insertReusesTheOpenDialog();
    void newInsertDialogShowsEveryRow();
    void passedFieldsRewrittenWhenALaterFails();
    void impossibleInputsRefused_data();
    void impossibleInputsRefused();
    void coordinatesInTheDialog();
    void coordinatesOfATree();
    void dialogOpensInTheLength_data();
    void dialogOpensInTheLength();
    void loadSaysWhichFormulaIsUsed();
    void refusedFiles_data();
    void refusedFiles();
    void loadedEmptyNetworkClearsTheTotals();
    void elevationColumnsFollowTheInputs_data();
    void elevationColumnsFollowTheInputs();
    void elevationFlagsInTheModel_data();
    void elevationFlagsInTheModel();
    void groundFieldsRoundTrip();
    void groundMovesWithItsSegment();
    void elevationsSavedAndLoaded();
    void inputChangesMakeResultsOutOfDate_data();
    void inputChangesMakeResultsOutOfDate();
    void staleLineOffersComputationFirst_data();
    void staleLineOffersComputationFirst();
    void quitAsksToSaveUnsavedWork_data();
    void quitAsksToSaveUnsavedWork();
    void noFlagsBeforeAComputation();
    void lineWithoutSizesLoadsNotComputed();
    void oneGroundPerManhole_data();
    void oneGroundPerManhole();
    void unitSwitchConvertsTheValue_data();
    void unitSwitchConvertsTheValue();
    void modifyShowsTheAreaInItsUnit_data();
    void modifyShowsTheAreaInItsUnit();
    void lineDesignSavedAndLoaded();
    void importShowsTheMappingAndReplacesTheNetwork();
    void importedManholesMakeTheTree();
    void dialogOffersTheNextManholes();
    void gridNamesKeptByEveryEdit_data();
    void gridNamesKeptByEveryEdit();
    void refusedManholeName_data();
    void refusedManholeName();
    void treeFileKeptThroughASave();
    void carryOptionSavedAndLoaded();
    void forestShowsEachOutfallsArea();
    void groundOfAJunctionAcrossTheTable_data();
    void groundOfAJunctionAcrossTheTable();
    void offeredGroundFollowsTheTypedManhole();
    void unreadableFieldNamesTheSegmentByItsManholes();
    void dialogContinuesTheRowAbove();
    void refusedTopologyAtEntry_data();
    void refusedTopologyAtEntry();
    void importRefusedByTheTopology();
    void moveAndDeleteRefusedByTheTopology_data();
    void moveAndDeleteRefusedByTheTopology();
    void elevationProblemSaidUnderTheStart_data();
    void elevationProblemSaidUnderTheStart();

private:
    void addSegments(const QList<std::pair<QString, QString>> &materialAndArea);
    // Pipe segments with the ground elevations of their ends ("" for none).
    void addGroundSegments(const QList<std::pair<QString, QString>> &ground);
    // Segments entered through the dialog by their manholes ("up-down"; ""
    // takes the dialog's defaults).
    void enterSegments(const QStringList &names);
    QStringList gridNumbers() const;
    DesignRuleValues m_rules;
    LineComputationInputs m_inputs;  // what the host's window holds
    struct Message
    {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
    };
    QList<Message> m_messages;
    QList<QString> m_questions;
    bool m_answer = true;
    QList<QStringList> m_choices;  // the buttons of each question with buttons of its own
    int m_choice = 0;
    int m_computations = 0;
    bool m_lastRecalculation = false;
    NetworkResult m_nextResult;
    DetailCalcHeader m_appliedHeader;
    QString m_formulaNote;  // what the host answers when a file is loaded
};

void TestDetailCalcPanel::init()
{
    DetailCalcHost host = makeHost();
    host.materialIndex = [] { return 1; };
    host.compute = [this](SegmentList &segments, bool recalculation) {
        ++m_computations;
        m_lastRecalculation = recalculation;
        for (TDetailCalcData &s : segments) {
            s.D_流速_ms = 1.2;
            s.D_暴雨强度_lsha = 300.1234;
            s.D_设计流量_ls = 50;
            if (IsDitchKind(s.D_管道材质)) {
                s.D_沟深度_m = s.D_沟深度_m == 0 ? 0.3 : s.D_沟深度_m;
            } else {
                s.D_管径mm = s.D_管径mm == 0 ? 400 : s.D_管径mm;
                s.D_管径前缀 = QStringLiteral("DN");
            }
            s.D_管道坡降_m = s.D_坡度千分之 * s.D_管段长度_m / 1000;
        }
        return withTotals(m_nextResult, segments);
    };
    host.applyHeader = [this](const DetailCalcHeader &header) {
        m_appliedHeader = header;
        return m_formulaNote;
    };
    host.sheetHeader = [] {
        NetworkSheetHeader header;
        header.province = QStringLiteral("某省");
        header.city = QStringLiteral("某市");
        header.repeatYear_y = 5;
        return header;
    };
    host.designRules = [this] { return m_rules; };
    host.computationInputs = [this] { return m_inputs; };
    m_rules = DesignRuleValues();
    m_inputs = LineComputationInputs();
    m_inputs.formula = QStringLiteral("某省|某市|公式一");
    m_inputs.t1 = QStringLiteral("10");
    openPanel(std::move(host));
    m_panel->showMessage = [this](QMessageBox::Icon icon, const QString &caption, const QString &text) {
        m_messages.append({icon, caption, text});
    };
    m_panel->ask = [this](QMessageBox::Icon, const QString &, const QString &text) {
        m_questions.append(text);
        return m_answer;
    };
    m_panel->choose = [this](QMessageBox::Icon, const QString &, const QString &text, const QStringList &buttons) {
        m_questions.append(text);
        m_choices.append(buttons);
        return m_choice;
    };
    m_messages.clear();
    m_questions.clear();
    m_answer = true;
    m_choices.clear();
    m_choice = 0;
    m_computations = 0;
    m_nextResult = NetworkResult();
    m_formulaNote.clear();
}

void TestDetailCalcPanel::cleanup()
{
    closePanel();
}

void TestDetailCalcPanel::addSegments(const QList<std::pair<QString, QString>> &materialAndArea)
{
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QVERIFY(dialog);
    for (const auto &[material, area] : materialAndArea) {
        dialog->selectMaterial(dialog->materialBox()->findText(material));
        dialog->field(QStringLiteral("edt_WaterArea"))->setText(area);
        dialog->confirm();
    }
}

void TestDetailCalcPanel::addGroundSegments(const QList<std::pair<QString, QString>> &ground)
{
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QVERIFY(dialog);
    dialog->selectMaterial(dialog->materialBox()->findText(QStringLiteral("塑料管")));
    for (const auto &[up, down] : ground) {
        dialog->field(QStringLiteral("edt_GroundUp"))->setText(up);
        dialog->field(QStringLiteral("edt_GroundDown"))->setText(down);
        dialog->confirm();
    }
}

void TestDetailCalcPanel::enterSegments(const QStringList &names)
{
    if (!m_panel->segmentDialog() || m_panel->segmentDialog()->mode() != SegmentDialogMode::Add)
        m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QVERIFY(dialog);
    for (const QString &name : names) {
        if (!name.isEmpty()) {
            dialog->field(QStringLiteral("edt_UpstreamNode"))->setText(name.section(u'-', 0, 0));
            dialog->field(QStringLiteral("edt_DownstreamNode"))->setText(name.section(u'-', 1, 1));
        }
        dialog->confirm();
    }
}

QStringList TestDetailCalcPanel::gridNumbers() const
{
    QStringList numbers;
    for (int r = 1; r <= int(m_panel->segments().size()); ++r)
        numbers << m_panel->model()->cell(r, ColNumber);
    return numbers;
}

void TestDetailCalcPanel::addedSegmentShowsItsRow()
{
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("添加数据"));
    QCOMPARE(dialog->actionButton()->text(), QStringLiteral("添加"));
    QCOMPARE(dialog->materialBox()->currentText(), QStringLiteral("钢筋混凝土管"));
    QCOMPARE(dialog->field(QStringLiteral("edt_HengGuanPoDu"))->text(), QStringLiteral("4"));
    QCOMPARE(dialog->field(QStringLiteral("edt_RepeatYear"))->text(), QStringLiteral("5"));
    dialog->findChild<QComboBox *>(QStringLiteral("cbb_PipeLengthUnit"))->setCurrentText(QStringLiteral("km"));
    dialog->field(QStringLiteral("edt_PipeLength"))->setText(QStringLiteral("0.5"));
    dialog->field(QStringLiteral("edt_WaterArea"))->setText(QStringLiteral("2500"));
    dialog->confirm();
    QCOMPARE(m_panel->segments().size(), std::size_t(1));
    QCOMPARE(m_panel->model()->cell(1, ColNumber), QStringLiteral("1-2"));
    QCOMPARE(m_panel->model()->cell(1, ColLength), QStringLiteral("500.00"));
    QCOMPARE(m_panel->model()->cell(1, ColArea), QStringLiteral("0.2500"));
    QCOMPARE(m_panel->model()->cell(1, ColDiameter), QString());  // sized by the first calculation
    QVERIFY(m_panel->segmentDialog());  // stays open for the next segment
    dialog->confirm();
    QCOMPARE(m_panel->model()->rowCount(), 2);
    QCOMPARE(m_panel->model()->cell(2, ColNumber), QStringLiteral("2-3"));
}

void TestDetailCalcPanel::modifyOffersDisplayedValues()
{
    addSegments({{QStringLiteral("塑料管"), QStringLiteral("2500")}});
    m_panel->button(4)->click();
    QCOMPARE(m_panel->model()->cell(1, ColDiameter), QStringLiteral("DN400"));
    m_panel->selectRow(1);
    m_panel->ModifySegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("修改数据"));
    QCOMPARE(dialog->field(QStringLiteral("edt_PipeLength"))->text(), QStringLiteral("30.00"));
    QCOMPARE(dialog->field(QStringLiteral("edt_WaterArea"))->text(), QStringLiteral("2500"));
    QCOMPARE(dialog->materialBox()->currentText(), QStringLiteral("塑料管"));
    QCOMPARE(dialog->diameterBox()->currentText(), QStringLiteral("DN400"));
    QVERIFY(dialog->diameterBox()->isVisible());
    dialog->diameterBox()->setCurrentIndex(2);
    dialog->confirm();
    QCOMPARE(m_panel->segments().at(0).D_管径mm, 500.0);
    QCOMPARE(m_panel->segments().at(0).D_内径mm, 490.0);
    QCOMPARE(m_panel->model()->cell(1, ColDiameter), QStringLiteral("DN500"));
}

void TestDetailCalcPanel::dialogRowsFollowTheMaterial_data()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<bool>("modify");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");

    QTest::newRow("ditch, add") << "矩形明沟" << false << QStringList{"EditGouKuan", "EditGouCuCaoXiShu"}
                                << QStringList{"EditGouShen", "EditBianPoXiShu", "cbb_Diameter"};
    QTest::newRow("trapezoid, add") << "梯形明沟" << false << QStringList{"EditGouKuan", "EditBianPoXiShu"}
                                    << QStringList{"EditGouShen", "cbb_Diameter"};
    QTest::newRow("ditch, modify") << "矩形明沟" << true << QStringList{"EditGouShen", "EditGouKuan"}
                                   << QStringList{"EditBianPoXiShu", "cbb_Diameter"};
    QTest::newRow("pipe, add") << "塑料管" << false << QStringList{"edt_HengGuanPoDu"}
                               << QStringList{"cbb_Diameter", "EditGouKuan", "EditGouShen"};
}

void TestDetailCalcPanel::dialogRowsFollowTheMaterial()
{
    QFETCH(QString, material);
    QFETCH(bool, modify);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);

    addSegments({{material, QStringLiteral("1000")}});
    if (modify) {
        m_panel->selectRow(1);
        m_panel->ModifySegment();
    }
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    for (const QString &name : shown)
        QVERIFY2(dialog->findChild<QWidget *>(name)->isVisible(), qPrintable(name));
    for (const QString &name : hidden)
        QVERIFY2(!dialog->findChild<QWidget *>(name)->isVisible(), qPrintable(name));
}

void TestDetailCalcPanel::balloonAtARefusedField()
{
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    dialog->field(QStringLiteral("edt_ZhuanFlow"))->setText(QStringLiteral("x"));
    dialog->confirm();
    QVERIFY(m_panel->segments().empty());
    QTRY_COMPARE(QApplication::focusWidget(), dialog->field(QStringLiteral("edt_ZhuanFlow")));
}

void TestDetailCalcPanel::insertRowMenu()
{
    QAction *insert = m_panel->action(QStringLiteral("mni_InsertRow"));
    QCOMPARE(insert->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    insert->trigger();
    QCOMPARE(m_panel->segmentDialog()->mode(), SegmentDialogMode::Add);
    addSegments({{QStringLiteral("塑料管"), QStringLiteral("1000")}, {QStringLiteral("塑料管"), QStringLiteral("2000")}});
    m_panel->selectRow(2);
    insert->trigger();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QCOMPARE(dialog->mode(), SegmentDialogMode::Insert);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("插入数据"));
    dialog->field(QStringLiteral("edt_WaterArea"))->setText(QStringLiteral("7000"));
    dialog->confirm();
    QCOMPARE(m_panel->segments().size(), std::size_t(3));
    QCOMPARE(m_panel->model()->cell(2, ColArea), QStringLiteral("0.7000"));
    QCOMPARE(m_panel->model()->cell(3, ColArea), QStringLiteral("0.2000"));
    QCOMPARE(m_panel->model()->cell(3, ColNumber), QStringLiteral("3-4"));
}

void TestDetailCalcPanel::deleteAsksForTheSegment_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("areas");
    QTest::newRow("OK") << true << QStringList{"0.1000", "0.3000"};
    QTest::newRow("Cancel") << false << QStringList{"0.1000", "0.2000", "0.3000"};
}

void TestDetailCalcPanel::deleteAsksForTheSegment()
{
    QFETCH(bool, answer);
    QFETCH(QStringList, areas);
    addSegments({{"塑料管", "1000"}, {"塑料管", "2000"}, {"塑料管", "3000"}});
    m_panel->selectRow(2);
    m_answer = answer;
    QCOMPARE(m_panel->action(QStringLiteral("mni_DeleteRow"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    m_panel->action(QStringLiteral("mni_DeleteRow"))->trigger();
    QCOMPARE(m_questions, QList<QString>{QStringLiteral("确定要删除管段“2-3”吗？")});
    QCOMPARE(m_panel->model()->rowCount(), int(areas.size()));
    for (int r = 0; r < areas.size(); ++r) {
        QCOMPARE(m_panel->model()->cell(r + 1, ColArea), areas.at(r));
        QCOMPARE(m_panel->model()->cell(r + 1, ColNumber), segmentNumber(r + 1));
    }
}

void TestDetailCalcPanel::moveUpAndDown()
{
    addSegments({{"塑料管", "1000"}, {"塑料管", "2000"}, {"塑料管", "3000"}});
    m_panel->selectRow(1);
    m_panel->action(QStringLiteral("mni_moveUp"))->trigger();  // the first row stays
    QCOMPARE(m_panel->model()->cell(1, ColArea), QStringLiteral("0.1000"));
    m_panel->action(QStringLiteral("mni_MoveDown"))->trigger();
    QCOMPARE(m_panel->model()->cell(1, ColArea), QStringLiteral("0.2000"));
    QCOMPARE(m_panel->model()->cell(2, ColArea), QStringLiteral("0.1000"));
    QCOMPARE(m_panel->selectedRow(), 2);
    m_panel->selectRow(3);
    m_panel->action(QStringLiteral("mni_MoveDown"))->trigger();  // the last row stays
    QCOMPARE(m_panel->model()->cell(3, ColArea), QStringLiteral("0.3000"));
    m_panel->action(QStringLiteral("mni_moveUp"))->trigger();
    QCOMPARE(m_panel->model()->cell(2, ColArea), QStringLiteral("0.3000"));
    QCOMPARE(m_panel->selectedRow(), 2);
    QCOMPARE(m_panel->action(QStringLiteral("mni_moveUp"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
}

void TestDetailCalcPanel::clearAll()
{
    addSegments({{"塑料管", "1000"}, {"塑料管", "2000"}});
    m_panel->button(4)->click();
    QCOMPARE(m_panel->totalAreaEdit()->text(), QStringLiteral("0.3000"));
    m_answer = false;
    m_panel->ClearAllData();
    QCOMPARE(m_panel->segments().size(), std::size_t(2));
    m_answer = true;
    m_panel->ClearAllData();
    QCOMPARE(m_questions.last(), QStringLiteral("确定要清空所有的数据吗？"));
    QVERIFY(m_panel->segments().empty());
    QCOMPARE(m_panel->model()->rowCount(), 1);
    QCOMPARE(m_panel->model()->cell(1, ColNumber), QString());
    QCOMPARE(m_panel->totalLengthEdit()->text(), QStringLiteral("0.00"));
    QCOMPARE(m_panel->totalAreaEdit()->text(), QStringLiteral("0.0000"));
}

void TestDetailCalcPanel::computationResultAndStops()
{
    addSegments({{"塑料管", "1000"}, {"塑料管", "2000"}});
    m_panel->button(6)->click();
    QVERIFY(m_lastRecalculation);
    m_panel->button(4)->click();
    QVERIFY(!m_lastRecalculation);
    QCOMPARE(m_computations, 2);
    QCOMPARE(m_panel->model()->cell(1, ColTransferArea), QStringLiteral("0.0000"));
    QVERIFY(m_messages.isEmpty());

    m_nextResult.stop = NetworkResult::Stop::PipeNotFound;
    m_nextResult.message = QStringLiteral("管段\"2-3\"流量超出了所选管材的管径上限，\r\n请增加坡度或者更换管材！");
    m_panel->button(4)->click();
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().caption, QStringLiteral("错误"));
    QCOMPARE(m_messages.first().icon, QMessageBox::Critical);
    QCOMPARE(m_messages.first().text, m_nextResult.message);
}

void TestDetailCalcPanel::warningsAsTooltipAndTint()
{
    addSegments({{"塑料管", "1000"}});
    m_panel->button(4)->click();
    const QModelIndex number = m_panel->model()->index(0, ColNumber);
    QVERIFY(m_panel->model()->data(number, Qt::ToolTipRole).isNull());
    const QVariant plain = m_panel->model()->data(number, Qt::BackgroundRole);

    m_panel->selectRow(1);
    m_panel->ModifySegment();
    m_panel->segmentDialog()->diameterBox()->setCurrentIndex(0);
    m_panel->segmentDialog()->confirm();
    m_panel->button(6)->click();  // velocity 1.2 m/s, diameter 300 mm: within the rules
    QVERIFY(m_panel->model()->data(number, Qt::ToolTipRole).isNull());

    m_panel->selectRow(1);
    m_panel->ModifySegment();
    m_panel->segmentDialog()->diameterBox()->clear();
    m_panel->segmentDialog()->diameterBox()->addItem(QStringLiteral("DN200"));
    m_panel->segmentDialog()->diameterBox()->setCurrentIndex(0);
    m_panel->segmentDialog()->confirm();
    m_panel->button(6)->click();
    QCOMPARE(m_panel->model()->data(number, Qt::ToolTipRole).toString(), QStringLiteral("管径200mm小于雨水管最小管径300mm"));
    QVERIFY(m_panel->model()->data(number, Qt::BackgroundRole) != plain);
    // The diameter's own cell is tinted, the others not; the legend and the
    // line's list of flags stand under the grid.
    QVERIFY(m_panel->model()->data(m_panel->model()->index(0, ColDiameter), Qt::BackgroundRole).isValid());
    QVERIFY(!m_panel->model()->data(m_panel->model()->index(0, 17), Qt::BackgroundRole).isValid());
    QVERIFY(m_panel->flagLegend()->isVisible());
    QCOMPARE(m_panel->flagLegend()->text(), QStringLiteral("橙色：有设计规则提示，鼠标停留查看"));
    QCOMPARE(m_panel->flagList()->count(), 1);
    QCOMPARE(m_panel->flagList()->item(0)->text(), QStringLiteral("1-2：管径200mm小于雨水管最小管径300mm"));
}

void TestDetailCalcPanel::saveAndLoad()
{
    addSegments({{"塑料管", "1000"}, {"矩形明沟", "2000"}});
    m_panel->button(4)->click();  // sized: a load recomputes
    const QString fileName = m_dir.filePath(QStringLiteral("net.txt"));
    m_panel->askSaveFileName = [&](const QString &proposed, const QStringList &) {
        [&] { QVERIFY(proposed.startsWith(QStringLiteral("室外详算数据"))); }();
        return m_dir.filePath(QStringLiteral("net.dat"));
    };
    m_panel->SaveDetailCalcData();
    QVERIFY(QFile::exists(fileName));

    m_panel->ClearAllData();
    m_computations = 0;
    m_panel->askOpenFileName = [&](const QStringList &) { return fileName; };
    m_panel->LoadDetailCalcData();
    QCOMPARE(m_panel->segments().size(), std::size_t(2));
    QCOMPARE(m_appliedHeader.city, QStringLiteral("某市"));
    QCOMPARE(m_appliedHeader.repeatYear, QStringLiteral("5.00"));
    QCOMPARE(m_computations, 1);
    QVERIFY(m_lastRecalculation);
    QCOMPARE(m_messages.last().text, QStringLiteral("计算数据载入成功！"));
    QCOMPARE(m_panel->model()->cell(2, ColMaterial), QStringLiteral("矩形明沟 n=0.500"));

    // A network on screen: loading asks first; Cancel keeps everything.
    m_answer = false;
    m_panel->LoadDetailCalcData();
    QCOMPARE(m_questions.last(), QStringLiteral("载入数据会使现有的数据丢失，继续吗？"));
    QCOMPARE(m_computations, 1);
}

void TestDetailCalcPanel::failedLoadKeepsTheNetwork()
{
    addSegments({{"塑料管", "1000"}});
    const QString bad = m_dir.filePath(QStringLiteral("bad.txt"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF室外详细计算文件，版本号1.20，\r\n重现期=3\r\n地面集水时间t1=10\r\n按内径计算=-1\r\n默认坡度=2\r\n管段数=2\r\n1=1|2\r\n");
    file.close();
    QVERIFY(!m_panel->loadFrom(bad));
    QCOMPARE(m_messages.last().text, QStringLiteral("出错：管段1-2的数据只有2项，应为24项"));
    QCOMPARE(m_panel->segments().size(), std::size_t(1));
    QCOMPARE(m_panel->model()->cell(1, ColNumber), QStringLiteral("1-2"));
    QCOMPARE(m_computations, 0);

    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[OPTIONS]\r\n");
    file.close();
    QVERIFY(!m_panel->loadFrom(bad));
    QCOMPARE(m_messages.last().text, QStringLiteral("该文件不是室外详细计算数据文件！！"));
}

void TestDetailCalcPanel::nothingToSaveOrExport()
{
    m_panel->SaveDetailCalcData();
    m_panel->ExportDetailCalcXlsx();
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages.at(0).text, QStringLiteral("没有数据可以保存！"));
    QCOMPARE(m_messages.at(0).caption, QStringLiteral("提示"));
    QCOMPARE(m_messages.at(1).text, QStringLiteral("没有计算结果可以输出！"));
}

void TestDetailCalcPanel::exportWritesAndOpens()
{
    addSegments({{"塑料管", "1000"}, {"矩形明沟", "2000"}});
    m_panel->button(4)->click();
    QString proposed;
    m_panel->askSaveFileName = [&](const QString &name, const QStringList &) {
        proposed = name;
        return m_dir.filePath(QStringLiteral("结果.dat"));
    };
    QString opened;
    m_panel->openDocument = [&](const QString &fileName) { opened = fileName; };
    m_panel->button(5)->click();
    QCOMPARE(proposed, QStringLiteral("某省-某市 室外详算结果.xlsx"));
    QCOMPARE(opened, m_dir.filePath(QStringLiteral("结果.xlsx")));
    QFile sheet(opened);
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    QCOMPARE(sheet.read(2), QByteArray("PK"));
    QVERIFY(m_messages.isEmpty());
}

void TestDetailCalcPanel::otherFileIsReplacedOnlyWhenAllowed_data()
{
    QTest::addColumn<bool>("exportSheet");  // the calculation sheet, else the data file
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("data file: net.dat over net.txt, cancelled") << false << "net.dat" << "net.txt" << false << false;
    QTest::newRow("data file: net.dat over net.txt, confirmed") << false << "net.dat" << "net.txt" << true << true;
    QTest::newRow("sheet: r.csv over r.xlsx, cancelled") << true << "r.csv" << "r.xlsx" << false << false;
    QTest::newRow("sheet: r.csv over r.xlsx, confirmed") << true << "r.csv" << "r.xlsx" << true << true;
}

void TestDetailCalcPanel::otherFileIsReplacedOnlyWhenAllowed()
{
    QFETCH(bool, exportSheet);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, answer);
    QFETCH(bool, replaced);

    addSegments({{"塑料管", "1000"}});
    m_panel->button(4)->click();
    QTemporaryDir dir;
    const QString other = dir.filePath(written);
    {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("someone else's file");
    }
    m_panel->askSaveFileName = [&](const QString &, const QStringList &) { return dir.filePath(chosen); };
    m_questions.clear();
    m_answer = answer;
    // A replaced sheet goes to a trash of the test's own.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    if (exportSheet)
        m_panel->button(5)->click();
    else
        m_panel->SaveDetailCalcData();
    qputenv("XDG_DATA_HOME", dataHome);

    QCOMPARE(m_questions, QStringList{QStringLiteral("“%1”已存在。\n要替换它吗？").arg(written)});
    QFile file(other);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll() != QByteArray("someone else's file"), replaced);
    QVERIFY(!QFile::exists(dir.filePath(chosen)));
}

void TestDetailCalcPanel::maximisedView()
{
    addSegments({{"塑料管", "1000"}});
    QAction *maximise = m_panel->action(QStringLiteral("mni_MaxXiangSuanArea"));
    QCOMPARE(maximise->shortcut(), QKeySequence(Qt::Key_F11));
    QWidget *home = m_panel->parentWidget();
    bool wasInside = false;
    QString caption;
    QFont totalsFont;
    bool maximised = false;
    QTimer::singleShot(100, this, [&] {
        QDialog *window = m_panel->maximisedWindow();
        wasInside = window && m_panel->window() == window;
        maximised = window && window->isMaximized();
        caption = window ? window->windowTitle() : QString();
        totalsFont = m_panel->findChild<QLineEdit *>(QStringLiteral("edt_TotalPipeLength"))->font();
        maximise->trigger();  // F11 again closes it
    });
    maximise->trigger();
    QVERIFY(wasInside);
    QVERIFY(maximised);
    QCOMPARE(caption, QStringLiteral("室外详算"));
    QCOMPARE(m_panel->parentWidget(), home);
    QVERIFY(!maximise->isChecked());
    QCOMPARE(m_panel->grid()->font().family(), QStringLiteral("微软雅黑"));
    QCOMPARE(m_panel->grid()->font().pointSize(), 9);
    // The buttons and totals keep the program's font in the window.
    QCOMPARE(totalsFont.family(), QStringLiteral("微软雅黑"));
    QCOMPARE(totalsFont.pixelSize(), 12);
}

// A pipe row never computed has no diameter cell: modifying it selects no
// diameter, and confirming keeps the segment without one.
void TestDetailCalcPanel::modifyNeverComputedPipeSelectsNoDiameter()
{
    addSegments({{QStringLiteral("塑料管"), QStringLiteral("2500")}});
    m_panel->segmentDialog()->close();
    QCOMPARE(m_panel->model()->cell(1, ColDiameter), QString());
    m_panel->selectRow(1);
    m_panel->ModifySegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QCOMPARE(dialog->materialBox()->currentText(), QStringLiteral("塑料管"));
    QCOMPARE(dialog->diameterBox()->count(), 3);
    QCOMPARE(dialog->diameterBox()->currentIndex(), -1);
    dialog->confirm();
    QCOMPARE(m_panel->segments().at(0).D_管径mm, 0.0);
    QCOMPARE(m_panel->segments().at(0).D_内径mm, 0.0);
    QCOMPARE(m_panel->model()->cell(1, ColDiameter), QString());
    QCOMPARE(m_panel->model()->cell(1, ColInner), QString());
}

// Inserting while a dialog is open keeps it and what was typed in it.
void TestDetailCalcPanel::insertReusesTheOpenDialog()
{
    addSegments({{QStringLiteral("塑料管"), QStringLiteral("1000")}, {QStringLiteral("塑料管"), QStringLiteral("2000")}});
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    dialog->field(QStringLiteral("edt_PipeLength"))->setText(QStringLiteral("55"));
    dialog->field(QStringLiteral("edt_WaterArea"))->setText(QStringLiteral("6000"));
    m_panel->selectRow(1);
    m_panel->InsertSegment();
    QCOMPARE(m_panel->segmentDialog(), dialog);
    QCOMPARE(dialog->mode(), SegmentDialogMode::Insert);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("插入数据"));
    QCOMPARE(dialog->actionButton()->text(), QStringLiteral("插入"));
    QCOMPARE(dialog->field(QStringLiteral("edt_PipeLength"))->text(), QStringLiteral("55"));
    dialog->confirm();
    QCOMPARE(m_panel->segments().size(), std::size_t(3));
    QCOMPARE(m_panel->model()->cell(1, ColLength), QStringLiteral("55.00"));
    QCOMPARE(m_panel->model()->cell(1, ColArea), QStringLiteral("0.6000"));
    QCOMPARE(m_panel->model()->cell(2, ColArea), QStringLiteral("0.1000"));
}

// A new insert dialog has its own defaults and every row shown until the
// material changes; then the rows follow the material.
void TestDetailCalcPanel::newInsertDialogShowsEveryRow()
{
    addSegments({{QStringLiteral("塑料管"), QStringLiteral("1000")}});
    m_panel->segmentDialog()->close();
    QTRY_VERIFY(!m_panel->segmentDialog());
    m_panel->selectRow(1);
    m_panel->InsertSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->field(QStringLiteral("edt_RepeatYear"))->text(), QStringLiteral("3"));
    QCOMPARE(dialog->field(QStringLiteral("edt_HengGuanPoDu"))->text(), QStringLiteral("10"));
    QCOMPARE(dialog->field(QStringLiteral("edt_WaterArea"))->text(), QStringLiteral("1000"));
    const QStringList everyRow{"cbb_Diameter", "EditGouShen", "EditGouKuan", "EditBianPoXiShu", "EditGouCuCaoXiShu",
                               "edt_HengGuanPoDu", "edt_ZhuanFlow"};
    for (const QString &name : everyRow)
        QVERIFY2(dialog->findChild<QWidget *>(name)->isVisible(), qPrintable(name));
    dialog->selectMaterial(dialog->materialBox()->findText(QStringLiteral("塑料管")));
    QVERIFY(dialog->diameterBox()->isVisible());
    for (const char *name : {"EditGouShen", "EditGouKuan", "EditBianPoXiShu", "EditGouCuCaoXiShu"})
        QVERIFY2(!dialog->findChild<QWidget *>(QString::fromLatin1(name))->isVisible(), name);
}

void TestDetailCalcPanel::passedFieldsRewrittenWhenALaterFails()
{
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    dialog->field(QStringLiteral("edt_PipeLength"))->setText(QStringLiteral("030.50"));
    dialog->field(QStringLiteral("edt_WaterArea"))->setText(QStringLiteral("1000.0"));
    dialog->field(QStringLiteral("edt_ZhuanFlow"))->setText(QStringLiteral("1x"));
    dialog->confirm();
    QVERIFY(m_panel->segments().empty());
    QCOMPARE(dialog->field(QStringLiteral("edt_PipeLength"))->text(), QStringLiteral("30.5"));
    QCOMPARE(dialog->field(QStringLiteral("edt_WaterArea"))->text(), QStringLiteral("1000"));
    QCOMPARE(dialog->field(QStringLiteral("edt_ZhuanFlow"))->text(), QStringLiteral("1x"));
}

void TestDetailCalcPanel::impossibleInputsRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("balloon");

    QTest::newRow("length 0") << "edt_PipeLength" << "0" << "出错：[管段长度]应大于0，请检查！";
    QTest::newRow("length -500") << "edt_PipeLength" << "-500" << "出错：[管段长度]应大于0，请检查！";
    QTest::newRow("area -1") << "edt_WaterArea" << "-1" << "出错：[汇水面积]不能小于0，请检查！";
    QTest::newRow("runoff 1.8") << "edt_JingLiuXiShu" << "1.8" << "出错：[径流系数]应在0到1之间，请检查！";
    QTest::newRow("return period 0") << "edt_RepeatYear" << "0" << "出错：[重现期]应大于0，请检查！";
    QTest::newRow("additional flow -500") << "edt_ZhuanFlow" << "-500" << "出错：[附加流量]不能小于0，请检查！";
    QTest::newRow("ground in millimetres") << "edt_GroundUp" << "48500" << "出错：[上端地面标高]应在-500到9000之间，请检查！";
    QTest::newRow("ground just a sign") << "edt_GroundDown" << "-" << "出错：[下端地面标高]数值有误，请检查！";
}

// The dialog refuses values no segment can have with its balloon at the field.
void TestDetailCalcPanel::impossibleInputsRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, balloon);
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    dialog->field(field)->setText(text);
    dialog->confirm();
    QVERIFY(m_panel->segments().empty());
    BalloonHint *hint = dialog->findChild<BalloonHint *>();
    QVERIFY(hint);
    QCOMPARE(hint->text(), balloon);
    QTRY_COMPARE(QApplication::focusWidget(), dialog->field(field));
}

// The dialog's X and Y: the first segment's two manholes, then each new
// segment's downstream one; a modify dialog shows those held; in a line
// without names an insert or a delete renumbers the manholes after it (undo
// takes the insert back with its coordinates), and a manhole's X without
// its Y is refused at the empty field.
void TestDetailCalcPanel::coordinatesInTheDialog()
{
    auto held = [this] {
        QStringList names;
        for (const auto &[name, position] : m_panel->line().coordinates)
            names << QStringLiteral("%1=%2|%3").arg(name).arg(position.x()).arg(position.y());
        return names;
    };
    auto type = [](TFormAddDetailData *dialog, const QStringList &texts) {
        const char *names[] = {"edt_UpX", "edt_UpY", "edt_DownX", "edt_DownY"};
        for (int i = 0; i < 4; ++i)
            dialog->field(QString::fromLatin1(names[i]))->setText(texts[i]);
    };
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QVERIFY(dialog->upstreamCoordinatesShown());
    QVERIFY(dialog->field(QStringLiteral("edt_UpX"))->isVisible());
    type(dialog, {"100", "200", "100", "240.50"});
    dialog->confirm();
    QCOMPARE(held(), (QStringList{"1=100|200", "2=100|240.5"}));
    // The next segment starts in manhole 2: only its end is asked.
    QVERIFY(!dialog->upstreamCoordinatesShown());
    QVERIFY(!dialog->field(QStringLiteral("edt_UpX"))->isVisible());
    QVERIFY(dialog->field(QStringLiteral("edt_DownX"))->text().isEmpty());
    type(dialog, {"", "", "130", ""});
    dialog->confirm();
    QCOMPARE(m_panel->segments().size(), std::size_t(1));
    QCOMPARE(dialog->findChild<BalloonHint *>()->text(), QStringLiteral("出错：[下端井Y]应与X一起填写，请检查！"));
    QTRY_COMPARE(QApplication::focusWidget(), dialog->field(QStringLiteral("edt_DownY")));
    dialog->field(QStringLiteral("edt_DownY"))->setText(QStringLiteral("280"));
    dialog->confirm();
    QCOMPARE(held(), (QStringList{"1=100|200", "2=100|240.5", "3=130|280"}));
    dialog->close();
    QTRY_VERIFY(!m_panel->segmentDialog());

    m_panel->selectRow(2);
    m_panel->ModifySegment();
    dialog = m_panel->segmentDialog();
    QVERIFY(!dialog->upstreamCoordinatesShown());
    QCOMPARE(dialog->field(QStringLiteral("edt_DownX"))->text(), QStringLiteral("130"));
    QCOMPARE(dialog->field(QStringLiteral("edt_DownY"))->text(), QStringLiteral("280"));
    type(dialog, {"", "", "", ""});
    dialog->confirm();
    QCOMPARE(held(), (QStringList{"1=100|200", "2=100|240.5"}));
    dialog->field(QStringLiteral("edt_DownX"))->setText(QStringLiteral("140"));
    dialog->field(QStringLiteral("edt_DownY"))->setText(QStringLiteral("270"));
    dialog->confirm();
    dialog->close();
    QTRY_VERIFY(!m_panel->segmentDialog());

    // Inserted before segment 2: a new manhole 3, the old 3 becomes 4.
    m_panel->selectRow(2);
    m_panel->InsertSegment();
    dialog = m_panel->segmentDialog();
    QVERIFY(dialog->field(QStringLiteral("edt_DownX"))->text().isEmpty());
    type(dialog, {"", "", "120", "250"});
    dialog->confirm();
    QCOMPARE(m_panel->segments().size(), std::size_t(3));
    QCOMPARE(held(), (QStringList{"1=100|200", "2=100|240.5", "3=120|250", "4=140|270"}));
    dialog->close();
    QTRY_VERIFY(!m_panel->segmentDialog());
    // The insert is one step of the line's history, its coordinates with it.
    m_panel->undoAction()->trigger();
    QCOMPARE(held(), (QStringList{"1=100|200", "2=100|240.5", "3=140|270"}));
    m_panel->redoAction()->trigger();
    QCOMPARE(held(), (QStringList{"1=100|200", "2=100|240.5", "3=120|250", "4=140|270"}));

    // The first segment deleted: its upstream manhole goes.
    m_panel->selectRow(1);
    m_panel->DeleteSegment();
    QCOMPARE(m_panel->segments().size(), std::size_t(2));
    QCOMPARE(held(), (QStringList{"1=100|240.5", "2=120|250", "3=140|270"}));
    m_panel->selectRow(1);
    m_panel->ModifySegment();
    dialog = m_panel->segmentDialog();
    QVERIFY(dialog->upstreamCoordinatesShown());
    QCOMPARE(dialog->field(QStringLiteral("edt_UpY"))->text(), QStringLiteral("240.5"));
}

// The dialog's X and Y in a network by names: 上端井 wherever the segment
// starts at a head (a branch's first segment too), not where a segment
// enters the manhole; a name typed shows the coordinates held for that
// manhole; deleting a segment renames nothing; the coordinates are part of
// the line's history.
void TestDetailCalcPanel::coordinatesOfATree()
{
    auto held = [this] {
        QStringList names;
        for (const auto &[name, position] : m_panel->line().coordinates)
            names << QStringLiteral("%1=%2|%3").arg(name).arg(position.x()).arg(position.y());
        return names;
    };
    auto field = [this](const char *name) { return m_panel->segmentDialog()->field(QString::fromLatin1(name)); };
    auto typeName = [&](const char *name, const char *manhole) {
        QLineEdit *edit = field(name);
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(manhole));
    };
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    field("edt_UpstreamNode")->setText(QStringLiteral("1"));
    field("edt_DownstreamNode")->setText(QStringLiteral("2"));
    field("edt_UpX")->setText(QStringLiteral("0"));
    field("edt_UpY")->setText(QStringLiteral("0"));
    field("edt_DownX")->setText(QStringLiteral("0"));
    field("edt_DownY")->setText(QStringLiteral("50"));
    dialog->confirm();
    // 2-3 next: manhole 2 is entered by 1-2.
    QCOMPARE(field("edt_UpstreamNode")->text(), QStringLiteral("2"));
    QVERIFY(!dialog->upstreamCoordinatesShown());
    field("edt_DownX")->setText(QStringLiteral("0"));
    field("edt_DownY")->setText(QStringLiteral("100"));
    dialog->confirm();
    QCOMPARE(held(), (QStringList{"1=0|0", "2=0|50", "3=0|100"}));

    // A branch A1-2: its head is asked, its end is manhole 2 as held.
    typeName("edt_UpstreamNode", "A1");
    QVERIFY(dialog->upstreamCoordinatesShown());
    QVERIFY(field("edt_UpX")->text().isEmpty());
    typeName("edt_DownstreamNode", "2");
    QCOMPARE(field("edt_DownY")->text(), QStringLiteral("50"));
    QVERIFY(dialog->upstreamCoordinatesShown());
    field("edt_UpX")->setText(QStringLiteral("30"));
    field("edt_UpY")->setText(QStringLiteral("40"));
    dialog->confirm();
    QCOMPARE(m_panel->segments().size(), std::size_t(3));
    QCOMPARE(held(), (QStringList{"1=0|0", "2=0|50", "3=0|100", "A1=30|40"}));
    dialog->close();
    QTRY_VERIFY(!m_panel->segmentDialog());

    m_panel->selectRow(3);
    m_panel->ModifySegment();
    QVERIFY(m_panel->segmentDialog()->upstreamCoordinatesShown());
    QCOMPARE(field("edt_UpX")->text(), QStringLiteral("30"));
    QCOMPARE(field("edt_DownY")->text(), QStringLiteral("50"));
    m_panel->segmentDialog()->close();
    QTRY_VERIFY(!m_panel->segmentDialog());

    m_panel->undoAction()->trigger();
    QCOMPARE(held(), (QStringList{"1=0|0", "2=0|50", "3=0|100"}));
    m_panel->redoAction()->trigger();
    QCOMPARE(held(), (QStringList{"1=0|0", "2=0|50", "3=0|100", "A1=30|40"}));

    // Named manholes keep their names: nothing moves to another manhole.
    m_panel->selectRow(1);
    m_panel->DeleteSegment();
    QCOMPARE(m_panel->segments().size(), std::size_t(2));
    QCOMPARE(held(), (QStringList{"1=0|0", "2=0|50", "3=0|100", "A1=30|40"}));
}

void TestDetailCalcPanel::dialogOpensInTheLength_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("add") << int(SegmentDialogMode::Add);
    QTest::newRow("modify") << int(SegmentDialogMode::Modify);
    QTest::newRow("insert") << int(SegmentDialogMode::Insert);
}

// The dialog opens with the focus in the length, its text selected: typed
// digits replace it.
void TestDetailCalcPanel::dialogOpensInTheLength()
{
    QFETCH(int, mode);
    addSegments({{QStringLiteral("塑料管"), QStringLiteral("1000")}});
    m_panel->segmentDialog()->close();
    QTRY_VERIFY(!m_panel->segmentDialog());
    m_panel->selectRow(1);
    switch (SegmentDialogMode(mode)) {
    case SegmentDialogMode::Add: m_panel->AddSegment(); break;
    case SegmentDialogMode::Modify: m_panel->ModifySegment(); break;
    case SegmentDialogMode::Insert: m_panel->InsertSegment(); break;
    }
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QLineEdit *length = dialog->field(QStringLiteral("edt_PipeLength"));
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTRY_COMPARE(QApplication::focusWidget(), length);
    QVERIFY(!length->text().isEmpty());
    QCOMPARE(length->selectedText(), length->text());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("45"));
    QCOMPARE(length->text(), QStringLiteral("45"));
}

void TestDetailCalcPanel::loadSaysWhichFormulaIsUsed()
{
    addSegments({{"塑料管", "1000"}});
    m_panel->button(4)->click();
    const QString fileName = m_dir.filePath(QStringLiteral("formula.txt"));
    QVERIFY(m_panel->saveTo(fileName));
    m_formulaNote = QStringLiteral("文件中的公式（编号12002）在某省-某市已不存在，现在使用：公式一 总公式");
    QVERIFY(m_panel->loadFrom(fileName));
    QCOMPARE(m_messages.last().text, QStringLiteral("计算数据载入成功！\n") + m_formulaNote);
    QCOMPARE(m_messages.last().caption, QStringLiteral("提示"));
}

void TestDetailCalcPanel::refusedFiles_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("message");

    const QString good = QStringLiteral("30|0.25|0|3|10|0.4|250|0.65|0.65|162.5|0|40.625|塑料管|0|0|0|0|dn|300|290|10|1.25|96.7|0.3");
    QTest::newRow("negative count") << "-3" << good << "出错：管段数-3无效，不能小于0";
    QString row = good;
    row.replace(0, 2, QStringLiteral("-500"));
    QTest::newRow("negative length") << "1" << row << "出错：管段1-2的管段长度-500m无效，应大于0";
    row = good;
    row.replace(QStringLiteral("|0.65|0.65|"), QStringLiteral("|0.8x|0.65|"));
    QTest::newRow("unreadable runoff") << "1" << row << "出错：管段1-2的径流系数'0.8x'不是有效的数值";
}

// Files that hold an impossible network are refused like other bad files:
// the network and its totals stay, nothing is computed.
void TestDetailCalcPanel::refusedFiles()
{
    QFETCH(QString, count);
    QFETCH(QString, row);
    QFETCH(QString, message);
    addSegments({{"塑料管", "1000"}});
    m_panel->button(4)->click();
    const QString totalArea = m_panel->totalAreaEdit()->text();
    m_computations = 0;
    const QString bad = m_dir.filePath(QStringLiteral("refused.txt"));
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(("\xEF\xBB\xBF室外详细计算文件，版本号1.20，\r\n重现期=3\r\n地面集水时间t1=10\r\n按内径计算=-1\r\n默认坡度=2\r\n管段数="
                + count + "\r\n1=" + row + "\r\n").toUtf8());
    file.close();
    QVERIFY(!m_panel->loadFrom(bad));
    QCOMPARE(m_messages.last().text, message);
    QCOMPARE(m_panel->segments().size(), std::size_t(1));
    QCOMPARE(m_panel->totalAreaEdit()->text(), totalArea);
    QCOMPARE(m_computations, 0);
}

void TestDetailCalcPanel::loadedEmptyNetworkClearsTheTotals()
{
    addSegments({{"塑料管", "1000"}});
    m_panel->button(4)->click();
    QCOMPARE(m_panel->totalAreaEdit()->text(), QStringLiteral("0.1000"));
    const QString empty = m_dir.filePath(QStringLiteral("empty.txt"));
    QFile file(empty);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("室外详细计算文件，版本号1.20，\r\n重现期=3\r\n地面集水时间t1=10\r\n按内径计算=-1\r\n默认坡度=2\r\n管段数=0\r\n")
                   .toUtf8()
                   .prepend("\xEF\xBB\xBF"));
    file.close();
    QVERIFY(m_panel->loadFrom(empty));
    QVERIFY(m_panel->segments().empty());
    QCOMPARE(m_panel->totalAreaEdit()->text(), QStringLiteral("0.0000"));
    QCOMPARE(m_panel->totalLengthEdit()->text(), QStringLiteral("0.00"));
}

void TestDetailCalcPanel::elevationColumnsFollowTheInputs_data()
{
    QTest::addColumn<int>("startKind");     // 0 起点管内底标高, 1 起点埋深
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("groundUp");  // of the first segment
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("refused");      // the start field tinted
    QTest::addColumn<QStringList>("cells");  // the first row's 8 elevation texts

    const QStringList none(8);
    QTest::newRow("nothing entered: the familiar grid") << 0 << "" << "" << false << false << none;
    QTest::newRow("start invert, no ground")
        << 0 << "10" << "" << true << false
        << QStringList{"", "", "10.000", "9.880", "", "", "", ""};
    QTest::newRow("start invert and ground")
        << 0 << "10" << "11" << true << false
        << QStringList{"11.000", "", "10.000", "9.880", "1.000", "", "0.608", ""};
    QTest::newRow("start depth from the ground")
        << 1 << "1.5" << "11.5" << true << false
        << QStringList{"11.500", "", "10.000", "9.880", "1.500", "", "1.108", ""};
    QTest::newRow("start depth without ground: ground column only")
        << 1 << "1.5" << "" << true << false << none;
    QTest::newRow("ground only: nothing computed") << 0 << "" << "11" << true << false
                                                   << QStringList{"11.000", "", "", "", "", "", "", ""};
    QTest::newRow("invert in millimetres refused") << 0 << "10000" << "" << false << true << none;
    QTest::newRow("negative depth refused") << 1 << "-1" << "11" << true << true
                                            << QStringList{"11.000", "", "", "", "", "", "", ""};
    QTest::newRow("a lone sign is no number") << 0 << "-" << "" << false << true << none;
}

// The elevation columns stay hidden until something of the elevations is
// entered; the cells follow the start and the ground at once.
void TestDetailCalcPanel::elevationColumnsFollowTheInputs()
{
    QFETCH(int, startKind);
    QFETCH(QString, startText);
    QFETCH(QString, groundUp);
    QFETCH(bool, shown);
    QFETCH(bool, refused);
    QFETCH(QStringList, cells);

    addGroundSegments({{groundUp, QString()}, {QString(), QString()}});
    m_panel->button(4)->click();
    m_panel->startLevelKindBox()->setCurrentIndex(startKind);
    m_panel->startLevelEdit()->setText(startText);

    const int first = SegmentTableModel::firstElevationColumn();
    QCOMPARE(m_panel->model()->headerData(first, Qt::Horizontal).toString(), QStringLiteral("上端地面标高m"));
    QCOMPARE(m_panel->model()->headerData(first + ColCoverUp, Qt::Horizontal, Qt::ToolTipRole).toString(),
             ElevationGridHeaderTips().at(ColCoverUp));
    for (int c = 0; c < 8; ++c)
        QCOMPARE(m_panel->grid()->isColumnHidden(first + c), !shown);
    QVERIFY(!m_panel->grid()->isColumnHidden(ColSlope));
    QCOMPARE(m_panel->model()->elevationCells(1), cells);
    QCOMPARE(m_panel->model()->data(m_panel->model()->index(0, first + 2)).toString(), cells.at(2));
    QCOMPARE(!m_panel->startLevelEdit()->toolTip().isEmpty(), refused);
    // The second segment follows the first with the same pipe.
    if (!cells.at(3).isEmpty())
        QCOMPARE(m_panel->model()->elevationCells(2).at(2), cells.at(3));
}

void TestDetailCalcPanel::elevationFlagsInTheModel_data()
{
    QTest::addColumn<double>("minCover_m");
    QTest::addColumn<double>("maxBurialDepth_m");
    QTest::addColumn<QString>("groundUp");
    QTest::addColumn<QString>("groundDown");
    QTest::addColumn<QStringList>("flags");

    // DN400 (392 mm inside) from 10.000 to 9.880: cover 11.000 − 10.392 =
    // 0.608 upstream, 10.800 − 10.272 = 0.528 above the top downstream.
    QTest::newRow("road cover") << 0.7 << 6.0 << "11" << "10.8"
                                << QStringList{"起点覆土厚度0.61m（算至管内顶）小于最小覆土厚度0.7m",
                                               "终点地面仅高出管内顶0.53m，小于最小覆土厚度0.7m"};
    QTest::newRow("footway cover from the settings")
        << 0.6 << 6.0 << "11" << "10.8" << QStringList{"终点地面仅高出管内顶0.53m，小于最小覆土厚度0.6m"};
    QTest::newRow("low limits") << 0.5 << 6.0 << "11" << "10.8" << QStringList();
    QTest::newRow("deep, shallow trench limit from the settings")
        << 0.7 << 4.0 << "14.5" << "14.5"
        << QStringList{"终点埋设深度4.62m超过4m，开槽施工代价较高，宜比较顶管等做法"};
    QTest::newRow("no ground: nothing to judge") << 0.7 << 6.0 << "" << "" << QStringList();
}

// The elevation flags join the design-rule flags: the tooltip of the row and
// the tinted number cell, with the limits of the settings.
void TestDetailCalcPanel::elevationFlagsInTheModel()
{
    QFETCH(double, minCover_m);
    QFETCH(double, maxBurialDepth_m);
    QFETCH(QString, groundUp);
    QFETCH(QString, groundDown);
    QFETCH(QStringList, flags);
    m_rules.minCover_m = minCover_m;
    m_rules.maxBurialDepth_m = maxBurialDepth_m;

    addGroundSegments({{groundUp, groundDown}});
    m_panel->button(4)->click();
    const QModelIndex number = m_panel->model()->index(0, ColNumber);
    const QVariant plain = m_panel->model()->data(number, Qt::BackgroundRole);
    QVERIFY(m_panel->model()->data(number, Qt::ToolTipRole).isNull());  // no start yet
    m_panel->startLevelEdit()->setText(QStringLiteral("10"));
    QCOMPARE(m_panel->model()->warnings(1), flags);
    const QModelIndex cover = m_panel->model()->index(0, SegmentTableModel::firstElevationColumn() + 6);
    QCOMPARE(m_panel->model()->data(cover, Qt::ToolTipRole).toString(), flags.join(QLatin1Char('\n')));
    QCOMPARE(m_panel->model()->data(number, Qt::BackgroundRole) != plain, !flags.isEmpty());
}

// The dialog takes the ground of both ends, offers it again on modifying,
// and an emptied field is no longer entered.
void TestDetailCalcPanel::groundFieldsRoundTrip()
{
    addGroundSegments({{QStringLiteral("50.20"), QStringLiteral("50.1")}, {QString(), QStringLiteral("49.95")}});
    LineElevationInputs inputs = m_panel->elevationInputs();
    QCOMPARE(inputs.ground.size(), std::size_t(2));
    QCOMPARE(inputs.ground.at(0).upstream_m, std::optional<double>(50.2));
    QCOMPARE(inputs.ground.at(0).downstream_m, std::optional<double>(50.1));
    QVERIFY(!inputs.ground.at(1).upstream_m);
    QCOMPARE(inputs.ground.at(1).downstream_m, std::optional<double>(49.95));
    // The dialog stays open for the next segment, which starts in the manhole
    // where the last one ends: its ground is that manhole's.
    QCOMPARE(m_panel->segmentDialog()->field(QStringLiteral("edt_GroundUp"))->text(), QStringLiteral("49.95"));
    QCOMPARE(m_panel->segmentDialog()->field(QStringLiteral("edt_GroundDown"))->text(), QString());

    m_panel->selectRow(1);
    m_panel->ModifySegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QCOMPARE(dialog->field(QStringLiteral("edt_GroundUp"))->text(), QStringLiteral("50.2"));
    QCOMPARE(dialog->field(QStringLiteral("edt_GroundDown"))->text(), QStringLiteral("50.1"));
    QVERIFY(dialog->field(QStringLiteral("edt_GroundDown"))->isVisible());
    dialog->field(QStringLiteral("edt_GroundDown"))->clear();
    dialog->confirm();
    inputs = m_panel->elevationInputs();
    QCOMPARE(inputs.ground.at(0).upstream_m, std::optional<double>(50.2));
    QVERIFY(!inputs.ground.at(0).downstream_m);

    // The second segment's upstream end shares the first one's downstream
    // ground, now not entered: the node is empty in both rows.
    QCOMPARE(m_panel->model()->elevationCells(1).at(1), QString());
    QCOMPARE(m_panel->model()->elevationCells(2).at(0), QString());

    m_panel->selectRow(2);
    m_panel->ModifySegment();
    QCOMPARE(m_panel->segmentDialog()->field(QStringLiteral("edt_GroundUp"))->text(), QString());
    QCOMPARE(m_panel->segmentDialog()->field(QStringLiteral("edt_GroundDown"))->text(), QStringLiteral("49.95"));
}

// A segment's ground goes with it when segments are inserted, moved and deleted.
void TestDetailCalcPanel::groundMovesWithItsSegment()
{
    addGroundSegments({{"11", ""}, {"12", ""}, {"13", ""}});
    const auto ups = [this] {
        QStringList texts;
        for (const SegmentGround &g : m_panel->elevationInputs().ground)
            texts << (g.upstream_m ? QString::number(*g.upstream_m) : QStringLiteral("-"));
        return texts;
    };
    m_panel->selectRow(1);
    m_panel->MoveSegmentDown();
    QCOMPARE(ups(), (QStringList{"12", "11", "13"}));
    m_panel->selectRow(3);
    m_panel->MoveSegmentUp();
    QCOMPARE(ups(), (QStringList{"12", "13", "11"}));
    m_panel->selectRow(1);
    m_panel->DeleteSegment();
    QCOMPARE(ups(), (QStringList{"13", "11"}));
    m_panel->selectRow(2);
    m_panel->InsertSegment();
    m_panel->segmentDialog()->field(QStringLiteral("edt_GroundUp"))->setText(QStringLiteral("14"));
    m_panel->segmentDialog()->confirm();
    QCOMPARE(ups(), (QStringList{"13", "14", "11"}));
    QCOMPARE(m_panel->model()->elevationCells(2).at(0), QStringLiteral("14.000"));
    m_panel->ClearAllData();
    QVERIFY(m_panel->elevationInputs().ground.empty());
}

// The start, the connection rule and the ground are saved with the network
// and come back with it, the columns shown and computed after loading.
void TestDetailCalcPanel::elevationsSavedAndLoaded()
{
    addGroundSegments({{"49.9", ""}, {"", "49.2"}});
    m_panel->startLevelKindBox()->setCurrentIndex(0);
    m_panel->startLevelEdit()->setText(QStringLiteral("48.5"));
    m_panel->connectionBox()->setCurrentIndex(1);  // 管底平接
    m_panel->button(4)->click();
    m_panel->outletLevelEdit()->setText(QStringLiteral("48.30"));
    QCOMPARE(m_panel->elevationInputs().outletLevel_m, std::optional<double>(48.3));
    const QString fileName = m_dir.filePath(QStringLiteral("elevations.txt"));
    QVERIFY(m_panel->saveTo(fileName));

    m_panel->ClearAllData();
    m_panel->startLevelEdit()->clear();
    m_panel->outletLevelEdit()->setText(QStringLiteral("9001"));  // beyond −500…9000: not entered
    QVERIFY(!m_panel->elevationInputs().outletLevel_m);
    QVERIFY(!m_panel->outletLevelEdit()->toolTip().isEmpty());
    m_panel->connectionBox()->setCurrentIndex(0);
    QVERIFY(m_panel->grid()->isColumnHidden(SegmentTableModel::firstElevationColumn()));
    QVERIFY(m_panel->loadFrom(fileName));
    QCOMPARE(m_panel->startLevelKindBox()->currentIndex(), 0);
    QCOMPARE(m_panel->startLevelEdit()->text(), QStringLiteral("48.5"));
    QCOMPARE(m_panel->connectionBox()->currentText(), QStringLiteral("管底平接"));
    QCOMPARE(m_panel->outletLevelEdit()->text(), QStringLiteral("48.3"));
    QCOMPARE(m_panel->elevationInputs().outletLevel_m, std::optional<double>(48.3));
    QVERIFY(!m_panel->grid()->isColumnHidden(SegmentTableModel::firstElevationColumn()));
    // Loaded and recomputed: invert matching, 0.12 m fall per segment.
    QCOMPARE(m_panel->model()->elevationCells(1),
             (QStringList{"49.900", "", "48.500", "48.380", "1.400", "", "1.008", ""}));
    QCOMPARE(m_panel->model()->elevationCells(2),
             (QStringList{"", "49.200", "48.380", "48.260", "", "0.940", "", "0.548"}));
}

void TestDetailCalcPanel::inputChangesMakeResultsOutOfDate_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("outOfDate");
    QTest::addColumn<QString>("totalArea");

    QTest::newRow("runoff of a segment") << "runoff" << true << "0.6000";
    QTest::newRow("segment added") << "add" << true << "0.7000";
    QTest::newRow("segment deleted") << "delete" << true << "0.5000";
    QTest::newRow("segment moved up") << "move" << true << "0.6000";
    QTest::newRow("formula") << "formula" << true << "0.6000";
    QTest::newRow("default P") << "P" << true << "0.6000";
    QTest::newRow("t1") << "t1" << true << "0.6000";
    QTest::newRow("default slope") << "slope" << true << "0.6000";
    QTest::newRow("default material") << "material" << true << "0.6000";
    QTest::newRow("diameter option") << "byInner" << true << "0.6000";
    QTest::newRow("t1 changed and changed back") << "t1 back" << false << "0.6000";
    QTest::newRow("start invert: elevations only") << "start" << false << "0.6000";
    QTest::newRow("ground entered through 修改: nothing else rounded") << "ground" << false << "0.6000";
    QTest::newRow("a manhole renamed") << "manhole" << true << "0.6000";
    QTest::newRow("additional flows carried down") << "carry" << true << "0.6000";
    QTest::newRow("smallest diameter of the settings") << "min diameter" << true << "0.6000";
}

// Every input a run reads marks its results out of date: the computed cells
// grey under the notice, no flags; a computation makes them current again.
// The totals follow the segments at once.
void TestDetailCalcPanel::inputChangesMakeResultsOutOfDate()
{
    QFETCH(QString, change);
    QFETCH(bool, outOfDate);
    QFETCH(QString, totalArea);
    addSegments({{"塑料管", "1000"}, {"塑料管", "5000"}});
    m_panel->segmentDialog()->close();
    m_panel->button(4)->click();
    QCOMPARE(m_panel->resultState(), LineResultState::Current);
    QVERIFY(m_panel->resultStateLabel()->isHidden());

    m_panel->selectRow(2);
    if (change == u"runoff") {
        m_panel->ModifySegment();
        m_panel->segmentDialog()->field(QStringLiteral("edt_JingLiuXiShu"))->setText(QStringLiteral("0.70"));
        m_panel->segmentDialog()->confirm();
    } else if (change == u"add") {
        addSegments({{"塑料管", "1000"}});
    } else if (change == u"delete") {
        m_panel->selectRow(1);
        m_panel->DeleteSegment();
    } else if (change == u"move") {
        m_panel->MoveSegmentUp();
    } else if (change == u"start") {
        m_panel->startLevelEdit()->setText(QStringLiteral("10"));
    } else if (change == u"manhole") {
        m_panel->ModifySegment();
        m_panel->segmentDialog()->field(QStringLiteral("edt_DownstreamNode"))->setText(QStringLiteral("W3"));
        m_panel->segmentDialog()->confirm();
    } else if (change == u"carry") {
        m_panel->carryAdditionalFlowsBox()->click();
    } else if (change == u"ground") {
        m_panel->ModifySegment();
        m_panel->segmentDialog()->field(QStringLiteral("edt_GroundDown"))->setText(QStringLiteral("12.5"));
        m_panel->segmentDialog()->confirm();
    } else {
        if (change == u"formula")
            m_inputs.formula = QStringLiteral("某省|某市|公式三");
        else if (change == u"P")
            m_inputs.repeatYear = QStringLiteral("10");
        else if (change.startsWith(u"t1"))
            m_inputs.t1 = QStringLiteral("12");
        else if (change == u"slope")
            m_inputs.defaultSlope = QStringLiteral("3");
        else if (change == u"material")
            m_inputs.defaultMaterial = QStringLiteral("钢筋混凝土管");
        else if (change == u"byInner")
            m_inputs.calcByInner = false;
        else if (change == u"min diameter")
            m_inputs.minPipeDiameter_mm = 400;
        m_panel->inputsChanged();
        if (change == u"t1 back") {
            m_inputs.t1 = QStringLiteral("10");
            m_panel->inputsChanged();
        }
    }
    if (m_panel->segmentDialog())
        m_panel->segmentDialog()->close();
    QCOMPARE(m_panel->totalAreaEdit()->text(), totalArea);
    QCOMPARE(m_panel->resultState() == LineResultState::OutOfDate, outOfDate);
    QCOMPARE(m_panel->resultStateLabel()->isVisible(), outOfDate);
    QCOMPARE(m_panel->model()->resultsOutOfDate(), outOfDate);
    const QModelIndex velocity = m_panel->model()->index(0, 17);
    QCOMPARE(m_panel->model()->data(velocity, Qt::ForegroundRole).isValid(), outOfDate);
    if (outOfDate)
        QCOMPARE(m_panel->resultStateLabel()->text(), QStringLiteral("计算结果已过期，请复算或初算"));

    m_panel->button(6)->click();
    QCOMPARE(m_panel->resultState(), LineResultState::Current);
    QVERIFY(m_panel->resultStateLabel()->isHidden());
    QVERIFY(!m_panel->model()->data(velocity, Qt::ForegroundRole).isValid());
}

void TestDetailCalcPanel::staleLineOffersComputationFirst_data()
{
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<bool>("computedOnce");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("buttons");  // empty: not asked
    QTest::addColumn<int>("computations");
    QTest::addColumn<bool>("recalculation");
    QTest::addColumn<bool>("written");

    const QStringList recalcSave{"复算后保存", "直接保存", "取消"};
    const QStringList recalcExport{"复算后输出", "直接输出", "取消"};
    const QStringList firstExport{"初算后输出", "直接输出", "取消"};
    QTest::newRow("save, out of date: recomputed, then saved") << false << true << 0 << recalcSave << 1 << true << true;
    QTest::newRow("save, out of date: saved as it stands") << false << true << 1 << recalcSave << 0 << false << true;
    QTest::newRow("save, out of date: cancelled") << false << true << 2 << recalcSave << 0 << false << false;
    QTest::newRow("save, never computed: not asked") << false << false << 2 << QStringList() << 0 << false << true;
    QTest::newRow("export, out of date: recomputed") << true << true << 0 << recalcExport << 1 << true << true;
    QTest::newRow("export, out of date: cancelled") << true << true << 2 << recalcExport << 0 << false << false;
    QTest::newRow("export, never computed: first calculation")
        << true << false << 0 << firstExport << 1 << false << true;
}

// 保存数据 and 输出结果 of a line whose results are not current ask whether
// to compute first: 复算 where the segments have their sizes, else 初算.
void TestDetailCalcPanel::staleLineOffersComputationFirst()
{
    QFETCH(bool, exporting);
    QFETCH(bool, computedOnce);
    QFETCH(int, choice);
    QFETCH(QStringList, buttons);
    QFETCH(int, computations);
    QFETCH(bool, recalculation);
    QFETCH(bool, written);
    addSegments({{"塑料管", "1000"}});
    m_panel->segmentDialog()->close();
    if (computedOnce) {
        m_panel->button(4)->click();
        m_inputs.t1 = QStringLiteral("15");
        m_panel->inputsChanged();
    }
    m_computations = 0;
    m_lastRecalculation = !recalculation;
    m_choice = choice;
    const QString target = m_dir.filePath(exporting ? QStringLiteral("stale.xlsx") : QStringLiteral("stale.txt"));
    QFile::remove(target);
    m_panel->askSaveFileName = [&](const QString &, const QStringList &) { return target; };
    if (exporting)
        m_panel->ExportDetailCalcXlsx();
    else
        m_panel->SaveDetailCalcData();
    QCOMPARE(m_choices.isEmpty() ? QStringList() : m_choices.last(), buttons);
    QCOMPARE(m_computations, computations);
    if (computations > 0) {
        QCOMPARE(m_lastRecalculation, recalculation);
        QCOMPARE(m_panel->resultState(), LineResultState::Current);
    }
    QCOMPARE(QFile::exists(target), written);
}

void TestDetailCalcPanel::quitAsksToSaveUnsavedWork_data()
{
    QTest::addColumn<QString>("before");  // what happened to the line
    QTest::addColumn<int>("choice");      // 保存, 不保存, 取消
    QTest::addColumn<bool>("fileChosen");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("quits");

    QTest::newRow("nothing entered") << "empty" << 2 << true << false << true;
    QTest::newRow("saved, unchanged since") << "saved" << 2 << true << false << true;
    QTest::newRow("changed after saving: 不保存") << "changed" << 1 << true << true << true;
    QTest::newRow("changed after saving: 取消") << "changed" << 2 << true << true << false;
    QTest::newRow("never saved: 保存") << "typed" << 0 << true << true << true;
    QTest::newRow("never saved: 保存, no file chosen") << "typed" << 0 << false << true << false;
    QTest::newRow("loaded, unchanged") << "loaded" << 2 << true << false << true;
    QTest::newRow("ground changed after saving") << "ground" << 2 << true << true << false;
}

// Leaving the program with segments not saved as they stand asks
// "是否保存室外详算数据？" (保存 / 不保存 / 取消).
void TestDetailCalcPanel::quitAsksToSaveUnsavedWork()
{
    QFETCH(QString, before);
    QFETCH(int, choice);
    QFETCH(bool, fileChosen);
    QFETCH(bool, asked);
    QFETCH(bool, quits);
    const QString fileName = m_dir.filePath(QStringLiteral("quit.txt"));
    QFile::remove(fileName);
    if (before != u"empty") {
        addSegments({{"塑料管", "1000"}});
        m_panel->segmentDialog()->close();
    }
    if (before == u"saved" || before == u"changed" || before == u"loaded" || before == u"ground")
        QVERIFY(m_panel->saveTo(fileName));
    if (before == u"loaded")
        QVERIFY(m_panel->loadFrom(fileName));
    if (before == u"changed") {
        m_panel->selectRow(1);
        m_panel->DeleteSegment();
        addSegments({{"塑料管", "2000"}});
        m_panel->segmentDialog()->close();
    }
    if (before == u"ground") {
        m_panel->selectRow(1);
        m_panel->ModifySegment();
        m_panel->segmentDialog()->field(QStringLiteral("edt_GroundUp"))->setText(QStringLiteral("12.5"));
        m_panel->segmentDialog()->confirm();
        m_panel->segmentDialog()->close();
    }
    QFile::remove(fileName);
    m_questions.clear();
    m_choice = choice;
    m_panel->askSaveFileName = [&](const QString &, const QStringList &) { return fileChosen ? fileName : QString(); };
    QCOMPARE(m_panel->askToSaveBeforeQuit(), quits);
    QCOMPARE(m_questions.contains(QStringLiteral("是否保存室外详算数据？")), asked);
    if (asked)
        QCOMPARE(m_choices.last(), (QStringList{"保存", "不保存", "取消"}));
    QCOMPARE(QFile::exists(fileName), asked && choice == 0 && fileChosen);
    if (QFile::exists(fileName))
        QVERIFY(!m_panel->hasUnsavedChanges());
}

// Nothing is judged before a run: a pipe never computed has no fall, and its
// "cover" from the start invert would be a false alarm.
void TestDetailCalcPanel::noFlagsBeforeAComputation()
{
    addGroundSegments({{"11", "10.8"}, {"", "10.6"}});
    m_panel->segmentDialog()->close();
    m_panel->startLevelEdit()->setText(QStringLiteral("10.6"));
    for (int row = 1; row <= 2; ++row)
        QCOMPARE(m_panel->model()->warnings(row), QStringList());
    QVERIFY(m_panel->flagList()->isHidden());
    QVERIFY(m_panel->flagLegend()->isHidden());
    QCOMPARE(m_panel->resultStateLabel()->text(), QStringLiteral("尚未计算，请初算"));
    m_panel->button(4)->click();
    QVERIFY(!m_panel->model()->warnings(1).isEmpty());
}

// A line typed and saved before any computation loads as it was, not
// computed: no recalculation without sizes, no error before the success.
void TestDetailCalcPanel::lineWithoutSizesLoadsNotComputed()
{
    addSegments({{"塑料管", "1000"}, {"矩形明沟", "2000"}});
    m_panel->segmentDialog()->close();
    const QString fileName = m_dir.filePath(QStringLiteral("typed.txt"));
    QVERIFY(m_panel->saveTo(fileName));
    m_panel->ClearAllData();
    m_computations = 0;
    m_messages.clear();
    QVERIFY(m_panel->loadFrom(fileName));
    QCOMPARE(m_computations, 0);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().text, QStringLiteral("计算数据载入成功！\n有管段尚无管径或沟深，未复算，请初算。"));
    QCOMPARE(m_panel->resultState(), LineResultState::NotComputed);
    QVERIFY(!m_panel->hasUnsavedChanges());
}

void TestDetailCalcPanel::oneGroundPerManhole_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("refusal");  // balloon or message; empty: done
    QTest::addColumn<QStringList>("ends");  // up/down of each segment afterwards

    const QString manhole2 =
        QStringLiteral("出错：[上端地面标高]12.65m与检查井2的地面标高11.9m（管段1-2下端）不同，一个检查井只有一个地面标高，请检查！");
    QTest::newRow("modify: another ground for manhole 2") << "modify" << manhole2 << QStringList{"12.1/11.9", "/12.2", "12.2/"};
    QTest::newRow("modify: the same ground") << "modify same" << "" << QStringList{"12.1/11.9", "11.9/12.2", "12.2/"};
    QTest::newRow("insert below 1-2 with another ground") << "insert" << manhole2
                                                         << QStringList{"12.1/11.9", "/12.2", "12.2/"};
    QTest::newRow("delete 2-3: manholes 2 and 3 meet")
        << "delete" << "删除后检查井2有两个设计地面标高：11.9m（管段1-2下端）与12.2m（管段2-3上端），一个检查井只有一个地面标高。请先修改管段的地面标高。"
        << QStringList{"12.1/11.9", "/12.2", "12.2/"};
    QTest::newRow("move 2-3 up: its downstream meets 1-2's upstream")
        << "move" << "移动后检查井2有两个设计地面标高：12.2m（管段1-2下端）与12.1m（管段2-3上端），一个检查井只有一个地面标高。请先修改管段的地面标高。"
        << QStringList{"12.1/11.9", "/12.2", "12.2/"};
}

// A manhole has one ground elevation: the dialog offers the neighbour's and
// refuses another one; deleting or moving segments may not join two.
void TestDetailCalcPanel::oneGroundPerManhole()
{
    QFETCH(QString, operation);
    QFETCH(QString, refusal);
    QFETCH(QStringList, ends);
    addGroundSegments({{"12.1", "11.9"}, {"", "12.2"}});
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    // The next segment starts in manhole 3, whose ground the dialog offers.
    QCOMPARE(dialog->field(QStringLiteral("edt_GroundUp"))->text(), QStringLiteral("12.2"));
    dialog->confirm();
    dialog->close();
    m_messages.clear();
    m_panel->selectRow(2);
    if (operation.startsWith(u"modify")) {
        m_panel->ModifySegment();
    } else if (operation == u"insert") {
        m_panel->InsertSegment();
        // Offered: the ground of manholes 2 and 3 on either side.
        QCOMPARE(m_panel->segmentDialog()->field(QStringLiteral("edt_GroundUp"))->text(), QStringLiteral("11.9"));
        QCOMPARE(m_panel->segmentDialog()->field(QStringLiteral("edt_GroundDown"))->text(), QString());
    } else if (operation == u"move") {
        m_panel->MoveSegmentUp();
    } else {
        m_panel->DeleteSegment();
    }
    if (operation != u"delete" && operation != u"move") {
        m_panel->segmentDialog()->field(QStringLiteral("edt_GroundUp"))
            ->setText(operation == u"modify same" ? QStringLiteral("11.900") : QStringLiteral("12.65"));
        m_panel->segmentDialog()->confirm();
        const BalloonHint *balloon = m_panel->segmentDialog()->findChild<BalloonHint *>();
        QCOMPARE(balloon && balloon->isVisible() ? balloon->text() : QString(), refusal);
    } else {
        QCOMPARE(m_messages.isEmpty() ? QString() : m_messages.last().text, refusal);
    }
    QStringList shown;
    for (const SegmentGround &g : m_panel->elevationInputs().ground) {
        shown << (g.upstream_m ? QString::number(*g.upstream_m) : QString()) + QLatin1Char('/')
                + (g.downstream_m ? QString::number(*g.downstream_m) : QString());
    }
    QCOMPARE(shown, ends);
}

void TestDetailCalcPanel::unitSwitchConvertsTheValue_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");  // the grid's cell after adding

    QTest::newRow("1000 m2 to ha") << "cbb_WaterAreaUnit" << "edt_WaterArea" << "1000" << "ha" << "0.1" << "0.1000";
    QTest::newRow("2.5 ha to m2") << "cbb_WaterAreaUnit" << "edt_WaterArea" << "2.5" << "m2" << "25000" << "2.5000";
    QTest::newRow("1250 m to km") << "cbb_PipeLengthUnit" << "edt_PipeLength" << "1250" << "km" << "1.25" << "1250.00";
    QTest::newRow("no number stays") << "cbb_WaterAreaUnit" << "edt_WaterArea" << "12a" << "ha" << "12a" << "";
}

// Switching a unit keeps the quantity, not the digits: 1000 m2 become 0.1 ha.
void TestDetailCalcPanel::unitSwitchConvertsTheValue()
{
    QFETCH(QString, box);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, unit);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    if (unit == u"m2")
        dialog->findChild<QComboBox *>(box)->setCurrentText(QStringLiteral("ha"));
    dialog->field(field)->setText(typed);
    dialog->findChild<QComboBox *>(box)->setCurrentText(unit);
    QCOMPARE(dialog->field(field)->text(), shown);
    dialog->confirm();
    const int column = field == u"edt_WaterArea" ? ColArea : ColLength;
    QCOMPARE(m_panel->model()->cell(1, column), stored);
}

void TestDetailCalcPanel::modifyShowsTheAreaInItsUnit_data()
{
    QTest::addColumn<QString>("unit");  // typed in
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("typed in m2") << "m2" << "2500" << "2500";
    QTest::newRow("typed in ha") << "ha" << "1.5" << "1.5";
}

// 修改数据 shows an area in the unit it was typed in, also after the line
// went through its data file.
void TestDetailCalcPanel::modifyShowsTheAreaInItsUnit()
{
    QFETCH(QString, unit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    m_panel->AddSegment();
    m_panel->segmentDialog()->findChild<QComboBox *>(QStringLiteral("cbb_WaterAreaUnit"))->setCurrentText(unit);
    m_panel->segmentDialog()->field(QStringLiteral("edt_WaterArea"))->setText(typed);
    m_panel->segmentDialog()->confirm();
    m_panel->selectRow(1);
    m_panel->ModifySegment();
    QCOMPARE(m_panel->segmentDialog()->field(QStringLiteral("edt_WaterArea"))->text(), shown);
    QCOMPARE(m_panel->segmentDialog()->findChild<QComboBox *>(QStringLiteral("cbb_WaterAreaUnit"))->currentText(), unit);

    const QString fileName = m_dir.filePath(QStringLiteral("units.txt"));
    QVERIFY(m_panel->saveTo(fileName));
    QVERIFY(m_panel->loadFrom(fileName));
    m_panel->selectRow(1);
    m_panel->ModifySegment();
    QCOMPARE(m_panel->segmentDialog()->findChild<QComboBox *>(QStringLiteral("cbb_WaterAreaUnit"))->currentText(), unit);
    QCOMPARE(m_panel->segmentDialog()->field(QStringLiteral("edt_WaterArea"))->text(), shown);
}

// The town size and area type judge every P (the flag among the warnings,
// the hint in the segment dialog), and they and a composed ψ's surfaces go
// with the network into its file and back; a mix moves with its segment.
void TestDetailCalcPanel::lineDesignSavedAndLoaded()
{
    addSegments({{"塑料管", "1000"}, {"塑料管", "2000"}});  // P = 5
    m_panel->segmentDialog()->close();
    m_panel->button(4)->click();  // flags judge a computed line
    auto *citySize = m_panel->findChild<QComboBox *>(QStringLiteral("cbb_CitySize"));
    auto *areaType = m_panel->findChild<QComboBox *>(QStringLiteral("cbb_AreaType"));
    QVERIFY(citySize && areaType);
    citySize->setCurrentText(QStringLiteral("大城市"));
    areaType->setCurrentText(QStringLiteral("中心城区地下通道和下沉式广场等"));
    const QString flag = QStringLiteral("重现期5年低于推荐值20～30年（大城市，中心城区地下通道和下沉式广场等）");
    QVERIFY(m_panel->model()->warnings(2).contains(flag));
    areaType->setCurrentText(QStringLiteral("中心城区"));
    QVERIFY(!m_panel->model()->warnings(2).contains(flag));

    m_panel->selectRow(2);
    m_panel->ModifySegment();
    QVERIFY(m_panel->segmentDialog()->field(QStringLiteral("edt_RepeatYear"))->toolTip().startsWith(
        QStringLiteral("推荐重现期：2～5年（大城市，中心城区；")));
    const RunoffMix mix{{QStringLiteral("屋面、混凝土或沥青路面"), 0.1, 0.9}, {QStringLiteral("公园或绿地"), 0.1, 0.1}};
    m_panel->segmentDialog()->findChild<CompositeRunoffButton *>()->setMix(mix);
    m_panel->segmentDialog()->field(QStringLiteral("edt_JingLiuXiShu"))->setText(QStringLiteral("0.5"));
    m_panel->segmentDialog()->confirm();
    m_panel->segmentDialog()->close();
    m_panel->selectRow(2);
    m_panel->MoveSegmentUp();

    const QString fileName = m_dir.filePath(QStringLiteral("design.txt"));
    QVERIFY(m_panel->saveTo(fileName));
    m_panel->ClearAllData();
    citySize->setCurrentIndex(0);
    QVERIFY(m_panel->loadFrom(fileName));
    QCOMPARE(citySize->currentText(), QStringLiteral("大城市"));
    QCOMPARE(areaType->currentText(), QStringLiteral("中心城区"));
    m_panel->selectRow(1);
    m_panel->ModifySegment();
    const std::optional<RunoffMix> &kept = m_panel->segmentDialog()->findChild<CompositeRunoffButton *>()->mix();
    QVERIFY(kept);
    QCOMPARE(runoffMixText(*kept), runoffMixText(mix));
    m_panel->segmentDialog()->close();
    m_panel->selectRow(2);
    m_panel->ModifySegment();
    QVERIFY(!m_panel->segmentDialog()->findChild<CompositeRunoffButton *>()->mix());
}

// A table is shown with what each column is read as; a bad cell refuses it
// (nothing imported), a good one replaces the network and is computed (初算).
void TestDetailCalcPanel::importShowsTheMappingAndReplacesTheNetwork()
{
    addSegments({{"塑料管", "1000"}});
    const QString bad = m_dir.filePath(QStringLiteral("bad.csv"));
    const QString good = m_dir.filePath(QStringLiteral("good.csv"));
    for (const auto &[name, psi] : {std::pair{bad, "1.5"}, std::pair{good, "0.6"}}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("管长(m),备注,汇水面积(m2),径流系数,上端地面标高\r\n40,主干,5000,%1,50.5\r\n"
                                  "60,,12000,0.5,\r\n").arg(QLatin1String(psi)).toUtf8());
    }
    QStringList statuses;
    QStringList headers;
    m_panel->askImportTable = [&](const QString &fileName, const SegmentTableDefaults &defaults) {
        TFormImportTable dialog(fileName, defaults, {}, nullptr);
        statuses << dialog.statusLabel()->text();
        headers.clear();
        for (int c = 0; c < dialog.preview()->columnCount(); ++c)
            headers << dialog.preview()->horizontalHeaderItem(c)->text();
        return dialog.okButton()->isEnabled() ? dialog.table() : std::nullopt;
    };
    QVERIFY(!m_panel->importTable(bad));
    QCOMPARE(statuses.last(), QStringLiteral("出错：第2行第4列“径流系数”：1.5应在0到1之间"));
    QCOMPARE(m_panel->segments().size(), std::size_t(1));

    const int computations = m_computations;
    QVERIFY(m_panel->importTable(good));
    QCOMPARE(headers, (QStringList{"管段长度m", "不读取", "本段面积ha", "径流系数", "上端地面标高m"}));
    QCOMPARE(statuses.last(), QStringLiteral("共2个管段；未读取的列：备注（第2列）"));
    QCOMPARE(m_panel->segments().size(), std::size_t(2));
    QCOMPARE(m_panel->segments()[1].D_本段汇水面积_ha, 1.2);
    QCOMPARE(m_panel->segments()[0].D_重现期_y, 5.0);                // the main window's P
    QCOMPARE(m_panel->segments()[0].D_管道材质, QStringLiteral("钢筋混凝土管"));  // its material
    QCOMPARE(m_panel->elevationInputs().ground.front().upstream_m, std::optional<double>(50.5));
    QCOMPARE(m_computations, computations + 1);
    QVERIFY(!m_lastRecalculation);
}

// A table naming the manholes is imported as the tree it names: the dialog
// reads the two columns, the grid numbers the segments by them.
void TestDetailCalcPanel::importedManholesMakeTheTree()
{
    const QString tree = m_dir.filePath(QStringLiteral("tree.csv"));
    QFile file(tree);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("上游井号,下游井号,管长(m),汇水面积(ha),径流系数\r\nA1,J,50,0.3,0.6\r\n"
                              "B1,J,40,0.2,0.6\r\nJ,OUT,60,0.4,0.6\r\n").toUtf8());
    file.close();
    QStringList headers;
    m_panel->askImportTable = [&](const QString &fileName, const SegmentTableDefaults &defaults) {
        TFormImportTable dialog(fileName, defaults, {}, nullptr);
        for (int c = 0; c < dialog.preview()->columnCount(); ++c)
            headers << dialog.preview()->horizontalHeaderItem(c)->text();
        return dialog.okButton()->isEnabled() ? dialog.table() : std::nullopt;
    };
    QVERIFY(m_panel->importTable(tree));
    QCOMPARE(headers, (QStringList{"上游井号", "下游井号", "管段长度m", "本段面积ha", "径流系数"}));
    QCOMPARE(m_panel->segments().size(), std::size_t(3));
    QStringList names;
    for (int r = 1; r <= 3; ++r)
        names << m_panel->model()->cell(r, ColNumber);
    QCOMPARE(names, (QStringList{"A1-J", "B1-J", "J-OUT"}));
}

// Entering a line stays as fast as before: the dialog offers the manhole
// where the row above ends and the next number; a branch typed once goes on
// from its own last manhole.
void TestDetailCalcPanel::dialogOffersTheNextManholes()
{
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QLineEdit *up = dialog->field(QStringLiteral("edt_UpstreamNode"));
    QLineEdit *down = dialog->field(QStringLiteral("edt_DownstreamNode"));
    QCOMPARE(up->text() + u'-' + down->text(), QStringLiteral("1-2"));
    // The length keeps the focus: the names need no keystroke.
    QTRY_COMPARE(QApplication::focusWidget(), dialog->field(QStringLiteral("edt_PipeLength")));
    dialog->confirm();
    QCOMPARE(up->text() + u'-' + down->text(), QStringLiteral("2-3"));
    dialog->confirm();
    QCOMPARE(up->text() + u'-' + down->text(), QStringLiteral("3-4"));
    // A plain line keeps no names: its file is the one of before.
    QVERIFY(m_panel->segments()[1].upstreamNode.isEmpty() && m_panel->segments()[1].downstreamNode.isEmpty());
    up->setText(QStringLiteral("Y1"));
    down->setText(QStringLiteral("Y2"));
    dialog->confirm();
    QCOMPARE(up->text() + u'-' + down->text(), QStringLiteral("Y2-Y3"));
    QCOMPARE(gridNumbers(), (QStringList{"1-2", "2-3", "Y1-Y2"}));
    dialog->close();

    // Modify shows the row's names; an insert offers the manhole where the
    // row above ends and, the next number being the row below's, the
    // first number no row names.
    m_panel->selectRow(3);
    m_panel->ModifySegment();
    QCOMPARE(m_panel->segmentDialog()->field(QStringLiteral("edt_UpstreamNode"))->text(), QStringLiteral("Y1"));
    QCOMPARE(m_panel->segmentDialog()->field(QStringLiteral("edt_DownstreamNode"))->text(), QStringLiteral("Y2"));
    m_panel->segmentDialog()->close();
    m_panel->selectRow(2);
    m_panel->InsertSegment();
    QCOMPARE(m_panel->segmentDialog()->field(QStringLiteral("edt_UpstreamNode"))->text(), QStringLiteral("2"));
    QCOMPARE(m_panel->segmentDialog()->field(QStringLiteral("edt_DownstreamNode"))->text(), QStringLiteral("4"));
}

void TestDetailCalcPanel::gridNamesKeptByEveryEdit_data()
{
    QTest::addColumn<QStringList>("entered");  // "" takes the dialog's defaults
    QTest::addColumn<QString>("edit");         // the edit of row 2
    QTest::addColumn<QString>("names");        // typed into the edit's dialog ("" defaults)
    QTest::addColumn<QStringList>("numbers");  // 管段编号 afterwards

    QTest::newRow("a line inserted into renumbers") << QStringList{"", "", ""} << "insert" << ""
                                                    << QStringList{"1-2", "2-3", "3-4", "4-5"};
    QTest::newRow("a line deleted from renumbers") << QStringList{"", "", ""} << "delete" << ""
                                                   << QStringList{"1-2", "2-3"};
    QTest::newRow("a network deleted from keeps its names")
        << QStringList{"", "", "", "B1-3"} << "delete" << "" << QStringList{"1-2", "3-4", "B1-3"};
    QTest::newRow("a network inserted into keeps its names")
        << QStringList{"1-2", "3-4", "B1-3"} << "insert" << "" << QStringList{"1-2", "2-3", "3-4", "B1-3"};
    QTest::newRow("a modify renames its own row")
        << QStringList{"", "", ""} << "modify" << "2-9" << QStringList{"1-2", "2-9", "3-4"};
    QTest::newRow("a modify of other fields keeps the names")
        << QStringList{"", "", "B1-3"} << "modify" << "" << QStringList{"1-2", "2-3", "B1-3"};
    QTest::newRow("a move keeps the names")
        << QStringList{"", "B1-2", ""} << "move" << "" << QStringList{"B1-2", "1-2", "2-3"};
}

// 管段编号 is "上游-下游" after every refresh, one row or all; the names
// stay with their segments.
void TestDetailCalcPanel::gridNamesKeptByEveryEdit()
{
    QFETCH(QStringList, entered);
    QFETCH(QString, edit);
    QFETCH(QString, names);
    enterSegments(entered);
    m_panel->segmentDialog()->close();
    const QStringList before = gridNumbers();
    m_panel->selectRow(2);
    if (edit == u"delete") {
        m_panel->DeleteSegment();
    } else if (edit == u"move") {
        m_panel->MoveSegmentUp();
    } else {
        if (edit == u"insert")
            m_panel->InsertSegment();
        else
            m_panel->ModifySegment();
        TFormAddDetailData *dialog = m_panel->segmentDialog();
        if (!names.isEmpty()) {
            dialog->field(QStringLiteral("edt_UpstreamNode"))->setText(names.section(u'-', 0, 0));
            dialog->field(QStringLiteral("edt_DownstreamNode"))->setText(names.section(u'-', 1, 1));
        }
        dialog->field(QStringLiteral("edt_PipeLength"))->setText(QStringLiteral("55"));
        dialog->confirm();
    }
    QTEST(gridNumbers(), "numbers");
    // A refresh of the whole grid shows the same.
    m_panel->model()->showAllRows(true);
    QTEST(gridNumbers(), "numbers");
    // The names are part of the line's history.
    if (m_panel->segmentDialog())
        m_panel->segmentDialog()->close();
    m_panel->undoAction()->trigger();
    QCOMPARE(gridNumbers(), before);
    m_panel->redoAction()->trigger();
    QTEST(gridNumbers(), "numbers");
}

void TestDetailCalcPanel::refusedManholeName_data()
{
    QTest::addColumn<QString>("upstream");
    QTest::addColumn<QString>("downstream");
    QTest::addColumn<QString>("field");

    QTest::newRow("too long") << "1" << "ABCDEFGHIJKLMNOPQ" << "edt_DownstreamNode";
    QTest::newRow("a manhole to itself") << "W2" << "w2" << "edt_DownstreamNode";
    QTest::newRow("a bar") << "1|2" << "3" << "edt_UpstreamNode";
}

// A name the topology refuses is refused at its field, and nothing is added.
void TestDetailCalcPanel::refusedManholeName()
{
    QFETCH(QString, upstream);
    QFETCH(QString, downstream);
    QFETCH(QString, field);
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    // Set past the key filter, as a paste would.
    const auto setText = [](QLineEdit *edit, const QString &text) {
        const QValidator *validator = edit->validator();
        edit->setValidator(nullptr);
        edit->setMaxLength(32767);
        edit->setText(text);
        edit->setValidator(validator);
    };
    setText(dialog->field(QStringLiteral("edt_UpstreamNode")), upstream);
    setText(dialog->field(QStringLiteral("edt_DownstreamNode")), downstream);
    dialog->confirm();
    QVERIFY(m_panel->segments().empty());
    const BalloonHint *balloon = dialog->findChild<BalloonHint *>();
    QVERIFY(balloon && balloon->isVisible());
    QVERIFY2(balloon->text().startsWith(u"出错：["), qPrintable(balloon->text()));
    QTRY_COMPARE(QApplication::focusWidget(), dialog->field(field));
}

// What a file holds besides its rows (the manhole names, the grounds by
// manhole, the heads' own starts, the additional-flow option, coordinates)
// comes back unchanged from a save in the window.
void TestDetailCalcPanel::treeFileKeptThroughASave()
{
    SegmentList segments(4);
    const char *const names[][2] = {{"1", "2"}, {"2", "3"}, {"Y1", "2"}, {"3", "4"}};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        TDetailCalcData &s = segments[i];
        s.upstreamNode = QString::fromLatin1(names[i][0]);
        s.downstreamNode = QString::fromLatin1(names[i][1]);
        s.D_管段长度_m = 40;
        s.D_本段汇水面积_ha = 0.5;
        s.D_重现期_y = 5;
        s.D_径流系数 = 0.6;
        s.D_管道材质 = QStringLiteral("塑料管");
        s.D_管径前缀 = QStringLiteral("DN");
        s.D_管径mm = 400;
        s.D_内径mm = 392;
        s.D_坡度千分之 = 3;
    }
    const QStringList extraLines{
        "管段节点1=1|2", "管段节点2=2|3", "管段节点3=Y1|2", "管段节点4=3|4", "附加流量计入下游管段=1",
        "出口水位=17.2", "起点埋深=1.6", "管道连接方式=管底平接", "设计地面标高4=19.9|19.8",
        "检查井地面标高1=1|20.5", "检查井地面标高2=Y1|20.45", "起点井1=Y1|18.6|", "井坐标2=10|0"};
    QStringList lines{"室外详细计算文件，版本号1.20，", "省=某省", "市=某市", "重现期=5", "地面集水时间t1=10",
                      "默认管道材质=", "按内径计算=-1", "默认坡度=4", "管段数=4"};
    for (std::size_t i = 0; i < segments.size(); ++i)
        lines << QString::number(i + 1) + u'=' + DetailCalcDataToText(segments[i]);
    const QString fileName = m_dir.filePath(QStringLiteral("tree.txt"));
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(encodeGbk((lines + extraLines).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).bytes);
    }
    QVERIFY(m_panel->loadFrom(fileName));
    QVERIFY(m_panel->carryAdditionalFlowsBox()->isChecked());
    QCOMPARE(gridNumbers(), (QStringList{"1-2", "2-3", "Y1-2", "3-4"}));
    QVERIFY(!m_panel->hasUnsavedChanges());

    const QString saved = m_dir.filePath(QStringLiteral("tree-saved.txt"));
    QVERIFY(m_panel->saveTo(saved));
    const auto readLines = [](const QString &name) {
        QFile file(name);
        [&] { QVERIFY(file.open(QIODevice::ReadOnly)); }();
        return textFileLinesFromBytes(file.readAll()).lines;
    };
    // The rows hold what the load's recalculation gave; every other line is
    // as it was, in the same order.
    const QRegularExpression row(QStringLiteral("^[0-9]+="));
    const auto withoutRows = [&](QStringList all) {
        all.removeIf([&](const QString &line) { return row.match(line).hasMatch(); });
        all.removeAll(QString());
        return all;
    };
    QCOMPARE(withoutRows(readLines(saved)), withoutRows(lines + extraLines));

    // Saved again after a reload: byte for byte the same file.
    QVERIFY(m_panel->loadFrom(saved));
    const QString again = m_dir.filePath(QStringLiteral("tree-again.txt"));
    QVERIFY(m_panel->saveTo(again));
    QFile first(saved);
    QFile second(again);
    QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    QCOMPARE(second.readAll(), first.readAll());
}

// The box is the line's: it goes into the file, comes back with it, and a
// line without it in the file loads with the box clear.
void TestDetailCalcPanel::carryOptionSavedAndLoaded()
{
    addSegments({{"塑料管", "1000"}});
    m_panel->segmentDialog()->close();
    QVERIFY(!m_panel->carryAdditionalFlowsBox()->isChecked());
    const QString plain = m_dir.filePath(QStringLiteral("plain.txt"));
    QVERIFY(m_panel->saveTo(plain));
    m_panel->carryAdditionalFlowsBox()->click();
    QVERIFY(m_panel->line().carryAdditionalFlows);
    QVERIFY(m_panel->hasUnsavedChanges());
    const QString carried = m_dir.filePath(QStringLiteral("carried.txt"));
    QVERIFY(m_panel->saveTo(carried));
    QVERIFY(!m_panel->hasUnsavedChanges());
    QVERIFY(ReadDetailCalcFile(carried).header.carryAdditionalFlows);
    QVERIFY(!ReadDetailCalcFile(plain).header.carryAdditionalFlows);

    QVERIFY(m_panel->loadFrom(plain));
    QVERIFY(!m_panel->carryAdditionalFlowsBox()->isChecked());
    QVERIFY(m_panel->loadFrom(carried));
    QVERIFY(m_panel->carryAdditionalFlowsBox()->isChecked());
    // A step of the line's history like any other input of it.
    m_panel->carryAdditionalFlowsBox()->click();
    QVERIFY(!m_panel->line().carryAdditionalFlows);
    QCOMPARE(m_panel->undoAction()->text(), QStringLiteral("撤销 修改附加流量计入下游管段"));
    m_panel->undoAction()->trigger();
    QVERIFY(m_panel->carryAdditionalFlowsBox()->isChecked());
    QVERIFY(m_panel->line().carryAdditionalFlows);
    // Like the connection rule, the option stays for the next line.
    m_answer = true;
    m_panel->ClearAllData();
    QVERIFY(m_panel->carryAdditionalFlowsBox()->isChecked());
}

// The totals are the network's; a forest also shows the area each outfall
// drains.
void TestDetailCalcPanel::forestShowsEachOutfallsArea()
{
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    const QList<std::tuple<QString, QString, QString>> rows{
        {"1", "2", "1000"}, {"B1", "B2", "2500"}, {"2", "3", "3000"}};
    for (const auto &[up, down, area] : rows) {
        dialog->field(QStringLiteral("edt_UpstreamNode"))->setText(up);
        dialog->field(QStringLiteral("edt_DownstreamNode"))->setText(down);
        dialog->field(QStringLiteral("edt_WaterArea"))->setText(area);
        dialog->confirm();
    }
    QCOMPARE(m_panel->totalAreaEdit()->text(), QStringLiteral("0.6500"));
    QCOMPARE(m_panel->totalLengthEdit()->text(), QStringLiteral("90.00"));
    QVERIFY(m_panel->outfallAreasLabel()->isVisible());
    QCOMPARE(m_panel->outfallAreasLabel()->text(), QStringLiteral("出口B2：0.2500ha；出口3：0.4000ha"));
    // The branch joins the trunk: one outfall, no breakdown.
    m_panel->selectRow(2);
    m_panel->ModifySegment();
    m_panel->segmentDialog()->field(QStringLiteral("edt_DownstreamNode"))->setText(QStringLiteral("2"));
    m_panel->segmentDialog()->confirm();
    QCOMPARE(gridNumbers(), (QStringList{"1-2", "B1-2", "2-3"}));
    QVERIFY(m_panel->outfallAreasLabel()->isHidden());
    QCOMPARE(m_panel->totalAreaEdit()->text(), QStringLiteral("0.6500"));
}

void TestDetailCalcPanel::groundOfAJunctionAcrossTheTable_data()
{
    QTest::addColumn<bool>("branchFirst");  // the branch entered before the trunk or after it
    QTest::addColumn<QString>("ground");    // the branch's downstream ground at the junction
    QTest::addColumn<QString>("refusal");   // balloon; empty: added

    QTest::newRow("after, the junction's ground") << false << "20.5" << "";
    QTest::newRow("after, another ground")
        << false << "20.4"
        << "出错：[下端地面标高]20.4m与检查井3的地面标高20.5m（管段2-3下端）不同，一个检查井只有一个地面标高，请检查！";
    QTest::newRow("before, another ground")
        << true << "20.4"
        << "出错：[下端地面标高]20.5m与检查井3的地面标高20.4m（管段B1-3下端）不同，一个检查井只有一个地面标高，请检查！";
}

// A manhole is one wherever its segments stand in the table: a branch and the
// trunk meeting in manhole 3 share its ground, and the dialog offers it.
void TestDetailCalcPanel::groundOfAJunctionAcrossTheTable()
{
    QFETCH(bool, branchFirst);
    QFETCH(QString, ground);
    QFETCH(QString, refusal);
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    const auto enter = [&](const QString &up, const QString &down, const QString &groundUp, const QString &groundDown) {
        dialog->field(QStringLiteral("edt_UpstreamNode"))->setText(up);
        dialog->field(QStringLiteral("edt_DownstreamNode"))->setText(down);
        if (!groundUp.isNull())
            dialog->field(QStringLiteral("edt_GroundUp"))->setText(groundUp);
        if (!groundDown.isNull())
            dialog->field(QStringLiteral("edt_GroundDown"))->setText(groundDown);
        dialog->confirm();
    };
    if (branchFirst)
        enter(QStringLiteral("B1"), QStringLiteral("3"), QStringLiteral("20.9"), ground);
    enter(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("21"), QStringLiteral("20.8"));
    // Manhole 2's ground is offered for the next segment's upstream end.
    QCOMPARE(dialog->field(QStringLiteral("edt_GroundUp"))->text(), QStringLiteral("20.8"));
    enter(QStringLiteral("2"), QStringLiteral("3"), QString(), QStringLiteral("20.5"));
    if (!branchFirst)
        enter(QStringLiteral("B1"), QStringLiteral("3"), QStringLiteral("20.9"), ground);
    const BalloonHint *balloon = dialog->findChild<BalloonHint *>();
    QCOMPARE(balloon && balloon->isVisible() ? balloon->text() : QString(), refusal);
    QCOMPARE(m_panel->segments().size(), std::size_t(refusal.isEmpty() ? 3 : 2));
}

// The ground offered for a manhole is that manhole's: typing another name
// offers the other manhole's ground, and a ground the user typed stays.
void TestDetailCalcPanel::offeredGroundFollowsTheTypedManhole()
{
    addGroundSegments({{"21", "20.8"}});
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QLineEdit *up = dialog->field(QStringLiteral("edt_UpstreamNode"));
    QLineEdit *groundUp = dialog->field(QStringLiteral("edt_GroundUp"));
    QCOMPARE(up->text(), QStringLiteral("2"));
    QCOMPARE(groundUp->text(), QStringLiteral("20.8"));
    const auto type = [](QLineEdit *edit, const QString &text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    type(up, QStringLiteral("B1"));
    QCOMPARE(groundUp->text(), QString());
    type(up, QStringLiteral("1"));
    QCOMPARE(groundUp->text(), QStringLiteral("21"));
    type(groundUp, QStringLiteral("21.5"));
    type(up, QStringLiteral("B1"));
    QCOMPARE(groundUp->text(), QStringLiteral("21.5"));
}

// A field the checks cannot read names the segment as the grid does.
void TestDetailCalcPanel::unreadableFieldNamesTheSegmentByItsManholes()
{
    enterSegments({"", "Y1-2"});
    m_panel->segmentDialog()->close();
    m_panel->selectRow(2);
    m_panel->ModifySegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    dialog->field(QStringLiteral("edt_RepeatYear"))->setText(QStringLiteral("2..5"));
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->close();
        }
    });
    dialog->confirm();
    QCOMPARE(shown, QStringLiteral("出错：管段Y1-2的重现期'2..5'不是有效的数值"));
}

// A trunk entered after a branch joining it at 4: each new trunk segment
// continues the one above with the next number while that manhole is free
// or joins as the network allows, then goes past the largest number.
void TestDetailCalcPanel::dialogContinuesTheRowAbove()
{
    enterSegments({"B1-B2", "B2-4", "1-2"});
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QLineEdit *up = dialog->field(QStringLiteral("edt_UpstreamNode"));
    QLineEdit *down = dialog->field(QStringLiteral("edt_DownstreamNode"));
    QCOMPARE(up->text() + u'-' + down->text(), QStringLiteral("2-3"));
    dialog->confirm();
    QCOMPARE(up->text() + u'-' + down->text(), QStringLiteral("3-4"));
    dialog->confirm();
    QCOMPARE(up->text() + u'-' + down->text(), QStringLiteral("4-5"));
    QCOMPARE(gridNumbers(), (QStringList{"B1-B2", "B2-4", "1-2", "2-3", "3-4"}));
    dialog->close();
    // Inserted where the next number is the row below's: past the largest.
    m_panel->selectRow(4);
    m_panel->InsertSegment();
    QCOMPARE(m_panel->segmentDialog()->field(QStringLiteral("edt_DownstreamNode"))->text(), QStringLiteral("5"));
}

void TestDetailCalcPanel::refusedTopologyAtEntry_data()
{
    QTest::addColumn<QString>("edit");     // "add" or "modify N"
    QTest::addColumn<QString>("entered");  // "up-down" typed in the dialog
    QTest::addColumn<QString>("field");    // where the balloon points
    QTest::addColumn<QString>("message");

    // The table: 1-2, 2-3, 3-4 and the branch B1-3.
    QTest::newRow("a second outlet") << "add" << "2-5" << "edt_UpstreamNode"
        << "检查井“2”有两个出流管段（管段\"2-3\"和管段\"2-5\"）：不支持分流，一个检查井只能流向一个管段";
    QTest::newRow("a loop") << "add" << "4-1" << "edt_DownstreamNode"
        << "管段\"1-2\"、\"2-3\"、\"3-4\"、\"4-1\"构成环路（检查井“1”、“2”、“3”、“4”）：管网须为树状，水流不能回到上游的检查井";
    QTest::newRow("back between two manholes") << "add" << "4-3" << "edt_DownstreamNode"
        << "管段\"3-4\"和管段\"4-3\"连接同一对检查井“3”和“4”：两个检查井之间只能有一个管段";
    QTest::newRow("to the manhole it continues from") << "add" << "-3" << "edt_DownstreamNode"
        << "管段\"3-3\"的上游井号与下游井号都是“3”：管段不能流回它出发的检查井";
    QTest::newRow("a modify closing a loop") << "modify 3" << "3-1" << "edt_DownstreamNode"
        << "管段\"1-2\"、\"2-3\"、\"3-1\"构成环路（检查井“1”、“2”、“3”）：管网须为树状，水流不能回到上游的检查井";
}

// The segment dialog refuses a row the network cannot take as the
// computation would, with its message in the balloon at the manhole field:
// the row is not added (or changed), and no step is recorded.
void TestDetailCalcPanel::refusedTopologyAtEntry()
{
    QFETCH(QString, edit);
    QFETCH(QString, entered);
    QFETCH(QString, field);
    QFETCH(QString, message);
    enterSegments({"1-2", "2-3", "3-4", "B1-3"});
    const QStringList before = gridNumbers();
    const int steps = m_panel->undoStack()->count();
    if (edit.startsWith(u"modify")) {
        m_panel->segmentDialog()->close();
        m_panel->selectRow(edit.section(u' ', 1, 1).toInt());
        m_panel->ModifySegment();
    }
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    dialog->field(QStringLiteral("edt_UpstreamNode"))->setText(entered.section(u'-', 0, 0));
    dialog->field(QStringLiteral("edt_DownstreamNode"))->setText(entered.section(u'-', 1, 1));
    dialog->confirm();
    QCOMPARE(gridNumbers(), before);
    QCOMPARE(m_panel->undoStack()->count(), steps);
    BalloonHint *hint = dialog->findChild<BalloonHint *>();
    QVERIFY(hint);
    QCOMPARE(hint->text(), message);
    QTRY_COMPARE(QApplication::focusWidget(), dialog->field(field));
    // The computation says the same of the line as it would have been.
    SegmentList refused = m_panel->segments();
    SegmentEntry names;
    names.edt_UpstreamNode = entered.section(u'-', 0, 0);
    names.edt_DownstreamNode = entered.section(u'-', 1, 1);
    const bool modify = edit.startsWith(u"modify");
    const std::size_t row = modify ? std::size_t(edit.section(u' ', 1, 1).toInt() - 1) : refused.size();
    placeSegment(refused, row, !modify, modify ? refused[row] : TDetailCalcData(), names);
    QCOMPARE(NetworkTopology::of(refused).problem(), message);
}

// A table whose rows the network cannot take is not imported: the message
// is the computation's, and the line stays.
void TestDetailCalcPanel::importRefusedByTheTopology()
{
    enterSegments({"", ""});
    m_panel->segmentDialog()->close();
    const QString table = m_dir.filePath(QStringLiteral("loop.csv"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("上游井号,下游井号,管长(m),汇水面积(ha),径流系数\r\nA,B,50,0.3,0.6\r\n"
                              "B,A,40,0.2,0.6\r\n").toUtf8());
    file.close();
    m_panel->askImportTable = [](const QString &fileName, const SegmentTableDefaults &defaults) {
        TFormImportTable dialog(fileName, defaults, {}, nullptr);
        return dialog.okButton()->isEnabled() ? dialog.table() : std::nullopt;
    };
    QStringList messages;
    m_panel->showMessage = [&messages](QMessageBox::Icon, const QString &, const QString &text) { messages << text; };
    const int steps = m_panel->undoStack()->count();
    QVERIFY(!m_panel->importTable(table));
    QCOMPARE(messages, QStringList{QStringLiteral(
        "未导入：管段\"A-B\"和管段\"B-A\"连接同一对检查井“A”和“B”：两个检查井之间只能有一个管段")});
    QCOMPARE(gridNumbers(), (QStringList{"1-2", "2-3"}));
    QCOMPARE(m_panel->undoStack()->count(), steps);
}

void TestDetailCalcPanel::moveAndDeleteRefusedByTheTopology_data()
{
    QTest::addColumn<QStringList>("entered");  // "up-down", "" for a row numbered by its position
    QTest::addColumn<QString>("edit");         // "up N", "down N" or "delete N[,M…]"
    QTest::addColumn<QString>("message");      // empty: the edit is made

    const QString loop123 = QStringLiteral(
        "管段\"1-2\"、\"2-3\"、\"3-1\"构成环路（检查井“1”、“2”、“3”）：管网须为树状，水流不能回到上游的检查井");
    QTest::newRow("down into a loop") << QStringList{"", "2-3", "4-2"} << "down 1"
        << "未移动：管段\"2-3\"、\"3-4\"、\"4-2\"构成环路（检查井“2”、“3”、“4”）：管网须为树状，水流不能回到上游的检查井";
    QTest::newRow("up into a loop") << QStringList{"3-1", "", "2-3"} << "up 2" << "未移动：" + loop123;
    QTest::newRow("up into a second outlet") << QStringList{"", "", "4-1"} << "up 3"
        << "未移动：检查井“1”有两个出流管段（管段\"1-2\"和管段\"1-5\"）：不支持分流，一个检查井只能流向一个管段";
    QTest::newRow("delete into a second outlet") << QStringList{"3-4", "", "1-2"} << "delete 1"
        << "未删除：检查井“1”有两个出流管段（管段\"1-2\"和管段\"1-2\"）：不支持分流，一个检查井只能流向一个管段";
    QTest::newRow("delete into two between a pair") << QStringList{"3-1", "", "2-1"} << "delete 1"
        << "未删除：管段\"1-2\"和管段\"2-1\"连接同一对检查井“1”和“2”：两个检查井之间只能有一个管段";
    QTest::newRow("delete of two rows into a loop") << QStringList{"5-1", "", "", "", "3-1"} << "delete 1,2"
        << "未删除：" + loop123;
    QTest::newRow("a move the network takes") << QStringList{"", "B1-2", ""} << "up 2" << "";
    QTest::newRow("a delete the network takes") << QStringList{"3-1", "", "2-3"} << "delete 3" << "";
}

// In a table where some rows name their manholes and others are numbered
// by their position, a move or a delete renumbers the unnamed ones: one
// that leaves no network the computation takes is refused with its message,
// before any question, and changes nothing (no step either).
void TestDetailCalcPanel::moveAndDeleteRefusedByTheTopology()
{
    QFETCH(QStringList, entered);
    QFETCH(QString, edit);
    QFETCH(QString, message);
    // A table of a file (the segment dialog names every row of a table with names).
    QString csv = QStringLiteral("上游井号,下游井号,管长(m),汇水面积(ha),径流系数\r\n");
    for (const QString &name : entered)
        csv += name.section(u'-', 0, 0) + u',' + name.section(u'-', 1, 1) + QStringLiteral(",40,0.3,0.6\r\n");
    const QString table = m_dir.filePath(QStringLiteral("mixed.csv"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(csv.toUtf8());
    file.close();
    m_panel->askImportTable = [](const QString &fileName, const SegmentTableDefaults &defaults) {
        TFormImportTable dialog(fileName, defaults, {}, nullptr);
        return dialog.okButton()->isEnabled() ? dialog.table() : std::nullopt;
    };
    QVERIFY(m_panel->importTable(table));
    QCOMPARE(m_panel->segments().size(), std::size_t(entered.size()));
    for (qsizetype i = 0; i < entered.size(); ++i)
        QCOMPARE(m_panel->segments()[std::size_t(i)].upstreamNode.isEmpty(), entered[i].isEmpty());
    QVERIFY(NetworkTopology::of(m_panel->segments()).valid());
    const QStringList before = gridNumbers();
    const int steps = m_panel->undoStack()->count();
    m_messages.clear();
    m_questions.clear();
    const QString verb = edit.section(u' ', 0, 0);
    const QStringList rows = edit.section(u' ', 1, 1).split(u',');
    m_panel->grid()->clearSelection();
    for (const QString &row : rows) {
        m_panel->grid()->selectionModel()->select(m_panel->model()->index(row.toInt() - 1, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (rows.size() == 1)
        m_panel->selectRow(rows.first().toInt());
    if (verb == u"up")
        m_panel->MoveSegmentUp();
    else if (verb == u"down")
        m_panel->MoveSegmentDown();
    else
        m_panel->DeleteSegment();
    if (message.isEmpty()) {
        QVERIFY(m_messages.isEmpty());
        QVERIFY(gridNumbers() != before);
        QCOMPARE(m_panel->undoStack()->count(), steps + 1);
        QVERIFY(NetworkTopology::of(m_panel->segments()).valid());
        return;
    }
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().icon, QMessageBox::Warning);
    QCOMPARE(m_messages.first().text, message);
    QVERIFY(m_questions.isEmpty());
    QCOMPARE(gridNumbers(), before);
    QCOMPARE(m_panel->undoStack()->count(), steps);
}

// A start typed that gives no elevations says why under the field: a branch
// head without a start of its own (the invert is the first head's only), a
// depth without the head's ground. Elevations computed, or no start: nothing.
void TestDetailCalcPanel::elevationProblemSaidUnderTheStart_data()
{
    QTest::addColumn<bool>("grounds");
    QTest::addColumn<int>("startKind");  // 0 起点管内底标高, 1 起点埋深
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("note");
    QTest::newRow("invert, branch head without its own")
        << true << 0 << "10.5" << "管内底标高未计算：起点检查井“B1”没有起点管内底标高，也不能由起点埋深和地面标高得出";
    QTest::newRow("depth with the heads' grounds") << true << 1 << "1.5" << "";
    QTest::newRow("depth without grounds")
        << false << 1 << "1.5" << "管内底标高未计算：未给出起点管内底标高（或起点埋深及起点地面标高）";
    QTest::newRow("no start") << true << 0 << "" << "";
}

void TestDetailCalcPanel::elevationProblemSaidUnderTheStart()
{
    QFETCH(bool, grounds);
    QFETCH(int, startKind);
    QFETCH(QString, start);
    QFETCH(QString, note);
    m_panel->show();
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    const QList<std::tuple<QString, QString, QString, QString>> rows{
        {"1", "2", "12.8", "12.7"}, {"B1", "2", "12.9", "12.7"}, {"2", "3", "12.7", "12.6"}};
    for (const auto &[up, down, groundUp, groundDown] : rows) {
        dialog->field(QStringLiteral("edt_UpstreamNode"))->setText(up);
        dialog->field(QStringLiteral("edt_DownstreamNode"))->setText(down);
        dialog->field(QStringLiteral("edt_GroundUp"))->setText(grounds ? groundUp : QString());
        dialog->field(QStringLiteral("edt_GroundDown"))->setText(grounds ? groundDown : QString());
        dialog->confirm();
    }
    dialog->close();
    m_panel->computeNetwork(false);
    m_panel->startLevelKindBox()->setCurrentIndex(startKind);
    emit m_panel->startLevelKindBox()->activated(startKind);
    m_panel->startLevelEdit()->setText(start);
    QCOMPARE(m_panel->elevationProblemLabel()->text(), note);
    QCOMPARE(m_panel->elevationProblemLabel()->isVisible(), !note.isEmpty());
}

QTEST_MAIN(TestDetailCalcPanel)
#include "tst_detailcalcpanel.moc"
