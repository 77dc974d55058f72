#pragma once

#include "command.h"

// The three searches over a pipe material's catalogue entries:
// find-diameter, pipe-at-diameter and find-slope.
class PipeSearchCommand final : public Command
{
public:
    enum class Search { Diameter, AtDiameter, Slope };

    explicit PipeSearchCommand(Search search);

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;

private:
    Search m_search;
};
