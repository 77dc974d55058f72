#pragma once

#include "rainfall/intensitysource.h"

#include <QList>
#include <QString>
#include <vector>

// The units an intensity table or curve is shown in.
enum class IntensityUnit {
    LitresPerSecondHectare,  // q, L/(s·ha)
    MillimetresPerMinute,    // i, mm/min
    MillimetresPerHour,      // i, mm/h
};

// q (L/(s·ha)) in the given unit.
double intensityInUnit(double q_lsha, IntensityUnit unit);
// "L/(s·ha)", "mm/min", "mm/h".
QString intensityUnitText(IntensityUnit unit);
// "q", "i-min", "i-h", as the command line names the units; nothing for another text.
std::optional<IntensityUnit> intensityUnitFromKey(const QString &key);
QString intensityUnitKey(IntensityUnit unit);

// The look-up table of a formula (查算表): q for each return period (rows)
// and duration (columns).
struct IntensityTable
{
    QString description;                 // place and formula, IntensitySource::description()
    QList<double> returnPeriods_years;   // rows
    QList<double> durations_min;         // columns
    std::vector<std::vector<IntensityPoint>> cells;  // [row][column]
};

// The return periods and durations the curves and the table start with.
QList<double> defaultReturnPeriods_years();  // 1, 2, 3, 5, 10, 20, 30, 50, 100
QList<double> defaultDurations_min();        // 5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180

// Evaluates every cell. Return periods and durations must be positive:
// others throw PluvixError.
IntensityTable buildIntensityTable(IntensitySource &source, const QList<double> &returnPeriods_years,
                                   const QList<double> &durations_min);
