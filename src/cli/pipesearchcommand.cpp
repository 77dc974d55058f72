#include "pipesearchcommand.h"

#include "sessionopening.h"

#include "frame/pluvixerror.h"
#include "hydraulics/pipecatalogue.h"
#include "hydraulics/pipehydraulics.h"

namespace {

QString commandName(PipeSearchCommand::Search search)
{
    switch (search) {
    case PipeSearchCommand::Search::Diameter: return QStringLiteral("find-diameter");
    case PipeSearchCommand::Search::AtDiameter: return QStringLiteral("pipe-at-diameter");
    case PipeSearchCommand::Search::Slope: return QStringLiteral("find-slope");
    }
    return {};
}

QString commandSummary(PipeSearchCommand::Search search)
{
    const QString common = QStringLiteral(
        "管径是该管材的公称管径；流量按内径（默认）或公称管径（--by-nominal）计算。\n"
        "管材的查找与 calc 相同：先在程序文件夹（--app-dir）的用户管道文件 自定义管道.ini 中查找，"
        "再在公式数据库的管道表（--db）中查找。\n"
        "两处都没有的管材是错误（退出码 1）；搜索没有结果时退出码为 3。\n");
    switch (search) {
    case PipeSearchCommand::Search::Diameter:
        return QStringLiteral("求一种管材输送某一流量的最小管径。\n") + common
            + QStringLiteral("打印 found、Q（m³/s）、prefix、calc_d、nominal_d（mm）和 V（m/s）。");
    case PipeSearchCommand::Search::AtDiameter:
        return QStringLiteral("求一种管材的某一管径能输送的流量。\n") + common
            + QStringLiteral("打印 found、Q（m³/s）、prefix、calc_d（mm）和 V（m/s）。");
    case PipeSearchCommand::Search::Slope:
        return QStringLiteral("求某一管径输送某一流量的最小整数坡度（‰，从 2 起）。\n"
                              "流速以金属管（铸铁管、钢管）10 m/s、其他管 5 m/s 为限。\n")
            + common + QStringLiteral("打印 found、Q（m³/s）、prefix、calc_d（mm）、V（m/s）和 slope（‰）。");
    }
    return {};
}

} // namespace

PipeSearchCommand::PipeSearchCommand(Search search)
    : Command(commandName(search), commandSummary(search))
    , m_search(search)
{
}

void PipeSearchCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("material"), QStringLiteral("管材名称。"), QStringLiteral("NAME")});
    if (m_search != Search::Diameter)
        parser.addOption({QStringLiteral("d"), QStringLiteral("公称管径，毫米。"), QStringLiteral("MM")});
    if (m_search != Search::AtDiameter)
        parser.addOption({QStringLiteral("flow"), QStringLiteral("设计流量，m³/s。"), QStringLiteral("M3S")});
    parser.addOption({QStringLiteral("fill"), QStringLiteral("充满度 h/D，在 (0, 1] 之内。"), QStringLiteral("Y")});
    if (m_search != Search::Slope)
        parser.addOption({QStringLiteral("slope"), QStringLiteral("坡度，‰。"), QStringLiteral("PERMILLE")});
    parser.addOption({QStringLiteral("by-nominal"), QStringLiteral("按公称管径计算流量。")});
}

int PipeSearchCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    if (!parser.isSet(QStringLiteral("material"))) {
        context.err << "pluvix-cli " << name() << "：缺少选项 --material\n";
        return ExitUsage;
    }
    const QString material = parser.value(QStringLiteral("material"));
    const bool byInner = !parser.isSet(QStringLiteral("by-nominal"));
    const auto fill = numberOption(parser, QStringLiteral("fill"), context);
    const auto diameter_mm = m_search != Search::Diameter ? numberOption(parser, QStringLiteral("d"), context)
                                                          : std::optional<double>(0);
    const auto flow_m3s = m_search != Search::AtDiameter ? numberOption(parser, QStringLiteral("flow"), context)
                                                         : std::optional<double>(0);
    const auto slope_permille = m_search != Search::Slope ? numberOption(parser, QStringLiteral("slope"), context)
                                                          : std::optional<double>(0);
    if (!fill || !diameter_mm || !flow_m3s || !slope_permille)
        return ExitUsage;

    const std::unique_ptr<FormulaSession> session = openSession(context);
    if (!session)
        return ExitFailed;
    const PipeCatalogue &catalogue = session->pipes();
    PipeSearchResult found;
    try {
        // The same list the material box offers: an unknown name is not a
        // search that found nothing.
        if (!catalogue.LoadPipeMaterials().contains(material)) {
            context.err << "出错：没有这种管材：" << material << '\n';
            return ExitFailed;
        }
        switch (m_search) {
        case Search::Diameter:
            found = FindPipeDiameter(catalogue, material, byInner, *flow_m3s, *fill, *slope_permille);
            break;
        case Search::AtDiameter:
            found = PipeFlowAtDiameter(catalogue, material, byInner, *diameter_mm, *fill, *slope_permille);
            break;
        case Search::Slope:
            found = FindPipeSlope(catalogue, material, byInner, *diameter_mm, *flow_m3s, *fill);
            break;
        }
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return ExitFailed;
    }

    QJsonObject result{
        {QStringLiteral("found"), found.found},
        {QStringLiteral("Q"), found.Q_m3s},
        {QStringLiteral("prefix"), found.prefix},
        {QStringLiteral("calc_d"), found.calcDiameter_mm},
        {QStringLiteral("V"), found.V_ms},
    };
    if (m_search == Search::Diameter)
        result.insert(QStringLiteral("nominal_d"), found.nominalDiameter_mm);
    if (m_search == Search::Slope)
        result.insert(QStringLiteral("slope"), found.slope_permille);
    printResult(result,
                {QStringLiteral("found"), QStringLiteral("Q"), QStringLiteral("prefix"), QStringLiteral("calc_d"),
                 QStringLiteral("nominal_d"), QStringLiteral("V"), QStringLiteral("slope")},
                context);
    return found.found ? ExitOk : ExitNoSolution;
}
