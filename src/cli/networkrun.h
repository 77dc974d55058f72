#pragma once

#include "clicontext.h"

#include "calculation/talldata.h"
#include "catalogue/cityformulalist.h"
#include "frame/appsettings.h"
#include "frame/formulasession.h"
#include "network/detailcalcfile.h"
#include "network/lineelevations.h"
#include "sheet/networkexport.h"
#include "network/networkcomputation.h"
#include "network/networktopology.h"

#include <QCommandLineParser>
#include <QStringList>
#include <memory>
#include <vector>

// What the network commands share: reading the data file, choosing the
// place and formula as the window would after loading it, and running the
// computation.

// The data file named by the command's one positional argument; reports a
// usage or read error and returns nothing.
std::optional<DetailCalcFile> loadNetworkFile(const QCommandLineParser &parser, const QString &command,
                                              CliContext &context, int &status);

// A place given as both a province and a city must be one the database or
// the user's formulas hold (none given passes); reports which is unknown.
bool placeKnown(const FormulaSession &session, const QString &province, const QString &city, const QString &command,
                CliContext &context);

// The options of compute and export: --recalc, --province, --city, --formula-id, --t1.
void addNetworkComputeOptions(QCommandLineParser &parser);

// A network computed with the place and formula of its file (or of the options).
struct ComputedNetwork
{
    DetailCalcFile file;
    std::unique_ptr<FormulaSession> session;
    CityFormulaList formulas;
    NetworkInputs inputs;
    TAllData data;
    NetworkResult result;
    std::vector<QStringList> rows;      // the grid after the computation
    std::vector<QStringList> warnings;  // design-rule warnings per segment
    LineElevations elevations;          // from the file's elevation inputs, once the run completed
    AppSettings settings;               // the user's: rule limits, the sheet's signature lines
};

// Loads, chooses and computes. Returns nothing after reporting a usage error
// (status 2) or a failure (status 1).
std::unique_ptr<ComputedNetwork> computeNetworkFile(const QCommandLineParser &parser, const QString &command,
                                                     CliContext &context, int &status);

// What the calculation sheet shows of a computed network besides its rows:
// the place, P, formula, material, totals and the elevations' sheet.
NetworkSheetHeader networkSheetHeader(const ComputedNetwork &network);
