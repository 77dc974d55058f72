// One rainfall calculation as the window runs it after every key-up: the
// automatic-city query, the choice of formula, the evaluation of intensity
// and flows and the estimate report, on the database the program carries.
// The city's formula list is built once, as a change of city does.
#include "calculation/calculationinputs.h"
#include "calculation/calculationpanel.h"
#include "calculation/stormcalculation.h"
#include "calculation/talldata.h"
#include "catalogue/cityformulalist.h"
#include "catalogue/cityformulalistbuilder.h"
#include "frame/formulasession.h"
#include "hydraulics/numberformat.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct CalculationCase
{
    const char *province;
    const char *city;
    int calcType;
    const char *repeatYear;      // P, years; nullptr: the type's default
    const char *stormTime;       // t, min; nullptr: the type's default
    const char *ditchKind;       // nullptr: the type's default pipe material
};

// The inputs the panel sets for the type, with the case's own P, t and material.
CalculationInputs inputsFor(const CalculationCase &c, const PipeCatalogue &pipes)
{
    CalculationInputs in;
    in.calcType = c.calcType;
    const QMap<QString, QString> texts = calculationTypeDefaults(c.calcType).editTexts;
    in.EditRepeatYear = c.repeatYear ? QString::fromUtf8(c.repeatYear) : texts.value(QStringLiteral("EditRepeatYear"));
    in.EditStormTime = c.stormTime ? QString::fromUtf8(c.stormTime) : texts.value(QStringLiteral("EditStormTime"));
    in.EditFlowK = texts.value(QStringLiteral("EditFlowK"), QStringLiteral("1"));
    in.EditFlowArea = QStringLiteral("500");
    in.EditRunoffCoefficient = texts.value(QStringLiteral("EditRunoffCoefficient"));
    in.EditPipeNum = texts.value(QStringLiteral("EditPipeNum"));
    in.EditHengGuanPoDu = texts.value(QStringLiteral("EditHengGuanPoDu"));
    in.EditXuanDiaoGuanPoDu = texts.value(QStringLiteral("EditXuanDiaoGuanPoDu"), QStringLiteral("10"));
    in.EditGouKuan = texts.value(QStringLiteral("EditGouKuan"), QStringLiteral("0.40"));
    in.EditGouCuCaoXiShu = texts.value(QStringLiteral("EditGouCuCaoXiShu"), QStringLiteral("0.013"));
    in.EditBianPoXiShu = QStringLiteral("2.0");

    QStringList materials = pipes.LoadPipeMaterials();
    const int selected = applyTypeMaterials(materials, c.calcType);
    in.material = c.ditchKind ? QString::fromUtf8(c.ditchKind) : materials.value(selected);
    const PanelCaptions captions = calculationPanelCaptions(c.calcType, in.material);
    in.stormTimeCaption = captions.stormTime;
    in.hengGuanPoDuCaption = captions.hengGuanPoDu;
    in.calcByInner = true;
    in.province = QString::fromUtf8(c.province);
    in.city = QString::fromUtf8(c.city);
    return in;
}

void runCalculation(benchmark::State &state, const CalculationCase &c)
{
    const QTemporaryDir appDir;  // no user formulas, no user pipes
    DatabaseOpenStatus status = DatabaseOpenStatus::FileMissing;
    QString message;
    const std::unique_ptr<FormulaSession> session = FormulaSession::openEmbedded(appDir.path(), status, message);
    if (!session || status != DatabaseOpenStatus::Opened) {
        state.SkipWithError("the embedded database did not open");
        return;
    }
    CalculationInputs in = inputsFor(c, session->pipes());
    CityFormulaList formulas =
        buildCityFormulaList(session->database(), session->userFormulaLines(), in.province, in.city, false);
    in.selectedFormulaItem = formulas.selectedItem;
    StormCalculation calculation(session->database(), session->pipes(), fixedTextWidth);
    TAllData data;

    const CalculationResult check = calculation.MyCalcFuncMain(in, formulas, data);
    if (check.status != CalculationResult::Status::Done) {
        state.SkipWithError("the calculation does not succeed");
        return;
    }
    for (auto _ : state) {
        CalculationResult result = calculation.MyCalcFuncMain(in, formulas, data);
        benchmark::DoNotOptimize(result);
    }
}

// 北京 chooses between its two formulas by t (conditions).
const CalculationCase kRoofBeijing{"北京", "北京", 1, nullptr, nullptr, nullptr};
// P = 4 a lies between the formulas of 3 a and 5 a: interpolated.
const CalculationCase kRoofInterpolated{"广东", "广州中心城区(分重现期)", 1, "4", nullptr, nullptr};
// P = 3 a, t = 30 min is a row of the station's intensity table.
const CalculationCase kOutdoorTable{"天津", "天津(天津站查表)", 3, nullptr, "30", nullptr};
const CalculationCase kOutdoorDitch{"北京", "北京", 3, nullptr, nullptr, "矩形明沟"};

} // namespace

static void BM_RoofSingleHopper_Beijing(benchmark::State &state)
{
    runCalculation(state, kRoofBeijing);
}
static void BM_RoofSingleHopper_Interpolated(benchmark::State &state)
{
    runCalculation(state, kRoofInterpolated);
}
static void BM_OutdoorEstimate_Table(benchmark::State &state)
{
    runCalculation(state, kOutdoorTable);
}
static void BM_OutdoorEstimate_RectangularDitch(benchmark::State &state)
{
    runCalculation(state, kOutdoorDitch);
}

BENCHMARK(BM_RoofSingleHopper_Beijing)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RoofSingleHopper_Interpolated)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_OutdoorEstimate_Table)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_OutdoorEstimate_RectangularDitch)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(9)
        ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
