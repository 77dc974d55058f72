// The look-up table and the design storm on the database the program
// carries: a 9 × 11 table (the default return periods and durations) and a
// 24-hour Chicago storm in 1-minute steps (1,440 steps), for a city with one
// formula, one that chooses by conditions, one that interpolates and one that
// looks intensities up in its station's table first.
#include "frame/formulasession.h"
#include "rainfall/chicagohyetograph.h"
#include "rainfall/intensitysource.h"
#include "rainfall/intensitytable.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Place
{
    const char *province;
    const char *city;
};

const Place kPlain{"江苏", "南京"};
const Place kConditions{"北京", "北京"};
const Place kInterpolated{"广东", "广州中心城区(分重现期)"};
const Place kStationTable{"天津", "天津(天津站查表)"};

template <typename Work>
void runOnPlace(benchmark::State &state, const Place &place, Work work)
{
    const QTemporaryDir appDir;  // no user formulas
    DatabaseOpenStatus status = DatabaseOpenStatus::FileMissing;
    QString message;
    const std::unique_ptr<FormulaSession> session = FormulaSession::openEmbedded(appDir.path(), status, message);
    if (!session || status != DatabaseOpenStatus::Opened) {
        state.SkipWithError("the embedded database did not open");
        return;
    }
    IntensitySource source(session->database(), {},
                           {QString::fromUtf8(place.province), QString::fromUtf8(place.city), QString()});
    for (auto _ : state)
        work(source);
}

void table(benchmark::State &state, const Place &place)
{
    runOnPlace(state, place, [](IntensitySource &source) {
        IntensityTable t = buildIntensityTable(source, defaultReturnPeriods_years(), defaultDurations_min());
        benchmark::DoNotOptimize(t);
    });
}

void storm(benchmark::State &state, const Place &place)
{
    runOnPlace(state, place, [](IntensitySource &source) {
        Hyetograph h = buildChicagoHyetograph(source, 5, 1440, 1, 0.4);
        benchmark::DoNotOptimize(h);
    });
}

} // namespace

static void BM_Table9x11_Plain(benchmark::State &state) { table(state, kPlain); }
static void BM_Table9x11_Conditions(benchmark::State &state) { table(state, kConditions); }
static void BM_Table9x11_Interpolated(benchmark::State &state) { table(state, kInterpolated); }
static void BM_Chicago24h1min_Plain(benchmark::State &state) { storm(state, kPlain); }
static void BM_Chicago24h1min_Conditions(benchmark::State &state) { storm(state, kConditions); }
static void BM_Chicago24h1min_Interpolated(benchmark::State &state) { storm(state, kInterpolated); }
static void BM_Table9x11_StationTable(benchmark::State &state) { table(state, kStationTable); }
static void BM_Chicago24h1min_StationTable(benchmark::State &state) { storm(state, kStationTable); }

BENCHMARK(BM_Table9x11_Plain)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Table9x11_Conditions)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Table9x11_Interpolated)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Chicago24h1min_Plain)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Chicago24h1min_Conditions)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Chicago24h1min_Interpolated)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(BM_Table9x11_StationTable)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Chicago24h1min_StationTable)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
