#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The EPA SWMM engine (runswmm) the tests run models through: the program
// named by the environment variable PLUVIX_SWMM_ENGINE, else the one the
// build made for the tests (PLUVIX_SWMM_ENGINE_PATH). Empty when neither
// is there.
QString swmmTestEngine();

// Runs `engine` on `inp` and returns the report's text; empty after a QFAIL
// style failure message in `failure` (engine did not start, did not end, or
// wrote no report).
QString runSwmmForTest(const QString &engine, const QString &folder, const QByteArray &inp, QString &failure);

// A straight line of circular conduits "1-2", "2-3", … between junctions
// "1", "2", … and a free outfall, each 100 m long with a fall of 0.3 m,
// simulated for 2 hours under dynamic wave.
struct LineModel
{
    QString flowUnits = QStringLiteral("LPS");
    QList<double> diameters_m;
    double area_ha = 0;            // one subcatchment of this area at every junction
    double inflow_ls = 0;          // a steady inflow at the first junction
    QList<double> storm_mmh;       // 5-minute intensities of the gage
};

// The depth of a storm of 5-minute intensities, mm.
double stormDepth_mm(const QList<double> &storm_mmh);

// The model's .inp file.
QByteArray inpText(const LineModel &model);

// Ends the calling test function when there is no engine: skipped on a
// developer's machine, failed on CI (CI set), where the engine is built.
#define PLUVIX_REQUIRE_SWMM_ENGINE(engineVariable)                                               \
    const QString engineVariable = swmmTestEngine();                                             \
    do {                                                                                         \
        if (engineVariable.isEmpty()) {                                                          \
            if (qEnvironmentVariableIsSet("CI"))                                                 \
                QFAIL("the SWMM engine was not built although CI is set");                       \
            QSKIP("no SWMM engine: set PLUVIX_SWMM_ENGINE or build it with the tests");          \
        }                                                                                        \
    } while (false)
