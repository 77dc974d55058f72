#pragma once

#include "command.h"

// idf: the look-up table (查算表) of a formula or of a city's automatic
// choice, q or i for each return period and duration.
class IdfCommand final : public Command
{
public:
    IdfCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
};
