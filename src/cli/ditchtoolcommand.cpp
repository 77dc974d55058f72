#include "ditchtoolcommand.h"

#include "hydraulics/ditchkinds.h"
#include "hydraulics/ditchtool.h"

DitchToolCommand::DitchToolCommand()
    : Command(QStringLiteral("ditch-tool"),
              QStringLiteral("The ditch tool: flow and velocity at a water depth (--h), or the depth that\n"
                             "carries a flow (--flow). Prints the result line as the tool's window shows it.\n"
                             "--style: 矩形明沟, 梯形明沟, 矩形暗沟 or 梯形暗沟; --s is a ratio (0.005 = 5‰).\n"
                             "--json: found, line, flow_ls, flow_m3h, V, h."))
{
}

void DitchToolCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("style"), QStringLiteral("Ditch kind."), QStringLiteral("KIND")});
    parser.addOption({QStringLiteral("b"), QStringLiteral("Bottom width, m."), QStringLiteral("M")});
    parser.addOption({QStringLiteral("n"), QStringLiteral("Roughness coefficient n."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("s"), QStringLiteral("Hydraulic gradient, ratio."), QStringLiteral("RATIO")});
    parser.addOption({QStringLiteral("m"), QStringLiteral("Side slope (trapezoidal kinds)."), QStringLiteral("M")});
    parser.addOption({QStringLiteral("h"), QStringLiteral("Known water depth, m."), QStringLiteral("M")});
    parser.addOption({QStringLiteral("flow"), QStringLiteral("Known flow."), QStringLiteral("X")});
    parser.addOption({QStringLiteral("unit"), QStringLiteral("Unit of the flow: L/s (default), m3/s or m3/h."),
                      QStringLiteral("UNIT"), QStringLiteral("L/s")});
}

int DitchToolCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const QString kind = parser.value(QStringLiteral("style"));
    const bool byDepth = parser.isSet(QStringLiteral("h"));
    const bool byFlow = parser.isSet(QStringLiteral("flow"));
    const std::optional<FlowUnit> unit = flowUnitFromText(parser.value(QStringLiteral("unit")));
    if (!DitchKinds().contains(kind) || byDepth == byFlow || !unit) {
        context.err << "pluvix-cli ditch-tool：需要选项 --style（" << DitchKinds().join(QStringLiteral("、"))
                    << "之一）和 --h 或 --flow 二者之一（--unit 为L/s、m3/s或m3/h）\n";
        return ExitUsage;
    }
    DitchToolInputs inputs;
    inputs.kind = kind;
    inputs.widthText = parser.value(QStringLiteral("b"));
    inputs.roughnessText = parser.value(QStringLiteral("n"));
    inputs.gradientText = parser.value(QStringLiteral("s"));
    inputs.sideSlopeText = parser.value(QStringLiteral("m"));
    inputs.byFlow = byFlow;
    inputs.depthText = parser.value(QStringLiteral("h"));
    inputs.flowText = parser.value(QStringLiteral("flow"));
    inputs.flowUnit = *unit;

    const DitchToolOutcome outcome = CalcDitch(inputs);
    if (outcome.status == ToolStatus::InputError) {
        context.err << outcome.message << '\n';
        return ExitUsage;
    }
    const bool found = outcome.status == ToolStatus::Done;
    const QJsonObject result{
        {QStringLiteral("found"), found},     {QStringLiteral("line"), outcome.line},
        {QStringLiteral("flow_ls"), outcome.flow_ls}, {QStringLiteral("flow_m3h"), outcome.flow_m3h},
        {QStringLiteral("V"), outcome.V_ms},  {QStringLiteral("h"), outcome.depth_m},
    };
    if (jsonWanted())
        printResult(result, {}, context);
    else
        context.out << outcome.line << '\n';
    return found ? ExitOk : ExitNoSolution;
}
