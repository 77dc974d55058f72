#pragma once

#include "command.h"

class FormulaSession;
struct CalculationInputs;

// calc: one calculation of the main window from its inputs, typed as a user
// types them into the edits, with the report exactly as the window shows it.
class CalcCommand final : public Command
{
public:
    CalcCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;

private:
    static void takeEditTexts(const QCommandLineParser &parser, CalculationInputs &inputs);
    bool chooseMaterial(const QCommandLineParser &parser, const FormulaSession &session,
                        CalculationInputs &inputs, CliContext &context) const;
    bool choosePlace(const QCommandLineParser &parser, const FormulaSession &session, CalculationInputs &inputs,
                     CliContext &context) const;
};
