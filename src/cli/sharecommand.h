#pragma once

#include "command.h"

// share: packs the user formula file with a message, a source and
// attachments and posts the archive to an upload address.
class ShareCommand final : public Command
{
public:
    ShareCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
};
