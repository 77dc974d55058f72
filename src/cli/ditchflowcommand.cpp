#include "ditchflowcommand.h"

#include "ditchoptions.h"

#include "hydraulics/ditchhydraulics.h"

DitchFlowCommand::DitchFlowCommand()
    : Command(QStringLiteral("ditch-flow"),
              QStringLiteral("按曼宁公式计算沟渠在某一水深的流量（m = 0 为矩形）。\n"
                             "暗沟按满流计算：沟盖计入湿周。\n"
                             "打印 ok、A（m²）、P（m）、R（m）、V（m/s）和 Q（m³/s）。"))
{
}

void DitchFlowCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("h"), QStringLiteral("水深，米。"), QStringLiteral("M")});
    addDitchSectionOptions(parser);
}

int DitchFlowCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const auto depth_m = numberOption(parser, QStringLiteral("h"), context);
    const std::optional<DitchSection> section = readDitchSection(*this, parser, context);
    if (!depth_m || !section)
        return ExitUsage;

    const std::optional<DitchFlowResult> flow =
        DitchFlow(section->width_m, *depth_m, section->roughness, section->slope_ratio, section->sideSlope,
                  section->open);
    QJsonObject result{{QStringLiteral("ok"), flow.has_value()}};
    if (flow) {
        result.insert(QStringLiteral("A"), flow->A_m2);
        result.insert(QStringLiteral("P"), flow->P_m);
        result.insert(QStringLiteral("R"), flow->R_m);
        result.insert(QStringLiteral("V"), flow->V_ms);
        result.insert(QStringLiteral("Q"), flow->Q_m3s);
    }
    printResult(result,
                {QStringLiteral("ok"), QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("R"),
                 QStringLiteral("V"), QStringLiteral("Q")},
                context);
    return flow ? ExitOk : ExitNoSolution;
}
