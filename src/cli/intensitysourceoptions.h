#pragma once

#include "clicontext.h"

#include "frame/formulasession.h"
#include "rainfall/intensitysource.h"

#include <QCommandLineParser>
#include <QList>
#include <memory>
#include <optional>

// The options that name where intensities come from: --province, --city and
// --formula-id (default: the city's own choice, as the window calculates).
void addIntensitySourceOptions(QCommandLineParser &parser);

// The source those options name. Reports an unknown place or formula on the
// error stream and returns nothing.
std::unique_ptr<IntensitySource> openIntensitySource(const QCommandLineParser &parser, const FormulaSession &session,
                                                     const QString &commandName, CliContext &context);

// The formula database with the source the options name in it; the source
// refers to the session, so both live as long as this.
struct OpenedIntensitySource
{
    std::unique_ptr<FormulaSession> session;
    std::unique_ptr<IntensitySource> source;
};

// Opens the database (openSession) and the source the options name in it.
// Returns ExitOk, or after the message ExitFailed when the database does not
// open and ExitUsage for an unknown place or formula.
CliExit openSessionAndSource(const QCommandLineParser &parser, const QString &commandName, CliContext &context,
                             OpenedIntensitySource &opened);

// A comma-separated list of numbers ("1,2,5"); nothing, after a message,
// when an item is not a number.
std::optional<QList<double>> numberListOption(const QCommandLineParser &parser, const QString &option,
                                              const QString &commandName, CliContext &context);
