#pragma once

#include "clicontext.h"

#include "frame/formulasession.h"

#include <memory>

// Opens the formula database the command line names (or the built-in one)
// with the user files of the program folder. Reports a failure on the error
// stream and returns nothing.
std::unique_ptr<FormulaSession> openSession(CliContext &context);
