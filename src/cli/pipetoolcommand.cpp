#include "pipetoolcommand.h"

#include "sessionopening.h"

#include "frame/pluvixerror.h"
#include "hydraulics/pipetool.h"
#include "hydraulics/numberformat.h"
#include "hydraulics/pipecatalogue.h"

#include <QJsonArray>

namespace {

// What the window's lists never offer: a material the catalogue does not
// know, or a diameter the material does not have. The slope search would
// take the material's last diameter for the latter and print its capacity
// under the diameter typed.
std::optional<QString> unknownPipeOrDiameter(const PipeCatalogue &catalogue, const PipeToolInputs &inputs)
{
    if (!catalogue.LoadPipeMaterials().contains(inputs.material))
        return QStringLiteral("没有这种管材：") + inputs.material;
    if (!inputs.byDiameter)
        return std::nullopt;
    const double nominal_mm = NumberInText(inputs.diameterItem, true);
    const QStringList nominals = catalogue.LookUpPipeMaterial(inputs.material).NominalDiameters;
    for (const QString &nominal : nominals) {
        if (parseDecimal(nominal) == nominal_mm)
            return std::nullopt;
    }
    return QStringLiteral("%1没有管径%2，可选：%3")
        .arg(inputs.material, inputs.diameterItem,
             pipeToolDiameterItems(catalogue, inputs.material).join(QStringLiteral("、")));
}

} // namespace

PipeToolCommand::PipeToolCommand()
    : Command(QStringLiteral("pipe-tool"),
              QStringLiteral("管道优化工具：一种管材在某一坡度（--slope）下输送某一流量的最小管径，或某一管径（--diameter，例如 dn300）满流时的最小坡度："
                             "默认从2‰起按1‰递增，--slope-step 0.1 从0.1‰起按0.1‰递增。\n"
                             "打印结果行，或以退出码 3 打印工具的提示。\n"
                             "没有这种管材，或该管材没有所给的管径，是错误（退出码 1）。\n"
                             "流量按内径计算，与窗口和 find-diameter 相同；--by-nominal 按公称管径计算。\n"
                             "流速超出雨水管的设计流速范围时另打印“注意：”一行（标准错误输出）。\n"
                             "--json：found、line、diameter、slope、capacity_ls、capacity_m3h、V、warnings。"))
{
}

void PipeToolCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("material"), QStringLiteral("管材。"), QStringLiteral("M")});
    parser.addOption({QStringLiteral("flow"), QStringLiteral("设计流量。"), QStringLiteral("X")});
    parser.addOption({QStringLiteral("unit"), QStringLiteral("流量的单位：L/s（默认）、m3/s 或 m3/h。"),
                      QStringLiteral("UNIT"), QStringLiteral("L/s")});
    parser.addOption({QStringLiteral("slope"), QStringLiteral("已知坡度，‰。"), QStringLiteral("PERMILLE")});
    parser.addOption({QStringLiteral("diameter"), QStringLiteral("已知管径（前缀加数字，或只写数字）。"),
                      QStringLiteral("TEXT")});
    parser.addOption({QStringLiteral("slope-step"), QStringLiteral("已知管径时坡度的步长，‰：1（默认）或 0.1。"),
                      QStringLiteral("PERMILLE"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("by-nominal"), QStringLiteral("按公称管径计算。")});
    // Kept so that scripts written when nominal diameters were the default
    // still run; it names the default now.
    parser.addOption({QStringLiteral("by-inner"), QStringLiteral("按内径计算（默认）。")});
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
    const QString stepText = parser.value(QStringLiteral("slope-step")).trimmed();
    const std::optional<double> step_permille = parseDecimal(stepText);
    if (!step_permille || (*step_permille != 1 && *step_permille != 0.1))
        return usageError(QStringLiteral("选项 --slope-step 只能是1或0.1"), context);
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
    inputs.slopeStep = *step_permille == 1 ? SlopeStep::WholePerMille : SlopeStep::TenthPerMille;
    PipeToolOutcome outcome;
    try {
        if (const std::optional<QString> refusal = unknownPipeOrDiameter(session->pipes(), inputs)) {
            context.err << "出错：" << *refusal << '\n';
            return ExitFailed;
        }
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
        {QStringLiteral("V"), outcome.V_ms},
        {QStringLiteral("warnings"), QJsonArray::fromStringList(outcome.notes)},
    };
    if (jsonWanted()) {
        printResult(result, {}, context);
    } else {
        context.out << result.value(QStringLiteral("line")).toString() << '\n';
        for (const QString &note : outcome.notes)
            context.err << "注意：" << note << '\n';
    }
    return found ? ExitOk : ExitNoSolution;
}
