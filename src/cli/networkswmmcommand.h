#pragma once

#include "command.h"

// network swmm: loads and computes a data file as network compute does and
// writes the computed line as an EPA SWMM 5 model (.inp) under the Chicago
// design storm of the formula the computation used.
class NetworkSwmmCommand final : public Command
{
public:
    NetworkSwmmCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
    QString positionalSyntax() const override { return QStringLiteral("FILE"); }
};
