#pragma once

#include "command.h"

// pipe-tool: the pipe optimisation tool ("雨水管优化计算") without its window.
class PipeToolCommand final : public Command
{
public:
    PipeToolCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
};
