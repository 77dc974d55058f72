#include "designstormcommand.h"

#include "intensitysourceoptions.h"
#include "numbertext.h"

#include "frame/formulasession.h"
#include "calculation/decimaltext.h"
#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"
#include "rainfall/chicagohyetograph.h"
#include "rainfall/intensitysource.h"
#include "rainfall/rainfallexport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QStringList kFormats{QStringLiteral("table"), QStringLiteral("csv"), QStringLiteral("swmm"),
                           QStringLiteral("json")};

// The place and the formula that shaped the storm, as "北京-北京 公式一 2016版 第II区 t>5min 总公式".
QString stormFormulaText(const Hyetograph &storm, const IntensitySource &source)
{
    return source.choice().province + QLatin1Char('-') + source.choice().city + QLatin1Char(' ') + storm.formula;
}

QJsonObject stormJson(const Hyetograph &storm, const IntensitySource &source)
{
    QJsonArray steps;
    for (const HyetographStep &step : storm.steps) {
        steps.append(QJsonObject{{QStringLiteral("start_min"), step.start_min},
                                 {QStringLiteral("end_min"), step.end_min},
                                 {QStringLiteral("depth_mm"), step.depth_mm},
                                 {QStringLiteral("intensity_mmh"), step.intensity_mmh}});
    }
    return QJsonObject{{QStringLiteral("steps"), steps},
                       {QStringLiteral("total_mm"), storm.total_mm},
                       {QStringLiteral("peak_step"), storm.peakStep + 1},
                       {QStringLiteral("formula"), stormFormulaText(storm, source)}};
}

} // namespace

DesignStormCommand::DesignStormCommand()
    : Command(QStringLiteral("design-storm"),
              QStringLiteral("打印重现期 P、总历时 T 的芝加哥雨型设计暴雨，时间步长 Δt，雨峰位于 r·T。\n"
                             "--format：table（默认）、csv、swmm 或 json。\n"
                             "swmm 为 EPA SWMM 5 的 [TIMESERIES] 段（时间 H:MM，强度 mm/h）；\n"
                             "json 含 steps（start_min、end_min、depth_mm、intensity_mmh）、total_mm 和 peak_step（从 1 起）。"))
{
}

void DesignStormCommand::addOptions(QCommandLineParser &parser)
{
    addIntensitySourceOptions(parser);
    parser.addOptions({
        {QStringLiteral("P"), QStringLiteral("重现期 P，年。"), QStringLiteral("X")},
        {QStringLiteral("duration"), QStringLiteral("总历时 T，分钟。"), QStringLiteral("MIN")},
        {QStringLiteral("step"), QStringLiteral("时间步长 Δt，分钟（T 须为其整数倍）。"), QStringLiteral("MIN")},
        {QStringLiteral("peak"), QStringLiteral("雨峰位置系数 r，在 0 与 1 之间。"), QStringLiteral("R")},
        {QStringLiteral("format"), QStringLiteral("table、csv、swmm 或 json。"), QStringLiteral("FORMAT")},
    });
}

void DesignStormCommand::printTable(const Hyetograph &storm, const IntensitySource &source,
                                    CliContext &context) const
{
    context.out << "时段\t开始(分钟)\t结束(分钟)\t雨量(mm)\t雨强(mm/h)\n";
    for (std::size_t k = 0; k < storm.steps.size(); ++k) {
        const HyetographStep &step = storm.steps[k];
        context.out << k + 1 << '\t' << formatG(step.start_min) << '\t' << formatG(step.end_min) << '\t'
                    << FormatDecimals(step.depth_mm, 3) << '\t' << FormatDecimals(step.intensity_mmh, 3)
                    << (int(k) == storm.peakStep ? "\t峰值" : "") << '\n';
    }
    context.out << "总雨量(mm)\t" << FormatDecimals(storm.total_mm, 3) << '\n';
    context.out << "雨型公式\t" << stormFormulaText(storm, source) << '\n';
}

int DesignStormCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const QString format = jsonWanted() ? QStringLiteral("json")
                                        : parser.isSet(QStringLiteral("format")) ? parser.value(QStringLiteral("format"))
                                                                                 : QStringLiteral("table");
    if (!kFormats.contains(format)) {
        context.err << "pluvix-cli design-storm：选项 --format 只能是table、csv、swmm或json\n";
        return ExitUsage;
    }
    std::optional<double> inputs[4];
    const QStringList names{QStringLiteral("P"), QStringLiteral("duration"), QStringLiteral("step"),
                            QStringLiteral("peak")};
    for (int k = 0; k < 4; ++k) {
        inputs[k] = numberOption(parser, names[k], context);
        if (!inputs[k])
            return ExitUsage;
    }

    OpenedIntensitySource opened;
    if (const CliExit status = openSessionAndSource(parser, name(), context, opened); status != ExitOk)
        return status;
    IntensitySource &source = *opened.source;
    try {
        const Hyetograph storm = buildChicagoHyetograph(source, *inputs[0], *inputs[1], *inputs[2], *inputs[3]);
        if (format == QLatin1String("json"))
            context.out << QString::fromUtf8(QJsonDocument(stormJson(storm, source)).toJson(QJsonDocument::Compact)) << '\n';
        else if (format == QLatin1String("csv"))
            context.out << QString(hyetographCsv(storm, source.description())).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        else if (format == QLatin1String("swmm"))
            context.out << hyetographSwmmTimeSeries(storm, defaultSwmmSeriesName(storm));
        else
            printTable(storm, source, context);
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return ExitFailed;
    }
    return ExitOk;
}
