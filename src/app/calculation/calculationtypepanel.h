#pragma once

#include <QGroupBox>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct CalculationInputs;

// The lower group box of the main window (GroupBox2): the four calculation
// types, the inputs with their label buttons, the material list, the report
// memo Memo_Result and, for the detailed calculation, Panel_CalcDetail.
// Which fields a type and material show, their captions and the defaults of a
// type come from the core (calculationpanel.h); this class places the
// controls by the panel's grid and reports what the user does.
class CalculationTypePanel final : public QGroupBox
{
    Q_OBJECT

public:
    explicit CalculationTypePanel(QWidget *parent = nullptr);

    // Type of the checked radio button (1..4), 0 when none is checked.
    int calcType() const;
    // Checks the radio button of the type without emitting anything.
    void checkCalcType(int calcType);

    // The panel part of a change of type (RadioButton1Click): defaults into
    // the edits, the material selected and the ditch kinds appended or
    // removed, captions, visible fields and layout. Calculates nothing.
    void applyCalcType(int calcType);
    // The panel part of a change of material (cbb_PipeChange) for the type
    // last applied. Calculates nothing.
    void applyMaterial();

    void setMaterials(const QStringList &materials);
    QString material() const;
    int materialIndex() const;
    // Selects the item (none when out of range) without emitting anything.
    void selectMaterialIndex(int index);

    // The input edit of that name (EditRepeatYear ... EditBianPoXiShu).
    QLineEdit *edit(const QString &name) const;
    QString editText(const QString &name) const;
    // Where the user enters that edit's value: the edit itself, or the
    // return-period list while that stands in for EditRepeatYear.
    QWidget *visibleInput(const QString &editName) const;
    void setEditText(const QString &name, const QString &text);

    QCheckBox *calcByInnerCheck() const { return m_calcByInner; }
    QPlainTextEdit *memo() const { return m_memo; }
    // Panel_CalcDetail: shown instead of the memo for the detailed calculation.
    QFrame *detailPanel() const { return m_detailPanel; }

    // The return-period list of a city with one formula per return period,
    // shown in place of EditRepeatYear; the first period is selected and put
    // into the edit. Emits nothing.
    void showRepeatYearList(const QStringList &periods);
    // Back to the plain edit.
    void hideRepeatYearList();
    // Selects the period with exactly that text (none when absent) without
    // emitting anything.
    void selectRepeatYear(const QString &period);
    // While the return-period list is shown and holds the period: selects it
    // and puts it into the edit, emitting nothing. Otherwise changes nothing.
    void restoreRepeatYear(const QString &period);

    // The texts, selections and captions a calculation reads from the panel.
    void fillInputs(CalculationInputs &inputs) const;

signals:
    void calcTypeClicked(int calcType);
    // The material or the option "按内径计算" was changed by the user.
    void materialChanged();
    // Any key was released in an input edit.
    void editKeyReleased();
    // A mouse button was pressed in an input edit.
    void editMousePressed();
    // A label button with an explanation picture was clicked.
    void labelButtonClicked(int tag, const QString &caption);
    // A period was picked in the return-period list (already in the edit).
    void repeatYearChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Grid;

    void createRadioButtons();
    void createFields();
    void createDetailPanel();
    void applyCaptionsAndVisibility();
    void relayout();
    void layoutRadioButtons();
    int layoutFields(const Grid &grid);
    QPushButton *labelButton(const QString &inputName) const;

    int m_appliedType = 1;
    QList<QRadioButton *> m_radioButtons;
    QMap<QString, QLineEdit *> m_edits;
    QMap<QString, QPushButton *> m_labelButtons;  // by the name of their input
    QComboBox *m_pipe = nullptr;
    QCheckBox *m_calcByInner = nullptr;
    QComboBox *m_repeatYearList = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QFrame *m_detailPanel = nullptr;
    QHash<QObject *, QSet<int>> m_keysDown;  // keys pressed in an edit and not yet released
};
