#include "maintenance/tformaddmodifyformula.h"

#include "calculation/balloonhint.h"
#include "catalogue/tformulaobject.h"
#include "frame/appfonts.h"
#include "hydraulics/toolinputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBalloonTime_ms = 1500;
constexpr int kPathRole = Qt::UserRole;

QLineEdit *coefficientEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(64);
    return edit;
}

QLabel *formulaLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(serifFont(16));
    return label;
}

QComboBox *choiceBox(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

} // namespace

TFormAddModifyFormula::TFormAddModifyFormula(bool uploadAddressSet, QWidget *parent)
    : QDialog(parent)
    , m_uploadAddressSet(uploadAddressSet)
{
    buildWindow();
    for (QComboBox *box : {ComboBoxType_DanWei, ComboBoxType_YangShi, ComboBoxType_DuiShu})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &TFormAddModifyFormula::ComboBoxType_YangShiChange);
    connect(CheckBoxShare, &QCheckBox::toggled, this, &TFormAddModifyFormula::CheckBoxShareClick);
    setUploadAddressSet(uploadAddressSet);
    ComboBoxType_YangShiChange();
}

void TFormAddModifyFormula::buildWindow()
{
    setObjectName(QStringLiteral("TFormAddModifyFormula"));
    setFont(uiFont(12));

    EditProvince = new QLineEdit(this);
    EditProvince->setObjectName(QStringLiteral("EditProvince"));
    EditCity = new QLineEdit(this);
    EditCity->setObjectName(QStringLiteral("EditCity"));
    // The dot of the q item is U+0387 (ano teleia), as the older program has
    // it; it looks like the U+00B7 of other texts but is not the same text.
    ComboBoxType_DanWei = choiceBox(QStringLiteral("ComboBoxType_DanWei"),
                                    {QStringLiteral("暴雨强度 q (L/s·ha)"), QStringLiteral("暴雨强度 i (mm/min)"),
                                     QStringLiteral("暴雨强度 i (mm/h)")},
                                    this);
    ComboBoxType_YangShi =
        choiceBox(QStringLiteral("ComboBoxType_YangShi"), {QStringLiteral("样式一"), QStringLiteral("样式二")}, this);
    ComboBoxType_DuiShu =
        choiceBox(QStringLiteral("ComboBoxType_DuiShu"), {QStringLiteral("   lg"), QStringLiteral("   ln")}, this);

    auto *place = new QHBoxLayout;
    place->addWidget(new QLabel(QStringLiteral("省/直辖市："), this));
    place->addWidget(EditProvince, 1);
    place->addWidget(new QLabel(QStringLiteral("市/地："), this));
    place->addWidget(EditCity, 1);

    auto *choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("公式类型："), this));
    choices->addWidget(ComboBoxType_DanWei, 1);
    choices->addWidget(new QLabel(QStringLiteral("公式样式："), this));
    choices->addWidget(ComboBoxType_YangShi);
    choices->addWidget(new QLabel(QStringLiteral("对数："), this));
    choices->addWidget(ComboBoxType_DuiShu);

    ButtonOK = new QPushButton(QStringLiteral("确定"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("ButtonCancle"));
    connect(ButtonOK, &QPushButton::clicked, this, &TFormAddModifyFormula::ButtonOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    CheckBoxShare = new QCheckBox(QStringLiteral("分享新公式"), this);
    CheckBoxShare->setObjectName(QStringLiteral("CheckBoxShare"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBoxShare);
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(cancel);

    GroupBox_Share = buildShareGroup();

    auto *rows = new QVBoxLayout(this);
    rows->addLayout(place);
    rows->addLayout(choices);
    rows->addWidget(buildFormulaPanel());
    rows->addLayout(buttons);
    rows->addWidget(GroupBox_Share);
    rows->setSizeConstraint(QLayout::SetFixedSize);

    BalloonHint1 = new BalloonHint(this);
    BalloonHint1->hide();
}

// a1 (1+ c lgP ) over (t+ b ) with n raised: the typeset formula with its edits.
QWidget *TFormAddModifyFormula::buildFormulaPanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanelExpression_1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);

    Label_qi_1 = formulaLabel(QStringLiteral("Label_qi_1"), QStringLiteral("q="), panel);
    Edit_a1_1 = coefficientEdit(QStringLiteral("Edit_a1_1"), panel);
    Label_LeftBracket_1 = formulaLabel(QStringLiteral("Label_LeftBracket_1"), QStringLiteral("(1+"), panel);
    Edit_c_1 = coefficientEdit(QStringLiteral("Edit_c_1"), panel);
    Label_LGLN_1 = formulaLabel(QStringLiteral("Label_LGLN_1"), QStringLiteral("lgP"), panel);
    Label_RightBracket_1 = formulaLabel(QStringLiteral("Label_RightBracket_1"), QStringLiteral(")"), panel);
    Edit_b_1 = coefficientEdit(QStringLiteral("Edit_b_1"), panel);
    Edit_b_1->setPlaceholderText(QStringLiteral("b"));
    Edit_n_1 = coefficientEdit(QStringLiteral("Edit_n_1"), panel);
    Edit_n_1->setPlaceholderText(QStringLiteral("n"));

    auto *top = new QHBoxLayout;
    top->setSpacing(2);
    top->addStretch();
    top->addWidget(Edit_a1_1);
    top->addWidget(Label_LeftBracket_1);
    top->addWidget(Edit_c_1);
    top->addWidget(Label_LGLN_1);
    top->addWidget(Label_RightBracket_1);
    top->addStretch();

    auto *bar = new QFrame(panel);
    bar->setFrameShape(QFrame::HLine);
    bar->setLineWidth(2);

    auto *exponent = new QVBoxLayout;
    exponent->addWidget(Edit_n_1);
    exponent->addSpacing(18);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(2);
    bottom->addStretch();
    bottom->addWidget(formulaLabel(QStringLiteral("Label_t_1"), QStringLiteral("(t+"), panel));
    bottom->addWidget(Edit_b_1);
    bottom->addWidget(formulaLabel(QStringLiteral("Label_close_1"), QStringLiteral(")"), panel));
    bottom->addLayout(exponent);
    bottom->addStretch();

    auto *fraction = new QVBoxLayout;
    fraction->addLayout(top);
    fraction->addWidget(bar);
    fraction->addLayout(bottom);

    auto *layout = new QHBoxLayout(panel);
    layout->addWidget(Label_qi_1);
    layout->addLayout(fraction, 1);
    return panel;
}

QGroupBox *TFormAddModifyFormula::buildShareGroup()
{
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox_Share"));
    EditMemo = new QLineEdit(group);
    EditMemo->setObjectName(QStringLiteral("EditMemo"));
    EditFormulaSourth = new QLineEdit(group);
    EditFormulaSourth->setObjectName(QStringLiteral("EditFormulaSourth"));
    EditFormulaSourth->setPlaceholderText(QStringLiteral("请提供公式出自哪里，可以添加附件"));
    ListBoxAboutFiles = new QListWidget(group);
    ListBoxAboutFiles->setObjectName(QStringLiteral("ListBoxAboutFiles"));
    ListBoxAboutFiles->setToolTip(QStringLiteral("公式有关的图片、文件等"));
    ListBoxAboutFiles->setFixedHeight(72);
    auto *add = new QPushButton(QStringLiteral("+"), group);
    add->setObjectName(QStringLiteral("ButtonAdd"));
    add->setToolTip(QStringLiteral("添加公式相关的文件，如图片、WORD、PDF等"));
    add->setFixedWidth(28);
    auto *remove = new QPushButton(QStringLiteral("-"), group);
    remove->setObjectName(QStringLiteral("ButtonDel"));
    remove->setToolTip(QStringLiteral("删除列表中选中的文件"));
    remove->setFixedWidth(28);
    connect(add, &QPushButton::clicked, this, &TFormAddModifyFormula::ButtonAddClick);
    connect(remove, &QPushButton::clicked, this, &TFormAddModifyFormula::ButtonDelClick);

    auto *fileButtons = new QVBoxLayout;
    fileButtons->addWidget(add);
    fileButtons->addWidget(remove);
    fileButtons->addStretch();
    auto *files = new QHBoxLayout;
    files->addWidget(ListBoxAboutFiles, 1);
    files->addLayout(fileButtons);

    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("留言："), EditMemo);
    form->addRow(QStringLiteral("出处："), EditFormulaSourth);
    form->addRow(QStringLiteral("附件："), files);
    return group;
}

void TFormAddModifyFormula::setUploadAddressSet(bool set)
{
    m_uploadAddressSet = set;
    CheckBoxShare->setEnabled(set);
    CheckBoxShare->setToolTip(set ? QStringLiteral("分享帮助更多的网友")
                                  : QStringLiteral("分享公式需要在设置文件(options.ini)的[OPTIONS]中填写上传地址"));
    if (!set)
        CheckBoxShare->setChecked(false);
    CheckBoxShareClick();
}

void TFormAddModifyFormula::prepareAdd()
{
    setWindowTitle(QStringLiteral("添加"));
    EditProvince->setEnabled(true);
    EditCity->setEnabled(true);
    EditProvince->clear();
    EditCity->clear();
    ComboBoxType_YangShi->setCurrentIndex(0);
    ComboBoxType_DanWei->setCurrentIndex(0);
    ComboBoxType_DuiShu->setCurrentIndex(0);
    for (QLineEdit *edit : {Edit_a1_1, Edit_c_1, Edit_b_1, Edit_n_1})
        edit->clear();
    ComboBoxType_YangShiChange();
}

void TFormAddModifyFormula::prepareModify(const TFormulaObject &formula, const QString &province, const QString &city)
{
    setWindowTitle(QStringLiteral("修改"));
    EditProvince->setText(province);
    EditCity->setText(city);
    EditProvince->setEnabled(false);
    EditCity->setEnabled(false);
    const FormulaTypeChoices choices = formulaTypeChoices(formula.Formula_Type);
    if (choices.style)
        ComboBoxType_YangShi->setCurrentIndex(int(*choices.style));
    if (choices.unit)
        ComboBoxType_DanWei->setCurrentIndex(int(*choices.unit));
    if (choices.log)
        ComboBoxType_DuiShu->setCurrentIndex(int(*choices.log));
    ComboBoxType_YangShiChange();
    Edit_a1_1->setText(formula.a1);
    Edit_c_1->setText(isStyleTwo(formula.Formula_Type) ? formula.a1c : formula.c);
    Edit_b_1->setText(formula.b);
    Edit_n_1->setText(formula.n);
}

FormulaTypeChoice TFormAddModifyFormula::typeChoice() const
{
    return FormulaTypeChoice{FormulaUnitChoice(ComboBoxType_DanWei->currentIndex()),
                             FormulaStyleChoice(ComboBoxType_YangShi->currentIndex()),
                             FormulaLogChoice(ComboBoxType_DuiShu->currentIndex())};
}

UserFormulaEntry TFormAddModifyFormula::entry() const
{
    UserFormulaEntry entry;
    entry.province = EditProvince->text().trimmed();
    entry.city = EditCity->text().trimmed();
    entry.type = composeFormulaType(typeChoice());
    entry.a1 = Edit_a1_1->text().trimmed();
    entry.secondCoefficient = Edit_c_1->text().trimmed();
    entry.b = Edit_b_1->text().trimmed();
    entry.n = Edit_n_1->text().trimmed();
    return entry;
}

void TFormAddModifyFormula::ComboBoxType_YangShiChange()
{
    const FormulaEditLabels labels = formulaEditLabels(typeChoice());
    Label_qi_1->setText(labels.symbol);
    Label_LeftBracket_1->setText(labels.leftBracket);
    Label_RightBracket_1->setText(labels.rightBracket);
    Label_LGLN_1->setText(labels.logLabel);
    Edit_a1_1->setPlaceholderText(labels.a1Placeholder);
    Edit_c_1->setPlaceholderText(labels.cPlaceholder);
    // The q placeholders are tool tips as well; an i formula has none, so no
    // q text is left over from an earlier choice.
    Edit_a1_1->setToolTip(labels.placeholdersAsToolTips ? labels.a1Placeholder : QString());
    Edit_c_1->setToolTip(labels.placeholdersAsToolTips ? labels.cPlaceholder : QString());
}

bool TFormAddModifyFormula::ValidateEditInput(QLineEdit *edit, const QString &name)
{
    if (!edit->text().trimmed().isEmpty())
        return true;
    edit->setFocus();
    BalloonHint1->showAt(edit, toolInputErrorText(name), kBalloonTime_ms);
    return false;
}

void TFormAddModifyFormula::ButtonOKClick()
{
    const auto placeholderName = [](const QLineEdit *edit) {
        return QLatin1Char('[') + edit->placeholderText() + QLatin1Char(']');
    };
    if (!ValidateEditInput(EditProvince, QStringLiteral("[省/直辖市]"))
        || !ValidateEditInput(EditCity, QStringLiteral("[市/地]")))
        return;
    for (QLineEdit *edit : {Edit_a1_1, Edit_c_1, Edit_b_1, Edit_n_1}) {
        if (!ValidateEditInput(edit, placeholderName(edit)))
            return;
    }
    // "|" or a line break (pasted) would split the line in the user formula
    // file or forge another; the field is named as its label or placeholder.
    if (const std::optional<UserFormulaField> field = forbiddenUserFormulaField(entry())) {
        const std::pair<QLineEdit *, QString> edits[] = {
            {EditProvince, QStringLiteral("省/直辖市")}, {EditCity, QStringLiteral("市/地")},
            {Edit_a1_1, Edit_a1_1->placeholderText()},  {Edit_c_1, Edit_c_1->placeholderText()},
            {Edit_b_1, Edit_b_1->placeholderText()},    {Edit_n_1, Edit_n_1->placeholderText()},
        };
        const auto &[edit, name] = edits[int(*field)];
        edit->setFocus();
        BalloonHint1->showAt(edit, QStringLiteral("出错：") + forbiddenUserFormulaTextMessage(name), kBalloonTime_ms);
        return;
    }
    BalloonHint1->hideHint();
    accept();
}

QString TFormAddModifyFormula::balloonText() const
{
    return BalloonHint1->isVisible() ? BalloonHint1->text() : QString();
}

bool TFormAddModifyFormula::shareWanted() const
{
    return m_uploadAddressSet && CheckBoxShare->isChecked();
}

ShareInputs TFormAddModifyFormula::shareInputs() const
{
    ShareInputs inputs;
    inputs.memo = EditMemo->text();
    inputs.source = EditFormulaSourth->text();
    for (int row = 0; row < ListBoxAboutFiles->count(); ++row)
        inputs.attachments.append(ListBoxAboutFiles->item(row)->data(kPathRole).toString());
    return inputs;
}

// FormShow: every opening starts with empty share inputs and the box ticked
// (when an upload address is set).
void TFormAddModifyFormula::showEvent(QShowEvent *event)
{
    EditMemo->clear();
    EditFormulaSourth->clear();
    ListBoxAboutFiles->clear();
    CheckBoxShare->setChecked(m_uploadAddressSet);
    CheckBoxShareClick();
    QDialog::showEvent(event);
}

void TFormAddModifyFormula::CheckBoxShareClick()
{
    GroupBox_Share->setVisible(CheckBoxShare->isChecked());
    adjustSize();
}

void TFormAddModifyFormula::addAttachments(const QStringList &paths)
{
    for (const QString &path : paths) {
        bool listed = false;
        for (int row = 0; row < ListBoxAboutFiles->count() && !listed; ++row)
            listed = ListBoxAboutFiles->item(row)->data(kPathRole).toString() == path;
        if (listed)
            continue;
        auto *item = new QListWidgetItem(QFileInfo(path).fileName(), ListBoxAboutFiles);
        item->setData(kPathRole, path);
        item->setToolTip(path);
    }
}

void TFormAddModifyFormula::ButtonAddClick()
{
    // Any file: "*" (a pattern "*.*" leaves out a file without an
    // extension outside Windows); the list shows the filter's name only.
    addAttachments(QFileDialog::getOpenFileNames(this, QString(), QString(),
                                                 QStringLiteral("暴雨强度公式相关文件(*.*) (*)"), nullptr,
                                                 QFileDialog::HideNameFilterDetails));
}

void TFormAddModifyFormula::ButtonDelClick()
{
    // Only a selected item: the current one may merely carry the focus (the
    // list got it by the keyboard) without being chosen.
    const QList<QListWidgetItem *> selected = ListBoxAboutFiles->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem *item = selected.first();
    const QString question = QStringLiteral("确认删除\"%1\"吗？").arg(item->text());
    if (QMessageBox::question(this, QStringLiteral("确认"), question, QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok)
        delete item;
}
