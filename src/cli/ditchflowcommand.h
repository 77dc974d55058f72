#pragma once

#include "command.h"

// ditch-flow: Manning's formula for a rectangular or trapezoidal ditch.
class DitchFlowCommand final : public Command
{
public:
    DitchFlowCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
};
