#include "frame/terminationcleanup.h"

#include <windows.h>

void endProcessNow(qint64 processId)
{
    if (HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(processId))) {
        ::TerminateProcess(process, 1);
        ::CloseHandle(process);
    }
}
