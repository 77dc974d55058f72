#include "frame/terminationrequests.h"

#include <windows.h>

namespace {

TerminationHandler installedHandler = nullptr;

// Runs on a thread the system starts for the console event. Returning FALSE
// lets the default handler end the program. For a closed console, a log-off
// or a shutdown the system ends the process as soon as this returns, so a
// program that ends by itself is waited for here (the system allows a few
// seconds).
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
    if (!installedHandler())
        return FALSE;
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::Sleep(10000);
    return TRUE;
}

} // namespace

// A program without a console never receives these events; the desktop
// program's own session-end handling (Qt's) covers log-off and shutdown there.
void installTerminationHandler(TerminationHandler handler)
{
    if (installedHandler)
        return;
    installedHandler = handler;
    if (!::SetConsoleCtrlHandler(onConsoleEvent, TRUE))
        installedHandler = nullptr;
}
