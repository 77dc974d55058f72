#pragma once

#include "command.h"

class IntensitySource;
struct Hyetograph;

// design-storm: the Chicago design storm shaped by the formula the place uses
// at P and T (or the one --formula-id names), as a table, CSV, an EPA SWMM 5
// time series or JSON; the table, CSV and JSON name that formula.
class DesignStormCommand final : public Command
{
public:
    DesignStormCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;

private:
    void printTable(const Hyetograph &storm, const IntensitySource &source, CliContext &context) const;
};
