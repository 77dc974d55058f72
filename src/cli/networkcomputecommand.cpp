#include "networkcomputecommand.h"

#include "networkrun.h"

#include "network/elevationgrid.h"

#include "frame/jsonwriter.h"
#include "frame/pluvixerror.h"
#include "network/networkformulachoice.h"
#include "network/networkjson.h"
#include "network/segmentgrid.h"

using namespace Qt::StringLiterals;

namespace {

// The answer as one compact JSON object, written as it goes.
void printJson(const ComputedNetwork &network, CliContext &context)
{
    JsonWriter json(context.out);
    WriteComputedNetworkJson(json, {network.file.segments, network.result,
                                    formulaIdOfItem(network.formulas, network.inputs.selectedFormulaItem),
                                    network.inputs.carryAdditionalFlows, network.rows, network.warnings,
                                    network.elevations});
    json.raw("\n"_L1);
}

// The grid's columns, and its eight elevation columns once anything of the
// elevations is entered, as the window shows them.
void printGrid(const ComputedNetwork &network, CliContext &context)
{
    const LineElevationInputs &inputs = network.file.header.elevations;
    const bool elevations = ElevationColumnsShown(inputs);
    const std::vector<QStringList> elevationRows =
        elevations ? ElevationGridRows(network.elevations, inputs, network.rows.size()) : std::vector<QStringList>();
    QStringList headers = SegmentGridHeaders();
    if (elevations)
        headers += ElevationGridHeaders();
    context.out << headers.join(QLatin1Char('\t')) << '\n';
    for (std::size_t i = 0; i < network.rows.size(); ++i) {
        QStringList cells = network.rows[i];
        if (i < elevationRows.size())
            cells += elevationRows[i];
        context.out << cells.join(QLatin1Char('\t')) << '\n';
    }
    for (std::size_t i = 0; i < network.warnings.size(); ++i) {
        for (const QString &warning : network.warnings[i])
            context.err << "注意：管段\"" << network.rows[i].at(ColNumber) << "\"" << warning << '\n';
    }
    if (!network.elevations.problem.isEmpty())
        context.err << "注意：高程未计算：" << network.elevations.problem << '\n';
    else if (elevations && network.result.completed() && !network.elevations.computed)
        context.err << "注意：" << ElevationsNotComputedText(network.elevations) << '\n';
}

} // namespace

NetworkComputeCommand::NetworkComputeCommand()
    : Command(QStringLiteral("network compute"),
              QStringLiteral("计算一个室外详算的计算数据文件（初算，或用 --recalc 复算），以制表符分隔打印管段表，表头在前。\n"
                             "地点、t1、默认坡度和按内径计算的选项取自文件，除非由选项给出；公式取文件中的公式（或 --formula-id），否则取城市的第一个公式。\n"
                             "计算中途停止时退出码为 3。"))
{
}

void NetworkComputeCommand::addOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("计算数据文件。"));
    addNetworkComputeOptions(parser);
    parser.addOption({QStringLiteral("save"), QStringLiteral("把计算后的管网写成计算数据文件。"),
                      QStringLiteral("OUT")});
}

int NetworkComputeCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    int status = ExitOk;
    const std::unique_ptr<ComputedNetwork> network = computeNetworkFile(parser, name(), context, status);
    if (!network)
        return status;
    if (jsonWanted()) {
        printJson(*network, context);
    } else {
        printGrid(*network, context);
        if (!network->result.message.isEmpty())
            context.err << network->result.message << '\n';
    }
    if (parser.isSet(QStringLiteral("save"))) {
        DetailCalcHeader header = network->file.header;
        header.province = network->inputs.province;
        header.city = network->inputs.city;
        header.t1 = network->inputs.t1Text;
        header.formulaId = formulaIdOfItem(network->formulas, network->inputs.selectedFormulaItem);
        try {
            WriteDetailCalcFile(parser.value(QStringLiteral("save")), header, network->file.segments);
        } catch (const PluvixError &error) {
            context.err << "出错：" << error.message() << '\n';
            return ExitFailed;
        }
    }
    return status;
}
