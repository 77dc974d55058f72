#pragma once

#include <QString>

// What a command-line run leaves behind when a termination signal ends it
// (SIGINT, SIGTERM, SIGHUP; on Windows the console's Ctrl+C, Ctrl+Break and
// close events): child processes it started, such as the SWMM engine, are
// ended with it, and its temporary files and folders are removed. Work that
// makes such a thing registers it for as long as it exists, with the guards
// below; the handler that does the cleanup is installed once by the program
// that wants it (installTerminationCleanup). Without that handler the guards
// do nothing but keep their list, so the desktop program, which quits through
// its event loop, and the tests are not affected.
//
// The list is the process's own, like the signal dispositions it serves:
// a handler has no other way to find it.

// Installs the handler: on the signal, every registered process is ended and
// every registered path removed, and the program then ends as the signal's
// default action would end it. Call once, at the start of main.
void installTerminationCleanup();

// Ends the process with this id with the program, while the guard lives.
class EndedOnTermination
{
public:
    explicit EndedOnTermination(qint64 processId);
    ~EndedOnTermination();
    EndedOnTermination(const EndedOnTermination &) = delete;
    EndedOnTermination &operator=(const EndedOnTermination &) = delete;

private:
    int m_token;
};

// Removes the file or folder (with everything in it) if the program is
// ended, while the guard lives.
class RemovedOnTermination
{
public:
    explicit RemovedOnTermination(const QString &path);
    ~RemovedOnTermination();
    RemovedOnTermination(const RemovedOnTermination &) = delete;
    RemovedOnTermination &operator=(const RemovedOnTermination &) = delete;

private:
    int m_token;
};

// The platform's part, used by the above: ends a process at once.
void endProcessNow(qint64 processId);
// Ends every registered process and removes every registered path; run by
// the handler, on a thread of its own.
void runTerminationCleanup();
