// Depth search on the 1 mm grid: the bracketing search against the literal
// million-step loop, on the same cases; and the slope search of a pipe in its
// slowest cases.
#include "hydraulics/ditchhydraulics.h"
#include "hydraulics/pipecatalogue.h"
#include "hydraulics/pipehydraulics.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <iterator>

namespace {

struct DepthCase
{
    const char *name;
    double flow_ls;
    double b_m;
    double n;
    double S_ratio;
    double m;
    bool open;
};

const DepthCase kDepthCases[] = {
    {"open rectangle 297 L/s (500 steps)", 297, 0.4, 0.013, 0.005, 0, true},
    {"closed trapezoid 20 m3/s (1705 steps)", 20000, 0.4, 0.013, 0.005, 2, false},
    {"deep narrow closed ditch (862131 steps)", 900, 0.1, 0.013, 1e-6, 0, false},
    {"beyond 1000 m (a million steps, fails)", 2000, 0.1, 0.013, 1e-6, 0, true},
};

DitchDepthResult runDepth(const DepthCase &c, bool fast)
{
    return fast ? FindDitchDepth(c.flow_ls, c.b_m, c.n, c.S_ratio, c.m, c.open)
                : FindDitchDepthBySteps(c.flow_ls, c.b_m, c.n, c.S_ratio, c.m, c.open);
}

void BM_DitchDepth(benchmark::State &state, bool fast)
{
    const DepthCase &c = kDepthCases[state.range(0)];
    state.SetLabel(c.name);
    for (auto _ : state)
        benchmark::DoNotOptimize(runDepth(c, fast));
}

void BM_FindDitchDepth(benchmark::State &state)
{
    BM_DitchDepth(state, true);
}

void BM_FindDitchDepthBySteps(benchmark::State &state)
{
    BM_DitchDepth(state, false);
}

BENCHMARK(BM_FindDitchDepth)->DenseRange(0, std::size(kDepthCases) - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindDitchDepthBySteps)->DenseRange(0, std::size(kDepthCases) - 1)->Unit(benchmark::kMicrosecond);

class FakePipeTable final : public PipeTableSource
{
public:
    QStringList pipeNames() const override { return {QStringLiteral("PE管"), QStringLiteral("极糙管")}; }

    std::optional<PipeMaterialRecord> pipeRecord(const QString &name) const override
    {
        const QStringList nominal{"100", "150", "200", "300", "400"};
        const QStringList inner{"94", "141", "188", "282", "376"};
        if (name == QStringLiteral("PE管"))
            return PipeMaterialRecord{name, nominal, inner, QStringLiteral("dn"), 0.009, QStringLiteral("塑料管")};
        if (name == QStringLiteral("极糙管"))
            return PipeMaterialRecord{name, nominal, inner, QStringLiteral("dn"), 1000, QStringLiteral("钢管")};
        return std::nullopt;
    }
};

// Plastic 100 mm pipe (n = 0.009): passes 5 m/s at a few hundred per mille
// before carrying 1 m³/s; the absurdly rough pipe reaches neither and tries
// all 10000 slopes.
void BM_FindPipeSlope(benchmark::State &state)
{
    QTemporaryDir dir;  // no user pipe file
    const FakePipeTable table;
    const PipeCatalogue catalogue(dir.path(), &table);
    const bool exhaust = state.range(0) == 1;
    const QString material = exhaust ? QStringLiteral("极糙管") : QStringLiteral("PE管");
    state.SetLabel(exhaust ? "10000 slopes" : "velocity limit");
    for (auto _ : state)
        benchmark::DoNotOptimize(FindPipeSlope(catalogue, material, true, 100, 1.0, 1));
}

BENCHMARK(BM_FindPipeSlope)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

bool depthSearchesAgree()
{
    bool agree = true;
    for (const DepthCase &c : kDepthCases) {
        const DitchDepthResult fast = runDepth(c, true);
        const DitchDepthResult steps = runDepth(c, false);
        const bool same = fast.found == steps.found && fast.h_m == steps.h_m && fast.V_ms == steps.V_ms
            && fast.Q_ls == steps.Q_ls;
        std::printf("%-48s found=%d h=%.17g m  %s\n", c.name, int(fast.found), fast.h_m,
                    same ? "identical" : "DIFFERENT");
        agree = agree && same;
    }
    return agree;
}

} // namespace

int main(int argc, char **argv)
{
    if (!depthSearchesAgree())
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
