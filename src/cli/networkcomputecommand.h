#pragma once

#include "command.h"

// network compute: loads a data file and runs the network computation with
// the place, t1, default slope and diameter option of the file (options
// override); prints the segment grid.
class NetworkComputeCommand final : public Command
{
public:
    NetworkComputeCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
    QString positionalSyntax() const override { return QStringLiteral("FILE"); }
};
