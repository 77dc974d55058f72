#include "networkrun.h"

#include "sessionopening.h"

#include "calculation/stormcalculation.h"
#include "catalogue/cityformulalistbuilder.h"
#include "catalogue/provincecitylists.h"
#include "catalogue/tformulaobject.h"
#include "frame/formulasession.h"
#include "frame/pluvixerror.h"
#include "frame/appsettings.h"
#include "frame/settingsfile.h"
#include "hydraulics/numberformat.h"
#include "network/designrules.h"
#include "network/elevationgrid.h"
#include "network/networkformulachoice.h"
#include "network/networktopology.h"
#include "network/segmentgrid.h"

#include <QDate>

namespace {

bool choosePlace(const QCommandLineParser &parser, const QString &command, ComputedNetwork &network,
                 CliContext &context)
{
    const FormulaSession &session = *network.session;
    QString province = network.file.header.province;
    QString city = network.file.header.city;
    if (parser.isSet(QStringLiteral("province")))
        province = parser.value(QStringLiteral("province"));
    if (parser.isSet(QStringLiteral("city")))
        city = parser.value(QStringLiteral("city"));
    if (province.isEmpty() || city.isEmpty()) {
        context.err << "pluvix-cli " << command << "：数据文件没有写明省份和城市，请用 --province 和 --city 给出\n";
        return false;
    }
    if (!placeKnown(session, province, city, command, context))
        return false;
    network.inputs.province = province;
    network.inputs.city = city;
    return true;
}

// The formula, as the window chooses it after loading the file: the file's
// formula when the city still has it (else the first, and a note says which
// is used). --formula-id fixes a formula for every segment, also in a city
// that chooses by P and t, and holds it to its conditions per segment.
bool chooseFormula(const QCommandLineParser &parser, const QString &command, ComputedNetwork &network,
                   CliContext &context)
{
    CityFormulaList &formulas = network.formulas;
    formulas = buildCityFormulaList(network.session->database(), network.session->userFormulaLines(),
                                    network.inputs.province, network.inputs.city, false);
    int item = formulas.boxItems.empty() ? -1 : 0;
    if (parser.isSet(QStringLiteral("formula-id"))) {
        const QString id = parser.value(QStringLiteral("formula-id"));
        item = formulaItemOfId(formulas, id);
        if (item < 0) {
            context.err << "pluvix-cli " << command << "：该城市没有编号为" << id << "的公式\n";
            return false;
        }
        network.inputs.mainFormulaOnly = true;
        network.inputs.checkFormulaConditions = true;
    } else if (const QString &fileId = network.file.header.formulaId; !fileId.isEmpty()) {
        const int fileItem = formulaItemOfId(formulas, fileId);
        if (fileItem >= 0)
            item = fileItem;
        else
            context.err << "注意：" << missingFormulaNote(fileId, formulas, item, false) << '\n';
    }
    formulas.selectedItem = item;
    network.inputs.selectedFormulaItem = item;
    return true;
}

} // namespace

bool placeKnown(const FormulaSession &session, const QString &province, const QString &city, const QString &command,
                CliContext &context)
{
    if (province.isEmpty() && city.isEmpty())
        return true;
    const QStringList provinces = buildProvinceList(session.database(), session.userFormulaLines()).names();
    if (!provinces.contains(province)) {
        context.err << "pluvix-cli " << command << "：没有这个省份“" << province << "”\n";
        return false;
    }
    const QStringList cities = LoadCityList(session.database(), session.userFormulaLines(), province).names();
    if (!cities.contains(city)) {
        context.err << "pluvix-cli " << command << "：" << province << "没有这个城市“" << city << "”\n";
        return false;
    }
    return true;
}

std::optional<DetailCalcFile> loadNetworkFile(const QCommandLineParser &parser, const QString &command,
                                              CliContext &context, int &status)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        context.err << "pluvix-cli " << command << "：需要一个数据文件\n";
        status = ExitUsage;
        return std::nullopt;
    }
    try {
        return ReadDetailCalcFile(positional.first());
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        status = ExitFailed;
        return std::nullopt;
    }
}

void addNetworkComputeOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("recalc"), QStringLiteral("复算：保留管径、沟深和坡度（默认：初算）。")},
        {QStringLiteral("province"), QStringLiteral("省份（默认：文件中的省份）。"), QStringLiteral("P")},
        {QStringLiteral("city"), QStringLiteral("城市（默认：文件中的城市）。"), QStringLiteral("C")},
        {QStringLiteral("formula-id"),
         QStringLiteral("每个管段使用的公式编号，在其条件成立时使用。\n"
                        "默认：文件中的公式，否则城市的第一个公式；\n"
                        "按 P 和 t 选择公式的城市自行选择。"),
         QStringLiteral("N")},
        {QStringLiteral("t1"), QStringLiteral("地面集水时间 t1，分钟（默认：文件中的值）。"),
         QStringLiteral("MIN")},
    });
}

std::unique_ptr<ComputedNetwork> computeNetworkFile(const QCommandLineParser &parser, const QString &command,
                                                     CliContext &context, int &status)
{
    std::optional<DetailCalcFile> file = loadNetworkFile(parser, command, context, status);
    if (!file)
        return nullptr;
    auto network = std::make_unique<ComputedNetwork>();
    network->file = std::move(*file);
    network->session = openSession(context);
    if (!network->session) {
        status = ExitFailed;
        return nullptr;
    }
    const DetailCalcHeader &header = network->file.header;
    NetworkInputs &inputs = network->inputs;
    inputs.t1Text = parser.isSet(QStringLiteral("t1")) ? parser.value(QStringLiteral("t1")) : header.t1;
    inputs.defaultSlopeText = header.defaultSlope;
    inputs.calcByInner = header.calcByInner;
    inputs.recalculation = parser.isSet(QStringLiteral("recalc"));
    inputs.carryAdditionalFlows = header.carryAdditionalFlows;
    // The design rules' minimum diameter, as the window takes it.
    inputs.minPipeDiameter_mm = loadSettings(optionsIniFileName(context.appDir)).minPipeDiameter_mm;
    try {
        if (!choosePlace(parser, command, *network, context) || !chooseFormula(parser, command, *network, context)) {
            status = ExitUsage;
            return nullptr;
        }
        StormCalculation calculation(network->session->database(), network->session->pipes(), fixedTextWidth);
        network->result = ComputeNetwork(network->file.segments, inputs, calculation, network->formulas,
                                         network->session->pipes(), network->data);
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        status = ExitFailed;
        return nullptr;
    }
    // The limits of the elevation checks and the ditch freeboard are the
    // user's settings, as in the window.
    network->settings = loadSettings(optionsIniFileName(context.appDir));
    const DesignRuleValues rules = designRuleValues(network->settings);
    network->rows = SegmentGridRows(network->file.segments, inputs.calcByInner, rules.ditchFreeboard_m);
    const PipeCatalogue &pipes = network->session->pipes();
    // Elevations follow from the falls of a completed run only.
    if (network->result.completed())
        network->elevations = ComputeLineElevations(network->file.segments, header.elevations, &pipes);
    network->warnings = NetworkDesignWarnings(
        network->file.segments, [&pipes](const QString &material) { return pipes.LookUpPipeMaterial(material).PipeType; },
        &network->elevations, rules);
    AddLengthDisagreements(network->file.segments, NetworkSegmentEnds(network->file.segments), header.coordinates,
                           network->warnings);
    AddReturnPeriodFlags(network->file.segments, header.design.returnPeriod, network->warnings);
    status = network->result.completed() || network->result.stop == NetworkResult::Stop::Empty ? ExitOk
                                                                                                : ExitNoSolution;
    return network;
}

NetworkSheetHeader networkSheetHeader(const ComputedNetwork &network)
{
    NetworkSheetHeader header;
    header.province = network.inputs.province;
    header.city = network.inputs.city;
    header.repeatYear_y = network.data.A_重现期;
    header.material = network.file.header.material;
    header.t1 = network.inputs.t1Text;
    header.connection = network.file.header.elevations.connection;
    header.date = QDate::currentDate();
    fillLineFacts(header, network.file.segments, network.session ? &network.session->pipes() : nullptr);
    fillSheetPeople(header, network.settings);
    header.totalLength = network.result.totalLength;
    header.totalArea = network.result.totalArea;
    const LineElevationInputs &inputs = network.file.header.elevations;
    if (ElevationColumnsShown(inputs)) {
        header.elevationRows = ElevationGridRows(network.elevations, inputs, network.file.segments.size());
        header.elevationNote = ElevationSheetNote(inputs, network.elevations);
    }
    const int item = network.formulas.selectedItem;
    if (item >= 0 && std::size_t(item) < network.formulas.boxItems.size()
        && network.formulas.boxItems[std::size_t(item)].formula) {
        header.formulaDisplay = network.formulas.boxItems[std::size_t(item)].formula->A_显示公式;
        header.formulaSource = network.formulas.boxItems[std::size_t(item)].formula->A_source;
    }
    return header;
}
