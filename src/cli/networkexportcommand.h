#pragma once

#include "command.h"

// network export: loads and computes a data file as network compute does and
// writes the calculation sheet (.xlsx).
class NetworkExportCommand final : public Command
{
public:
    NetworkExportCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
    QString positionalSyntax() const override { return QStringLiteral("FILE"); }
};
