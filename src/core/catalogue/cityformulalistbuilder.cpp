#include "catalogue/cityformulalistbuilder.h"

#include "catalogue/chinesenumeral.h"
#include "catalogue/userformulafile.h"
#include "frame/formuladatabase.h"
#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"

#include <QLocale>
#include <algorithm>
#include <functional>

namespace {

const QString temporaryItemText = QStringLiteral("临时");
const QString mainFormulaMark = QStringLiteral("总公式");

// calc_type of a city with one formula per return period.
constexpr int calcTypePerReturnPeriod = 4;

std::unique_ptr<TFormulaObject> formulaFromRow(const StormRow &row)
{
    auto formula = std::make_unique<TFormulaObject>();
    formula->id = row.id;
    formula->Formula_Type = row.type;
    formula->a1 = row.a1;
    formula->c = row.c;
    formula->a1c = row.a1c;
    formula->b = row.b;
    formula->n = row.n;
    formula->A_Area = row.area;
    formula->A_source = row.source;
    formula->A_title = row.title;
    formula->A_condition = row.condition;
    return formula;
}

void removeEntriesWithId(CityFormulaList &list, const QString &id)
{
    auto &entries = list.entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&id](const std::unique_ptr<TFormulaObject> &entry) { return entry->id == id; }),
                  entries.end());
}

// The database formulas, the user's formulas of the city replacing those of
// the same id at the end, the hidden ids removed last, so a hidden id also
// removes a user formula that carries it.
void fillEntries(CityFormulaList &list, const FormulaDatabase &database, const QStringList &userFormulaLines)
{
    for (const StormRow &row : database.cityFormulas(list.city, list.province))
        list.entries.push_back(formulaFromRow(row));
    for (TFormulaObject &formula : userFormulasOfCity(userFormulaLines, list.province, list.city)) {
        removeEntriesWithId(list, formula.id);
        list.entries.push_back(std::make_unique<TFormulaObject>(std::move(formula)));
    }
    for (const QString &id : userHiddenIds(userFormulaLines))
        removeEntriesWithId(list, id);
}

void fillFormulaBox(CityFormulaList &list)
{
    int k = 0;
    for (const auto &entry : list.entries) {
        ++k;
        const QString text = QStringLiteral("公式%1 %2").arg(ChineseNumeral(k), entry->A_title);
        list.boxItems.push_back(FormulaBoxItem{text, entry.get()});
    }
    list.formulaBoxEnabled = true;
    list.modifyEnabled = true;
    list.notice = QStringLiteral("[%1-%2] 共包括%3个公式")
                          .arg(list.province, list.city, QString::number(list.entries.size()));
}

bool mainOnlyCannotApply(int calcType)
{
    return calcType == 1 || calcType == 4 || calcType == 5;
}

// Keeps the main formulas of the box: never "临时" nor a formula whose
// exponent depends on P; of the rest, those marked "总公式" when there are any.
void keepMainFormulaItems(std::vector<FormulaBoxItem> &items)
{
    const auto notUsable = [](const FormulaBoxItem &item) {
        return item.text.contains(temporaryItemText)
                || (item.formula && item.formula->n.trimmed().contains(QLatin1Char('P')));
    };
    items.erase(std::remove_if(items.begin(), items.end(), notUsable), items.end());

    const auto isMain = [](const FormulaBoxItem &item) { return item.text.contains(mainFormulaMark); };
    if (std::any_of(items.cbegin(), items.cend(), isMain))
        items.erase(std::remove_if(items.begin(), items.end(), std::not_fn(isMain)), items.end());
}

// Returns false when the main-formula option leaves the box empty: the
// window then only shows the notice.
bool applyAutomaticSelection(CityFormulaList &list, bool mainFormulaOnly)
{
    list.notice += QStringLiteral(" [按P-t自动选择]");
    list.boxItems.push_back(FormulaBoxItem{temporaryItemText, nullptr});
    list.formulaBoxEnabled = false;
    list.modifyEnabled = false;
    if (!mainFormulaOnly)
        return true;
    keepMainFormulaItems(list.boxItems);
    list.formulaBoxEnabled = true;
    if (!list.boxItems.empty())
        return true;
    list.message = list.notice;
    return false;
}

// "P=5" gives "5": the condition without its first two characters, in the
// shortest decimal form.
QString returnPeriodOfCondition(const QString &condition)
{
    const std::optional<double> period_years = parseDecimal(condition.mid(2));
    if (!period_years)
        throw PluvixError(QStringLiteral("公式条件“%1”中的重现期有误").arg(condition));
    return QString::number(*period_years, 'g', QLocale::FloatingPointShortest);
}

void fillReturnPeriods(CityFormulaList &list)
{
    if (!list.autoCity || list.autoCity->calcType != calcTypePerReturnPeriod)
        return;
    for (const auto &entry : list.entries)
        list.returnPeriods.append(returnPeriodOfCondition(entry->A_condition));
}

QString mainOnlyCancelledWarning(const CityFormulaList &list)
{
    return list.province + QLatin1Char('-') + list.city + QStringLiteral(" 不包含总公式!") + QLatin1Char('\n')
            + QStringLiteral("总公式优先选项已取消！");
}

} // namespace

CityFormulaList buildCityFormulaList(const FormulaDatabase &database, const QStringList &userFormulaLines,
                                     const QString &province, const QString &city, bool mainFormulaOnly)
{
    CityFormulaList list;
    list.province = province;
    list.city = city;
    if (province.isEmpty() || city.isEmpty())
        return list;

    list.showFormulaPanel = true;
    fillEntries(list, database, userFormulaLines);
    fillFormulaBox(list);

    list.autoCity = database.autoCity(city, province);
    if (list.autoCity) {
        list.mainOnlyCancelled = mainFormulaOnly && mainOnlyCannotApply(list.autoCity->calcType);
        if (list.mainOnlyCancelled)
            list.warning = mainOnlyCancelledWarning(list);
        if (!applyAutomaticSelection(list, mainFormulaOnly && !list.mainOnlyCancelled))
            return list;
    }
    fillReturnPeriods(list);
    if (!list.boxItems.empty())
        list.selectedItem = 0;
    return list;
}
