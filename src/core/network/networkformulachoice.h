#pragma once

#include <QString>

struct CityFormulaList;

// The formula a detailed-calculation data file names (its id) and the
// formula list of the city it is loaded into.

// The formula box item of the formula with this id; -1 when the list has none.
int formulaItemOfId(const CityFormulaList &formulas, const QString &id);

// The id of the formula of a box item; empty for an item without one.
QString formulaIdOfItem(const CityFormulaList &formulas, int item);

// What computes the network: "按P-t自动选择" for a city that chooses by P
// and t (automatic, unless the main formula option is set), else the
// selected item's text; empty when nothing is selected.
QString formulaInUseText(const CityFormulaList &formulas, int item, bool mainFormulaOnly);

// What is said when the file's formula is not in the list:
// "文件中的公式（编号12001）在安徽-合肥已不存在，现在使用：公式一 总公式".
QString missingFormulaNote(const QString &id, const CityFormulaList &formulas, int item, bool mainFormulaOnly);
