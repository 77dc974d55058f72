#pragma once

#include "command.h"

// network swmm-check: loads and computes a data file as network compute
// does, runs the computed line's SWMM model through the EPA SWMM engine and
// prints what the engine gives per segment (peak flow, max/full flow,
// surcharge hours and flood volume at the segment's upstream node).
class NetworkSwmmCheckCommand final : public Command
{
public:
    NetworkSwmmCheckCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
    QString positionalSyntax() const override { return QStringLiteral("FILE"); }
};
