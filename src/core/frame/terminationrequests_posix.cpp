#include "frame/terminationrequests.h"

#include <csignal>
#include <initializer_list>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

int wakeUp[2] = {-1, -1};
TerminationHandler installedHandler = nullptr;

// Only writes the signal's number: the handler runs on its own thread.
void onTerminationSignal(int signalNumber)
{
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
}

void answerRequests()
{
    for (;;) {
        unsigned char byte = 0;
        if (::read(wakeUp[0], &byte, 1) != 1 || installedHandler())
            continue;
        const int signalNumber = byte;
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
        ::_exit(128 + signalNumber);
    }
}

} // namespace

void installTerminationHandler(TerminationHandler handler)
{
    if (installedHandler || ::pipe(wakeUp) != 0)
        return;
    // Not inherited by the programs started later (the SWMM engine).
    ::fcntl(wakeUp[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(wakeUp[1], F_SETFD, FD_CLOEXEC);
    installedHandler = handler;
    std::thread(answerRequests).detach();
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction action = {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signalNumber, &action, nullptr);
    }
}
