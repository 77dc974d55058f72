#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The three choices of the formula dialog (unit, style, logarithm) and the
// Formula_Type code they compose, as the user formula file stores it.

// "暴雨强度 q (L/s·ha)", "暴雨强度 i (mm/min)", "暴雨强度 i (mm/h)", in the
// order the dialog lists them.
enum class FormulaUnitChoice { Q, IPerMinute, IPerHour };
// "样式一": a1·(1 + c·lg P)/(t + b)^n; "样式二": (a1 + a1c·lg P)/(t + b)^n.
enum class FormulaStyleChoice { One, Two };
enum class FormulaLogChoice { Lg, Ln };

struct FormulaTypeChoice
{
    FormulaUnitChoice unit = FormulaUnitChoice::Q;
    FormulaStyleChoice style = FormulaStyleChoice::One;
    FormulaLogChoice log = FormulaLogChoice::Lg;
};

// Unit code (17, 34 or 50) + style code (256 or 512) + logarithm code (4096
// or 8192): a q formula of style one with lg is 4369.
qint32 composeFormulaType(const FormulaTypeChoice &choice);

// The choices a stored type code stands for; a choice for which the code
// holds no rule is nothing (the dialog then keeps what it showed before).
// Style two wins over style one, lg over ln; the unit is i (mm/h) for bits
// 0x02, 0x10 and 0x20, i (mm/min) for 0x02 and 0x20, q for 0x01 and 0x10.
struct FormulaTypeChoices
{
    std::optional<FormulaUnitChoice> unit;
    std::optional<FormulaStyleChoice> style;
    std::optional<FormulaLogChoice> log;
};
FormulaTypeChoices formulaTypeChoices(qint32 type);

// What the dialog's typeset formula shows for a choice: the symbol label,
// the brackets around the second coefficient, the logarithm label and the
// placeholders of the two numerator edits (also their validation names).
struct FormulaEditLabels
{
    QString symbol;         // "q=" or "i="
    QString leftBracket;    // "(1+" or " + "
    QString rightBracket;   // ")" or empty
    QString logLabel;       // "lgP" or "lnP"
    QString a1Placeholder;  // "167A1" or "A1"
    QString cPlaceholder;   // "C" or "167A1C"
    bool placeholdersAsToolTips = false;  // for the unit q
};
FormulaEditLabels formulaEditLabels(const FormulaTypeChoice &choice);

// Parsing the command line's and the dialog's choice texts.
std::optional<FormulaUnitChoice> formulaUnitChoiceFromKey(const QString &key);    // q, i-min, i-h
std::optional<FormulaStyleChoice> formulaStyleChoiceFromKey(const QString &key);  // 1, 2
std::optional<FormulaLogChoice> formulaLogChoiceFromKey(const QString &key);      // lg, ln
