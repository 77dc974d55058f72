#pragma once

#include "command.h"

// formula-text: the display and calculation texts and the five label texts
// of a formula given by its type and parameters.
class FormulaTextCommand final : public Command
{
public:
    FormulaTextCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
};
