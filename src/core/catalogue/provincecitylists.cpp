#include "catalogue/provincecitylists.h"

#include "catalogue/userformulafile.h"
#include "frame/formuladatabase.h"

InitialsNameList buildProvinceList(const FormulaDatabase &database, const QStringList &userFormulaLines)
{
    InitialsNameList provinces;
    for (const QString &province : database.provinces())
        provinces.add(province.trimmed());
    for (const QString &province : userFormulaProvinces(userFormulaLines))
        provinces.add(province);
    return provinces;
}

InitialsNameList LoadCityList(const FormulaDatabase &database, const QStringList &userFormulaLines,
                              const QString &province)
{
    const QStringList hiddenIds = userHiddenIds(userFormulaLines);
    InitialsNameList cities;
    for (const auto &[id, city] : database.cityIds(province)) {
        if (!hiddenIds.contains(id))
            cities.add(city.trimmed());
    }
    for (const QString &city : userFormulaCities(userFormulaLines, province))
        cities.add(city);
    return cities;
}
