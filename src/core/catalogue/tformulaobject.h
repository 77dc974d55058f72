#pragma once

#include <QString>

// One rainstorm-intensity formula: its parameters as text, the bit fields that
// say what it yields and how it is written, its descriptive texts and the
// display and calculation texts that BuildFormulaText makes from them.
// The parameters a1, c, a1c, b and n hold a decimal number or an expression in
// P (years) and T (minutes); for the free shape a1 is "@", c is the numerator
// and a1c the denominator.
struct TFormulaObject
{
    QString id;
    QString a1;
    QString c;
    QString a1c;
    QString b;
    QString n;
    qint32 Formula_Type = 0;
    QString A_Area;
    QString A_source;
    QString A_title;
    QString A_condition;
    QString A_显示公式;
    QString A_计算公式;
};

// Bits of TFormulaObject::Formula_Type. The unit is one two-bit number
// (FormulaTypeUnitMask), not a set of flags: read it with formulaUnitField().
enum FormulaTypeBits : qint32 {
    FormulaTypeSymbolQ = 0x1,        // yields q
    FormulaTypeSymbolI = 0x2,        // yields i; wins over q
    FormulaTypeUnitMask = 0x30,
    FormulaTypeUnitShift = 4,
    FormulaTypeStyleOne = 0x100,     // A1(1+C·lgP)/(t+b)^n
    FormulaTypeStyleTwo = 0x200,     // (A1+A1C·lgP)/(t+b)^n; wins over style one
    FormulaTypeLogCommon = 0x1000,   // lg; wins over ln
    FormulaTypeLogNatural = 0x2000,  // ln
};

// Values of the two-bit unit field.
enum FormulaUnitField : int {
    FormulaUnitNone = 0,
    FormulaUnitLitresPerSecondHectare = 1,  // q in L/s·ha
    FormulaUnitMillimetresPerMinute = 2,    // i in mm/min
    FormulaUnitMillimetresPerHour = 3,      // i in mm/h
};

int formulaUnitField(qint32 type);
// "i=", "q=" or empty.
QString formulaSymbolText(qint32 type);
// "(mm/h)", "(mm/min)", "(L/s.ha)" or empty.
QString formulaUnitText(qint32 type);
// "lg", "ln" or empty.
QString formulaLogText(qint32 type);
bool isStyleTwo(qint32 type);
// Style one only when the style-two bit is clear.
bool isStyleOne(qint32 type);
// The free shape is marked by an a1 of "@" (blanks around it allowed).
bool isFreeShape(const TFormulaObject &formula);
