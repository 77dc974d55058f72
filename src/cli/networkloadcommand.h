#pragma once

#include "command.h"

// network load: reads a detailed-calculation data file of any version and
// prints it as version 1.20 (or its content as JSON).
class NetworkLoadCommand final : public Command
{
public:
    NetworkLoadCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
    QString positionalSyntax() const override { return QStringLiteral("FILE"); }
};
