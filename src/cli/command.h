#pragma once

#include "clicontext.h"

#include <QCommandLineParser>
#include <QJsonObject>
#include <QStringList>
#include <optional>

// One subcommand of pluvix-cli. Subclasses declare their options in
// addOptions() and do their work in run(); parsing, the usage line, --help,
// --json and the count of positional arguments are handled here.
class Command
{
public:
    // How the command was called: the words after "pluvix-cli" that name it
    // ("network load", "formula add"), what its usage line shows after
    // "[options]", and the description its help starts with.
    struct Invocation
    {
        QString name;
        QString syntax;
        QString description;
    };

    Command(QString name, QString summary);
    virtual ~Command() = default;

    const QString &name() const { return m_name; }
    const QString &summary() const { return m_summary; }
    // The positional arguments, as the usage line shows them.
    QString usageSyntax() const { return positionalSyntax(); }

    // Runs the command on its own arguments (the command name excluded).
    int execute(const QStringList &arguments, CliContext &context);
    // The same, called by another name: a verb of a command group passes
    // the verb as the first argument.
    int execute(const QStringList &arguments, CliContext &context, const Invocation &invocation);

    // Reports a bad command line ("pluvix-cli NAME：text") and returns ExitUsage.
    int usageError(const QString &text, CliContext &context) const;

    // Reads a required numeric option; on failure reports it and returns nothing.
    std::optional<double> numberOption(const QCommandLineParser &parser, const QString &option,
                                       CliContext &context) const;

protected:
    virtual void addOptions(QCommandLineParser &parser) = 0;
    virtual int run(const QCommandLineParser &parser, CliContext &context) = 0;
    // The positional arguments in the usage line, one word each ("FILE",
    // "PROVINCE CITY"); a word in [brackets] may be left out, a word ending
    // in "..." takes any number. More or fewer arguments are refused.
    virtual QString positionalSyntax() const { return {}; }
    // True for commands whose positional argument is free text (an
    // expression such as -5+3): every argument but --json and --help is
    // taken as text, never as an option.
    virtual bool takesFreeText() const { return false; }

    bool jsonWanted() const { return m_json; }
    // The name the command was called by, for messages.
    const QString &invokedName() const { return m_invokedName; }

    // Prints a result object as JSON or as "key: value" lines.
    void printResult(const QJsonObject &result, const QStringList &keyOrder, CliContext &context) const;
    // Prints a single value: as {"key": value} in JSON, else the value alone.
    void printValue(const QString &key, const QJsonValue &value, CliContext &context) const;

private:
    QStringList arrangedArguments(const QStringList &arguments) const;
    // Refuses a positional argument count that the syntax does not admit.
    bool positionalCountFits(const QStringList &positional, CliContext &context) const;
    QString helpText(const QCommandLineParser &parser, const Invocation &invocation) const;

    QString m_name;
    QString m_summary;
    QString m_invokedName;
    bool m_json = false;
};
