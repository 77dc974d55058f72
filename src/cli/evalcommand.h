#pragma once

#include "command.h"

// eval EXPR: the value of a calculation text.
class EvalCommand final : public Command
{
public:
    EvalCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
    QString positionalSyntax() const override { return QStringLiteral("EXPR"); }
    bool takesFreeText() const override { return true; }
};
