#pragma once

#include "catalogue/tformulaobject.h"

#include <QString>

// The five pieces of the typeset fraction: symbol, numerator, denominator
// base, exponent and unit.
struct FormulaLabels
{
    QString left;
    QString top;
    QString bottom1;
    QString bottom2;
    QString right;
};

// Builds A_显示公式 (one-line display text) and A_计算公式 (the text the
// expression evaluator reads once P and t are put in) of the formula from its
// parameters and type, and returns the five label texts.
FormulaLabels BuildFormulaText(TFormulaObject &formula);

// Width in pixels of the denominator-base label such that base and exponent
// together sit centred under the numerator; the base label is right-aligned.
int formulaBottom1Width(int topWidth_px, int bottom1Width_px, int bottom2Width_px);
