#pragma once

#include "maintenance/formulatypechoice.h"
#include "maintenance/sharearchive.h"
#include "maintenance/userformulawriter.h"

#include <QDialog>

class BalloonHint;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct TFormulaObject;

// The formula dialog "添加"/"修改": province and city, the three choices of
// unit, style and logarithm, the typeset formula with its four coefficient
// edits, and the share group. Confirming checks that every field holds text;
// the caller writes the user formula file from entry() and shares the
// formula when shareWanted(). Created at first use and kept: the choices stay
// between uses.
class TFormAddModifyFormula final : public QDialog
{
    Q_OBJECT

public:
    // uploadAddressSet: whether the setting "上传地址" holds a usable address;
    // without one the share box is unticked and disabled.
    explicit TFormAddModifyFormula(bool uploadAddressSet, QWidget *parent = nullptr);

    void setUploadAddressSet(bool set);
    // Caption "添加": empty fields, the first choices.
    void prepareAdd();
    // Caption "修改": the place fixed, the choices and coefficients of the formula.
    void prepareModify(const TFormulaObject &formula, const QString &province, const QString &city);

    UserFormulaEntry entry() const;
    FormulaTypeChoice typeChoice() const;
    bool shareWanted() const;
    // The message, source and attachments (the formula lines are the caller's).
    ShareInputs shareInputs() const;
    // Adds files to the attachment list (the "+" button's files), skipping
    // paths already listed.
    void addAttachments(const QStringList &paths);

    // The confirmation: checks the fields in order and shows the balloon at
    // the first blank one; closes with OK when all hold text.
    void ButtonOKClick();
    QString balloonText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    QWidget *buildFormulaPanel();
    QGroupBox *buildShareGroup();
    void ComboBoxType_YangShiChange();
    void CheckBoxShareClick();
    void ButtonAddClick();
    void ButtonDelClick();
    bool ValidateEditInput(QLineEdit *edit, const QString &name);

    bool m_uploadAddressSet = false;
    QLineEdit *EditProvince = nullptr;
    QLineEdit *EditCity = nullptr;
    QComboBox *ComboBoxType_DanWei = nullptr;
    QComboBox *ComboBoxType_YangShi = nullptr;
    QComboBox *ComboBoxType_DuiShu = nullptr;
    QLabel *Label_qi_1 = nullptr;
    QLabel *Label_LeftBracket_1 = nullptr;
    QLabel *Label_LGLN_1 = nullptr;
    QLabel *Label_RightBracket_1 = nullptr;
    QLineEdit *Edit_a1_1 = nullptr;
    QLineEdit *Edit_c_1 = nullptr;
    QLineEdit *Edit_b_1 = nullptr;
    QLineEdit *Edit_n_1 = nullptr;
    QPushButton *ButtonOK = nullptr;
    QCheckBox *CheckBoxShare = nullptr;
    QGroupBox *GroupBox_Share = nullptr;
    QLineEdit *EditMemo = nullptr;
    QLineEdit *EditFormulaSourth = nullptr;
    QListWidget *ListBoxAboutFiles = nullptr;
    BalloonHint *BalloonHint1 = nullptr;
};
