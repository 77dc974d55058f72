#pragma once

#include "catalogue/formulatext.h"

#include <QFrame>
#include <QPoint>
#include <QString>

class QLabel;

// The typeset formula of the main window (PanelFormula): the symbol on the
// left, the unit on the right and between them the middle panel with the
// numerator over a 2-pixel fraction bar and, below it, the denominator's base
// with its exponent raised beside it.
//
// The children are placed by hand rather than by a layout: the width of the
// base label is set by two rules (the last one applied holds): half the lower
// part when the panel is resized, and base and exponent centred under the
// numerator when the labels are set.
class FormulaPanel : public QFrame
{
    Q_OBJECT

public:
    explicit FormulaPanel(QWidget *parent = nullptr);

    // Sets the five texts and then the width of LabelFormulaBottom1 so that
    // base and exponent sit centred under the numerator.
    void setFormulaLabels(const FormulaLabels &labels);

    // A single tabulated value: the symbol, the unit and the middle panel are
    // hidden and the panel's own caption carries the text.
    void showTableValue(const QString &caption);
    // Shows the formula again and empties the caption.
    void showFormula();

    const QString &caption() const { return m_caption; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A right click (or the menu key) on any of the five labels.
    void contextMenuRequested(QPoint globalPos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *makeLabel(QWidget *parent, const QString &name, const QFont &font, Qt::Alignment alignment,
                      const QString &text);
    // PanelFormulaResize: numerator height and half-width base label.
    void applyResizeRule();
    // Places every child from the panel's size, the label texts, the
    // numerator height and the base label's width.
    void placeChildren();
    int textWidth_px(const QLabel *label) const;

    QLabel *m_left = nullptr;
    QLabel *m_right = nullptr;
    QWidget *m_mid = nullptr;
    QLabel *m_top = nullptr;
    QWidget *m_bar = nullptr;
    QLabel *m_bottom1 = nullptr;
    QLabel *m_bottom2 = nullptr;

    QString m_caption;
    int m_topHeight_px = 0;
    int m_bottom1Width_px = 0;
};
