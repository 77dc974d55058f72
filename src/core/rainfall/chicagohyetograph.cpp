#include "rainfall/chicagohyetograph.h"

#include "calculation/decimaltext.h"
#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"
#include "hydraulics/unitconversion.h"
#include "rainfall/intensitysource.h"
#include "rainfall/intensitytable.h"

#include <algorithm>
#include <cmath>

namespace {

// Relative tolerance of "T is a multiple of Δt": decimal inputs such as
// T = 0.3, Δt = 0.1 are not exact in binary.
constexpr double kMultipleTolerance = 1e-9;

int stepCount(double duration_min, double step_min)
{
    if (!(std::isfinite(duration_min) && duration_min > 0))
        throw PluvixError(QStringLiteral("总历时必须大于0"));
    if (!(std::isfinite(step_min) && step_min > 0))
        throw PluvixError(QStringLiteral("时间步长必须大于0"));
    const double steps = std::round(duration_min / step_min);
    if (steps < 1 || std::abs(steps * step_min - duration_min) > kMultipleTolerance * duration_min) {
        throw PluvixError(QStringLiteral("总历时%1分钟不是时间步长%2分钟的整数倍")
                                  .arg(formatG(duration_min), formatG(step_min)));
    }
    if (steps > kMaxHyetographSteps) {
        throw PluvixError(QStringLiteral("时间步数%1过多，最多%2步")
                                  .arg(formatG(steps)).arg(kMaxHyetographSteps));
    }
    return int(steps);
}

int checkedStepCount(double duration_min, double step_min, double peakRatio)
{
    const int count = stepCount(duration_min, step_min);
    if (!(peakRatio > 0 && peakRatio < 1))
        throw PluvixError(QStringLiteral("雨峰位置系数r必须大于0且小于1"));
    return count;
}

// Depth from the start of the storm to time tau (mass curve).
class MassCurve
{
public:
    MassCurve(const std::function<double(double)> &depth_mm, double duration_min, double peakRatio)
        : m_depth_mm(depth_mm)
        , m_duration_min(duration_min)
        , m_peak_min(peakRatio * duration_min)
        , m_ratio(peakRatio)
        , m_total_mm(depth_mm(duration_min))
        , m_beforePeak_mm(peakRatio * m_total_mm)
    {
    }

    double total_mm() const { return m_total_mm; }
    double peak_min() const { return m_peak_min; }

    double at(double tau_min) const
    {
        // The ends are pinned so that the steps add up to H(T) exactly.
        if (tau_min <= 0)
            return 0;
        if (tau_min >= m_duration_min)
            return m_total_mm;
        if (tau_min <= m_peak_min)
            return m_beforePeak_mm - m_ratio * depth((m_peak_min - tau_min) / m_ratio);
        return m_beforePeak_mm + (1 - m_ratio) * depth((tau_min - m_peak_min) / (1 - m_ratio));
    }

private:
    double depth(double t_min) const
    {
        if (t_min <= 0)
            return 0;
        return m_depth_mm(std::min(t_min, m_duration_min));
    }

    const std::function<double(double)> &m_depth_mm;
    double m_duration_min;
    double m_peak_min;
    double m_ratio;
    double m_total_mm;
    double m_beforePeak_mm;
};

int peakStepOf(const std::vector<HyetographStep> &steps, double peak_min)
{
    int best = -1;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const HyetographStep &step = steps[k];
        if (step.start_min > peak_min || step.end_min < peak_min)
            continue;
        if (best < 0 || step.depth_mm > steps[std::size_t(best)].depth_mm)
            best = int(k);
    }
    return best;
}

} // namespace

Hyetograph buildChicagoHyetograph(const std::function<double(double)> &depth_mm, double duration_min,
                                  double step_min, double peakRatio)
{
    const int count = checkedStepCount(duration_min, step_min, peakRatio);

    const MassCurve mass(depth_mm, duration_min, peakRatio);
    Hyetograph storm;
    storm.duration_min = duration_min;
    storm.step_min = step_min;
    storm.peakRatio = peakRatio;
    storm.total_mm = mass.total_mm();
    storm.steps.reserve(std::size_t(count));
    double start_min = 0;
    double startDepth_mm = 0;
    for (int k = 1; k <= count; ++k) {
        const double end_min = k == count ? duration_min : k * step_min;
        const double endDepth_mm = mass.at(end_min);
        HyetographStep step;
        step.start_min = start_min;
        step.end_min = end_min;
        step.depth_mm = endDepth_mm - startDepth_mm;
        step.intensity_mmmin = step.depth_mm / (end_min - start_min);
        ConvertIntensityUnits(step.q_lsha, step.intensity_mmmin, step.intensity_mmh);
        storm.steps.push_back(step);
        start_min = end_min;
        startDepth_mm = endDepth_mm;
    }
    storm.peakStep = peakStepOf(storm.steps, mass.peak_min());
    return storm;
}

Hyetograph buildChicagoHyetograph(IntensitySource &source, double returnPeriod_years, double duration_min,
                                  double step_min, double peakRatio)
{
    if (!(std::isfinite(returnPeriod_years) && returnPeriod_years > 0))
        throw PluvixError(QStringLiteral("重现期必须大于0"));
    checkedStepCount(duration_min, step_min, peakRatio);  // before any formula is looked for
    const IntensitySource::DurationFormula formula = source.formulaAt(returnPeriod_years, duration_min);
    const auto depth_mm = [&](double t_min) {
        const IntensityPoint point = source.intensity(formula, t_min);
        if (!point.q_lsha) {
            throw PluvixError(QStringLiteral("重现期P=%1年、降雨历时t=%2分钟没有可用的暴雨强度：%3")
                                      .arg(formatG(returnPeriod_years), formatG(RoundToDecimals(t_min, 3)), point.reason));
        }
        return intensityInUnit(*point.q_lsha, IntensityUnit::MillimetresPerMinute) * t_min;
    };
    Hyetograph storm = buildChicagoHyetograph(depth_mm, duration_min, step_min, peakRatio);
    storm.returnPeriod_years = returnPeriod_years;
    storm.formula = formula.name;
    return storm;
}
