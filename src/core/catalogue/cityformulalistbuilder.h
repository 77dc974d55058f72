#pragma once

#include "catalogue/cityformulalist.h"

#include <QString>
#include <QStringList>

class FormulaDatabase;

// The formula list of a city as the main window shows it after a change of
// city: the city's visible database formulas in their order, each user formula
// line of the city replacing the formula of the same id (or added) at the end,
// then the hidden ids removed; the formula box items "公式一 <title>", … and
// the notice "[province-city] 共包括N个公式".
//
// A city that chooses its formula from P and t gets the notice suffix
// " [按P-t自动选择]", a last box item "临时" without a formula, a disabled box
// and modify disabled. With mainFormulaOnly the box keeps only the city's
// main formulas ("总公式" in the item text; without any, the formulas whose n
// has no P) and is enabled, while entries keep every formula; when nothing is
// left, message holds the notice. For the calc_types 1, 4 and 5 the option
// cannot apply: the list is built as without it, mainOnlyCancelled is set and
// warning holds the text to show (its line break is "\n"). A calc_type 4 city
// also gets the return period of each entry, read from its condition "P=5".
//
// An empty province or city gives a list with the formula panel hidden, no
// entries and an empty notice. Throws PluvixError for an unreadable user
// formula line of the city or a return-period condition that is not a number.
CityFormulaList buildCityFormulaList(const FormulaDatabase &database, const QStringList &userFormulaLines,
                                     const QString &province, const QString &city, bool mainFormulaOnly);
