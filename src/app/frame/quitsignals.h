#pragma once

class QObject;

// Makes SIGTERM and SIGINT (logging out, a closed terminal, Ctrl+C) end the
// event loop the normal way, so the main window is destroyed as after a
// close: the settings are saved and the temporary database file is removed.
// The signal handler only writes a byte into a socket pair; the quit itself
// runs in the event loop. On Windows the console's control events (Ctrl+C,
// Ctrl+Break, a closed console window) do the same. Call once, after the
// application object exists.
void quitOnTerminationSignals(QObject *parent);
