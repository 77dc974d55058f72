#include "calculation/calculationtypepanel.h"

#include "calculation/calculationinputs.h"
#include "calculation/calculationpanel.h"
#include "calculation/centreditemdelegate.h"
#include "frame/appfonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QSignalBlocker>

namespace {

// One input of the panel: its edit, its label button, the label's design
// caption and tag (which explanation picture it opens), the design text.
struct FieldDesign
{
    const char *edit;
    const char *button;
    const char *caption;
    int tag;
    const char *text;
    bool explains;  // the label button opens an explanation picture
};

const FieldDesign kFields[] = {
    {"EditRepeatYear", "btn_RepeatYear", "重现期P(年)：", 1, "5", true},
    {"EditStormTime", "btn_StormTime", "降雨历时t(分钟)：", 2, "5", true},
    {"EditFlowK", "btn_FlowK", "流量校正系数k：", 3, "1", true},
    {"EditFlowArea", "btn_FlowArea", "汇水面积F(m²)：", 4, "500", true},
    {"EditRunoffCoefficient", "btn_RunoffCoefficient", "综合径流系数ψ：", 5, "0.65", true},
    {"EditPipeNum", "btn_CalcAreaNum", "管道数量n：", 6, "1", true},
    {"EditHengGuanPoDu", "btn_HengGuanPoDu", "排出管坡度(‰)：", 7, "10", true},
    {"EditXuanDiaoGuanPoDu", "btn_XuanDiaoGuanPoDu", "悬吊管坡度(‰)：", 7, "10", true},
    {"EditGouKuan", "btn_GouKuan", "沟渠底宽(m)：", 9, "0.40", false},
    {"EditGouCuCaoXiShu", "btn_GouCuCaoXiShu", "沟渠粗糙系数：", 9, "0.013", false},
    {"EditBianPoXiShu", "btn_BianPoXiShu", "边坡系数：", 9, "2.0", true},
};

const char *const kPipeField = "cbb_Pipe";
const char *const kRadioCaptions[] = {"屋面单斗重力流", "屋面多斗重力流", "室外估算", "室外详算"};
QPushButton *makeLabelButton(const QString &name, const QString &caption, int tag, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setProperty("tag", tag);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    // A label that can be clicked: right-aligned text next to its input,
    // underlined while the pointer rests on it.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: right; padding: 0 1px; }"
                                         "QPushButton:hover { color: #0b57b0; text-decoration: underline; }"));
    return button;
}

// The report memo's font: the program's face, with the CJK monospace face
// where that is missing, so the padded report columns stay readable.
QFont memoFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans Mono CJK SC")});
    font.setPixelSize(12);
    return font;
}

} // namespace

CalculationTypePanel::CalculationTypePanel(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("GroupBox2"));
    createRadioButtons();
    createFields();

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo_Result"));
    m_memo->setReadOnly(true);
    m_memo->setFont(memoFont());
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    createDetailPanel();
    applyCaptionsAndVisibility();
}

void CalculationTypePanel::createRadioButtons()
{
    for (int type = 1; type <= 4; ++type) {
        auto *radio = new QRadioButton(QString::fromUtf8(kRadioCaptions[type - 1]), this);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(type));
        radio->setProperty("tag", type);
        connect(radio, &QRadioButton::clicked, this, [this, type] { emit calcTypeClicked(type); });
        m_radioButtons.append(radio);
    }
}

void CalculationTypePanel::createFields()
{
    for (const FieldDesign &field : kFields) {
        const QString editName = QString::fromLatin1(field.edit);
        auto *edit = new QLineEdit(QString::fromLatin1(field.text), this);
        edit->setObjectName(editName);
        edit->setAlignment(Qt::AlignCenter);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        edit->installEventFilter(this);
        m_edits.insert(editName, edit);

        QPushButton *button = makeLabelButton(QString::fromLatin1(field.button), QString::fromUtf8(field.caption),
                                              field.tag, this);
        m_labelButtons.insert(editName, button);
        if (field.explains) {
            connect(button, &QPushButton::clicked, this,
                    [this, button] { emit labelButtonClicked(button->property("tag").toInt(), button->text()); });
        }
    }

    m_pipe = new QComboBox(this);
    m_pipe->setObjectName(QString::fromLatin1(kPipeField));
    QPushButton *pipeButton = makeLabelButton(QStringLiteral("btn_Pipe"), QStringLiteral("管道材质："), 8, this);
    m_labelButtons.insert(QString::fromLatin1(kPipeField), pipeButton);
    connect(pipeButton, &QPushButton::clicked, this, [this, pipeButton] { emit labelButtonClicked(8, pipeButton->text()); });
    connect(m_pipe, qOverload<int>(&QComboBox::activated), this, &CalculationTypePanel::materialChanged);

    m_calcByInner = new QCheckBox(QStringLiteral("按内径计算"), this);
    m_calcByInner->setObjectName(QStringLiteral("chk_CalcByInner"));
    m_calcByInner->setChecked(true);
    connect(m_calcByInner, &QCheckBox::clicked, this, &CalculationTypePanel::materialChanged);

    m_repeatYearList = new QComboBox(this);
    m_repeatYearList->setObjectName(QStringLiteral("ComboBoxRepeatYear"));
    m_repeatYearList->setItemDelegate(new CentredItemDelegate(m_repeatYearList));
    m_repeatYearList->hide();
    connect(m_repeatYearList, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        m_edits.value(QStringLiteral("EditRepeatYear"))->setText(m_repeatYearList->itemText(index));
        emit repeatYearChosen();
    });
}

void CalculationTypePanel::createDetailPanel()
{
    // Filled by the detailed calculation's own panel (network/).
    m_detailPanel = new QFrame(this);
    m_detailPanel->setObjectName(QStringLiteral("Panel_CalcDetail"));
    m_detailPanel->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(m_detailPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_detailPanel->hide();
}

int CalculationTypePanel::calcType() const
{
    for (const QRadioButton *radio : m_radioButtons) {
        if (radio->isChecked())
            return radio->property("tag").toInt();
    }
    return 0;
}

void CalculationTypePanel::checkCalcType(int calcType)
{
    if (calcType < 1 || calcType > m_radioButtons.size())
        return;
    const QSignalBlocker blocker(m_radioButtons.at(calcType - 1));
    m_radioButtons.at(calcType - 1)->setChecked(true);
}

void CalculationTypePanel::applyCalcType(int calcType)
{
    const PanelDefaults defaults = calculationTypeDefaults(calcType);
    m_appliedType = calcType;
    for (auto it = defaults.editTexts.cbegin(); it != defaults.editTexts.cend(); ++it)
        setEditText(it.key(), it.value());

    QStringList materials;
    for (int i = 0; i < m_pipe->count(); ++i)
        materials.append(m_pipe->itemText(i));
    const int selected = applyTypeMaterials(materials, calcType);
    setMaterials(materials);
    selectMaterialIndex(selected);
    applyCaptionsAndVisibility();
}

void CalculationTypePanel::applyMaterial()
{
    applyCaptionsAndVisibility();
}

void CalculationTypePanel::applyCaptionsAndVisibility()
{
    const PanelCaptions captions = calculationPanelCaptions(m_appliedType, material());
    labelButton(QStringLiteral("EditStormTime"))->setText(captions.stormTime);
    labelButton(QStringLiteral("EditHengGuanPoDu"))->setText(captions.hengGuanPoDu);
    labelButton(QString::fromLatin1(kPipeField))->setText(captions.pipe);
    labelButton(QStringLiteral("EditPipeNum"))->setText(captions.pipeNum);

    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        const bool visible = captions.visibleFields.contains(it.key());
        it.value()->setVisible(visible);
        labelButton(it.key())->setVisible(visible);
    }
    m_pipe->setVisible(captions.visibleFields.contains(QString::fromLatin1(kPipeField)));
    labelButton(QString::fromLatin1(kPipeField))->setVisible(m_pipe->isVisibleTo(this));
    m_calcByInner->setVisible(captions.visibleFields.contains(m_calcByInner->objectName()));
    if (m_repeatYearList->isVisibleTo(this))
        m_edits.value(QStringLiteral("EditRepeatYear"))->hide();

    const bool detail = calculationTypeDefaults(m_appliedType).detailPanel;
    m_memo->setVisible(!detail);
    m_detailPanel->setVisible(detail);
    relayout();
}

void CalculationTypePanel::setMaterials(const QStringList &materials)
{
    const QSignalBlocker blocker(m_pipe);
    const int index = m_pipe->currentIndex();
    m_pipe->clear();
    m_pipe->addItems(materials);
    m_pipe->setCurrentIndex(index < materials.size() ? index : -1);
}

QString CalculationTypePanel::material() const
{
    return m_pipe->currentIndex() >= 0 ? m_pipe->currentText() : QString();
}

int CalculationTypePanel::materialIndex() const
{
    return m_pipe->currentIndex();
}

void CalculationTypePanel::selectMaterialIndex(int index)
{
    const QSignalBlocker blocker(m_pipe);
    m_pipe->setCurrentIndex(index >= 0 && index < m_pipe->count() ? index : -1);
}

QLineEdit *CalculationTypePanel::edit(const QString &name) const
{
    return m_edits.value(name);
}

QWidget *CalculationTypePanel::visibleInput(const QString &editName) const
{
    if (editName == QLatin1String("EditRepeatYear") && m_repeatYearList->isVisibleTo(this))
        return m_repeatYearList;
    return m_edits.value(editName);
}

QString CalculationTypePanel::editText(const QString &name) const
{
    const QLineEdit *field = m_edits.value(name);
    return field ? field->text() : QString();
}

void CalculationTypePanel::setEditText(const QString &name, const QString &text)
{
    if (QLineEdit *field = m_edits.value(name))
        field->setText(text);
}

void CalculationTypePanel::showRepeatYearList(const QStringList &periods)
{
    {
        const QSignalBlocker blocker(m_repeatYearList);
        m_repeatYearList->clear();
        m_repeatYearList->addItems(periods);
        m_repeatYearList->setCurrentIndex(periods.isEmpty() ? -1 : 0);
    }
    QLineEdit *repeatYear = m_edits.value(QStringLiteral("EditRepeatYear"));
    if (!periods.isEmpty())
        repeatYear->setText(periods.first());
    m_repeatYearList->setGeometry(repeatYear->geometry());
    repeatYear->hide();
    m_repeatYearList->show();
}

void CalculationTypePanel::hideRepeatYearList()
{
    m_repeatYearList->hide();
    m_edits.value(QStringLiteral("EditRepeatYear"))->show();
}

void CalculationTypePanel::selectRepeatYear(const QString &period)
{
    const QSignalBlocker blocker(m_repeatYearList);
    m_repeatYearList->setCurrentIndex(m_repeatYearList->findText(period, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CalculationTypePanel::restoreRepeatYear(const QString &period)
{
    if (!m_repeatYearList->isVisibleTo(this))
        return;
    const int index = m_repeatYearList->findText(period, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    {
        const QSignalBlocker blocker(m_repeatYearList);
        m_repeatYearList->setCurrentIndex(index);
    }
    m_edits.value(QStringLiteral("EditRepeatYear"))->setText(period);
}

void CalculationTypePanel::fillInputs(CalculationInputs &inputs) const
{
    inputs.calcType = calcType();
    inputs.EditRepeatYear = editText(QStringLiteral("EditRepeatYear"));
    inputs.EditStormTime = editText(QStringLiteral("EditStormTime"));
    inputs.EditFlowK = editText(QStringLiteral("EditFlowK"));
    inputs.EditFlowArea = editText(QStringLiteral("EditFlowArea"));
    inputs.EditRunoffCoefficient = editText(QStringLiteral("EditRunoffCoefficient"));
    inputs.EditPipeNum = editText(QStringLiteral("EditPipeNum"));
    inputs.EditHengGuanPoDu = editText(QStringLiteral("EditHengGuanPoDu"));
    inputs.EditXuanDiaoGuanPoDu = editText(QStringLiteral("EditXuanDiaoGuanPoDu"));
    inputs.EditGouKuan = editText(QStringLiteral("EditGouKuan"));
    inputs.EditGouCuCaoXiShu = editText(QStringLiteral("EditGouCuCaoXiShu"));
    inputs.EditBianPoXiShu = editText(QStringLiteral("EditBianPoXiShu"));
    inputs.material = material();
    inputs.calcByInner = m_calcByInner->isChecked();
    inputs.stormTimeCaption = labelButton(QStringLiteral("EditStormTime"))->text();
    inputs.hengGuanPoDuCaption = labelButton(QStringLiteral("EditHengGuanPoDu"))->text();
}

QPushButton *CalculationTypePanel::labelButton(const QString &inputName) const
{
    return m_labelButtons.value(inputName);
}

bool CalculationTypePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (!qobject_cast<QLineEdit *>(watched))
        return QGroupBox::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Numeric edits take digits, "." and backspace only; keys without a
        // printable character (navigation, shortcuts such as paste) pass.
        const auto *key = static_cast<QKeyEvent *>(event);
        m_keysDown[watched].insert(key->key());
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)
            && !isAcceptedEditKey(text.at(0))) {
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        // Only the release of a key pressed in this edit: the Enter that
        // closed a message box is released here after the box has gone, and
        // must not calculate (and so open the box) again.
        const auto *key = static_cast<QKeyEvent *>(event);
        QSet<int> &down = m_keysDown[watched];
        if (!down.contains(key->key()))
            break;
        if (!key->isAutoRepeat())
            down.remove(key->key());
        emit editKeyReleased();
        break;
    }
    case QEvent::FocusOut:
        m_keysDown.remove(watched);
        break;
    case QEvent::MouseButtonPress:
        emit editMousePressed();
        break;
    default:
        break;
    }
    return QGroupBox::eventFilter(watched, event);
}

void CalculationTypePanel::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    relayout();
}
