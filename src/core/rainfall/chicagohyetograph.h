#pragma once

#include <QString>
#include <functional>
#include <vector>

class IntensitySource;

// One time step of a design storm.
struct HyetographStep
{
    double start_min = 0;
    double end_min = 0;
    double depth_mm = 0;
    double intensity_mmmin = 0;  // mean over the step
    double intensity_mmh = 0;
    double q_lsha = 0;           // L/(s·ha)
};

// A design storm of total duration T divided into equal steps.
struct Hyetograph
{
    double returnPeriod_years = 0;
    double duration_min = 0;
    double step_min = 0;
    double peakRatio = 0;         // r: the peak lies at r·T
    std::vector<HyetographStep> steps;
    double total_mm = 0;          // H(T), which the step depths add up to
    int peakStep = -1;            // index of the step that holds the peak
    QString formula;              // the formula that shaped the storm, when built from a source
};

// The Chicago design storm (Keifer & Chu, 1957) on the depth–duration
// relation H(t) = i(t)·t (mm, t in min) of an intensity formula. The mass
// curve before the peak at tp = r·T follows r·H(x/r) and after it
// (1 − r)·H(x/(1 − r)), x being the distance from the peak, so that the
// depth of every window of width t around the peak is H(t) and the whole
// storm holds H(T). Step depths are differences of that mass curve; the step
// across the peak takes its share of both sides. The peak step is the step
// that holds r·T (on a step boundary, the deeper of the two neighbours).
//
// depth_mm(t) is called for 0 < t ≤ T only (H(0) = 0) and may throw
// PluvixError, which ends the computation. Throws PluvixError when T or Δt
// is not positive, T is not a whole multiple of Δt, r is not inside (0, 1),
// or the storm would have more than kMaxHyetographSteps steps.
Hyetograph buildChicagoHyetograph(const std::function<double(double t_min)> &depth_mm, double duration_min,
                                  double step_min, double peakRatio);

// The same on one formula of a source: the one the source uses at return
// period P (years) and the storm's duration T (IntensitySource::formulaAt),
// evaluated at every sub-duration down to the peak, below the lower limit of
// its conditions on t too, as the Chicago method integrates one
// intensity–duration curve. Ends with PluvixError naming P, t and the
// reason when no formula gives q at (P, T) or the formula has no value at a
// sub-duration.
Hyetograph buildChicagoHyetograph(IntensitySource &source, double returnPeriod_years, double duration_min,
                                  double step_min, double peakRatio);

constexpr int kMaxHyetographSteps = 100000;
