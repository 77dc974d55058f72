#include "rainfall/intensitysource.h"

#include "calculation/calculationinputs.h"
#include "calculation/formulaselection.h"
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
    : m_choice(std::move(choice))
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
    if (!m_automatic && !FormulaConditionsHold(m_fixedFormula->A_condition, p_years, t_min)) {
        point.reason = QStringLiteral("不符合公式的适用条件：") + m_fixedFormula->A_condition;
        return point;
    }

    CalculationInputs inputs;
    inputs.calcType = kIntensityOnlyType;
    inputs.EditStormTime = QStringLiteral("1");  // t1, read but not used by this type
    inputs.province = m_choice.province;
    inputs.city = m_choice.city;
    inputs.mainFormulaOnly = !m_automatic;
    inputs.selectedFormulaItem = m_fixedItem;

    // The detailed calculation's way in: P and t set in the record, one
    // hectare of fully running-off area, so the total flow is q itself.
    TAllData data;
    data.A_重现期 = p_years;
    data.A_降雨历时 = t_min;
    data.A_汇水面积 = 10000;
    data.A_综合径流系数 = 1;
    const CalculationResult result = m_calculation.MyCalcFuncMain(inputs, m_formulas, data);

    switch (result.status) {
    case CalculationResult::Status::Done:
        if (std::isfinite(data.A_暴雨强度_LSha) && data.A_暴雨强度_LSha >= 0)
            point.q_lsha = data.A_暴雨强度_LSha;
        else
            point.reason = QStringLiteral("公式在此处没有有效值");
        break;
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
