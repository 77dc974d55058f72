#include "hydraulics/ditchhydraulics.h"

#include "hydraulics/unitconversion.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kDepthStep_m = 0.001;
constexpr int kMaxSteps = 1000000;
constexpr int kLastUsableStep = kMaxSteps - 1;  // reaching the flow at the millionth step still fails
constexpr int kCheckpointEvery = 64;

bool allFinite(const DitchFlowResult &flow)
{
    return std::isfinite(flow.A_m2) && std::isfinite(flow.P_m) && std::isfinite(flow.R_m)
        && std::isfinite(flow.V_ms) && std::isfinite(flow.Q_m3s);
}

double requiredFlow_m3s(double flow_ls)
{
    double flow_m3s = 0;
    double flow_m3h = 0;
    ConvertFlowUnits(flow_ls, flow_m3s, flow_m3h);
    return flow_m3s;
}

// The depth after every 64th step of the running sum 0 + 0.001 + 0.001 + ...
// Repeated addition rounds differently from k * 0.001, so the depth of step k
// is replayed from the nearest checkpoint below it. The table is a constant
// (about 125 KB) built on first use.
const std::vector<double> &depthCheckpoints_m()
{
    static const std::vector<double> checkpoints = [] {
        std::vector<double> table;
        table.reserve(kMaxSteps / kCheckpointEvery + 1);
        double h_m = 0;
        for (int k = 0; k <= kMaxSteps; ++k) {
            if (k % kCheckpointEvery == 0)
                table.push_back(h_m);
            h_m += kDepthStep_m;
        }
        return table;
    }();
    return checkpoints;
}

double depthAtStep_m(int step)
{
    double h_m = depthCheckpoints_m()[std::size_t(step / kCheckpointEvery)];
    for (int i = step % kCheckpointEvery; i > 0; --i)
        h_m += kDepthStep_m;
    return h_m;
}

// For b, m >= 0 the flow rises with the depth for the open and the closed
// kinds alike: d ln Q / d ln h = 5/3 · d ln A / d ln h - 2/3 · d ln P / d ln h
// >= 5/3 - 2/3 = 1, since A grows at least in proportion to h and P (cover
// included) less than in proportion. One 1 mm step up to 1000 m thus raises
// Q by at least 1e-6 of itself, far above rounding, and every operation of
// DitchFlow is non-decreasing in h, so "Q reaches the flow" is false below
// one grid step and true from it on. Other sections are stepped literally.
bool flowRisesWithDepth(double b_m, double n, double S_ratio, double m)
{
    return std::isfinite(b_m) && std::isfinite(n) && std::isfinite(S_ratio) && std::isfinite(m) && b_m >= 0
        && m >= 0 && n > 0 && S_ratio >= 0;
}

DitchDepthResult depthResult(double h_m, const DitchFlowResult &flow)
{
    return DitchDepthResult{true, h_m, flow.V_ms, flow.Q_m3s * 1000};
}

} // namespace

std::optional<DitchFlowResult> DitchFlow(double b_m, double h_m, double n, double S_ratio, double m, bool open)
{
    if (!(n > 0) || !(S_ratio >= 0))
        return std::nullopt;

    DitchFlowResult flow;
    flow.A_m2 = (m * h_m + b_m) * h_m;
    const double wall_m = std::sqrt((1 + m * m) * h_m * h_m);
    flow.P_m = open ? 2 * wall_m + b_m : 2 * wall_m + b_m + b_m + 2 * m * h_m;
    flow.R_m = flow.A_m2 / flow.P_m;
    flow.V_ms = std::pow(flow.R_m, 2.0 / 3.0) * std::sqrt(S_ratio) / n;
    flow.Q_m3s = flow.A_m2 * flow.V_ms;
    if (!allFinite(flow))
        return std::nullopt;
    return flow;
}

DitchDepthResult FindDitchDepth(double flow_ls, double b_m, double n, double S_ratio, double m, bool open)
{
    const double flow_m3s = requiredFlow_m3s(flow_ls);
    if (!(0 < flow_m3s))
        return DitchDepthResult{true, 0, 0, 0};
    if (!flowRisesWithDepth(b_m, n, S_ratio, m))
        return FindDitchDepthBySteps(flow_ls, b_m, n, S_ratio, m, open);

    const auto flowAt = [&](int step) { return DitchFlow(b_m, depthAtStep_m(step), n, S_ratio, m, open); };
    const std::optional<DitchFlowResult> deepest = flowAt(kLastUsableStep);
    if (!deepest)
        return FindDitchDepthBySteps(flow_ls, b_m, n, S_ratio, m, open);  // overflow at depth: step literally
    if (deepest->Q_m3s < flow_m3s)
        return DitchDepthResult{};

    // Below the first step that carries the flow every step falls short, from
    // it on every step carries it. Invariant: step 'below' falls short (step 0
    // is depth 0, flow 0), step 'carries' carries the flow.
    const auto carries = [&](int step) { return !(flowAt(step)->Q_m3s < flow_m3s); };
    int below = 0;
    int carrying = kLastUsableStep;
    for (int probe = 1; probe < carrying; probe *= 2) {
        if (carries(probe)) {
            carrying = probe;
            break;
        }
        below = probe;
    }
    while (carrying - below > 1) {
        const int middle = below + (carrying - below) / 2;
        if (carries(middle))
            carrying = middle;
        else
            below = middle;
    }
    return depthResult(depthAtStep_m(carrying), *flowAt(carrying));
}

DitchDepthResult FindDitchDepthBySteps(double flow_ls, double b_m, double n, double S_ratio, double m, bool open)
{
    const double flow_m3s = requiredFlow_m3s(flow_ls);
    double h_m = 0;
    DitchFlowResult carried;
    int step = 0;
    while (carried.Q_m3s < flow_m3s && step < kMaxSteps) {
        h_m += kDepthStep_m;
        if (const std::optional<DitchFlowResult> flow = DitchFlow(b_m, h_m, n, S_ratio, m, open))
            carried = *flow;
        ++step;
    }
    if (step < kMaxSteps)
        return depthResult(h_m, carried);
    return DitchDepthResult{};
}
