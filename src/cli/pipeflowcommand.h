#pragma once

#include "command.h"

// pipe-flow: Manning's formula for a circular pipe, full or part-full.
class PipeFlowCommand final : public Command
{
public:
    PipeFlowCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
};
