// The geometry of the calculation type panel: two columns of label buttons
// and inputs, rows at the button height plus 6 px, and the report memo or
// the detailed-calculation panel filling the rest of the group box.
#include "calculation/calculationtypepanel.h"

#include "hydraulics/ditchkinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

constexpr int kMargin_px = 8;
constexpr int kRowGap_px = 6;       // between one row's buttons and the next
constexpr int kColumnGap_px = 10;   // between the left input and the right labels
constexpr int kLabelGap_px = 2;     // between a label button and its input
constexpr int kMemoGap_px = 18;     // memo height = box height - last row bottom - 18
constexpr int kPanelGap_px = 8;     // detail panel height = box height - slope row bottom - 8

// Every caption a column can show, so the columns do not move when a type or
// material changes the captions.
const char *const kLeftCaptions[] = {"重现期P(年)：", "汇水面积F(m²)：", "排出管坡度(‰)：", "默认坡度(‰)：",
                                     "沟渠坡度(‰)：", "管道材质：",      "默认管道材质：",  "流量校正系数k：",
                                     "沟渠底宽(m)："};
const char *const kRightCaptions[] = {"降雨历时t(分钟)：", "地面集水t1(分钟)：", "综合径流系数ψ：",
                                      "管道数量n：",       "沟渠数量n：",       "边坡系数：",
                                      "悬吊管坡度(‰)：",   "沟渠粗糙系数："};

template <std::size_t N>
int widestCaption(const QFontMetrics &metrics, const char *const (&captions)[N])
{
    int widest = 0;
    for (const char *caption : captions)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(caption)));
    return widest + 4;
}

} // namespace

struct CalculationTypePanel::Grid
{
    int top = 0;           // top of row 0
    int buttonHeight = 0;  // height of a label button
    int leftLabelX = 0, leftLabelWidth = 0, leftInputX = 0;
    int rightLabelX = 0, rightLabelWidth = 0, rightInputX = 0;
    int inputWidth = 0;

    int rowTop(int row) const { return top + row * (buttonHeight + kRowGap_px); }
    int labelX(int column) const { return column == 0 ? leftLabelX : rightLabelX; }
    int labelWidth(int column) const { return column == 0 ? leftLabelWidth : rightLabelWidth; }
    int inputX(int column) const { return column == 0 ? leftInputX : rightInputX; }
    // cbb_Pipe at full width: from the left input to the right edge of the right labels.
    int wideWidth() const { return rightLabelX + rightLabelWidth - leftInputX; }
};

void CalculationTypePanel::relayout()
{
    layoutRadioButtons();

    Grid grid;
    const QFontMetrics metrics(m_labelButtons.first()->font());
    grid.top = m_radioButtons.first()->geometry().bottom() + 1 + kMargin_px;
    grid.buttonHeight = std::max(metrics.height() + 6, m_edits.first()->sizeHint().height());
    grid.leftLabelX = kMargin_px;
    grid.leftLabelWidth = widestCaption(metrics, kLeftCaptions);
    grid.rightLabelWidth = widestCaption(metrics, kRightCaptions);
    grid.inputWidth = (width() - 2 * kMargin_px - grid.leftLabelWidth - grid.rightLabelWidth - 2 * kLabelGap_px
                       - kColumnGap_px) / 2;
    grid.leftInputX = grid.leftLabelX + grid.leftLabelWidth + kLabelGap_px;
    grid.rightLabelX = grid.leftInputX + grid.inputWidth + kColumnGap_px;
    grid.rightInputX = grid.rightLabelX + grid.rightLabelWidth + kLabelGap_px;

    const int bottom = layoutFields(grid);
    const int innerWidth = width() - 2 * kMargin_px;
    if (m_detailPanel->isVisibleTo(this)) {
        const int panelHeight = height() - bottom - kPanelGap_px;
        m_detailPanel->setGeometry(kMargin_px, height() - panelHeight - kMargin_px / 2, innerWidth, panelHeight);
    } else {
        const int memoHeight = height() - bottom - kMemoGap_px;
        m_memo->setGeometry(kMargin_px, height() - memoHeight - kMargin_px, innerWidth, memoHeight);
    }
}

void CalculationTypePanel::layoutRadioButtons()
{
    // Evenly spaced across the box: equal gaps between buttons of their own width.
    const int top = contentsRect().top() + kMargin_px / 2;
    int captionsWidth = 0;
    for (const QRadioButton *radio : m_radioButtons)
        captionsWidth += radio->sizeHint().width();
    const int gaps = int(m_radioButtons.size()) - 1;
    const int gap = std::max(0, (width() - 2 * kMargin_px - captionsWidth) / std::max(1, gaps));
    int x = kMargin_px;
    for (QRadioButton *radio : m_radioButtons) {
        const QSize hint = radio->sizeHint();
        radio->setGeometry(x, top, hint.width(), hint.height());
        x += hint.width() + gap;
    }
}

int CalculationTypePanel::layoutFields(const Grid &grid)
{
    // A label button at (column, top) and its input centred on the button.
    const auto place = [&](const QString &input, int column, int top, int inputWidth) -> QWidget * {
        QPushButton *button = labelButton(input);
        button->setGeometry(grid.labelX(column), top, grid.labelWidth(column), grid.buttonHeight);
        QWidget *field = input == QLatin1String("cbb_Pipe") ? static_cast<QWidget *>(m_pipe) : m_edits.value(input);
        const int fieldHeight = std::min(field->sizeHint().height(), grid.buttonHeight);
        field->setGeometry(grid.inputX(column), top + (grid.buttonHeight - fieldHeight) / 2, inputWidth, fieldHeight);
        return field;
    };
    const auto placeCheck = [&](int top) {
        const int checkHeight = m_calcByInner->sizeHint().height();
        m_calcByInner->setGeometry(grid.rightInputX, top + (grid.buttonHeight - checkHeight) / 2,
                                   std::max(grid.inputWidth, m_calcByInner->sizeHint().width()), checkHeight);
    };
    const auto bottomOf = [](const QWidget *widget) { return widget->geometry().bottom() + 1; };
    const int w = grid.inputWidth;
    const QString material = this->material();

    place(QStringLiteral("EditRepeatYear"), 0, grid.rowTop(0), w);
    place(QStringLiteral("EditStormTime"), 1, grid.rowTop(0), w);
    m_repeatYearList->setGeometry(m_edits.value(QStringLiteral("EditRepeatYear"))->geometry());

    if (m_appliedType == 4) {
        place(QStringLiteral("cbb_Pipe"), 0, grid.rowTop(1), grid.wideWidth());
        placeCheck(grid.rowTop(1));
        QPushButton *slopeButton = labelButton(QStringLiteral("EditHengGuanPoDu"));
        if (IsDitchKind(material)) {
            place(QStringLiteral("EditGouKuan"), 0, grid.rowTop(2), w);
            place(QStringLiteral("EditGouCuCaoXiShu"), 1, grid.rowTop(2), w);
            place(QStringLiteral("EditHengGuanPoDu"), 0, grid.rowTop(3), w);
            place(QStringLiteral("EditBianPoXiShu"), 1, grid.rowTop(3), w);
        } else {
            place(QStringLiteral("EditHengGuanPoDu"), 0, bottomOf(m_pipe) + kRowGap_px, w);
        }
        return bottomOf(slopeButton);
    }

    place(QStringLiteral("EditFlowArea"), 0, grid.rowTop(1), w);
    place(QStringLiteral("EditRunoffCoefficient"), 1, grid.rowTop(1), w);
    place(QStringLiteral("EditHengGuanPoDu"), 0, grid.rowTop(2), w);
    place(QStringLiteral("EditPipeNum"), 1, grid.rowTop(2), w);
    const bool narrowPipe = m_appliedType == 3 && IsTrapezoidDitch(material);
    place(QStringLiteral("cbb_Pipe"), 0, grid.rowTop(3), narrowPipe ? w : grid.wideWidth());
    place(QStringLiteral("EditBianPoXiShu"), 1, grid.rowTop(3), w);
    placeCheck(grid.rowTop(3));
    QWidget *flowK = place(QStringLiteral("EditFlowK"), 0, grid.rowTop(4), w);
    place(QStringLiteral("EditGouKuan"), 0, grid.rowTop(4), w);
    place(QStringLiteral("EditXuanDiaoGuanPoDu"), 1, grid.rowTop(4), w);
    place(QStringLiteral("EditGouCuCaoXiShu"), 1, grid.rowTop(4), w);

    if (m_appliedType != 3)
        return bottomOf(flowK);
    return IsDitchKind(material) ? bottomOf(labelButton(QStringLiteral("EditGouKuan"))) : bottomOf(m_pipe);
}
