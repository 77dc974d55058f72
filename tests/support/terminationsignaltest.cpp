#include "terminationsignaltest.h"

#include <QElapsedTimer>
#include <QTest>

#include <csignal>

void addTerminationSignalRows()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
#ifndef Q_OS_WIN
    QTest::newRow("SIGHUP") << int(SIGHUP);  // a closed terminal
#endif
}

bool waitFor(const std::function<bool()> &condition, int timeout_ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout_ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}
