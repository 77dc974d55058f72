#pragma once

// The requests from outside to end the program: on POSIX the signals
// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, a closed terminal), on Windows
// the console's control events (Ctrl+C, Ctrl+Break, a closed console window,
// log-off, shutdown). The desktop program answers them by quitting its event
// loop, the command line by cleaning up after itself; both through this one
// handler, which each platform's file installs the way the platform wants.

// Answers one request, on a thread of its own (never in a signal handler).
// Returns true when the program ends by itself (it has asked its event loop
// to quit): it is then given the time to. False: the program is ended at once,
// the way the request's default would end it (the signal's default action,
// so that the caller sees which signal it was; Windows' default handler).
using TerminationHandler = bool (*)();

// Installs `handler` for the process's requests from now on. Once per
// process: later calls change nothing.
void installTerminationHandler(TerminationHandler handler);
