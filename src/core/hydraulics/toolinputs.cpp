#include "hydraulics/toolinputs.h"

#include "hydraulics/numberformat.h"
#include "hydraulics/unitconversion.h"

const QStringList &flowUnitTexts()
{
    static const QStringList texts{QStringLiteral("L/s"), QStringLiteral("m3/s"), QStringLiteral("m3/h")};
    return texts;
}

std::optional<FlowUnit> flowUnitFromText(const QString &text)
{
    switch (flowUnitTexts().indexOf(text)) {
    case 0:
        return FlowUnit::LitresPerSecond;
    case 1:
        return FlowUnit::CubicMetresPerSecond;
    case 2:
        return FlowUnit::CubicMetresPerHour;
    default:
        return std::nullopt;
    }
}

FlowInUnits flowInUnits(double value, FlowUnit unit)
{
    FlowInUnits flow;
    switch (unit) {
    case FlowUnit::LitresPerSecond:
        flow.flow_ls = value;
        break;
    case FlowUnit::CubicMetresPerSecond:
        flow.flow_m3s = value;
        break;
    case FlowUnit::CubicMetresPerHour:
        flow.flow_m3h = value;
        break;
    }
    ConvertFlowUnits(flow.flow_ls, flow.flow_m3s, flow.flow_m3h);
    return flow;
}

std::optional<double> positiveNumber(const QString &text)
{
    const std::optional<double> value = parseDecimal(text);
    if (value && *value > 0)
        return value;
    return std::nullopt;
}

QString toolInputErrorText(const QString &fieldName)
{
    return QStringLiteral("出错：") + fieldName + QStringLiteral("数值有误，请检查！");
}
