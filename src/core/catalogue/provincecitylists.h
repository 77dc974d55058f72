#pragma once

#include "catalogue/initialsnamelist.h"

#include <QString>
#include <QStringList>

class FormulaDatabase;

// The provinces of the visible database formulas (trimmed) and of the user's
// formula lines, each listed once. A user formula can bring a province of
// its own. Throws PluvixError for a user formula line without a province.
InitialsNameList buildProvinceList(const FormulaDatabase &database, const QStringList &userFormulaLines);

// The cities of a province: those of its visible database formulas that the
// user has not hidden, and those of the user's formula lines of the
// province. A city all of whose database formulas are hidden is left out
// unless a user formula brings it back. Throws PluvixError for a user formula
// line of the province without a city.
InitialsNameList LoadCityList(const FormulaDatabase &database, const QStringList &userFormulaLines,
                              const QString &province);
