#include "rainfall/intensitysource.h"

#include "calculation/calculationinputs.h"
#include "calculation/decimaltext.h"
#include "calculation/formulaselection.h"
#include "calculation/intensityevaluation.h"
#include "calculation/talldata.h"
#include "catalogue/cityformulalistbuilder.h"
#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"

#include <cmath>

namespace {

// The calculation type that stops after the intensity and the total flow:
// no report, no pipe sizing.
constexpr int kIntensityOnlyType = 4;

QString withoutErrorPrefix(const QString &message)
{
    const QString prefix = QStringLiteral("出错：");
    return message.startsWith(prefix) ? message.mid(prefix.size()) : message;
}

// The record of one point, as the detailed calculation's way in sets it: P
// and t, one hectare of fully running-off area, so the total flow is q
// itself.
TAllData pointRecord(double p_years, double t_min)
{
    TAllData data;
    data.A_重现期 = p_years;
    data.A_降雨历时 = t_min;
    data.A_汇水面积 = 10000;
    data.A_综合径流系数 = 1;
    // The driver sets these before each calculation.
    data.A_流量校正系数 = 1;
    data.A_管道数量 = 1;
    return data;
}

IntensityPoint pointFromRecord(const TAllData &data)
{
    IntensityPoint point;
    if (std::isfinite(data.A_暴雨强度_LSha) && data.A_暴雨强度_LSha >= 0)
        point.q_lsha = data.A_暴雨强度_LSha;
    else
        point.reason = QStringLiteral("公式在此处没有有效值");
    return point;
}

// Whether a formula parameter names the duration T (interval parameters are
// expressions in P and T).
bool parametersNameDuration(const TFormulaObject &formula)
{
    for (const QString *parameter : {&formula.a1, &formula.c, &formula.a1c, &formula.b, &formula.n}) {
        if (parameter->contains(QLatin1Char('T'), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The text cut at every "T" that QString::replace(u"T", …, Qt::CaseInsensitive)
// would replace, so that joining the pieces with a number text gives what
// that replace gives, without searching the text again for each number.
QStringList splitAtDuration(const QString &calculation)
{
    const QLatin1String duration("T");
    QStringList pieces;
    qsizetype from = 0;
    for (qsizetype at = calculation.indexOf(duration, 0, Qt::CaseInsensitive); at >= 0;
         at = calculation.indexOf(duration, from, Qt::CaseInsensitive)) {
        pieces << calculation.mid(from, at - from);
        from = at + duration.size();
    }
    pieces << calculation.mid(from);
    return pieces;
}

int boxItemOf(const CityFormulaList &list, const TFormulaObject *formula)
{
    for (std::size_t i = 0; i < list.boxItems.size(); ++i) {
        if (list.boxItems[i].formula == formula)
            return int(i);
    }
    return -1;
}

} // namespace

IntensitySource::IntensitySource(const FormulaDatabase &database, const QStringList &userFormulaLines,
                                 IntensityChoice choice)
    : m_database(database)
    , m_choice(std::move(choice))
    , m_formulas(buildCityFormulaList(database, userFormulaLines, m_choice.province, m_choice.city, false))
    , m_noPipes(QString(), nullptr)
    , m_calculation(database, m_noPipes, fixedTextWidth)
{
    if (!m_choice.formulaId.isEmpty()) {
        for (const auto &entry : m_formulas.entries) {
            if (entry->id == m_choice.formulaId) {
                m_fixedFormula = entry.get();
                break;
            }
        }
        if (m_fixedFormula == nullptr) {
            throw PluvixError(QStringLiteral("%1-%2没有编号为%3的公式")
                                      .arg(m_choice.province, m_choice.city, m_choice.formulaId));
        }
    } else if (m_formulas.autoCity) {
        m_automatic = true;
    } else if (m_formulas.selectedItem >= 0 && std::size_t(m_formulas.selectedItem) < m_formulas.boxItems.size()) {
        m_fixedFormula = m_formulas.boxItems[std::size_t(m_formulas.selectedItem)].formula;
    }
    m_fixedItem = boxItemOf(m_formulas, m_fixedFormula);
    // A formula outside the box list is left to the driver, which computes
    // nothing for it. An automatic city's formula is chosen by the driver
    // itself (automaticIntensity), never by a second copy of its rule here.
    m_preparable = !m_automatic && m_fixedFormula != nullptr && m_fixedItem >= 0;

    // Every rule picks by the conditions (failing them, by P alone or by
    // nothing); the station-table rule first looks up whole years and minutes.
    if (m_automatic) {
        const int rule = m_formulas.autoCity->calcType;
        m_automaticByConditions = rule >= 1 && rule <= 5;
        if (rule == 3) {
            for (const std::pair<int, int> &key : database.subStormKeys(m_formulas.autoCity->autoCityId))
                m_tabulated.insert(key);
        }
        for (const auto &entry : m_formulas.entries) {
            if (parametersNameDuration(*entry))
                m_automaticByConditions = false;
        }
        m_entryConditions.resize(m_formulas.entries.size());
    }
}

QString IntensitySource::description() const
{
    const QString place = m_choice.province + QLatin1Char('-') + m_choice.city;
    if (m_automatic)
        return place + QStringLiteral(" [按P-t自动选择]");
    if (m_fixedItem >= 0)
        return place + QLatin1Char(' ') + m_formulas.boxItems[std::size_t(m_fixedItem)].text;
    return place;
}

IntensityPoint IntensitySource::intensity(double p_years, double t_min)
{
    IntensityPoint point;
    if (!m_automatic && m_fixedFormula == nullptr) {
        point.reason = QStringLiteral("没有可用的公式");
        return point;
    }
    // A formula chosen by the user is used only where its conditions admit
    // P and t; the automatic selection checks them itself.
    // The condition text is read once; an unreadable number throws here at
    // every point, as it would when read for each point.
    if (!m_automatic && !m_fixedConditions)
        m_fixedConditions.emplace(m_fixedFormula->A_condition);
    if (!m_automatic && !m_fixedConditions->hold(p_years, t_min)) {
        point.reason = QStringLiteral("不符合公式的适用条件：") + m_fixedFormula->A_condition;
        return point;
    }
    if (m_automatic)
        return automaticIntensity(p_years, t_min);
    if (const PreparedFormula *prepared = preparedFor(p_years))
        return evaluatePrepared(*prepared, t_min);
    return driverIntensity(p_years, t_min);
}

std::optional<int> IntensitySource::firstHoldingFormula(double p_years, double t_min)
{
    for (std::size_t i = 0; i < m_entryConditions.size(); ++i) {
        EntryConditions &entry = m_entryConditions[i];
        if (!entry.read) {
            entry.read = true;
            try {
                entry.conditions.emplace(m_formulas.entries[i]->A_condition);
            } catch (const PluvixError &) {
            }
        }
        if (!entry.conditions)
            return std::nullopt;
        if (entry.conditions->hold(p_years, t_min))
            return int(i);
    }
    return -1;
}

// The driver computes the first point of each region of an automatic city
// and what it gave there serves the region's other points: the formula it
// evaluated, or "no formula" (which holds for every t where no formula's
// conditions hold). Failures are left to the driver at every point, since
// they may depend on t.
IntensityPoint IntensitySource::automaticIntensity(double p_years, double t_min)
{
    if (!m_automaticByConditions)
        return driverIntensity(p_years, t_min);
    if (!m_tabulated.empty()) {
        const std::optional<std::pair<int, int>> key = StormTableKey(p_years, t_min);
        if (key && m_tabulated.count(*key) != 0)
            return driverIntensity(p_years, t_min);
    }
    const std::optional<int> region = firstHoldingFormula(p_years, t_min);
    if (!region)
        return driverIntensity(p_years, t_min);
    if (m_regionsP != p_years) {
        m_regions.clear();
        m_regionsP = p_years;
    }
    if (const auto known = m_regions.find(*region); known != m_regions.end())
        return evaluatePrepared(known->second, t_min);

    CalculationResult result;
    const IntensityPoint point = driverIntensity(p_years, t_min, &result);
    if (result.status == CalculationResult::Status::Done && result.formula) {
        m_regions.emplace(*region, prepareEvaluated(*result.formula, p_years));
    } else if (result.status == CalculationResult::Status::NoFormula) {
        PreparedFormula none;
        none.p_years = p_years;
        none.failure = point.reason;
        m_regions.emplace(*region, std::move(none));
    }
    return point;
}

// The steps the driver takes for a fixed formula that do not depend on t,
// done once for P: the place's refusal of P, the interval parameters reduced
// (on a copy, as the driver reduces them into its scratch formula), the
// calculation text built and P put into it. Errors are kept as the reason of
// every point, worded as the driver's message is.
const IntensitySource::PreparedFormula *IntensitySource::preparedFor(double p_years)
{
    if (!m_preparable)
        return nullptr;
    if (m_prepared && m_prepared->p_years == p_years)
        return &*m_prepared;

    std::optional<PreparedFormula> prepared = prepareFormula(*m_fixedFormula, p_years);
    if (!prepared) {
        m_preparable = false;
        m_prepared.reset();
        return nullptr;
    }
    m_prepared = std::move(prepared);
    return &*m_prepared;
}

std::optional<IntensitySource::PreparedFormula> IntensitySource::prepareFormula(const TFormulaObject &original,
                                                                                double p_years) const
{
    PreparedFormula prepared;
    prepared.p_years = p_years;
    prepared.failure = withoutErrorPrefix(returnPeriodRefusal(m_choice.province, m_choice.city, p_years));
    if (prepared.failure.isEmpty()) {
        TAllData data = pointRecord(p_years, 0);
        TFormulaObject formula = original;
        TFormulaObject scratch;
        CalculationState state(data, scratch,
                               ReportContext{kIntensityOnlyType, &m_database, &m_noPipes, fixedTextWidth});
        state.curFormula = &formula;
        bool reductionFailed = false;
        try {
            EvalIntervalParameters(state);
        } catch (const PluvixError &error) {
            prepared.failure = withoutErrorPrefix(error.message());
            reductionFailed = true;
        } catch (const std::exception &error) {
            prepared.failure = withoutErrorPrefix(QString::fromLocal8Bit(error.what()));
            reductionFailed = true;
        }
        // Interval parameters that name T take t's value: the text then
        // changes with t and every point goes through the driver.
        const bool reduced = reductionFailed || state.curFormula == &scratch;
        if (reduced && parametersNameDuration(formula))
            return std::nullopt;
        if (!reductionFailed)
            prepared = prepareEvaluated(*state.curFormula, p_years);
    }
    return prepared;
}

// The calculation text the driver builds for the formula just before it
// puts t and P in, with P put in and cut where t goes.
IntensitySource::PreparedFormula IntensitySource::prepareEvaluated(TFormulaObject formula, double p_years) const
{
    PreparedFormula prepared;
    prepared.p_years = p_years;
    BuildFormulaText(formula);
    // EvaluateIntensity puts in t, then P; neither number text holds a "T"
    // or a "P", so putting P in first gives the same text.
    QString calculation = formula.A_计算公式;
    calculation.replace(QLatin1String("P"), decimalText(p_years), Qt::CaseInsensitive);
    prepared.calculationPieces = splitAtDuration(calculation);
    prepared.program = m_evaluator.Compile(prepared.calculationPieces);
    prepared.unit = formulaUnitField(formula.Formula_Type);
    return prepared;
}

// EvaluateIntensity's evaluation and storing of the intensity for one t.
IntensityPoint IntensitySource::evaluatePrepared(const PreparedFormula &prepared, double t_min) const
{
    IntensityPoint point;
    if (!prepared.failure.isEmpty()) {
        point.reason = prepared.failure;
        return point;
    }
    try {
        const QString number = decimalText(t_min);
        std::optional<double> value;
        if (prepared.program)
            value = m_evaluator.Calc(*prepared.program, number);
        if (!value)
            value = m_evaluator.Calc(prepared.calculationPieces.join(number));
        TAllData data = pointRecord(prepared.p_years, t_min);
        StoreIntensityAndTotalFlow(data, *value, prepared.unit);
        return pointFromRecord(data);
    } catch (const PluvixError &error) {
        point.reason = withoutErrorPrefix(error.message());
    } catch (const std::exception &error) {
        point.reason = withoutErrorPrefix(QString::fromLocal8Bit(error.what()));
    }
    return point;
}

IntensityPoint IntensitySource::driverIntensity(double p_years, double t_min, CalculationResult *resultOut)
{
    return driverIntensity(!m_automatic, m_fixedItem, p_years, t_min, resultOut);
}

IntensityPoint IntensitySource::itemIntensity(int item, double p_years, double t_min)
{
    return driverIntensity(true, item, p_years, t_min, nullptr);
}

IntensityPoint IntensitySource::driverIntensity(bool mainFormulaOnly, int item, double p_years, double t_min,
                                                CalculationResult *resultOut)
{
    IntensityPoint point;
    CalculationInputs inputs;
    inputs.calcType = kIntensityOnlyType;
    inputs.EditStormTime = QStringLiteral("1");  // t1, read but not used by this type
    inputs.province = m_choice.province;
    inputs.city = m_choice.city;
    inputs.mainFormulaOnly = mainFormulaOnly;
    inputs.selectedFormulaItem = item;

    TAllData data = pointRecord(p_years, t_min);
    CalculationResult scratch;
    CalculationResult &result = resultOut ? *resultOut : scratch;
    result = m_calculation.MyCalcFuncMain(inputs, m_formulas, data);

    switch (result.status) {
    case CalculationResult::Status::Done:
        return pointFromRecord(data);
    case CalculationResult::Status::NoFormula:
        point.reason = QStringLiteral("没有对应的公式");
        break;
    case CalculationResult::Status::NotRun:
        point.reason = QStringLiteral("没有可用的公式");
        break;
    default:
        point.reason = withoutErrorPrefix(result.message);
        break;
    }
    return point;
}

namespace {

PluvixError noIntensityAt(double p_years, double t_min, const QString &reason)
{
    return PluvixError(QStringLiteral("重现期P=%1年、降雨历时t=%2分钟没有可用的暴雨强度：%3")
                               .arg(formatG(p_years), formatG(RoundToDecimals(t_min, 3)), reason));
}

} // namespace

// The formula is the one a calculation at (P, T) evaluates: the chosen one
// where its conditions admit P and T; for an automatic city the first whose
// conditions hold, or the one interpolated for P. A station table's value is
// no formula: its city's storm takes the formula the rule uses where the
// table holds nothing.
IntensitySource::DurationFormula IntensitySource::formulaAt(double p_years, double duration_min)
{
    DurationFormula chosen;
    if (!m_automatic) {
        const IntensityPoint atT = intensity(p_years, duration_min);
        if (!atT.q_lsha)
            throw noIntensityAt(p_years, duration_min, atT.reason);
        if (m_fixedItem < 0)
            throw noIntensityAt(p_years, duration_min, QStringLiteral("没有可用的公式"));
        chosen = durationFormulaOf(*m_fixedFormula, p_years);
    } else {
        CalculationResult result;
        const IntensityPoint atT = driverIntensity(p_years, duration_min, &result);
        if (!atT.q_lsha)
            throw noIntensityAt(p_years, duration_min, atT.reason);
        const std::optional<int> holding = firstHoldingFormula(p_years, duration_min);
        if (!holding)
            throw noIntensityAt(p_years, duration_min, QStringLiteral("公式的适用条件无法读取"));
        if (*holding >= 0) {
            chosen = durationFormulaOf(*m_formulas.entries[std::size_t(*holding)], p_years);
        } else if (result.formula) {
            // Interpolated for P: its parameters are numbers.
            auto prepared = std::make_shared<PreparedFormula>(prepareEvaluated(*result.formula, p_years));
            chosen.p_years = p_years;
            chosen.name = QStringLiteral("插值法公式 P=%1").arg(formatG(p_years));
            chosen.prepared = std::move(prepared);
        } else {
            throw noIntensityAt(p_years, duration_min, QStringLiteral("查表所得的暴雨强度不是公式，且没有适用的公式"));
        }
    }
    const IntensityPoint check = intensity(chosen, duration_min);
    if (!check.q_lsha)
        throw noIntensityAt(p_years, duration_min, check.reason);
    return chosen;
}

IntensitySource::DurationFormula IntensitySource::durationFormulaOf(const TFormulaObject &formula, double p_years)
{
    DurationFormula chosen;
    chosen.p_years = p_years;
    const int item = boxItemOf(m_formulas, &formula);
    chosen.name = item >= 0 ? m_formulas.boxItems[std::size_t(item)].text : formula.A_title;
    if (std::optional<PreparedFormula> prepared = prepareFormula(formula, p_years)) {
        chosen.prepared = std::make_shared<PreparedFormula>(std::move(*prepared));
        return chosen;
    }
    if (item < 0)
        throw PluvixError(QStringLiteral("公式%1不在本市的公式列表中").arg(formula.A_title));
    chosen.drivenItem = item;
    return chosen;
}

IntensityPoint IntensitySource::intensity(const DurationFormula &formula, double t_min)
{
    if (formula.prepared)
        return evaluatePrepared(*formula.prepared, t_min);
    return itemIntensity(formula.drivenItem, formula.p_years, t_min);
}
