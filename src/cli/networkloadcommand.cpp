#include "networkloadcommand.h"

#include "networkrun.h"

#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"

#include "frame/jsonwriter.h"
#include "network/networkjson.h"

using namespace Qt::StringLiterals;

NetworkLoadCommand::NetworkLoadCommand()
    : Command(QStringLiteral("network load"),
              QStringLiteral("读取一个室外详算的计算数据文件（版本 1.00、1.10 或 1.20）。\n"
                             "按程序写出的 1.20 版格式打印它；--json 输出其内容。"))
{
}

void NetworkLoadCommand::addOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("计算数据文件。"));
}

int NetworkLoadCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    int status = ExitOk;
    const std::optional<DetailCalcFile> file = loadNetworkFile(parser, name(), context, status);
    if (!file)
        return status;
    const DetailCalcHeader &header = file->header;
    if (!jsonWanted()) {
        try {
            context.out << DetailCalcFileLines(header, file->segments).join(QLatin1Char('\n')) << '\n';
        } catch (const PluvixError &error) {
            context.err << "出错：" << error.message() << '\n';
            return ExitFailed;
        }
        return ExitOk;
    }
    // In key order, as the answer was when it was a QJsonDocument.
    JsonWriter json(context.out);
    json.beginObject();
    json.key("by_inner"_L1);
    json.value(header.calcByInner);
    json.key("carry_additional_flows"_L1);
    json.value(header.carryAdditionalFlows);
    json.key("city"_L1);
    json.value(header.city);
    json.key("default_slope"_L1);
    json.value(parseDecimal(header.defaultSlope).value_or(0));
    json.key("formula_id"_L1);
    json.value(header.formulaId);
    json.key("material"_L1);
    json.value(header.material);
    json.key("province"_L1);
    json.value(header.province);
    json.key("repeat_year"_L1);
    json.value(parseDecimal(header.repeatYear).value_or(0));
    json.key("segments"_L1);
    WriteSegmentsJson(json, file->segments);
    json.key("t1"_L1);
    json.value(parseDecimal(header.t1).value_or(0));
    json.key("version_read"_L1);
    json.value(file->versionRead);
    json.endObject();
    json.raw("\n"_L1);
    return ExitOk;
}
