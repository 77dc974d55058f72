#pragma once

#include "rainfall/intensitysource.h"

#include <QList>
#include <QString>
#include <optional>

class FormulaSession;

// What the rainfall windows show: the session's database and user formulas
// and the place and formula of the main window.
struct RainfallContext
{
    const FormulaSession *session = nullptr;
    IntensityChoice choice;
};

// Numbers typed into the windows' edits: a single number, or numbers
// separated by commas or blanks. Nothing when any item is not a number.
std::optional<double> numberFromEdit(const QString &text);
std::optional<QList<double>> numbersFromEdit(const QString &text);
