#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the two small tools (pipe and ditch) share: the flow units offered
// beside a flow, the check of a typed number and the error texts.

enum class FlowUnit { LitresPerSecond, CubicMetresPerSecond, CubicMetresPerHour };

// "L/s", "m3/s", "m3/h", in the order the unit boxes list them.
const QStringList &flowUnitTexts();
std::optional<FlowUnit> flowUnitFromText(const QString &text);

struct FlowInUnits
{
    double flow_ls = 0;
    double flow_m3s = 0;
    double flow_m3h = 0;
};
// A flow given in one unit, in all three (ConvertFlowUnits).
FlowInUnits flowInUnits(double value, FlowUnit unit);

// The number a tool's field holds when it is a number greater than 0.
std::optional<double> positiveNumber(const QString &text);

// "出错：" + name + "数值有误，请检查！", shown at a field that fails
// (name such as "[雨水流量]").
QString toolInputErrorText(const QString &fieldName);

// How a tool's computation ended.
enum class ToolStatus {
    Done,          // the result line is set
    InputError,    // a field failed: message is the balloon text at it
    NoSolution,    // nothing found: message (pipe tool) or line (ditch tool) says so
};
