#pragma once

#include "catalogue/tformulaobject.h"

#include <QString>
#include <QStringList>
#include <vector>

// Reading the lines of the user formula file "自定义暴雨强度公式.txt", the
// same way for every reader. A line is split at every "|" (blanks belong to
// the fields) and is one of:
// - a comment (begins with "//" once trimmed) or a blank line: skipped;
// - the hidden-id line, field 0 "0" once trimmed: "0|12|15" hides the
//   database formulas 12 and 15; only the first such line counts;
// - a formula line: id|province|city|type|a1|c|a1c|b|n, every field trimmed
//   when read. Ids of 50001 and above are the user's own formulas; a
//   database formula's id replaces that formula.
// A line too short for what a reader takes from it throws PluvixError
// naming the line (1 for the first).

bool isSkippedUserFormulaLine(const QString &line);
QStringList userFormulaFields(const QString &line);
// For the fields of a line that is not skipped.
bool isHiddenIdFields(const QStringList &fields);

// The ids of the first hidden-id line as written (compared exactly with
// formula ids); empty without such a line.
QStringList userHiddenIds(const QStringList &lines);

// Field 1 of every formula line, trimmed, in file order; needs two fields.
QStringList userFormulaProvinces(const QStringList &lines);
// Field 2, trimmed, of the formula lines whose field 1 trimmed is the
// province, in file order; needs three fields on those lines.
QStringList userFormulaCities(const QStringList &lines, const QString &province);
// The formulas of the lines whose province and city (trimmed) are the given
// ones, in file order. Like the lists, it reads only what it compares: every
// formula line needs its province, a line of the province its city, and a
// line of the city nine fields with an integer type.
std::vector<TFormulaObject> userFormulasOfCity(const QStringList &lines, const QString &province,
                                               const QString &city);

// One formula line read from its first nine fields; A_title is "自定义" and
// the area, source and condition are empty. Throws PluvixError when it has
// fewer than nine fields or its type is not an integer.
TFormulaObject userFormulaFromLine(const QString &line, int lineNumber);
