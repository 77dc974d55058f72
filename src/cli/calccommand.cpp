#include "calccommand.h"

#include "numbertext.h"
#include "placechoice.h"
#include "sessionopening.h"

#include "calculation/calculationinputs.h"
#include "calculation/calculationpanel.h"
#include "calculation/stormcalculation.h"
#include "calculation/talldata.h"
#include "calculation/talldatafields.h"
#include "catalogue/cityformulalistbuilder.h"
#include "frame/pluvixerror.h"
#include "frame/settingsfile.h"
#include "hydraulics/numberformat.h"
#include "network/designrules.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Command-line option -> the edit whose text it gives.
const std::vector<std::pair<QString, QString>> &editOptions()
{
    static const std::vector<std::pair<QString, QString>> options{
        {QStringLiteral("P"), QStringLiteral("EditRepeatYear")},
        {QStringLiteral("t"), QStringLiteral("EditStormTime")},
        {QStringLiteral("F"), QStringLiteral("EditFlowArea")},
        {QStringLiteral("psi"), QStringLiteral("EditRunoffCoefficient")},
        {QStringLiteral("n"), QStringLiteral("EditPipeNum")},
        {QStringLiteral("k"), QStringLiteral("EditFlowK")},
        {QStringLiteral("slope"), QStringLiteral("EditHengGuanPoDu")},
        {QStringLiteral("hanging-slope"), QStringLiteral("EditXuanDiaoGuanPoDu")},
        {QStringLiteral("ditch-width"), QStringLiteral("EditGouKuan")},
        {QStringLiteral("ditch-n"), QStringLiteral("EditGouCuCaoXiShu")},
        {QStringLiteral("side-slope"), QStringLiteral("EditBianPoXiShu")},
    };
    return options;
}

// The texts the edits hold before any calculation type is chosen.
const QMap<QString, QString> &designTexts()
{
    static const QMap<QString, QString> texts{
        {QStringLiteral("EditRepeatYear"), QStringLiteral("5")},
        {QStringLiteral("EditStormTime"), QStringLiteral("5")},
        {QStringLiteral("EditFlowK"), QStringLiteral("1")},
        {QStringLiteral("EditFlowArea"), QStringLiteral("500")},
        {QStringLiteral("EditRunoffCoefficient"), QStringLiteral("0.65")},
        {QStringLiteral("EditPipeNum"), QStringLiteral("1")},
        {QStringLiteral("EditHengGuanPoDu"), QStringLiteral("10")},
        {QStringLiteral("EditXuanDiaoGuanPoDu"), QStringLiteral("10")},
        {QStringLiteral("EditGouKuan"), QStringLiteral("0.40")},
        {QStringLiteral("EditGouCuCaoXiShu"), QStringLiteral("0.013")},
        {QStringLiteral("EditBianPoXiShu"), QStringLiteral("2.0")},
    };
    return texts;
}

QString *editField(CalculationInputs &inputs, const QString &edit)
{
    static const std::vector<std::pair<QString, QString CalculationInputs::*>> fields{
        {QStringLiteral("EditRepeatYear"), &CalculationInputs::EditRepeatYear},
        {QStringLiteral("EditStormTime"), &CalculationInputs::EditStormTime},
        {QStringLiteral("EditFlowK"), &CalculationInputs::EditFlowK},
        {QStringLiteral("EditFlowArea"), &CalculationInputs::EditFlowArea},
        {QStringLiteral("EditRunoffCoefficient"), &CalculationInputs::EditRunoffCoefficient},
        {QStringLiteral("EditPipeNum"), &CalculationInputs::EditPipeNum},
        {QStringLiteral("EditHengGuanPoDu"), &CalculationInputs::EditHengGuanPoDu},
        {QStringLiteral("EditXuanDiaoGuanPoDu"), &CalculationInputs::EditXuanDiaoGuanPoDu},
        {QStringLiteral("EditGouKuan"), &CalculationInputs::EditGouKuan},
        {QStringLiteral("EditGouCuCaoXiShu"), &CalculationInputs::EditGouCuCaoXiShu},
        {QStringLiteral("EditBianPoXiShu"), &CalculationInputs::EditBianPoXiShu},
    };
    for (const auto &[name, member] : fields) {
        if (name == edit)
            return &(inputs.*member);
    }
    return nullptr;
}

QString statusName(CalculationResult::Status status)
{
    switch (status) {
    case CalculationResult::Status::NotRun: return QStringLiteral("not-run");
    case CalculationResult::Status::InputError: return QStringLiteral("input-error");
    case CalculationResult::Status::Refused: return QStringLiteral("refused");
    case CalculationResult::Status::NoFormula: return QStringLiteral("no-formula");
    case CalculationResult::Status::Done: return QStringLiteral("done");
    case CalculationResult::Status::Failed: return QStringLiteral("failed");
    }
    return {};
}

int exitStatus(CalculationResult::Status status)
{
    switch (status) {
    case CalculationResult::Status::Done: return ExitOk;
    case CalculationResult::Status::NotRun:
    case CalculationResult::Status::NoFormula: return ExitNoSolution;
    default: return ExitFailed;
    }
}

// A calculation that ran but whose pipe or ditch, or the hanging pipe of
// type 2, found no size (the report's "× 雨水流量超出…") is a search that
// found nothing: exit 3, the report printed all the same. A table look-up
// sizes nothing.
int exitStatus(const CalculationResult &result, const TAllData &data, int calcType)
{
    const int status = exitStatus(result.status);
    if (status != ExitOk || result.tableLookup || calcType < 1 || calcType > 3)
        return status;
    const bool sized = data.A_横管状态 && (calcType != 2 || data.A_悬吊管状态);
    return sized ? ExitOk : ExitNoSolution;
}

QJsonObject resultJson(const CalculationResult &result, const TAllData &data)
{
    QJsonObject object;
    for (const auto &[name, value] : allDataFields(data))
        object.insert(name, QJsonValue::fromVariant(value));
    object.insert(QStringLiteral("report"), result.report);
    object.insert(QStringLiteral("status"), statusName(result.status));
    if (!result.message.isEmpty())
        object.insert(QStringLiteral("message"), result.message);
    if (!result.failedEdit.isEmpty())
        object.insert(QStringLiteral("failed_edit"), result.failedEdit);
    object.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(result.warnings));
    return object;
}

} // namespace

CalcCommand::CalcCommand()
    : Command(QStringLiteral("calc"),
              QStringLiteral("按主窗口的方式做一次计算并打印计算书。\n"
                             "输入是在窗口编辑框中键入的文字，按同样的规则检查；未给出的编辑框取该计算类型的默认值。\n"
                             "--json 输出计算记录的每个字段、计算书、状态和提示信息；warnings 列出超出公式适用范围的重现期或降雨历时"
                             "（仍按公式计算，计算书中也有“注意：”一行）。\n"
                             "管道、沟渠或悬吊管找不到合适的管径时，仍打印计算书，退出码为 3。"))
{
}

void CalcCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("province"), QStringLiteral("省份（默认：列表中的第一个）。"), QStringLiteral("NAME")},
        {QStringLiteral("city"), QStringLiteral("城市（默认：该省份的第一个）。"), QStringLiteral("NAME")},
        {QStringLiteral("formula"), QStringLiteral("公式列表中的一项，从 0 起（默认：0）。"), QStringLiteral("K")},
        {QStringLiteral("type"), QStringLiteral("1 屋面单斗重力流，2 屋面多斗重力流，3 室外估算。\n"
                                                "默认为 1；室外详算逐管段计算：见 network 命令。"),
         QStringLiteral("N")},
        {QStringLiteral("P"), QStringLiteral("重现期 P，年。"), QStringLiteral("TEXT")},
        {QStringLiteral("t"), QStringLiteral("降雨历时 t，分钟。"), QStringLiteral("TEXT")},
        {QStringLiteral("F"), QStringLiteral("汇水面积 F，m²。"), QStringLiteral("TEXT")},
        {QStringLiteral("psi"), QStringLiteral("径流系数 ψ。"), QStringLiteral("TEXT")},
        {QStringLiteral("n"), QStringLiteral("管道或沟渠的数量。"), QStringLiteral("TEXT")},
        {QStringLiteral("k"), QStringLiteral("流量修正系数 k（类型 1、2）。"), QStringLiteral("TEXT")},
        {QStringLiteral("slope"), QStringLiteral("排出管、管道或沟渠的坡度，‰。"),
         QStringLiteral("TEXT")},
        {QStringLiteral("hanging-slope"), QStringLiteral("悬吊管的坡度，‰（类型 2）。"),
         QStringLiteral("TEXT")},
        {QStringLiteral("material"), QStringLiteral("管材或沟渠类型（默认：该计算类型的默认值）。"),
         QStringLiteral("NAME")},
        {QStringLiteral("by-inner"), QStringLiteral("按内径做水力计算（默认）。")},
        {QStringLiteral("by-nominal"), QStringLiteral("按公称管径做水力计算。")},
        {QStringLiteral("ditch-width"), QStringLiteral("沟底宽，米。"), QStringLiteral("TEXT")},
        {QStringLiteral("ditch-n"), QStringLiteral("沟渠的粗糙系数 n。"), QStringLiteral("TEXT")},
        {QStringLiteral("side-slope"), QStringLiteral("沟渠的边坡系数 m。"), QStringLiteral("TEXT")},
        {QStringLiteral("main-only"), QStringLiteral("总公式优先，取消自动选择。")},
    });
}

void CalcCommand::takeEditTexts(const QCommandLineParser &parser, CalculationInputs &inputs)
{
    QMap<QString, QString> texts = designTexts();
    const QMap<QString, QString> typeTexts = calculationTypeDefaults(inputs.calcType).editTexts;
    for (auto it = typeTexts.begin(); it != typeTexts.end(); ++it)
        texts.insert(it.key(), it.value());
    for (const auto &[option, edit] : editOptions()) {
        if (parser.isSet(option))
            texts.insert(edit, parser.value(option));
    }
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (QString *field = editField(inputs, it.key()))
            *field = it.value();
    }
}

bool CalcCommand::chooseMaterial(const QCommandLineParser &parser, const FormulaSession &session,
                                 CalculationInputs &inputs, CliContext &context) const
{
    QStringList materials = session.pipes().LoadPipeMaterials();
    const int selected = applyTypeMaterials(materials, inputs.calcType);
    if (parser.isSet(QStringLiteral("material"))) {
        inputs.material = parser.value(QStringLiteral("material"));
        if (!materials.contains(inputs.material)) {
            usageError(QStringLiteral("“%1”不在管材列表中：%2").arg(inputs.material, materials.join(QStringLiteral("、"))),
                       context);
            return false;
        }
    } else if (selected >= 0) {
        inputs.material = materials.at(selected);
    }
    const PanelCaptions captions = calculationPanelCaptions(inputs.calcType, inputs.material);
    inputs.stormTimeCaption = captions.stormTime;
    inputs.hengGuanPoDuCaption = captions.hengGuanPoDu;
    return true;
}

bool CalcCommand::choosePlace(const QCommandLineParser &parser, const FormulaSession &session,
                              CalculationInputs &inputs, CliContext &context) const
{
    return ::choosePlace(parser, session, name(), inputs.province, inputs.city, context);
}

int CalcCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    CalculationInputs inputs;
    bool ok = true;
    inputs.calcType = parser.isSet(QStringLiteral("type")) ? parser.value(QStringLiteral("type")).toInt(&ok) : 1;
    if (ok && inputs.calcType == kCalcTypeDetailed) {
        // The detailed calculation takes P and t from each segment; one
        // calculation with the edits' texts would report a result for P = 0.
        return usageError(QStringLiteral("室外详算（类型4）的P和t取自各管段，请用“pluvix-cli network compute FILE”"),
                          context);
    }
    if (!ok || inputs.calcType < 1 || inputs.calcType > 3) {
        return usageError(QStringLiteral("选项 --type 只能是1、2或3"), context);
    }
    if (parser.isSet(QStringLiteral("by-inner")) && parser.isSet(QStringLiteral("by-nominal"))) {
        return usageError(QStringLiteral("选项 --by-inner 和 --by-nominal 不能同时使用"), context);
    }
    inputs.calcByInner = !parser.isSet(QStringLiteral("by-nominal"));
    inputs.mainFormulaOnly = parser.isSet(QStringLiteral("main-only"));
    takeEditTexts(parser, inputs);

    const std::unique_ptr<FormulaSession> session = openSession(context);
    if (!session)
        return ExitFailed;
    TAllData data;
    CalculationResult result;
    try {
        if (!choosePlace(parser, *session, inputs, context) || !chooseMaterial(parser, *session, inputs, context))
            return ExitUsage;
        CityFormulaList formulas = buildCityFormulaList(session->database(), session->userFormulaLines(),
                                                        inputs.province, inputs.city, inputs.mainFormulaOnly);
        if (!formulas.warning.isEmpty())
            context.err << "注意：" << QString(formulas.warning).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
        inputs.mainFormulaOnly = inputs.mainFormulaOnly && !formulas.mainOnlyCancelled;
        inputs.selectedFormulaItem = formulas.selectedItem;
        if (parser.isSet(QStringLiteral("formula"))) {
            inputs.selectedFormulaItem = parser.value(QStringLiteral("formula")).toInt(&ok);
            if (!ok || inputs.selectedFormulaItem < 0 || inputs.selectedFormulaItem >= int(formulas.boxItems.size())) {
                return usageError(QStringLiteral("选项 --formula 应是公式列表的一项（0至%1）")
                                      .arg(int(formulas.boxItems.size()) - 1),
                                  context);
            }
            formulas.selectedItem = inputs.selectedFormulaItem;
        }
        StormCalculation calculation(session->database(), session->pipes(), fixedTextWidth);
        calculation.setDesignRules(designRuleValues(loadSettings(optionsIniFileName(context.appDir))));
        result = calculation.MyCalcFuncMain(inputs, formulas, data);
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return ExitFailed;
    }

    if (jsonWanted()) {
        context.out << QString::fromUtf8(QJsonDocument(resultJson(result, data)).toJson(QJsonDocument::Compact))
                    << '\n';
        return exitStatus(result, data, inputs.calcType);
    }
    QString report = result.report;
    report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    context.out << report;
    if (!result.message.isEmpty())
        context.err << result.message << '\n';
    else if (result.status == CalculationResult::Status::NoFormula)
        context.err << "没有对应的公式\n";
    else if (result.status == CalculationResult::Status::NotRun)
        context.err << "没有计算：未选择公式\n";
    return exitStatus(result, data, inputs.calcType);
}
