#include "catalogue/formulapanel.h"

#include "frame/appfonts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace {

const QSize designSize_px(247, 49);
const int sideGap_px = 2;       // between the symbol or unit label and the middle panel
const int topMargin_px = 1;     // left and right of the numerator
const int barHeight_px = 2;
const int labelFont_px = 14;
const int exponentFont_px = 11;
const int captionFont_px = 14;

} // namespace

FormulaPanel::FormulaPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("PanelFormula"));
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(serifFont(captionFont_px));

    m_left = makeLabel(this, QStringLiteral("LabelFormulaLeft"), uiFont(labelFont_px),
                       Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("i = "));
    m_right = makeLabel(this, QStringLiteral("LabelFormulaRight"), uiFont(labelFont_px),
                        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("L/s.ha"));
    m_mid = new QWidget(this);
    m_mid->setObjectName(QStringLiteral("PanelMid"));
    m_top = makeLabel(m_mid, QStringLiteral("LabelFormulaTop"), uiFont(labelFont_px), Qt::AlignCenter, QString());
    m_bar = new QWidget(m_mid);
    m_bar->setObjectName(QStringLiteral("FractionBar"));
    m_bar->setAutoFillBackground(true);
    QPalette barPalette = m_bar->palette();
    barPalette.setColor(QPalette::Window, barPalette.color(QPalette::WindowText));
    m_bar->setPalette(barPalette);
    m_bottom1 = makeLabel(m_mid, QStringLiteral("LabelFormulaBottom1"), uiFont(labelFont_px),
                          Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("(t+8)"));
    m_bottom2 = makeLabel(m_mid, QStringLiteral("LabelFormulaBottom2"), uiFont(exponentFont_px),
                          Qt::AlignLeft | Qt::AlignTop, QStringLiteral("0.711"));

    resize(designSize_px);
    applyResizeRule();
}

QLabel *FormulaPanel::makeLabel(QWidget *parent, const QString &name, const QFont &font, Qt::Alignment alignment,
                                const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setMargin(0);
    label->setIndent(0);
    label->setTextFormat(Qt::PlainText);
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(label, &QLabel::customContextMenuRequested, this,
            [this, label](const QPoint &pos) { emit contextMenuRequested(label->mapToGlobal(pos)); });
    return label;
}

void FormulaPanel::setFormulaLabels(const FormulaLabels &labels)
{
    m_left->setText(labels.left);
    m_top->setText(labels.top);
    m_bottom1->setText(labels.bottom1);
    m_bottom2->setText(labels.bottom2);
    m_right->setText(labels.right);
    // The symbol and unit labels take the width of their texts, so the
    // numerator's width is known only once they are placed.
    placeChildren();
    m_bottom1Width_px = formulaBottom1Width(m_top->width(), textWidth_px(m_bottom1), textWidth_px(m_bottom2));
    placeChildren();
}

void FormulaPanel::showTableValue(const QString &caption)
{
    m_left->hide();
    m_right->hide();
    m_mid->hide();
    m_caption = caption;
    update();
}

void FormulaPanel::showFormula()
{
    m_left->show();
    m_right->show();
    m_mid->show();
    m_caption.clear();
    update();
}

QSize FormulaPanel::sizeHint() const
{
    return designSize_px;
}

QSize FormulaPanel::minimumSizeHint() const
{
    return QSize(0, designSize_px.height());
}

void FormulaPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    applyResizeRule();
}

void FormulaPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}

void FormulaPanel::applyResizeRule()
{
    m_topHeight_px = height() / 2 - 1;
    placeChildren();
    m_bottom1Width_px = m_mid->width() / 2;
    placeChildren();
}

void FormulaPanel::placeChildren()
{
    const QRect area = contentsRect();
    const int leftWidth_px = textWidth_px(m_left);
    const int rightWidth_px = textWidth_px(m_right);
    m_left->setGeometry(area.left(), area.top(), leftWidth_px, area.height());
    m_right->setGeometry(area.right() + 1 - rightWidth_px, area.top(), rightWidth_px, area.height());

    const int midLeft_px = area.left() + leftWidth_px + sideGap_px;
    const int midWidth_px = qMax(0, area.width() - leftWidth_px - rightWidth_px - 2 * sideGap_px);
    m_mid->setGeometry(midLeft_px, area.top(), midWidth_px, area.height());

    const int topHeight_px = qBound(0, m_topHeight_px, area.height());
    m_top->setGeometry(topMargin_px, 0, qMax(0, midWidth_px - 2 * topMargin_px), topHeight_px);
    m_bar->setGeometry(0, topHeight_px, midWidth_px, barHeight_px);

    const int lowerTop_px = topHeight_px + barHeight_px;
    const int lowerHeight_px = qMax(0, area.height() - lowerTop_px);
    const int bottom1Width_px = qMax(0, m_bottom1Width_px);
    m_bottom1->setGeometry(0, lowerTop_px, bottom1Width_px, lowerHeight_px);
    m_bottom2->setGeometry(bottom1Width_px, lowerTop_px, qMax(0, midWidth_px - bottom1Width_px), lowerHeight_px);
}

int FormulaPanel::textWidth_px(const QLabel *label) const
{
    return QFontMetrics(label->font()).horizontalAdvance(label->text());
}
