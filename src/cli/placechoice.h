#pragma once

#include "clicontext.h"

#include <QCommandLineParser>
#include <QString>

class FormulaSession;

// The province and city of --province and --city (defaults: the first
// province and its first city, as the window starts). Reports an unknown
// name on the error stream, prefixed "pluvix-cli COMMAND:", and returns false.
bool choosePlace(const QCommandLineParser &parser, const FormulaSession &session, const QString &commandName,
                 QString &province, QString &city, CliContext &context);
