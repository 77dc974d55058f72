#pragma once

#include <functional>

// What the tests of the programs ended by a signal share.

// The rows of a data table with the column "signalNumber": each signal that
// asks a program to end (SIGTERM, SIGINT and, where the system has it,
// SIGHUP), named after it.
void addTerminationSignalRows();

// Waits, with the events processed, until `condition` holds; false when it
// still does not after `timeout_ms`.
bool waitFor(const std::function<bool()> &condition, int timeout_ms);
