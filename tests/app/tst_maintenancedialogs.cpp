#include "catalogue/placeselector.h"
#include "catalogue/tformulaobject.h"
#include "hydraulics/pipecatalogue.h"
#include "hydraulics/tformpipecalc.h"
#include "hydraulics/tformpipeinfo.h"
#include "hydraulics/tformrectditchcalc.h"
#include "hydraulics/userpipefile.h"
#include "maintenance/tformaddmodifyformula.h"

#include "fakepipetable.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QListView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

template <typename T>
T *control(const QWidget &window, const QString &name)
{
    T *widget = window.findChild<T *>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// Answers the next message box with the given button and returns its text
// through the pointer.
void answerNextMessageBox(QMessageBox::StandardButton button, QString *text = nullptr)
{
    QTimer::singleShot(0, [button, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            answerNextMessageBox(button, text);
            return;
        }
        if (text)
            *text = box->text();
        box->button(button)->click();
    });
}

QStringList gridRows(const QTableWidget *grid)
{
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows.append(grid->item(row, 0)->text() + QLatin1Char('/') + grid->item(row, 1)->text());
    return rows;
}

PipeMaterialRecord pipe(const QString &name, const QString &nominal, const QString &inner)
{
    return PipeMaterialRecord{name, nominal.split(QLatin1Char('|')), inner.split(QLatin1Char('|')),
                              QStringLiteral("dn"), 0.013, QStringLiteral("塑料管")};
}

} // namespace

class TestMaintenanceDialogs final : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void formulaLabelsFollowTheChoices_data();
    void formulaLabelsFollowTheChoices();
    void modifyOpensOnTheFormulasChoices();
    void confirmationNamesTheFirstBlankField_data();
    void confirmationNamesTheFirstBlankField();
    void shareGroup();
    void shareNeedsAnAddress();

    void pipeEditorRowButtons();
    void pipeEditorSavesAndRefuses();
    void pipeEditorRoughness_data();
    void pipeEditorRoughness();
    void pipeEditorShowsTheClass_data();
    void pipeEditorShowsTheClass();
    void pipeEditorSavesRowsInOrder();

    void pipeToolStartsAndSizes();
    void pipeToolDiameterKind_data();
    void pipeToolDiameterKind();
    void pipeToolClearsTheResultWhenThereIsNone_data();
    void pipeToolClearsTheResultWhenThereIsNone();
    void pipeToolOffersTenthsOfAPerMille();
    void ditchToolComputesAtOnce();
    void ditchToolGradientInPerMille();
    void ditchToolClearsAStaleResult_data();
    void ditchToolClearsAStaleResult();

    void longCityNameShownElidedNotChanged();
    void formulaChoiceTexts_data();
    void formulaChoiceTexts();
    void attachmentRemovedOnlyWhenSelected();
    void attachmentDialogOffersEveryFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakePipeTable> m_table;
    std::unique_ptr<PipeCatalogue> m_catalogue;
};

void TestMaintenanceDialogs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_table = std::make_unique<FakePipeTable>(QList<PipeMaterialRecord>{
        pipe(QStringLiteral("PE管"), QStringLiteral("200|300|400"), QStringLiteral("190|285|380")),
        pipe(QStringLiteral("PVC管"), QStringLiteral("110|160"), QStringLiteral("100|150")),
        pipe(QStringLiteral("试验管"), QStringLiteral("300|400"), QStringLiteral("290|390")),
        PipeMaterialRecord{QStringLiteral("钢筋混凝土管"), {"300", "400"}, {"300", "400"}, QStringLiteral("d"), 0.014,
                           QStringLiteral("混凝土管"), {"40", "45"}},
        PipeMaterialRecord{QStringLiteral("陶土管"), {"200"}, {"200"}, QStringLiteral("d"), 0.013,
                           QStringLiteral("陶土管")},
    });
    m_catalogue = std::make_unique<PipeCatalogue>(m_dir->path(), m_table.get());
}

void TestMaintenanceDialogs::formulaLabelsFollowTheChoices_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("log");
    QTest::addColumn<QStringList>("labels");  // symbol, brackets, log, then the two placeholders
    QTest::addColumn<QString>("a1ToolTip");

    QTest::newRow("style one, q, lg") << 0 << 0 << 0 << QStringList{"q=", "(1+", ")", "lgP", "167A1", "C"}
                                      << "167A1";
    QTest::newRow("style one, i, ln") << 1 << 0 << 1 << QStringList{"i=", "(1+", ")", "lnP", "A1", "C"} << "";
    QTest::newRow("style two, q") << 0 << 1 << 0 << QStringList{"q=", " + ", "", "lgP", "167A1", "167A1C"}
                                  << "167A1";
    QTest::newRow("style two, i mm/h") << 2 << 1 << 0 << QStringList{"i=", " + ", "", "lgP", "A1", "C"} << "";
}

void TestMaintenanceDialogs::formulaLabelsFollowTheChoices()
{
    QFETCH(int, unit);
    QFETCH(int, style);
    QFETCH(int, log);
    QFETCH(QStringList, labels);
    QFETCH(QString, a1ToolTip);

    TFormAddModifyFormula dialog(false);
    dialog.prepareAdd();
    control<QComboBox>(dialog, "ComboBoxType_DanWei")->setCurrentIndex(unit);
    control<QComboBox>(dialog, "ComboBoxType_YangShi")->setCurrentIndex(style);
    control<QComboBox>(dialog, "ComboBoxType_DuiShu")->setCurrentIndex(log);
    const QStringList actual{control<QLabel>(dialog, "Label_qi_1")->text(),
                             control<QLabel>(dialog, "Label_LeftBracket_1")->text(),
                             control<QLabel>(dialog, "Label_RightBracket_1")->text(),
                             control<QLabel>(dialog, "Label_LGLN_1")->text(),
                             control<QLineEdit>(dialog, "Edit_a1_1")->placeholderText(),
                             control<QLineEdit>(dialog, "Edit_c_1")->placeholderText()};
    QCOMPARE(actual, labels);
    QCOMPARE(control<QLineEdit>(dialog, "Edit_a1_1")->toolTip(), a1ToolTip);
}

void TestMaintenanceDialogs::modifyOpensOnTheFormulasChoices()
{
    TFormAddModifyFormula dialog(false);
    TFormulaObject formula;
    formula.id = QStringLiteral("12");
    formula.Formula_Type = 8754;
    formula.a1 = QStringLiteral("20");
    formula.c = QStringLiteral("");
    formula.a1c = QStringLiteral("0.5");
    formula.b = QStringLiteral("10");
    formula.n = QStringLiteral("0.8");
    dialog.prepareModify(formula, QStringLiteral("广东"), QStringLiteral("广州"));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("修改"));
    QCOMPARE(control<QComboBox>(dialog, "ComboBoxType_DanWei")->currentText(), QStringLiteral("暴雨强度 i (mm/h)"));
    QCOMPARE(control<QComboBox>(dialog, "ComboBoxType_YangShi")->currentText(), QStringLiteral("样式二"));
    QCOMPARE(control<QComboBox>(dialog, "ComboBoxType_DuiShu")->currentText(), QStringLiteral("   ln"));
    QCOMPARE(control<QLineEdit>(dialog, "Edit_c_1")->text(), QStringLiteral("0.5"));
    QVERIFY(!control<QLineEdit>(dialog, "EditProvince")->isEnabled());
    const UserFormulaEntry entry = dialog.entry();
    QCOMPARE(entry.type, 8754);
    QCOMPARE(entry.province, QStringLiteral("广东"));
    QCOMPARE(entry.secondCoefficient, QStringLiteral("0.5"));

    // A type without style bits keeps the style chosen before.
    formula.Formula_Type = 0x11 | 0x1000;
    dialog.prepareModify(formula, QStringLiteral("广东"), QStringLiteral("广州"));
    QCOMPARE(control<QComboBox>(dialog, "ComboBoxType_YangShi")->currentText(), QStringLiteral("样式二"));
    QCOMPARE(control<QComboBox>(dialog, "ComboBoxType_DanWei")->currentIndex(), 0);

    dialog.prepareAdd();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("添加"));
    QCOMPARE(control<QComboBox>(dialog, "ComboBoxType_YangShi")->currentIndex(), 0);
    QCOMPARE(control<QLineEdit>(dialog, "Edit_c_1")->text(), QString());
    QVERIFY(control<QLineEdit>(dialog, "EditProvince")->isEnabled());
}

void TestMaintenanceDialogs::confirmationNamesTheFirstBlankField_data()
{
    QTest::addColumn<QStringList>("texts");  // province, city, a1, c, b, n
    QTest::addColumn<QString>("balloon");

    QTest::newRow("province") << QStringList{" ", "广州", "1", "1", "1", "1"}
                              << "出错：[省/直辖市]数值有误，请检查！";
    QTest::newRow("city") << QStringList{"广东", "", "1", "1", "1", "1"} << "出错：[市/地]数值有误，请检查！";
    QTest::newRow("a1 by its placeholder") << QStringList{"广东", "广州", "", "1", "1", "1"}
                                           << "出错：[167A1]数值有误，请检查！";
    QTest::newRow("n") << QStringList{"广东", "广州", "1", "x", "1", " "} << "出错：[n]数值有误，请检查！";
    QTest::newRow("all set") << QStringList{"广东", "广州", "1", "x", "1", "1"} << "";
    QTest::newRow("| in the city") << QStringList{"广东", "广|州", "1", "1", "1", "1"}
                                   << "出错：[市/地]不能含有“|”或换行符";
    QTest::newRow("pasted line break in the province") << QStringList{"广东\n0|12", "广州", "1", "1", "1", "1"}
                                                       << "出错：[省/直辖市]不能含有“|”或换行符";
    QTest::newRow("| in a1, named by its placeholder") << QStringList{"广东", "广州", "1|2", "1", "1", "1"}
                                                       << "出错：[167A1]不能含有“|”或换行符";
    QTest::newRow("CR in n") << QStringList{"广东", "广州", "1", "1", "1", "0.\r7"} << "出错：[n]不能含有“|”或换行符";
    QTest::newRow("blank field reported before a forbidden one") << QStringList{"广|东", "广州", "", "1", "1", "1"}
                                                                 << "出错：[167A1]数值有误，请检查！";
}

void TestMaintenanceDialogs::confirmationNamesTheFirstBlankField()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, balloon);

    TFormAddModifyFormula dialog(false);
    dialog.prepareAdd();
    dialog.show();
    const char *names[] = {"EditProvince", "EditCity", "Edit_a1_1", "Edit_c_1", "Edit_b_1", "Edit_n_1"};
    for (int i = 0; i < 6; ++i)
        control<QLineEdit>(dialog, names[i])->setText(texts.at(i));
    dialog.ButtonOKClick();
    QCOMPARE(dialog.balloonText(), balloon);
    QCOMPARE(dialog.result() == QDialog::Accepted, balloon.isEmpty());
}

void TestMaintenanceDialogs::shareGroup()
{
    TFormAddModifyFormula dialog(true);
    dialog.prepareAdd();
    auto *share = control<QCheckBox>(dialog, "CheckBoxShare");
    auto *group = control<QGroupBox>(dialog, "GroupBox_Share");
    dialog.show();
    QVERIFY(share->isEnabled());
    QVERIFY(share->isChecked());
    QVERIFY(group->isVisible());
    const int tall = dialog.height();

    control<QLineEdit>(dialog, "EditMemo")->setText(QStringLiteral("留言"));
    dialog.addAttachments({"/tmp/a/图.png", "/tmp/b/图.png", "/tmp/a/图.png"});
    QCOMPARE(control<QListWidget>(dialog, "ListBoxAboutFiles")->count(), 2);
    const ShareInputs inputs = dialog.shareInputs();
    QCOMPARE(inputs.memo, QStringLiteral("留言"));
    QCOMPARE(inputs.attachments, (QStringList{"/tmp/a/图.png", "/tmp/b/图.png"}));

    share->setChecked(false);
    QVERIFY(!group->isVisible());
    QVERIFY(dialog.height() < tall);
    QVERIFY(!dialog.shareWanted());

    // Opening again: empty inputs, the box ticked again.
    dialog.hide();
    dialog.show();
    QVERIFY(share->isChecked());
    QVERIFY(dialog.shareWanted());
    QCOMPARE(control<QLineEdit>(dialog, "EditMemo")->text(), QString());
    QCOMPARE(control<QListWidget>(dialog, "ListBoxAboutFiles")->count(), 0);
}

void TestMaintenanceDialogs::shareNeedsAnAddress()
{
    TFormAddModifyFormula dialog(false);
    dialog.prepareAdd();
    dialog.show();
    auto *share = control<QCheckBox>(dialog, "CheckBoxShare");
    QVERIFY(!share->isEnabled());
    QVERIFY(!share->isChecked());
    QVERIFY(share->toolTip().contains(QStringLiteral("上传地址")));
    QVERIFY(!control<QGroupBox>(dialog, "GroupBox_Share")->isVisible());
    QVERIFY(!dialog.shareWanted());
}

void TestMaintenanceDialogs::pipeEditorRowButtons()
{
    TFormPipeInfo editor(*m_catalogue);
    editor.start({"PE管", "PVC管", "矩形明沟", "梯形明沟", "矩形暗沟", "梯形暗沟"}, 3);
    // A ditch kind selected in the main window: the first material is shown.
    QCOMPARE(control<QComboBox>(editor, "cbb_Pipe")->count(), 2);
    QCOMPARE(control<QComboBox>(editor, "cbb_Pipe")->currentText(), QStringLiteral("PE管"));
    QTableWidget *grid = editor.grid();
    QCOMPARE(gridRows(grid), (QStringList{"200/190", "300/285", "400/380"}));

    grid->setCurrentCell(0, 0);
    editor.Button1Click(3);  // 上移 on the first row
    QCOMPARE(gridRows(grid), (QStringList{"200/190", "300/285", "400/380"}));
    editor.Button1Click(4);  // 下移
    QCOMPARE(gridRows(grid), (QStringList{"300/285", "200/190", "400/380"}));
    QCOMPARE(grid->currentRow(), 1);
    grid->setCurrentCell(2, 0);
    editor.Button1Click(4);  // 下移 on the last row
    QCOMPARE(gridRows(grid), (QStringList{"300/285", "200/190", "400/380"}));

    // A row dragged by its header moves with its items; the header order
    // stays that of the rows, so the save reads what is shown.
    grid->verticalHeader()->moveSection(2, 0);
    QCOMPARE(gridRows(grid), (QStringList{"400/380", "300/285", "200/190"}));
    QCOMPARE(grid->verticalHeader()->logicalIndex(0), 0);
    QCOMPARE(grid->currentRow(), 0);
    grid->verticalHeader()->moveSection(0, 2);
    QCOMPARE(gridRows(grid), (QStringList{"300/285", "200/190", "400/380"}));

    editor.Button1Click(1);  // 增加
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->currentRow(), 3);

    grid->setCurrentCell(1, 0);
    QString question;
    answerNextMessageBox(QMessageBox::Cancel, &question);
    editor.Button1Click(2);  // 删除, cancelled
    QCOMPARE(question, QStringLiteral("确定删除[直径-200 计算内径-190]吗？"));
    QCOMPARE(grid->rowCount(), 4);
    answerNextMessageBox(QMessageBox::Ok);
    editor.Button1Click(2);
    QCOMPARE(gridRows(grid).mid(0, 2), (QStringList{"300/285", "400/380"}));
}

void TestMaintenanceDialogs::pipeEditorSavesAndRefuses()
{
    TFormPipeInfo editor(*m_catalogue);
    editor.start({"PE管", "PVC管"}, 1);
    auto *name = control<QComboBox>(editor, "cbb_Pipe");
    name->setEditText(QStringLiteral("新管"));
    control<QLineEdit>(editor, "edt_Pre")->setText(QStringLiteral("De"));

    QString message;
    answerNextMessageBox(QMessageBox::Ok, &message);
    editor.Button1Click(5);
    QCOMPARE(message, QStringLiteral("保存成功"));
    const PipeMaterialRecord saved = m_catalogue->LookUpPipeMaterial(QStringLiteral("新管"));
    QCOMPARE(saved.NominalDiameters, (QStringList{"110", "160"}));
    QCOMPARE(saved.Prefix, QStringLiteral("De"));

    editor.grid()->item(1, 1)->setText(QStringLiteral("abc"));
    answerNextMessageBox(QMessageBox::Ok, &message);
    editor.Button1Click(5);
    QCOMPARE(message, QStringLiteral("出错：第2行计算内径应为大于0的数值"));
    QCOMPARE(m_catalogue->LookUpPipeMaterial(QStringLiteral("新管")).InnerDiameters, (QStringList{"100", "150"}));

    // Text that would break the file's lines is refused with the field named.
    editor.grid()->item(1, 1)->setText(QStringLiteral("150"));
    name->setEditText(QStringLiteral("新管\n[钢管]"));
    answerNextMessageBox(QMessageBox::Ok, &message);
    editor.Button1Click(5);
    QCOMPARE(message, QStringLiteral("出错：[管道材质]不能含有“[”、“]”、“=”或换行符"));
    name->setEditText(QStringLiteral("新管"));
    control<QLineEdit>(editor, "edt_Pre")->setText(QStringLiteral("De=1"));
    answerNextMessageBox(QMessageBox::Ok, &message);
    editor.Button1Click(5);
    QCOMPARE(message, QStringLiteral("出错：[管径符号]不能含有“[”、“]”、“=”或换行符"));
    QCOMPARE(m_catalogue->LookUpPipeMaterial(QStringLiteral("新管")).Prefix, QStringLiteral("De"));
}

void TestMaintenanceDialogs::pipeEditorRoughness_data()
{
    QTest::addColumn<QString>("roughness");
    QTest::addColumn<QString>("message");  // empty: saved

    const QString refused = QStringLiteral("出错：粗糙系数n应为0.005～0.05之间的数值");
    QTest::newRow("Manning's n of concrete") << "0.013" << "";
    QTest::newRow("lower limit") << "0.005" << "";
    QTest::newRow("upper limit") << "0.05" << "";
    QTest::newRow("Hazen-Williams 130") << "130" << refused;
    QTest::newRow("below the range") << "0.004" << refused;
    QTest::newRow("above the range") << "0.06" << refused;
    QTest::newRow("empty") << "" << refused;
}

void TestMaintenanceDialogs::pipeEditorRoughness()
{
    QFETCH(QString, roughness);
    QFETCH(QString, message);

    TFormPipeInfo editor(*m_catalogue);
    // The field is Manning's n, labelled so, and a new editor starts at a
    // value of n.
    QCOMPARE(control<QLineEdit>(editor, "edt_HW")->text(), QStringLiteral("0.013"));
    const QList<QLabel *> labels = editor.findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                        [](const QLabel *label) { return label->text() == QStringLiteral("粗糙系数n："); }));

    editor.start({"PE管", "PVC管"}, 0);
    control<QLineEdit>(editor, "edt_HW")->setText(roughness);
    QString shown;
    answerNextMessageBox(QMessageBox::Ok, &shown);
    editor.Button1Click(5);
    QCOMPARE(shown, message.isEmpty() ? QStringLiteral("保存成功") : message);
    const bool saved = QFile::exists(UserPipeFile::filePath(m_dir->path()));
    QCOMPARE(saved, message.isEmpty());
    if (saved)
        QCOMPARE(m_catalogue->LookUpPipeMaterial(QStringLiteral("PE管")).Roughness, roughness.toDouble());
}

void TestMaintenanceDialogs::pipeEditorShowsTheClass_data()
{
    QTest::addColumn<int>("material");
    QTest::addColumn<QString>("pipeClass");

    QTest::newRow("plastic") << 0 << "塑料管";
    QTest::newRow("concrete, a class of its own") << 1 << "混凝土管";
    QTest::newRow("a class the list lacks is kept") << 2 << "陶土管";
}

void TestMaintenanceDialogs::pipeEditorShowsTheClass()
{
    QFETCH(int, material);
    QFETCH(QString, pipeClass);

    TFormPipeInfo editor(*m_catalogue);
    editor.start({"PE管", "钢筋混凝土管", "陶土管"}, material);
    QCOMPARE(control<QComboBox>(editor, "cbb_PipeType")->currentText(), pipeClass);
    QVERIFY(control<QComboBox>(editor, "cbb_PipeType")->findText(QStringLiteral("混凝土管")) >= 0);

    answerNextMessageBox(QMessageBox::Ok);
    editor.Button1Click(5);
    const QString name = control<QComboBox>(editor, "cbb_Pipe")->currentText();
    QCOMPARE(m_catalogue->LookUpPipeMaterial(name).PipeType, pipeClass);
}

void TestMaintenanceDialogs::pipeEditorSavesRowsInOrder()
{
    TFormPipeInfo editor(*m_catalogue);
    editor.start({"钢筋混凝土管"}, 0);
    QTableWidget *grid = editor.grid();
    for (const auto &[nominal, inner] : {std::pair("3000", "3000"), std::pair("900", "900")}) {
        editor.Button1Click(1);  // 增加
        grid->item(grid->rowCount() - 1, 0)->setText(QString::fromLatin1(nominal));
        grid->item(grid->rowCount() - 1, 1)->setText(QString::fromLatin1(inner));
    }
    answerNextMessageBox(QMessageBox::Ok);
    editor.Button1Click(5);
    const QStringList sorted{"300", "400", "900", "3000"};
    const PipeMaterialRecord saved = m_catalogue->LookUpPipeMaterial(QStringLiteral("钢筋混凝土管"));
    QCOMPARE(saved.NominalDiameters, sorted);
    // The shipped rows keep their walls in the user's copy; the new ones have none.
    QCOMPARE(saved.WallThicknesses, (QStringList{"40", "45", "", ""}));
    QCOMPARE(gridRows(grid), (QStringList{"300/300", "400/400", "900/900", "3000/3000"}));
}

void TestMaintenanceDialogs::pipeToolStartsAndSizes()
{
    TFormPipeCalc tool(*m_catalogue);
    tool.start({"PE管", "PVC管", "矩形明沟", "梯形明沟", "矩形暗沟", "梯形暗沟"}, 0, QStringLiteral("10"),
               QStringLiteral("10"));
    QCOMPARE(control<QComboBox>(tool, "cbb_Pipe")->count(), 2);
    // Computed with the inner diameter (190 mm), the box being ticked.
    QCOMPARE(tool.resultText(), QStringLiteral("管径：dn200；排水能力：28.61L/s(102.98m3/h)"));
    QCOMPARE(control<QComboBox>(tool, "cbb_Diameter")->currentText(), QStringLiteral("dn200"));

    // Known diameter right after a change of material: the first diameter.
    control<QRadioButton>(tool, "rb_ByDiameter")->setChecked(true);
    QVERIFY(control<QComboBox>(tool, "cbb_Diameter")->isEnabled());
    QVERIFY(!control<QLineEdit>(tool, "edt_PoDu")->isEnabled());
    control<QCheckBox>(tool, "chk_CalcByInner")->setChecked(true);
    control<QComboBox>(tool, "cbb_Pipe")->setCurrentIndex(1);
    QCOMPARE(control<QComboBox>(tool, "cbb_Diameter")->currentText(), QStringLiteral("dn110"));
    QVERIFY(tool.resultText().startsWith(QStringLiteral("坡度：")));
    QCOMPARE(control<QLineEdit>(tool, "edt_PoDu")->text() + QStringLiteral("‰"),
             tool.resultText().section(QStringLiteral("；"), 0, 0).mid(3));

    // Letters do not get into the flow.
    auto *flow = control<QLineEdit>(tool, "edt_Flow");
    flow->clear();
    QTest::keyClicks(flow, QStringLiteral("1a-2.5"));
    QCOMPARE(flow->text(), QStringLiteral("12.5"));
}

void TestMaintenanceDialogs::pipeToolDiameterKind_data()
{
    QTest::addColumn<bool>("untick");
    QTest::addColumn<QString>("diameter");

    // Nominal 300/400, inner 290/390, 90 L/s at 10 per mille: 300 carries
    // 96.7 L/s, 290 only 88.4 L/s.
    QTest::newRow("inner diameters by default") << false << "dn400";
    QTest::newRow("nominal diameters when unticked") << true << "dn300";
}

void TestMaintenanceDialogs::pipeToolDiameterKind()
{
    QFETCH(bool, untick);
    TFormPipeCalc tool(*m_catalogue);
    QVERIFY(control<QCheckBox>(tool, "chk_CalcByInner")->isChecked());
    tool.start({"试验管"}, 0, QStringLiteral("10"), QStringLiteral("90"));
    if (untick) {
        control<QCheckBox>(tool, "chk_CalcByInner")->setChecked(false);
        tool.CalcPipe();
    }
    QTEST(control<QComboBox>(tool, "cbb_Diameter")->currentText(), "diameter");
    QVERIFY(tool.resultText().startsWith(QStringLiteral("管径：") + control<QComboBox>(tool, "cbb_Diameter")->currentText()));
}

void TestMaintenanceDialogs::pipeToolClearsTheResultWhenThereIsNone_data()
{
    QTest::addColumn<bool>("byDiameter");
    QTest::addColumn<QString>("flow");
    QTest::addColumn<QString>("messageBox");  // empty: none
    QTest::addColumn<QString>("line");

    const QString noDiameter = QStringLiteral("坡度太小，没有相应的管径，请增大坡度或选择其它管道材质");
    const QString tooFast = QStringLiteral("管径太小，超出流速限制：金属管10m/s;非金属管5m/s");
    QTest::newRow("no diameter carries the flow") << false << "5000" << noDiameter
                                                  << QStringLiteral("没有结果：") + noDiameter;
    QTest::newRow("flow 0") << false << "0" << "" << "没有结果：[雨水流量]数值有误，请检查！";
    QTest::newRow("flow empty, known diameter") << true << "" << "" << "没有结果：[雨水流量]数值有误，请检查！";
    QTest::newRow("too fast for the diameter") << true << "5000" << tooFast << QStringLiteral("没有结果：") + tooFast;
}

void TestMaintenanceDialogs::pipeToolClearsTheResultWhenThereIsNone()
{
    QFETCH(bool, byDiameter);
    QFETCH(QString, flow);
    QFETCH(QString, messageBox);
    QFETCH(QString, line);

    TFormPipeCalc tool(*m_catalogue);
    tool.start({"PE管"}, 0, QStringLiteral("10"), QStringLiteral("10"));
    control<QRadioButton>(tool, byDiameter ? "rb_ByDiameter" : "rb_ByPoDu")->setChecked(true);
    tool.CalcPipe();
    QVERIFY(tool.resultText().startsWith(byDiameter ? QStringLiteral("坡度：") : QStringLiteral("管径：")));

    control<QLineEdit>(tool, "edt_Flow")->setText(flow);
    QString shown;
    if (!messageBox.isEmpty())
        answerNextMessageBox(QMessageBox::Ok, &shown);
    tool.CalcPipe();
    QCOMPARE(shown, messageBox);
    QCOMPARE(tool.resultText(), line);
    // A diameter found earlier is not shown as if it were the answer.
    if (!byDiameter)
        QCOMPARE(control<QComboBox>(tool, "cbb_Diameter")->currentIndex(), -1);
}

void TestMaintenanceDialogs::ditchToolComputesAtOnce()
{
    TFormRectDitchCalc tool;
    tool.useDitchKinds();
    QCOMPARE(control<QComboBox>(tool, "cbb_GouStyleList")->count(), 4);
    QCOMPARE(tool.resultText(), QStringLiteral("流量：93.75 L/s (337.50 m3/h) 流速：1.17 m/s"));
    tool.show();
    auto *sideSlope = control<QLineEdit>(tool, "edt_BianPoXiShu");
    QVERIFY(!sideSlope->isVisible());
    control<QComboBox>(tool, "cbb_GouStyleList")->setCurrentIndex(1);
    QVERIFY(sideSlope->isVisible());
    control<QComboBox>(tool, "cbb_GouStyleList")->setCurrentIndex(2);
    QVERIFY(!sideSlope->isVisible());

    control<QRadioButton>(tool, "rb_ByLiuLiang")->setChecked(true);
    QVERIFY(!control<QLineEdit>(tool, "edt_ShuiShen")->isEnabled());
    control<QComboBox>(tool, "cbb_GouStyleList")->setCurrentIndex(0);
    tool.btn_CalcClick();
    QCOMPARE(tool.resultText(), QStringLiteral("有效水深：0.043 m  流速：0.59 m/s"));
}

// The window says which slopes the known-diameter search tries, and the
// finer step finds a flatter slope.
void TestMaintenanceDialogs::pipeToolOffersTenthsOfAPerMille()
{
    TFormPipeCalc tool(*m_catalogue);
    tool.start({"PE管"}, 0, QStringLiteral("10"), QStringLiteral("10"));
    auto *fine = control<QCheckBox>(tool, "chk_FineSlope");
    auto *search = control<QLabel>(tool, "lbl_SlopeSearch");
    QVERIFY(!fine->isEnabled());
    QCOMPARE(search->text(), QStringLiteral("已知管径时求得的是从2‰起按1‰递增、能输送该流量的最小坡度"));

    control<QRadioButton>(tool, "rb_ByDiameter")->setChecked(true);
    QVERIFY(fine->isEnabled());
    control<QComboBox>(tool, "cbb_Diameter")->setCurrentIndex(2);  // dn400
    tool.CalcPipe();
    QVERIFY2(tool.resultText().startsWith(QStringLiteral("坡度：2.00‰")), qPrintable(tool.resultText()));
    QCOMPARE(tool.notesText(), QStringLiteral("注意：流速0.72m/s低于最小设计流速0.75m/s"));

    fine->setChecked(true);
    QCOMPARE(search->text(), QStringLiteral("已知管径时求得的是从0.1‰起按0.1‰递增、能输送该流量的最小坡度"));
    tool.CalcPipe();
    QVERIFY2(tool.resultText().startsWith(QStringLiteral("坡度：0.10‰")), qPrintable(tool.resultText()));
    QCOMPARE(control<QLineEdit>(tool, "edt_PoDu")->text(), QStringLiteral("0.10"));
}

void TestMaintenanceDialogs::ditchToolGradientInPerMille()
{
    TFormRectDitchCalc tool;
    tool.useDitchKinds();
    QCOMPARE(control<QLabel>(tool, "lbl_GradientUnit")->text(), QStringLiteral("‰"));
    auto *gradient = control<QLineEdit>(tool, "edt_ShuiLiPoJiang");
    QCOMPARE(gradient->text(), QStringLiteral("5.0"));
    QCOMPARE(tool.resultText(), QStringLiteral("流量：93.75 L/s (337.50 m3/h) 流速：1.17 m/s"));
    QVERIFY(tool.notesText().isEmpty());

    // 1000 per mille is far too fast for a ditch: the window says so.
    gradient->setText(QStringLiteral("1000"));
    tool.btn_CalcClick();
    QCOMPARE(tool.resultText(), QStringLiteral("流量：1325.81 L/s (4772.90 m3/h) 流速：16.57 m/s"));
    QCOMPARE(tool.notesText(), QStringLiteral("注意：流速16.57m/s超过最大设计流速5m/s"));
    tool.show();
    QVERIFY(control<QLabel>(tool, "lbl_Notes")->isVisible());
}

void TestMaintenanceDialogs::ditchToolClearsAStaleResult_data()
{
    QTest::addColumn<QString>("change");

    QTest::newRow("ditch kind") << "kind";
    QTest::newRow("width typed") << "width";
    QTest::newRow("depth typed") << "depth";
}

void TestMaintenanceDialogs::ditchToolClearsAStaleResult()
{
    QFETCH(QString, change);
    TFormRectDitchCalc tool;
    tool.useDitchKinds();
    tool.show();
    control<QLineEdit>(tool, "edt_ShuiLiPoJiang")->setText(QStringLiteral("1000"));
    tool.btn_CalcClick();
    QVERIFY(!tool.resultText().isEmpty());
    QVERIFY(!tool.notesText().isEmpty());

    if (change == u"kind") {
        auto *kinds = control<QComboBox>(tool, "cbb_GouStyleList");
        kinds->setFocus();
        QTest::keyClick(kinds, Qt::Key_Down);
        QCOMPARE(kinds->currentText(), QStringLiteral("梯形明沟"));
    } else {
        QTest::keyClicks(control<QLineEdit>(tool, change == u"width" ? "edt_GouKuan" : "edt_ShuiShen"),
                         QStringLiteral("5"));
    }
    QCOMPARE(tool.resultText(), QString());
    QCOMPARE(tool.notesText(), QString());
    QVERIFY(!control<QLabel>(tool, "lbl_Notes")->isVisible());
    tool.btn_CalcClick();
    QVERIFY(!tool.resultText().isEmpty());
}

void TestMaintenanceDialogs::longCityNameShownElidedNotChanged()
{
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *city = new PlaceSelector(&window);
    city->setGeometry(0, 30, 120, 24);
    const QString name = QStringLiteral("深圳深汕合作区(分重现期)");
    city->setNames({QStringLiteral("茂名"), name});
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QVERIFY(city->selectName(name));
    auto *elided = city->findChild<QLabel *>(QStringLiteral("ElidedName"));
    QVERIFY(elided->isVisible());
    QVERIFY2(elided->text().contains(QChar(0x2026)) && elided->text().startsWith(QStringLiteral("深圳")),
             qPrintable(elided->text()));
    QCOMPARE(city->currentText(), name);
    QCOMPARE(city->toolTip(), name);

    city->lineEdit()->setFocus();
    QVERIFY(!elided->isVisible());
    other->setFocus();
    QVERIFY(elided->isVisible());
    QVERIFY(city->selectName(QStringLiteral("茂名")));
    QVERIFY(!elided->isVisible());
}

void TestMaintenanceDialogs::formulaChoiceTexts_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QStringList>("items");

    // The q item's dot is U+0387, as the older program wrote it (the unit
    // label of the main window has a full stop, other texts U+00B7).
    QTest::newRow("unit") << "ComboBoxType_DanWei"
                          << QStringList{QStringLiteral("暴雨强度 q (L/s\u0387ha)"), QStringLiteral("暴雨强度 i (mm/min)"),
                                         QStringLiteral("暴雨强度 i (mm/h)")};
    QTest::newRow("style") << "ComboBoxType_YangShi" << QStringList{QStringLiteral("样式一"), QStringLiteral("样式二")};
    QTest::newRow("logarithm") << "ComboBoxType_DuiShu" << QStringList{QStringLiteral("   lg"), QStringLiteral("   ln")};
}

void TestMaintenanceDialogs::formulaChoiceTexts()
{
    QFETCH(QString, boxName);
    QFETCH(QStringList, items);

    TFormAddModifyFormula dialog(false);
    const auto *box = control<QComboBox>(dialog, boxName);
    QStringList actual;
    for (int i = 0; i < box->count(); ++i)
        actual.append(box->itemText(i));
    QCOMPARE(actual, items);
}

// "-" asks about the selected attachment and removes it on OK; an item that
// is only current (the list got the focus by the keyboard) is not selected,
// so nothing is asked.
void TestMaintenanceDialogs::attachmentRemovedOnlyWhenSelected()
{
    TFormAddModifyFormula dialog(true);
    dialog.prepareAdd();
    dialog.show();
    auto *list = control<QListWidget>(dialog, "ListBoxAboutFiles");
    auto *remove = control<QPushButton>(dialog, "ButtonDel");
    dialog.addAttachments({"/tmp/a/图.png", "/tmp/b/文.pdf"});

    QStringList asked;  // "caption|text" of each box
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked.append(box->windowTitle() + QLatin1Char('|') + box->text());
            box->button(answer)->click();
        }
    });
    watcher.start(10);

    list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    remove->click();
    QTest::qWait(50);
    QCOMPARE(asked, QStringList{});
    QCOMPARE(list->count(), 2);

    list->setCurrentRow(1);
    remove->click();
    QCOMPARE(asked, QStringList{QStringLiteral("确认|确认删除\"文.pdf\"吗？")});
    QCOMPARE(list->count(), 2);

    answer = QMessageBox::Ok;
    remove->click();
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("图.png"));
    QCOMPARE(dialog.shareInputs().attachments, QStringList{"/tmp/a/图.png"});
}

// "+" offers every file of a folder, also one without an extension ("*.*"
// on Windows; here a pattern "*.*" would hide such a file).
void TestMaintenanceDialogs::attachmentDialogOffersEveryFile()
{
    QTemporaryDir folder;
    for (const char *name : {"README", "图.png"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TFormAddModifyFormula dialog(true);
    dialog.prepareAdd();
    dialog.show();

    QStringList listed;
    QString filter;
    int polls = 0;  // since the folder's picture showed: the listing has settled
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!files)
            return;
        if (files->directory() != QDir(folder.path())) {
            files->setDirectory(folder.path());
            return;
        }
        auto *view = files->findChild<QListView *>(QStringLiteral("listView"));
        QStringList names;
        for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row)
            names.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
        if (!names.contains(QStringLiteral("图.png")) || ++polls < 4)
            return;
        names.sort();
        listed = names;
        filter = files->selectedNameFilter();
        files->reject();
    });
    watcher.start(50);
    control<QPushButton>(dialog, "ButtonAdd")->click();
    QCOMPARE(listed, (QStringList{"README", "图.png"}));
    QVERIFY2(filter.startsWith(QStringLiteral("暴雨强度公式相关文件(*.*)")), qPrintable(filter));
    QCOMPARE(control<QListWidget>(dialog, "ListBoxAboutFiles")->count(), 0);
}

QTEST_MAIN(TestMaintenanceDialogs)
#include "tst_maintenancedialogs.moc"
