#include "consoleoutput.h"

void prepareConsoleOutput()
{
}
