#pragma once

#include "command.h"

#include "hydraulics/pipematerialrecord.h"

// pipe save: writes one material into the user pipe file of the program
// folder, as the pipe parameter editor's "保存" does.
class PipeSaveCommand final : public Command
{
public:
    PipeSaveCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
    QString positionalSyntax() const override { return QStringLiteral("save"); }

private:
    void printSaved(const PipeMaterialRecord &saved, CliContext &context) const;
};
