#include "networkimportcommand.h"

#include "networkrun.h"
#include "sessionopening.h"

#include "calculation/decimaltext.h"
#include "catalogue/provincecitylists.h"
#include "frame/pluvixerror.h"
#include "hydraulics/ditchkinds.h"
#include "hydraulics/numberformat.h"
#include "network/detailcalcfile.h"
#include "network/networkjson.h"
#include "network/networktopology.h"
#include "table/segmenttable.h"
#include "table/segmenttableline.h"
#include "table/segmenttablefile.h"

#include <QJsonArray>
#include <QJsonDocument>

NetworkImportCommand::NetworkImportCommand()
    : Command(QStringLiteral("network import"),
              QStringLiteral("读取一个管段表（CSV 文件，GBK 或 UTF-8；或 xlsx 工作簿的第一个工作表或 --sheet 给出的工作表），"
                             "写成室外详算的计算数据文件（--out）。\n"
                             "各列按标题识别（管段长度m、本段面积ha、重现期Y、径流系数、附加流量L/s、管(沟)材质、"
                             "管径|沟底宽(m)、坡度‰、上端地面标高m、下端地面标高m 等，单位可写在标题中；上游井号、下游井号给出"
                             "带支管的管网）；"
                             "没有标题行时按上述顺序读取。\n"
                             "每个单元格按管段输入的规则检查，有一个不符合即不写文件，并指出其行和列；"
                             "管段的上下游井号构不成可计算的管网（环路、一个检查井有两个出流管段等）时也不写文件。"))
{
}

void NetworkImportCommand::addOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("TABLE"), QStringLiteral("管段表：.csv 或 .xlsx 文件。"));
    parser.addOptions({
        {QStringLiteral("out"), QStringLiteral("要写入的计算数据文件（.txt）。"), QStringLiteral("FILE")},
        {QStringLiteral("sheet"), QStringLiteral("xlsx 中要读取的工作表（默认：第一个）。"), QStringLiteral("NAME")},
        {QStringLiteral("province"), QStringLiteral("省份（写入文件）。"), QStringLiteral("P")},
        {QStringLiteral("city"), QStringLiteral("城市（写入文件）。"), QStringLiteral("C")},
        {QStringLiteral("P"), QStringLiteral("默认重现期，年，用于表中没有重现期的管段（默认：3）。"), QStringLiteral("Y")},
        {QStringLiteral("t1"), QStringLiteral("地面集水时间 t1，分钟（默认：10）。"), QStringLiteral("MIN")},
        {QStringLiteral("material"), QStringLiteral("默认管道材质，用于表中没有材质的管段。"), QStringLiteral("NAME")},
        {QStringLiteral("slope"), QStringLiteral("默认坡度，‰（默认：3）。"), QStringLiteral("PERMILLE")},
        {QStringLiteral("city-size"),
         QStringLiteral("城镇类型（推荐重现期）：%1。").arg(citySizeNames().join(QStringLiteral("、"))),
         QStringLiteral("TYPE")},
        {QStringLiteral("area-type"),
         QStringLiteral("城区类型（推荐重现期）：%1。").arg(urbanAreaTypeNames().join(QStringLiteral("、"))),
         QStringLiteral("TYPE")},
    });
}

int NetworkImportCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    if (!parser.isSet(QStringLiteral("out")))
        return usageError(QStringLiteral("缺少选项 --out"), context);
    if (parser.isSet(QStringLiteral("province")) != parser.isSet(QStringLiteral("city")))
        return usageError(QStringLiteral("--province 和 --city 须同时给出"), context);
    DetailCalcHeader header;
    header.province = parser.value(QStringLiteral("province"));
    header.city = parser.value(QStringLiteral("city"));
    header.material = parser.value(QStringLiteral("material"));
    header.calcByInner = true;
    double p_years = 3;
    double t1_min = 10;
    double slope_permille = 3;
    for (const auto &[option, value] : {std::pair{QStringLiteral("P"), &p_years}, std::pair{QStringLiteral("t1"), &t1_min},
                                        std::pair{QStringLiteral("slope"), &slope_permille}}) {
        if (!parser.isSet(option))
            continue;
        const std::optional<double> number = numberOption(parser, option, context);
        if (!number)
            return ExitUsage;
        *value = *number;
    }
    if (!(p_years > 0))
        return usageError(QStringLiteral("重现期应大于0"), context);
    const std::optional<CitySize> citySize = citySizeOfName(parser.value(QStringLiteral("city-size")));
    if (!citySize)
        return usageError(QStringLiteral("城镇类型应为%1之一").arg(citySizeNames().join(QStringLiteral("、"))), context);
    const std::optional<UrbanAreaType> areaType = urbanAreaTypeOfName(parser.value(QStringLiteral("area-type")));
    if (!areaType)
        return usageError(QStringLiteral("城区类型应为%1之一").arg(urbanAreaTypeNames().join(QStringLiteral("、"))), context);
    header.design.returnPeriod = ReturnPeriodSetting{*citySize, *areaType};
    header.repeatYear = decimalText(p_years);
    header.t1 = decimalText(t1_min);
    header.defaultSlope = decimalText(slope_permille);

    const std::unique_ptr<FormulaSession> session = openSession(context);
    if (!session)
        return ExitFailed;
    if (!placeKnown(*session, header.province, header.city, name(), context))
        return ExitUsage;
    const PipeCatalogue &pipes = session->pipes();
    if (!header.material.isEmpty() && !IsDitchKind(header.material)
        && pipes.LookUpPipeMaterial(header.material).NominalDiameters.isEmpty())
        return usageError(QStringLiteral("没有这种管材：%1").arg(header.material), context);

    SegmentTableDefaults defaults;
    defaults.returnPeriod_y = p_years;
    defaults.material = header.material;
    const QString out = parser.value(QStringLiteral("out"));
    SegmentTable table;
    SegmentTableSource source;
    try {
        source = readSegmentTableFile(parser.positionalArguments().first(), parser.value(QStringLiteral("sheet")));
        table = readSegmentTable(source.cells, defaults, [&pipes](const QString &material) {
            return !pipes.LookUpPipeMaterial(material).NominalDiameters.isEmpty();
        });
        if (table.segments.empty())
            throw PluvixError(QStringLiteral("表中没有管段"));
        // The computation's refusal of the rows' network (a loop, a second
        // outlet, …), as the window's import refuses them: no file.
        if (const QString problem = introducedTopologyProblem({}, table.segments); !problem.isEmpty())
            throw PluvixError(problem);
        header.elevations.ground = table.ground;
        header.coordinates = lineWithTableRows(DetailCalcLine(), 1, 0, table).coordinates;
        WriteDetailCalcFile(out, header, table.segments);
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return ExitFailed;
    }
    for (const QString &column : std::as_const(table.layout.notRead))
        context.err << "注意：未读取的列：" << column << '\n';
    if (!jsonWanted()) {
        context.out << "已写入" << table.segments.size() << "个管段：" << out << '\n';
        return ExitOk;
    }
    QJsonArray columns;
    for (std::size_t c = 0; c < table.layout.fields.size(); ++c) {
        columns.append(QJsonObject{{QStringLiteral("title"), table.layout.titles.value(qsizetype(c))},
                                   {QStringLiteral("read"), table.layout.fields[c] != TableField::None}});
    }
    QJsonArray segments;
    for (const TDetailCalcData &segment : table.segments)
        segments.append(SegmentFieldsJson(segment));
    const QJsonObject object{
        {QStringLiteral("out"), out},
        {QStringLiteral("sheet"), source.sheet},
        {QStringLiteral("sheets"), QJsonArray::fromStringList(source.sheetNames)},
        {QStringLiteral("has_titles"), table.layout.hasTitles},
        {QStringLiteral("columns"), columns},
        {QStringLiteral("not_read"), QJsonArray::fromStringList(table.layout.notRead)},
        {QStringLiteral("segments"), segments},
    };
    context.out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
    return ExitOk;
}
