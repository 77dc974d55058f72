#pragma once

#include "command.h"

// pinyin TEXT: the initials that the province and city search compares.
class PinyinCommand final : public Command
{
public:
    PinyinCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
    QString positionalSyntax() const override { return QStringLiteral("TEXT"); }
    bool takesFreeText() const override { return true; }
};
