#pragma once

#include "clicontext.h"

#include <QCommandLineParser>
#include <QJsonObject>
#include <QStringList>
#include <optional>

// One subcommand of pluvix-cli. Subclasses declare their options in
// addOptions() and do their work in run(); parsing, --help and --json are
// handled here.
class Command
{
public:
    Command(QString name, QString summary);
    virtual ~Command() = default;

    const QString &name() const { return m_name; }
    const QString &summary() const { return m_summary; }

    // Runs the command on its own arguments (the command name excluded).
    int execute(const QStringList &arguments, CliContext &context);

    // Reads a required numeric option; on failure reports it and returns nothing.
    std::optional<double> numberOption(const QCommandLineParser &parser, const QString &option,
                                       CliContext &context) const;

protected:
    virtual void addOptions(QCommandLineParser &parser) = 0;
    virtual int run(const QCommandLineParser &parser, CliContext &context) = 0;
    // Text placed after the options in the command's usage line.
    virtual QString positionalSyntax() const { return {}; }
    // True for commands whose positional argument is free text (an
    // expression such as -5+3): every argument but --json and --help is
    // taken as text, never as an option.
    virtual bool takesFreeText() const { return false; }

    bool jsonWanted() const { return m_json; }

    // Prints a result object as JSON or as "key: value" lines.
    void printResult(const QJsonObject &result, const QStringList &keyOrder, CliContext &context) const;
    // Prints a single value: as {"key": value} in JSON, else the value alone.
    void printValue(const QString &key, const QJsonValue &value, CliContext &context) const;

private:
    QStringList arrangedArguments(const QStringList &arguments) const;

    QString m_name;
    QString m_summary;
    bool m_json = false;
};
