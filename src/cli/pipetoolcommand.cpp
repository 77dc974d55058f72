#include "pipetoolcommand.h"

#include "sessionopening.h"

#include "frame/pluvixerror.h"
#include "hydraulics/pipetool.h"

PipeToolCommand::PipeToolCommand()
    : Command(QStringLiteral("pipe-tool"),
              QStringLiteral("The pipe optimisation tool: the smallest diameter of a material that carries a\n"
                             "flow at a slope (--slope), or the smallest whole slope for a diameter\n"
                             "(--diameter, e.g. dn300), the pipe running full. Prints the result line, or the\n"
                             "tool's message with exit 3. The flow is computed with the inner diameters, as\n"
                             "in the window and find-diameter; --by-nominal uses the nominal ones. --json:\n"
                             "found, line, diameter, slope, capacity_ls, capacity_m3h."))
{
}

void PipeToolCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("material"), QStringLiteral("Pipe material."), QStringLiteral("M")});
    parser.addOption({QStringLiteral("flow"), QStringLiteral("Design flow."), QStringLiteral("X")});
    parser.addOption({QStringLiteral("unit"), QStringLiteral("Unit of the flow: L/s (default), m3/s or m3/h."),
                      QStringLiteral("UNIT"), QStringLiteral("L/s")});
    parser.addOption({QStringLiteral("slope"), QStringLiteral("Known slope, per mille."), QStringLiteral("PERMILLE")});
    parser.addOption({QStringLiteral("diameter"), QStringLiteral("Known diameter (prefix and number, or the number)."),
                      QStringLiteral("TEXT")});
    parser.addOption({QStringLiteral("by-nominal"), QStringLiteral("Compute with the nominal diameters.")});
    // Kept so that scripts written when nominal diameters were the default
    // still run; it names the default now.
    parser.addOption({QStringLiteral("by-inner"), QStringLiteral("Compute with the inner diameters (default).")});
}

int PipeToolCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const bool bySlope = parser.isSet(QStringLiteral("slope"));
    const bool byDiameter = parser.isSet(QStringLiteral("diameter"));
    const std::optional<FlowUnit> unit = flowUnitFromText(parser.value(QStringLiteral("unit")));
    if (bySlope == byDiameter || !unit || !parser.isSet(QStringLiteral("material"))) {
        context.err << "pluvix-cli pipe-tool：需要选项 --material、--flow 和 --slope 或 --diameter 二者之一"
                       "（--unit 为L/s、m3/s或m3/h）\n";
        return ExitUsage;
    }
    if (parser.isSet(QStringLiteral("by-inner")) && parser.isSet(QStringLiteral("by-nominal")))
        return usageError(QStringLiteral("选项 --by-inner 和 --by-nominal 不能同时使用"), context);
    const std::unique_ptr<FormulaSession> session = openSession(context);
    if (!session)
        return ExitFailed;

    PipeToolInputs inputs;
    inputs.material = parser.value(QStringLiteral("material"));
    inputs.byInner = !parser.isSet(QStringLiteral("by-nominal"));
    inputs.flowText = parser.value(QStringLiteral("flow"));
    inputs.flowUnit = *unit;
    inputs.byDiameter = byDiameter;
    inputs.slopeText = parser.value(QStringLiteral("slope"));
    inputs.diameterItem = parser.value(QStringLiteral("diameter"));
    PipeToolOutcome outcome;
    try {
        outcome = CalcPipe(session->pipes(), inputs);
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return ExitFailed;
    }
    if (outcome.status == ToolStatus::InputError) {
        context.err << outcome.message << '\n';
        return ExitUsage;
    }
    const bool found = outcome.status == ToolStatus::Done;
    const QJsonObject result{
        {QStringLiteral("found"), found},
        {QStringLiteral("line"), found ? outcome.line : outcome.message},
        {QStringLiteral("diameter"), outcome.diameterItem},
        {QStringLiteral("slope"), outcome.slope_permille},
        {QStringLiteral("capacity_ls"), outcome.capacity_ls},
        {QStringLiteral("capacity_m3h"), outcome.capacity_m3h},
    };
    if (jsonWanted())
        printResult(result, {}, context);
    else
        context.out << result.value(QStringLiteral("line")).toString() << '\n';
    return found ? ExitOk : ExitNoSolution;
}
