#include "catalogue/formulagroupbox.h"

#include "catalogue/formulapanel.h"
#include "catalogue/placeselector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

QLabel *makeCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton *makeButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(text) + 14);
    return button;
}

} // namespace

FormulaGroupBox::FormulaGroupBox(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("GroupBox1"));

    m_province = new PlaceSelector(this);
    m_province->setObjectName(QStringLiteral("cbb_Province"));
    m_city = new PlaceSelector(this);
    m_city->setObjectName(QStringLiteral("cbb_City"));
    m_province->setEnabled(false);
    m_city->setEnabled(false);
    m_add = makeButton(QStringLiteral("buttonAdd"), QStringLiteral("添加"), this);
    m_modify = makeButton(QStringLiteral("ButtonModify"), QStringLiteral("修改"), this);

    m_formulaPanel = new FormulaPanel(this);
    m_formulaPanel->setObjectName(QStringLiteral("PanelFormula"));

    m_formulaBox = new QComboBox(this);
    m_formulaBox->setObjectName(QStringLiteral("ComboBoxFormulaInCity"));
    m_formulaBox->addItem(QStringLiteral("公式一"));
    m_formulaBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_formulaBox->setMinimumContentsLength(8);

    m_mainOnly = new QCheckBox(QStringLiteral("总公式优先，取消自动选择"), this);
    m_mainOnly->setObjectName(QStringLiteral("chk_ShowMainFOnly"));
    m_mainOnly->setToolTip(QStringLiteral("优先显示主公式，取消根据P-t自动选择"));

    m_notice = new QLabel(QStringLiteral("出处："), this);
    m_notice->setObjectName(QStringLiteral("Label_Notice"));
    m_notice->setMinimumWidth(1);
    m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_share = new QLabel(QStringLiteral(" 我有新公式 "), this);
    m_share->setObjectName(QStringLiteral("LabelGoShare"));
    QFont shareFont = m_share->font();
    shareFont.setUnderline(true);
    m_share->setFont(shareFont);
    m_share->setCursor(Qt::PointingHandCursor);
    m_share->setStyleSheet(QStringLiteral("color: #0b57b0;"));
    m_share->installEventFilter(this);

    auto *places = new QHBoxLayout;
    places->setSpacing(4);
    places->addWidget(makeCaption(QStringLiteral("省/直辖市："), this));
    places->addWidget(m_province, 2);
    places->addWidget(makeCaption(QStringLiteral("市/地："), this));
    places->addWidget(m_city, 3);  // city names are the longer ones
    places->addWidget(m_add);
    places->addWidget(m_modify);

    auto *formula = new QHBoxLayout;
    formula->setSpacing(4);
    formula->addWidget(makeCaption(QStringLiteral("暴雨强度："), this));
    formula->addWidget(m_formulaPanel, 1);

    auto *choice = new QHBoxLayout;
    choice->setSpacing(8);
    choice->addWidget(m_formulaBox, 1);
    choice->addWidget(m_mainOnly);

    auto *notice = new QHBoxLayout;
    notice->addWidget(m_notice, 1);
    notice->addWidget(m_share);

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 6, 8, 6);
    rows->setSpacing(4);
    rows->addLayout(places);
    rows->addLayout(formula, 1);
    rows->addLayout(choice);
    rows->addLayout(notice);
}

bool FormulaGroupBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_share && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        emit shareClicked();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}
