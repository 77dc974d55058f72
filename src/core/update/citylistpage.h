#pragma once

#include <QString>
#include <QStringList>

class FormulaDatabase;

// The offline page behind "公式城市列表": a self-contained HTML document
// (UTF-8, inline style, no scripts) that lists every province, its cities
// and each city's formulas as the main window would list them (database and
// user formulas merged, hidden ones left out), with the display text, source,
// area of application and conditions of every formula and the counts of
// provinces, cities and formulas. Every text from the database or the user's
// file is HTML-escaped.
//
// A city whose formulas cannot be read (a broken user formula line) shows
// the error in place of its table. Throws PluvixError when the province or
// city lists themselves cannot be built.
QString cityListHtml(const FormulaDatabase &database, const QStringList &userFormulaLines);
