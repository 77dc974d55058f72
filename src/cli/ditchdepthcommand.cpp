#include "ditchdepthcommand.h"

#include "ditchoptions.h"

#include "hydraulics/ditchhydraulics.h"

DitchDepthCommand::DitchDepthCommand()
    : Command(QStringLiteral("ditch-depth"),
              QStringLiteral("Smallest water depth, in whole millimetres, at which a ditch carries a flow\n"
                             "(up to 1000 m). Prints found, h (m), V (m/s) and Q_ls (L/s carried at h)."))
{
}

void DitchDepthCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("flow"), QStringLiteral("Design flow, L/s."), QStringLiteral("LS")});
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
