#include "frame/terminationcleanup.h"

#include <csignal>

void endProcessNow(qint64 processId)
{
    ::kill(pid_t(processId), SIGKILL);
}
