#include "frame/quitsignals.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <windows.h>

namespace {

// Runs on a thread the system starts for the console event: the quit is
// queued to the event loop. For a closed console, a log-off or a shutdown the
// process is ended when this handler returns, so it waits here until the
// program has finished (the system allows a few seconds).
BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::Sleep(10000);
    return TRUE;
}

} // namespace

// A program without a console never receives these events; the window's own
// session-end handling (Qt's) covers log-off and shutdown there.
void quitOnTerminationSignals(QObject *)
{
    static bool installed = false;
    if (installed)
        return;
    installed = ::SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
}
