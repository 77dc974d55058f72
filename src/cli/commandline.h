#pragma once

#include "clicontext.h"

#include <QStringList>
#include <memory>
#include <vector>

class Command;

// The front end of pluvix-cli: takes the global options, picks the
// subcommand and runs it. Commands come alone ("eval") or in groups whose
// verb follows the group's name ("network load", "formula add"); a group
// named alone or with --help lists its verbs, as git and keepassxc-cli do.
// Tests run it in-process with their own streams.
class CommandLine
{
public:
    CommandLine();
    ~CommandLine();

    // arguments: everything after the program name. defaultAppDir: the
    // program folder used unless --app-dir gives another.
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err, const QString &defaultAppDir);

    // The first sentence of a command's summary, as the command list shows it.
    static QString firstSentence(const QString &summary);
    // Columns a text takes in a terminal: Chinese characters and full-width
    // forms take two.
    static qsizetype displayWidth(const QString &text);

private:
    // One way to call a command: alone (group empty) or as a verb of a group.
    // A command that takes its verb as its first argument is entered once
    // per verb, with passVerb set.
    struct Entry
    {
        QString group;
        QString word;         // the command's name, or the verb within its group
        QString summary;
        QString syntax;       // required options and arguments for the usage line
        Command *command = nullptr;
        bool passVerb = false;
        bool listed = true;   // old spellings kept for scripts are not listed
    };
    struct Group
    {
        QString name;
        QString summary;
    };

    Command *own(std::unique_ptr<Command> command);
    // requiredOptions: the options the usage line shows ("--d MM --fill Y").
    void add(std::unique_ptr<Command> command, const QString &requiredOptions = QString());
    void addGroup(const QString &name, const QString &summary);
    void addVerb(const QString &group, std::unique_ptr<Command> command, const QString &verb,
                 const QString &requiredOptions = QString());
    struct Verb
    {
        QString word;
        QString summary;
        QString syntax;
    };
    void addVerbs(const QString &group, std::unique_ptr<Command> command, const std::vector<Verb> &verbs);

    static QString syntax(const QString &requiredOptions, const Command &command);
    const Group *findGroup(const QString &name) const;
    const Entry *find(const QString &group, const QString &word) const;
    QStringList verbs(const QString &group) const;
    int runEntry(const Entry &entry, const QStringList &arguments, CliContext &context) const;
    // "help", "help CMD", "help GROUP VERB".
    int runHelp(const QStringList &words, CliContext &context) const;

    void printUsage(QTextStream &out) const;
    void printGroupUsage(const Group &group, QTextStream &out) const;
    static void printListLine(const QString &word, const QString &summary, QTextStream &out);
    // Takes --app-dir, --db and --db-password wherever they stand.
    static bool takeGlobalOptions(const QStringList &arguments, CliContext &context, QStringList &rest);

    std::vector<std::unique_ptr<Command>> m_commands;
    std::vector<Group> m_groups;
    std::vector<Entry> m_entries;
};
