#include "network/networkformulachoice.h"

#include "catalogue/cityformulalist.h"

int formulaItemOfId(const CityFormulaList &formulas, const QString &id)
{
    const QString wanted = id.trimmed();
    if (wanted.isEmpty())
        return -1;
    for (std::size_t i = 0; i < formulas.boxItems.size(); ++i) {
        const TFormulaObject *formula = formulas.boxItems[i].formula;
        if (formula && formula->id.trimmed() == wanted)
            return int(i);
    }
    return -1;
}

QString formulaIdOfItem(const CityFormulaList &formulas, int item)
{
    if (item < 0 || std::size_t(item) >= formulas.boxItems.size())
        return QString();
    const TFormulaObject *formula = formulas.boxItems[std::size_t(item)].formula;
    return formula ? formula->id.trimmed() : QString();
}

QString formulaInUseText(const CityFormulaList &formulas, int item, bool mainFormulaOnly)
{
    if (formulas.autoCity && !mainFormulaOnly)
        return QStringLiteral("按P-t自动选择");
    if (item < 0 || std::size_t(item) >= formulas.boxItems.size())
        return QString();
    return formulas.boxItems[std::size_t(item)].text;
}

QString missingFormulaNote(const QString &id, const CityFormulaList &formulas, int item, bool mainFormulaOnly)
{
    const QString inUse = formulaInUseText(formulas, item, mainFormulaOnly);
    return QStringLiteral("文件中的公式（编号%1）在%2-%3已不存在，现在使用：%4")
        .arg(id.trimmed(), formulas.province, formulas.city, inUse.isEmpty() ? QStringLiteral("无") : inUse);
}
