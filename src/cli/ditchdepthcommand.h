#pragma once

#include "command.h"

// ditch-depth: the smallest water depth (1 mm steps) at which a ditch carries a flow.
class DitchDepthCommand final : public Command
{
public:
    DitchDepthCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
};
