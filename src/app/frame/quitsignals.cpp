#include "frame/quitsignals.h"

#include "frame/terminationrequests.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

// Runs on the thread that answers the request: the quit is queued to the
// event loop, and the program ends by itself.
bool quitTheEventLoop()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}

} // namespace

void quitOnTerminationSignals()
{
    installTerminationHandler(&quitTheEventLoop);
}
