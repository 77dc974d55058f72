#pragma once

#include "command.h"

#include "update/updateresponse.h"

#include <optional>

class UpdateClient;

// update check|apply --endpoint URL: asks the update endpoint for the latest
// version and, with apply, downloads, verifies and installs it into the
// program folder (--app-dir) as the window's "升级" does, without starting
// the new program.
class UpdateCommand final : public Command
{
public:
    UpdateCommand();

protected:
    void addOptions(QCommandLineParser &parser) override;
    int run(const QCommandLineParser &parser, CliContext &context) override;
    QString positionalSyntax() const override { return QStringLiteral("check|apply"); }

private:
    // Runs the check on the client and waits for it; nothing on failure
    // (the message is in *error).
    static std::optional<UpdateInfo> waitForCheck(UpdateClient &client, const QString &endpoint, QString *error);
    static bool waitForDownload(UpdateClient &client, const QString &archiveUrl, QString *error);
    int check(const QString &endpoint, CliContext &context);
    int apply(const QString &endpoint, CliContext &context);
    int failed(const QString &message, CliContext &context) const;
};
