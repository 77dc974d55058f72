#pragma once

// Makes the requests from outside to end the program (SIGTERM, SIGINT,
// SIGHUP: logging out, a closed terminal, Ctrl+C; on Windows the console's
// control events: Ctrl+C, Ctrl+Break, a closed console window) end the event
// loop the normal way, so the main window is destroyed as after a close: the
// settings are saved and the temporary database file is removed. The quit
// itself runs in the event loop. Call once, after the application object
// exists.
void quitOnTerminationSignals();
