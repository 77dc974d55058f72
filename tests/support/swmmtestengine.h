#pragma once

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
