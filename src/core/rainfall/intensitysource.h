#pragma once

#include "calculation/formulaselection.h"
#include "calculation/stormcalculation.h"
#include "calculation/tformula.h"
#include "catalogue/cityformulalist.h"
#include "hydraulics/pipecatalogue.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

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
//
// A formula fixed for the whole run is prepared once per P the way the
// driver prepares it (interval parameters reduced, calculation text built,
// P put in); each point then only puts t into that text and evaluates it,
// which gives the same text, and so the same number, as a full calculation
// at a fraction of its cost (a 24-hour storm in 1-minute steps takes 1,441
// points).
//
// An automatic city's rule picks, for one P, the same formula wherever the
// same formula is the first whose conditions hold (or none holds). The
// driver computes the first point of each such region; the formula it
// evaluated there is then prepared like a fixed one for the region's other
// points. Points that the station's table holds a value for, and cities
// whose interval parameters name t, keep the driver at every point.
class IntensitySource
{
    struct PreparedFormula;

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

    // The one formula that gives q at return period P and duration T (the
    // city's rule there, or the formula chosen), kept for other durations
    // whatever its conditions on t: a design storm of duration T takes its
    // whole shape from it.
    struct DurationFormula
    {
        double p_years = 0;
        QString name;  // the formula as the formula box shows it
        std::shared_ptr<const PreparedFormula> prepared;
        int drivenItem = -1;  // else this box item, through the driver at each t
    };
    // Throws PluvixError naming P, T and the reason when no formula gives q
    // at (P, T).
    DurationFormula formulaAt(double p_years, double duration_min);
    // q of that formula at t (min), with no condition on t.
    IntensityPoint intensity(const DurationFormula &formula, double t_min);

private:
    // The fixed formula made ready for one P: its calculation text with P put
    // in and its unit, or why nothing is computed at this P.
    struct PreparedFormula
    {
        double p_years = 0;
        // The calculation text cut at each place where t goes in (one more
        // piece than places).
        QStringList calculationPieces;
        // The pieces read once (none when they cannot be read apart from t).
        std::optional<TFormula::Program> program;
        int unit = 0;         // formula unit field
        QString failure;      // when not empty, the reason of every point at this P
    };

    // The fixed formula prepared for P; null when points must go through the
    // driver (see the definition).
    const PreparedFormula *preparedFor(double p_years);
    // A formula of the city made ready for P the driver's way; empty when its
    // interval parameters name t, so that each t needs the driver.
    std::optional<PreparedFormula> prepareFormula(const TFormulaObject &formula, double p_years) const;
    // A formula as the driver evaluates it, made ready for P.
    PreparedFormula prepareEvaluated(TFormulaObject formula, double p_years) const;
    IntensityPoint evaluatePrepared(const PreparedFormula &prepared, double t_min) const;
    IntensityPoint automaticIntensity(double p_years, double t_min);
    // The index of the first formula of the city whose conditions hold, -1
    // when none does; empty when a condition on the way cannot be read (the
    // driver then reports it).
    std::optional<int> firstHoldingFormula(double p_years, double t_min);
    IntensityPoint driverIntensity(double p_years, double t_min, CalculationResult *result = nullptr);
    // The driver with the formula of one box item, whatever the city's rule.
    IntensityPoint itemIntensity(int item, double p_years, double t_min);
    IntensityPoint driverIntensity(bool mainFormulaOnly, int item, double p_years, double t_min,
                                   CalculationResult *result);
    // The formula prepared for P, or the box item to compute through the
    // driver when it cannot be prepared; throws when neither exists.
    DurationFormula durationFormulaOf(const TFormulaObject &formula, double p_years);

    const FormulaDatabase &m_database;
    IntensityChoice m_choice;
    CityFormulaList m_formulas;
    PipeCatalogue m_noPipes;  // the intensity never sizes a pipe
    StormCalculation m_calculation;
    bool m_automatic = false;
    TFormulaObject *m_fixedFormula = nullptr;
    int m_fixedItem = -1;
    bool m_preparable = false;  // the fixed formula's text depends on P only
    std::optional<PreparedFormula> m_prepared;
    std::optional<FormulaConditions> m_fixedConditions;  // read at the first point
    TFormula m_evaluator;

    // An automatic city whose formula depends on t only through the
    // formulas' conditions and the table's whole minutes (see the class
    // comment).
    bool m_automaticByConditions = false;
    std::set<std::pair<int, int>> m_tabulated;  // whole years and minutes the table holds
    struct EntryConditions
    {
        bool read = false;
        std::optional<FormulaConditions> conditions;  // empty once read: unreadable
    };
    std::vector<EntryConditions> m_entryConditions;  // per formula of the city, read when first needed
    double m_regionsP = 0;
    // Per first holding formula (-1: none) at P = m_regionsP: the formula
    // the driver evaluated there, or the reason it gave for every point.
    std::map<int, PreparedFormula> m_regions;
};
