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
        "Diameters are the material's nominal ones; the flow is computed with the inner\n"
        "diameter (default) or the nominal one (--by-nominal). A material is looked up\n"
        "as calc does: in the user pipe file 自定义管道.ini of the program folder\n"
        "(--app-dir) first, then in the formula database's pipe table (--db). A material\n"
        "that neither knows is an error (exit 1); a search that finds nothing exits 3.\n");
    switch (search) {
    case PipeSearchCommand::Search::Diameter:
        return QStringLiteral("Smallest diameter of a material that carries a flow.\n") + common
            + QStringLiteral("Prints found, Q (m³/s), prefix, calc_d, nominal_d (mm) and V (m/s).");
    case PipeSearchCommand::Search::AtDiameter:
        return QStringLiteral("Flow that one diameter of a material carries.\n") + common
            + QStringLiteral("Prints found, Q (m³/s), prefix, calc_d (mm) and V (m/s).");
    case PipeSearchCommand::Search::Slope:
        return QStringLiteral("Smallest whole slope (per mille, from 2) at which a diameter carries a flow,\n"
                              "within 10 m/s for metal pipes (铸铁管, 钢管) and 5 m/s for all others.\n")
            + common + QStringLiteral("Prints found, Q (m³/s), prefix, calc_d (mm), V (m/s) and slope (per mille).");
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
    parser.addOption({QStringLiteral("material"), QStringLiteral("Pipe material name."), QStringLiteral("NAME")});
    if (m_search != Search::Diameter)
        parser.addOption({QStringLiteral("d"), QStringLiteral("Nominal diameter, mm."), QStringLiteral("MM")});
    if (m_search != Search::AtDiameter)
        parser.addOption({QStringLiteral("flow"), QStringLiteral("Design flow, m³/s."), QStringLiteral("M3S")});
    parser.addOption({QStringLiteral("fill"), QStringLiteral("Fill ratio h/D in (0, 1]."), QStringLiteral("Y")});
    if (m_search != Search::Slope)
        parser.addOption({QStringLiteral("slope"), QStringLiteral("Slope, per mille."), QStringLiteral("PERMILLE")});
    parser.addOption({QStringLiteral("by-nominal"), QStringLiteral("Compute the flow with nominal diameters.")});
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
