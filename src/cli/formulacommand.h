#pragma once

#include "command.h"

// formula add|modify|delete: the user's own formulas in the user formula
// file of the program folder, as the formula dialog writes them.
class FormulaCommand final : public Command
{
public:
    FormulaCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
    QString positionalSyntax() const override { return QStringLiteral("add|modify|delete"); }

private:
    int add(const QCommandLineParser &parser, CliContext &context);
    int modify(const QCommandLineParser &parser, CliContext &context);
    int remove(const QCommandLineParser &parser, CliContext &context);
    int printWritten(int id, qint32 type, const QStringList &lines, CliContext &context);
};
