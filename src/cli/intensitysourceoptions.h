#pragma once

#include "clicontext.h"

#include <QCommandLineParser>
#include <QList>
#include <memory>
#include <optional>

class FormulaSession;
class IntensitySource;

// The options that name where intensities come from: --province, --city and
// --formula-id (default: the city's own choice, as the window calculates).
void addIntensitySourceOptions(QCommandLineParser &parser);

// The source those options name. Reports an unknown place or formula on the
// error stream and returns nothing.
std::unique_ptr<IntensitySource> openIntensitySource(const QCommandLineParser &parser, const FormulaSession &session,
                                                     const QString &commandName, CliContext &context);

// A comma-separated list of numbers ("1,2,5"); nothing, after a message,
// when an item is not a number.
std::optional<QList<double>> numberListOption(const QCommandLineParser &parser, const QString &option,
                                              const QString &commandName, CliContext &context);
