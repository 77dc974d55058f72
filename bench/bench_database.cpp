// Start-up cost of the formula database: write the embedded resource to a new
// temporary file, open it with the built-in password, check the version, count
// the formulas and list the provinces (query 3).
#include "frame/embeddeddatabase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

static void BM_OpenEmbeddedFormulaDatabase(benchmark::State &state)
{
    const QString password = databasePassword();
    for (auto _ : state) {
        const EmbeddedDatabase embedded;
        const OpenedDatabase opened = openFormulaDatabase(embedded.fileName(), password);
        if (opened.status != DatabaseOpenStatus::Opened) {
            state.SkipWithError("the embedded database did not open");
            break;
        }
        QStringList provinces = opened.database->provinces();
        benchmark::DoNotOptimize(provinces);
    }
}
BENCHMARK(BM_OpenEmbeddedFormulaDatabase)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
