#include "consoleoutput.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

UINT savedConsoleCodePage = 0;

void restoreConsoleCodePage()
{
    if (savedConsoleCodePage != 0)
        ::SetConsoleOutputCP(savedConsoleCodePage);
}

} // namespace

void prepareConsoleOutput()
{
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // Only a console has a code page; the console outlives the program, so
    // its own code page is put back at the end.
    const UINT codePage = ::GetConsoleOutputCP();
    if (codePage != 0 && codePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
        savedConsoleCodePage = codePage;
        std::atexit(restoreConsoleCodePage);
    }
}
