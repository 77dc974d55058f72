#pragma once

// Makes the standard output and error carry the program's UTF-8 bytes as they
// are: on Windows the C runtime would turn each LF into CR LF, and a console
// would show the bytes in its own code page (GBK on Chinese Windows), so the
// streams are switched to binary and the console to UTF-8 while the program
// runs. Nothing to do elsewhere. Call once at the start of main().
void prepareConsoleOutput();
