#include "rainfall/intensitytable.h"

#include "calculation/decimaltext.h"
#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"
#include "hydraulics/unitconversion.h"

#include <cmath>

double intensityInUnit(double q_lsha, IntensityUnit unit)
{
    double q = q_lsha;
    double i_mmmin = 0;
    double i_mmh = 0;
    ConvertIntensityUnits(q, i_mmmin, i_mmh);
    switch (unit) {
    case IntensityUnit::MillimetresPerMinute:
        return i_mmmin;
    case IntensityUnit::MillimetresPerHour:
        return i_mmh;
    case IntensityUnit::LitresPerSecondHectare:
        break;
    }
    return q_lsha;
}

QString intensityUnitText(IntensityUnit unit)
{
    switch (unit) {
    case IntensityUnit::MillimetresPerMinute:
        return QStringLiteral("mm/min");
    case IntensityUnit::MillimetresPerHour:
        return QStringLiteral("mm/h");
    case IntensityUnit::LitresPerSecondHectare:
        break;
    }
    return QStringLiteral("L/(s·ha)");
}

std::optional<IntensityUnit> intensityUnitFromKey(const QString &key)
{
    for (const IntensityUnit unit : {IntensityUnit::LitresPerSecondHectare, IntensityUnit::MillimetresPerMinute,
                                     IntensityUnit::MillimetresPerHour}) {
        if (intensityUnitKey(unit) == key)
            return unit;
    }
    return std::nullopt;
}

QString intensityUnitKey(IntensityUnit unit)
{
    switch (unit) {
    case IntensityUnit::MillimetresPerMinute:
        return QStringLiteral("i-min");
    case IntensityUnit::MillimetresPerHour:
        return QStringLiteral("i-h");
    case IntensityUnit::LitresPerSecondHectare:
        break;
    }
    return QStringLiteral("q");
}

QList<double> defaultReturnPeriods_years()
{
    return {1, 2, 3, 5, 10, 20, 30, 50, 100};
}

QList<double> defaultDurations_min()
{
    return {5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180};
}

namespace {

void requirePositive(const QList<double> &values, const QString &what)
{
    for (const double value : values) {
        if (!(std::isfinite(value) && value > 0))
            throw PluvixError(QStringLiteral("%1必须大于0：%2").arg(what, formatG(value)));
    }
}

} // namespace

IntensityTable buildIntensityTable(IntensitySource &source, const QList<double> &returnPeriods_years,
                                   const QList<double> &durations_min)
{
    requirePositive(returnPeriods_years, QStringLiteral("重现期"));
    requirePositive(durations_min, QStringLiteral("降雨历时"));
    IntensityTable table;
    table.description = source.description();
    table.returnPeriods_years = returnPeriods_years;
    table.durations_min = durations_min;
    table.cells.reserve(std::size_t(returnPeriods_years.size()));
    for (const double p_years : returnPeriods_years) {
        std::vector<IntensityPoint> row;
        row.reserve(std::size_t(durations_min.size()));
        for (const double t_min : durations_min)
            row.push_back(source.intensity(p_years, t_min));
        table.cells.push_back(std::move(row));
    }
    return table;
}
