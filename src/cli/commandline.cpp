#include "commandline.h"

#include "command.h"
#include "ditchdepthcommand.h"
#include "ditchflowcommand.h"
#include "evalcommand.h"
#include "formulatextcommand.h"
#include "pinyincommand.h"
#include "pipeflowcommand.h"
#include "pipesearchcommand.h"

CommandLine::CommandLine()
{
    m_commands.push_back(std::make_unique<EvalCommand>());
    m_commands.push_back(std::make_unique<PinyinCommand>());
    m_commands.push_back(std::make_unique<FormulaTextCommand>());
    m_commands.push_back(std::make_unique<PipeFlowCommand>());
    m_commands.push_back(std::make_unique<DitchFlowCommand>());
    m_commands.push_back(std::make_unique<DitchDepthCommand>());
    m_commands.push_back(std::make_unique<PipeSearchCommand>(PipeSearchCommand::Search::Diameter));
    m_commands.push_back(std::make_unique<PipeSearchCommand>(PipeSearchCommand::Search::AtDiameter));
    m_commands.push_back(std::make_unique<PipeSearchCommand>(PipeSearchCommand::Search::Slope));
}

CommandLine::~CommandLine() = default;

Command *CommandLine::find(const QString &name) const
{
    for (const auto &command : m_commands) {
        if (command->name() == name)
            return command.get();
    }
    return nullptr;
}

void CommandLine::printUsage(QTextStream &out) const
{
    out << "Usage: pluvix-cli [--app-dir DIR] COMMAND [options] [--json]\n\n"
           "Storm-water drainage calculations of Pluvix (澜禾雨算) without the window.\n"
           "Global option --app-dir DIR: the program folder whose user files are read\n"
           "(default: the folder of the executable).\n\nCommands:\n";
    for (const auto &command : m_commands)
        out << "  " << command->name().leftJustified(18) << command->summary().section(QLatin1Char('\n'), 0, 0)
            << '\n';
    out << "\nRun 'pluvix-cli COMMAND --help' for the options of a command.\n";
}

int CommandLine::run(const QStringList &arguments, QTextStream &out, QTextStream &err, const QString &defaultAppDir)
{
    QStringList rest;
    QString appDir = defaultAppDir;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--app-dir")) {
            if (i + 1 >= arguments.size()) {
                err << "pluvix-cli: --app-dir needs a folder\n";
                return ExitUsage;
            }
            appDir = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--app-dir="))) {
            appDir = argument.mid(10);
        } else {
            rest << argument;
        }
    }

    if (rest.isEmpty() || rest.first() == QLatin1String("--help") || rest.first() == QLatin1String("-h")
        || rest.first() == QLatin1String("help")) {
        printUsage(out);
        return rest.isEmpty() ? ExitUsage : ExitOk;
    }
    Command *command = find(rest.first());
    if (!command) {
        err << "pluvix-cli: unknown command \"" << rest.first() << "\"\n";
        printUsage(err);
        return ExitUsage;
    }
    CliContext context{out, err, appDir};
    return command->execute(rest.mid(1), context);
}
