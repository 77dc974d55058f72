#pragma once

#include "rainfall/intensitysource.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class FormulaSession;

// What the rainfall windows show: the session's database and user formulas
// and the place and formula of the main window.
struct RainfallContext
{
    const FormulaSession *session = nullptr;
    IntensityChoice choice;
};

// The intensity source of the context's place and formula; nothing without a
// session, or when it cannot be built, with "出错：" + the reason in message.
std::unique_ptr<IntensitySource> openContextSource(const RainfallContext &context, QString &message);

// Numbers typed into the windows' edits: a single number, or numbers
// separated by commas or blanks. Nothing when any item is not a number.
std::optional<double> numberFromEdit(const QString &text);
std::optional<QList<double>> numbersFromEdit(const QString &text);
