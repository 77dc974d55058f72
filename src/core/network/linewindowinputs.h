#pragma once

#include <QList>
#include <QString>

// The main window's inputs of a line's computation, as the user sets them
// (LineComputationInputs holds what a run reads of them). Each is an input
// of the line: a change of one is a step of the line's history, and undoing
// it puts the control back, so that results computed from the old value are
// current again.
enum class LineInput {
    Place,            // cbb_Province, cbb_City: the city's formula list
    Formula,          // ComboBoxFormulaInCity and the main-formula option
    RepeatYear,       // EditRepeatYear, or the list of set periods in its place
    T1,               // EditStormTime: ground collection time t1
    DefaultSlope,     // EditHengGuanPoDu
    DefaultMaterial,  // cbb_Pipe
    CalcByInner       // chk_CalcByInner
};

// What the controls hold of those inputs: enough to put each back. Texts as
// the controls show them.
struct LineWindowInputs
{
    QString province;              // CurProvince
    QString city;                  // CurCity
    bool mainFormulaOnly = false;  // only the city's main formula listed
    int formulaItem = -1;          // the formula box's selected position
    QString formulaId;             // the id of that item's formula; empty for none
    QString repeatYear;            // P, years
    QString t1;                    // min
    QString defaultSlope;          // per mille
    QString defaultMaterial;
    bool calcByInner = true;
};

bool operator==(const LineWindowInputs &a, const LineWindowInputs &b);
bool operator!=(const LineWindowInputs &a, const LineWindowInputs &b);

// The inputs whose values differ between two, in the order of LineInput.
QList<LineInput> changedLineInputs(const LineWindowInputs &a, const LineWindowInputs &b);

// The name of a change of `input` in 撤销/重做: "修改重现期P".
QString lineInputStepName(LineInput input);

// Whether the change of `next` joins the step of `previous` just before it:
// the keys typed into one field make one step until the field is left
// (`sameStretch`: it was not left in between). A choice from a list or a
// box ticked is a step of its own.
bool lineInputChangesJoin(LineInput previous, LineInput next, bool sameStretch);
