#pragma once

#include <QChar>
#include <QMap>
#include <QString>
#include <QStringList>

// The input panel of the four calculation types as data: which fields a type
// and a material show, what the label buttons say, and what a change of type
// puts into the edits. Types: 1 屋面单斗重力流, 2 屋面多斗重力流, 3 室外估算,
// 4 室外详算. Fields are named by their input controls (EditRepeatYear ...
// EditBianPoXiShu, cbb_Pipe, chk_CalcByInner); each label button is shown and
// hidden with its input. Pixel geometry is left to the window.

// What a change of calculation type does to the panel.
struct PanelDefaults
{
    // Edit name -> text put into it. Edits that the type leaves alone are
    // absent, so they keep what the user typed.
    QMap<QString, QString> editTexts;
    // Item of cbb_Pipe selected, counted from 0, chosen before the ditch
    // kinds are appended to or removed from the end of the list.
    int materialIndex = 0;
    // true: the four ditch kinds are appended (unless already there);
    // false: they are removed.
    bool ditchKinds = false;
    // true: the detailed-calculation panel takes the place of the report memo.
    bool detailPanel = false;
};

// The label captions and the visible fields of a type with a material.
struct PanelCaptions
{
    QString stormTime;     // btn_StormTime
    QString hengGuanPoDu;  // btn_HengGuanPoDu (the slope of the pipe or ditch)
    QString pipe;          // btn_Pipe
    QString pipeNum;       // btn_CalcAreaNum
    // Input controls shown, in the order of the panel's design rows (top to
    // bottom, left column before right column); type 4 moves some of them.
    QStringList visibleFields;
};

// The defaults of a calculation type (1..4). Throws std::invalid_argument
// for any other type.
PanelDefaults calculationTypeDefaults(int calcType);

// What a type change does to the material list of cbb_Pipe: selects item
// materialIndex of the type's defaults (-1 when the list is shorter), then
// appends or removes the ditch kinds (SetDitchKinds). Returns the selected
// index afterwards, -1 when the removal took the selected item away.
int applyTypeMaterials(QStringList &materials, int calcType);

// Captions and visible fields of a calculation type (1..4) with the material
// selected in cbb_Pipe (a pipe material or a ditch kind). Types 1 and 2 do
// not depend on the material. Throws std::invalid_argument for another type.
PanelCaptions calculationPanelCaptions(int calcType, const QString &material);

// The label an input error names: "[" + the caption without its last
// character (the full-width colon) + "]", e.g. "[重现期P(年)]".
QString inputLabel(const QString &caption);

// Whether a typed character reaches a numeric edit: backspace, "." and the
// digits only, so no sign or exponent can be typed.
bool isAcceptedEditKey(QChar key);
