#pragma once

// Runs pluvix-cli in process and keeps what it printed, for the command tests.
#include <QJsonObject>
#include <QString>
#include <QStringList>

struct CliRun
{
    int status = -1;
    QString out;
    QString err;
};

// One run of the command line with arguments; appDir is the application folder
// used when no --app-dir is given.
CliRun runCli(const QStringList &arguments, const QString &appDir = QString());

// The standard output of a --json run read as one object.
QJsonObject json(const CliRun &run);
