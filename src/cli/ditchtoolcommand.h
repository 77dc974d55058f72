#pragma once

#include "command.h"

// ditch-tool: the ditch tool ("矩形(梯形)明沟计算") without its window.
class DitchToolCommand final : public Command
{
public:
    DitchToolCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
};
