#include "pipeflowcommand.h"

#include "hydraulics/pipehydraulics.h"

PipeFlowCommand::PipeFlowCommand()
    : Command(QStringLiteral("pipe-flow"),
              QStringLiteral("按曼宁公式计算圆管的流量。\n"
                             "打印 ok、A（m²）、P（m）、R（m）、V（m/s）和 Q（m³/s）。"))
{
}

void PipeFlowCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("d"), QStringLiteral("管径，毫米。"), QStringLiteral("MM")},
        {QStringLiteral("fill"), QStringLiteral("充满度 h/D，在 (0, 1] 之内。"), QStringLiteral("Y")},
        {QStringLiteral("slope"), QStringLiteral("坡度，‰。"), QStringLiteral("PERMILLE")},
        {QStringLiteral("n"), QStringLiteral("粗糙系数 n（曼宁公式）。"), QStringLiteral("N")},
    });
}

int PipeFlowCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const auto diameter_mm = numberOption(parser, QStringLiteral("d"), context);
    const auto fill = numberOption(parser, QStringLiteral("fill"), context);
    const auto slope_permille = numberOption(parser, QStringLiteral("slope"), context);
    const auto roughness = numberOption(parser, QStringLiteral("n"), context);
    if (!diameter_mm || !fill || !slope_permille || !roughness)
        return ExitUsage;

    const std::optional<PipeFlow> flow = CircularPipeFlow(*diameter_mm, *fill, *slope_permille, *roughness);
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
