#include "ditchdepthcommand.h"

#include "ditchoptions.h"

#include "hydraulics/ditchhydraulics.h"

DitchDepthCommand::DitchDepthCommand()
    : Command(QStringLiteral("ditch-depth"),
              QStringLiteral("求沟渠输送某一流量的最小水深，以整毫米计（至多 1000 米）。\n"
                             "打印 found、h（m）、V（m/s）和 Q_ls（水深 h 时输送的流量，L/s）。"))
{
}

void DitchDepthCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("flow"), QStringLiteral("设计流量，L/s。"), QStringLiteral("LS")});
    addDitchSectionOptions(parser);
}

int DitchDepthCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const auto flow_ls = numberOption(parser, QStringLiteral("flow"), context);
    const std::optional<DitchSection> section = readDitchSection(*this, parser, context);
    if (!flow_ls || !section)
        return ExitUsage;

    const DitchDepthResult depth = FindDitchDepth(*flow_ls, section->width_m, section->roughness,
                                                  section->slope_ratio, section->sideSlope, section->open);
    const QJsonObject result{
        {QStringLiteral("found"), depth.found},
        {QStringLiteral("h"), depth.h_m},
        {QStringLiteral("V"), depth.V_ms},
        {QStringLiteral("Q_ls"), depth.Q_ls},
    };
    printResult(result, {QStringLiteral("found"), QStringLiteral("h"), QStringLiteral("V"), QStringLiteral("Q_ls")},
                context);
    return depth.found ? ExitOk : ExitNoSolution;
}
