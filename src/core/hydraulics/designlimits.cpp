#include "hydraulics/designlimits.h"

#include "calculation/decimaltext.h"
#include "hydraulics/numberformat.h"

const DesignRuleValues &designRuleValues()
{
    static const DesignRuleValues values;
    return values;
}

bool IsMetalPipe(const QString &material, const QString &pipeType)
{
    if (!pipeType.isEmpty())
        return pipeType == u"铸铁管" || pipeType == u"钢管";
    return material.contains(u"铸铁") || material.contains(u"钢管");
}

QString textBeside(double value, double beside, int decimals)
{
    // RoundToDecimals is the value of FormatDecimals' text, without the text.
    for (int d = decimals; d <= 15; ++d) {
        if (RoundToDecimals(value, d) != beside)
            return FormatDecimals(value, d);
    }
    return decimalText(value);
}

QString VelocityNote(double velocity_ms, bool ditch, bool metal, const DesignRuleValues &rules)
{
    if (velocity_ms == 0)
        return QString();
    const double min_ms = ditch ? rules.minDitchVelocity_ms : rules.minPipeVelocity_ms;
    const double max_ms = metal ? rules.maxMetalPipeVelocity_ms : rules.maxOtherVelocity_ms;
    if (velocity_ms < min_ms) {
        return QStringLiteral("流速%1m/s低于最小设计流速%2m/s")
            .arg(textBeside(velocity_ms, min_ms, 2), decimalText(min_ms));
    }
    if (velocity_ms > max_ms) {
        return QStringLiteral("流速%1m/s超过最大设计流速%2m/s")
            .arg(textBeside(velocity_ms, max_ms, 2), decimalText(max_ms));
    }
    return QString();
}

QString MinimumDiameterNote(double diameter_mm, const DesignRuleValues &rules)
{
    if (diameter_mm == 0 || !(diameter_mm < rules.minPipeDiameter_mm))
        return QString();
    return QStringLiteral("管径%1mm小于雨水管最小管径%2mm")
        .arg(decimalText(diameter_mm), decimalText(rules.minPipeDiameter_mm));
}
