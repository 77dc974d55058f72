#include "maintenance/formulatypechoice.h"

namespace {

constexpr qint32 unitCodeQ = 0x01 | 0x10;                // 17
constexpr qint32 unitCodeIPerMinute = 0x02 | 0x20;       // 34
constexpr qint32 unitCodeIPerHour = 0x02 | 0x10 | 0x20;  // 50
constexpr qint32 styleCodeOne = 0x100;
constexpr qint32 styleCodeTwo = 0x200;
constexpr qint32 logCodeLg = 0x1000;
constexpr qint32 logCodeLn = 0x2000;

bool hasBits(qint32 type, qint32 bits)
{
    return (type & bits) == bits;
}

} // namespace

qint32 composeFormulaType(const FormulaTypeChoice &choice)
{
    qint32 unit = unitCodeQ;
    if (choice.unit == FormulaUnitChoice::IPerMinute)
        unit = unitCodeIPerMinute;
    else if (choice.unit == FormulaUnitChoice::IPerHour)
        unit = unitCodeIPerHour;
    const qint32 style = choice.style == FormulaStyleChoice::One ? styleCodeOne : styleCodeTwo;
    const qint32 log = choice.log == FormulaLogChoice::Lg ? logCodeLg : logCodeLn;
    return unit + style + log;
}

FormulaTypeChoices formulaTypeChoices(qint32 type)
{
    FormulaTypeChoices choices;
    if (hasBits(type, styleCodeOne))
        choices.style = FormulaStyleChoice::One;
    if (hasBits(type, styleCodeTwo))
        choices.style = FormulaStyleChoice::Two;
    if (hasBits(type, unitCodeIPerHour))
        choices.unit = FormulaUnitChoice::IPerHour;
    else if (hasBits(type, unitCodeIPerMinute))
        choices.unit = FormulaUnitChoice::IPerMinute;
    else if (hasBits(type, unitCodeQ))
        choices.unit = FormulaUnitChoice::Q;
    if (hasBits(type, logCodeLn))
        choices.log = FormulaLogChoice::Ln;
    if (hasBits(type, logCodeLg))
        choices.log = FormulaLogChoice::Lg;
    return choices;
}

FormulaEditLabels formulaEditLabels(const FormulaTypeChoice &choice)
{
    const bool q = choice.unit == FormulaUnitChoice::Q;
    FormulaEditLabels labels;
    labels.symbol = q ? QStringLiteral("q=") : QStringLiteral("i=");
    labels.logLabel = choice.log == FormulaLogChoice::Lg ? QStringLiteral("lgP") : QStringLiteral("lnP");
    labels.a1Placeholder = q ? QStringLiteral("167A1") : QStringLiteral("A1");
    labels.placeholdersAsToolTips = q;
    if (choice.style == FormulaStyleChoice::One) {
        labels.leftBracket = QStringLiteral("(1+");
        labels.rightBracket = QStringLiteral(")");
        labels.cPlaceholder = QStringLiteral("C");
    } else {
        labels.leftBracket = QStringLiteral(" + ");
        labels.cPlaceholder = q ? QStringLiteral("167A1C") : QStringLiteral("C");
    }
    return labels;
}

std::optional<FormulaUnitChoice> formulaUnitChoiceFromKey(const QString &key)
{
    if (key == QLatin1String("q"))
        return FormulaUnitChoice::Q;
    if (key == QLatin1String("i-min"))
        return FormulaUnitChoice::IPerMinute;
    if (key == QLatin1String("i-h"))
        return FormulaUnitChoice::IPerHour;
    return std::nullopt;
}

std::optional<FormulaStyleChoice> formulaStyleChoiceFromKey(const QString &key)
{
    if (key == QLatin1String("1"))
        return FormulaStyleChoice::One;
    if (key == QLatin1String("2"))
        return FormulaStyleChoice::Two;
    return std::nullopt;
}

std::optional<FormulaLogChoice> formulaLogChoiceFromKey(const QString &key)
{
    if (key == QLatin1String("lg"))
        return FormulaLogChoice::Lg;
    if (key == QLatin1String("ln"))
        return FormulaLogChoice::Ln;
    return std::nullopt;
}
