#pragma once

#include <QGroupBox>

class FormulaPanel;
class PlaceSelector;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The upper group box of the main window (GroupBox1): the province and city
// boxes, the buttons "添加" and "修改", the typeset formula PanelFormula, the
// formula box ComboBoxFormulaInCity with the main-formula option, the notice
// Label_Notice and the link label LabelGoShare. It only builds and places the
// controls; the main window connects their handlers.
class FormulaGroupBox final : public QGroupBox
{
    Q_OBJECT

public:
    explicit FormulaGroupBox(QWidget *parent = nullptr);

    PlaceSelector *provinceBox() const { return m_province; }
    PlaceSelector *cityBox() const { return m_city; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *modifyButton() const { return m_modify; }
    FormulaPanel *formulaPanel() const { return m_formulaPanel; }
    QComboBox *formulaBox() const { return m_formulaBox; }
    QCheckBox *mainFormulaOnlyCheck() const { return m_mainOnly; }
    QLabel *notice() const { return m_notice; }

signals:
    // A click on " 我有新公式 ".
    void shareClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PlaceSelector *m_province = nullptr;
    PlaceSelector *m_city = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_modify = nullptr;
    FormulaPanel *m_formulaPanel = nullptr;
    QComboBox *m_formulaBox = nullptr;
    QCheckBox *m_mainOnly = nullptr;
    QLabel *m_notice = nullptr;
    QLabel *m_share = nullptr;
};
