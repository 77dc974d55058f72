#include "catalogue/tformulaobject.h"

int formulaUnitField(qint32 type)
{
    return (type & FormulaTypeUnitMask) >> FormulaTypeUnitShift;
}

QString formulaSymbolText(qint32 type)
{
    if (type & FormulaTypeSymbolI)
        return QStringLiteral("i=");
    if (type & FormulaTypeSymbolQ)
        return QStringLiteral("q=");
    return QString();
}

QString formulaUnitText(qint32 type)
{
    switch (formulaUnitField(type)) {
    case FormulaUnitMillimetresPerHour:
        return QStringLiteral("(mm/h)");
    case FormulaUnitMillimetresPerMinute:
        return QStringLiteral("(mm/min)");
    case FormulaUnitLitresPerSecondHectare:
        return QStringLiteral("(L/s.ha)");
    default:
        return QString();
    }
}

QString formulaLogText(qint32 type)
{
    if (type & FormulaTypeLogCommon)
        return QStringLiteral("lg");
    if (type & FormulaTypeLogNatural)
        return QStringLiteral("ln");
    return QString();
}

bool isStyleTwo(qint32 type)
{
    return (type & FormulaTypeStyleTwo) != 0;
}

bool isStyleOne(qint32 type)
{
    return !isStyleTwo(type) && (type & FormulaTypeStyleOne) != 0;
}

bool isFreeShape(const TFormulaObject &formula)
{
    return formula.a1.trimmed() == QLatin1String("@");
}
