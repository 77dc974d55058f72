#pragma once

#include "clicontext.h"

#include <QStringList>
#include <memory>
#include <vector>

class Command;

// The front end of pluvix-cli: takes the global options, picks the
// subcommand and runs it. Tests run it in-process with their own streams.
class CommandLine
{
public:
    CommandLine();
    ~CommandLine();

    // arguments: everything after the program name. defaultAppDir: the
    // program folder used unless --app-dir gives another.
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err, const QString &defaultAppDir);

private:
    void printUsage(QTextStream &out) const;
    // Takes --app-dir, --db and --db-password wherever they stand.
    static bool takeGlobalOptions(const QStringList &arguments, CliContext &context, QStringList &rest);
    Command *find(const QString &name) const;

    std::vector<std::unique_ptr<Command>> m_commands;
};
