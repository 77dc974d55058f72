#pragma once

#include "command.h"

struct Hyetograph;

// design-storm: the Chicago design storm of a formula or of a city's
// automatic choice, as a table, CSV, an EPA SWMM 5 time series or JSON.
class DesignStormCommand final : public Command
{
public:
    DesignStormCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;

private:
    void printTable(const Hyetograph &storm, CliContext &context) const;
};
