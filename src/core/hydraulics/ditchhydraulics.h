#pragma once

#include <optional>

// Flow in rectangular and trapezoidal ditches by Manning's formula, and the
// water depth at which a ditch carries a flow.
// b_m: bottom width (m); h_m: water depth (m); m: side slope, horizontal run
// per unit of height (0 for a rectangle); n: Manning's roughness; S_ratio:
// hydraulic gradient as a plain ratio (0.005 for 5 per mille); open: true for
// an open ditch ("明沟"). A closed ditch ("暗沟") is computed running full at
// the given depth: its wetted perimeter includes the cover, as wide as the
// water surface (b + 2·m·h).

struct DitchFlowResult
{
    double A_m2 = 0;   // wetted area
    double P_m = 0;    // wetted perimeter
    double R_m = 0;    // hydraulic radius A/P
    double V_ms = 0;   // velocity
    double Q_m3s = 0;  // flow
};

// Nothing when the flow cannot be computed: n not positive, negative S, or a
// non-finite result (for example A and P both zero).
std::optional<DitchFlowResult> DitchFlow(double b_m, double h_m, double n, double S_ratio, double m, bool open);

struct DitchDepthResult
{
    bool found = false;
    double h_m = 0;   // depth found
    double V_ms = 0;  // velocity at that depth
    double Q_ls = 0;  // flow carried at that depth, L/s
};

// The first depth on the 1 mm grid (the running sum of 0.001 m steps, as
// repeated addition gives it, up to 999.999 m) at which the ditch carries
// flow_ls (L/s). Not found (all outputs 0) when no depth up to a million
// steps carries it. A flow of 0 or less is found at depth 0 with velocity and
// flow 0. Returns exactly what FindDitchDepthBySteps returns, found by a
// bracketing search on the grid instead of a million steps.
DitchDepthResult FindDitchDepth(double flow_ls, double b_m, double n, double S_ratio, double m, bool open);

// The same search done literally: add 0.001 m to the depth until the flow is
// reached or a million steps are done; a step whose flow cannot be computed
// keeps the previous velocity and flow. Kept as the reference of the fast
// search.
DitchDepthResult FindDitchDepthBySteps(double flow_ls, double b_m, double n, double S_ratio, double m, bool open);
