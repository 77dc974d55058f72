#pragma once

#include "calculation/stormcalculation.h"
#include "catalogue/cityformulalist.h"
#include "hydraulics/pipecatalogue.h"

#include <QString>
#include <QStringList>
#include <optional>

class FormulaDatabase;

// The intensity at one return period and duration, or why there is none.
struct IntensityPoint
{
    std::optional<double> q_lsha;  // L/(s·ha); empty when no formula applies
    QString reason;                // why q_lsha is empty
};

// Which formula of which place gives the intensities.
struct IntensityChoice
{
    QString province;
    QString city;
    // Empty: the city's own choice, as the main window calculates it by
    // default (the automatic selection of a city that chooses by P and t,
    // else its first formula). Otherwise the formula of this id, used for
    // every P and t that its conditions admit.
    QString formulaId;
};

// Storm intensity q(P, t) of a place, obtained exactly as the calculation
// driver obtains it (the same formula selection, interpolation and table
// look-up), so curves and tables show what a calculation would use.
class IntensitySource
{
public:
    // Throws PluvixError for an unknown formula id or an unreadable user
    // formula line of the city.
    IntensitySource(const FormulaDatabase &database, const QStringList &userFormulaLines,
                    IntensityChoice choice);

    // q for P (years) and t (min); both must be positive.
    IntensityPoint intensity(double p_years, double t_min);

    const IntensityChoice &choice() const { return m_choice; }
    // True when the formula is chosen from P and t for each point.
    bool isAutomatic() const { return m_automatic; }
    // The formula used for every point (none when chosen per point).
    const TFormulaObject *fixedFormula() const { return m_fixedFormula; }
    // "广东-深圳西部 [按P-t自动选择]" or "广东-深圳西部 公式一 总公式".
    QString description() const;
    const CityFormulaList &formulas() const { return m_formulas; }

private:
    IntensityChoice m_choice;
    CityFormulaList m_formulas;
    PipeCatalogue m_noPipes;  // the intensity never sizes a pipe
    StormCalculation m_calculation;
    bool m_automatic = false;
    TFormulaObject *m_fixedFormula = nullptr;
    int m_fixedItem = -1;
};
