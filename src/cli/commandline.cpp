#include "commandline.h"

#include "catalogcommand.h"
#include "calccommand.h"
#include "command.h"
#include "designstormcommand.h"
#include "ditchdepthcommand.h"
#include "ditchflowcommand.h"
#include "evalcommand.h"
#include "formulatextcommand.h"
#include "networkcomputecommand.h"
#include "networkexportcommand.h"
#include "networkloadcommand.h"
#include "idfcommand.h"
#include "pinyincommand.h"
#include "pipeflowcommand.h"
#include "pipesearchcommand.h"

#include <functional>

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
    m_commands.push_back(std::make_unique<CatalogCommand>(CatalogCommand::Listing::Provinces));
    m_commands.push_back(std::make_unique<CatalogCommand>(CatalogCommand::Listing::Cities));
    m_commands.push_back(std::make_unique<CatalogCommand>(CatalogCommand::Listing::Formulas));
    m_commands.push_back(std::make_unique<CatalogCommand>(CatalogCommand::Listing::SearchProvince));
    m_commands.push_back(std::make_unique<CatalogCommand>(CatalogCommand::Listing::SearchCity));
    m_commands.push_back(std::make_unique<CalcCommand>());
    m_commands.push_back(std::make_unique<NetworkLoadCommand>());
    m_commands.push_back(std::make_unique<NetworkComputeCommand>());
    m_commands.push_back(std::make_unique<NetworkExportCommand>());
    m_commands.push_back(std::make_unique<IdfCommand>());
    m_commands.push_back(std::make_unique<DesignStormCommand>());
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
    out << "Usage: pluvix-cli [--app-dir DIR] [--db FILE [--db-password TEXT]] COMMAND [options] [--json]\n\n"
           "Storm-water drainage calculations of Pluvix (澜禾雨算) without the window.\n"
           "Global options:\n"
           "  --app-dir DIR        the program folder whose user files are read (自定义管道.ini,\n"
           "                       自定义暴雨强度公式.txt); default: the folder of the executable\n"
           "  --db FILE            a formula database file (plain or encrypted) instead of the built-in one\n"
           "  --db-password TEXT   the password of that file\n\nCommands:\n";
    for (const auto &command : m_commands)
        out << "  " << command->name().leftJustified(18) << command->summary().section(QLatin1Char('\n'), 0, 0)
            << '\n';
    out << "\nRun 'pluvix-cli COMMAND --help' for the options of a command.\n";
}

bool CommandLine::takeGlobalOptions(const QStringList &arguments, CliContext &context, QStringList &rest)
{
    const std::vector<std::pair<QString, std::function<void(const QString &)>>> globals{
        {QStringLiteral("--app-dir"), [&](const QString &value) { context.appDir = value; }},
        {QStringLiteral("--db"), [&](const QString &value) { context.dbFile = value; }},
        {QStringLiteral("--db-password"), [&](const QString &value) { context.dbPassword = value; }},
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        bool taken = false;
        for (const auto &[name, store] : globals) {
            if (argument == name) {
                if (i + 1 >= arguments.size()) {
                    context.err << "pluvix-cli: " << name << " needs a value\n";
                    return false;
                }
                store(arguments.at(++i));
                taken = true;
            } else if (argument.startsWith(name + QLatin1Char('='))) {
                store(argument.mid(name.size() + 1));
                taken = true;
            }
            if (taken)
                break;
        }
        if (!taken)
            rest << argument;
    }
    return true;
}

int CommandLine::run(const QStringList &arguments, QTextStream &out, QTextStream &err, const QString &defaultAppDir)
{
    CliContext context{out, err, defaultAppDir, QString(), std::nullopt};
    QStringList rest;
    if (!takeGlobalOptions(arguments, context, rest))
        return ExitUsage;

    if (rest.isEmpty() || rest.first() == QLatin1String("--help") || rest.first() == QLatin1String("-h")
        || rest.first() == QLatin1String("help")) {
        printUsage(out);
        return rest.isEmpty() ? ExitUsage : ExitOk;
    }
    // Two-word commands ("network load") are found by their first two words.
    Command *command = find(rest.first());
    qsizetype words = 1;
    if (!command && rest.size() > 1) {
        command = find(rest.at(0) + QLatin1Char(' ') + rest.at(1));
        words = 2;
    }
    if (!command) {
        err << "pluvix-cli: unknown command \"" << rest.first() << "\"\n";
        printUsage(err);
        return ExitUsage;
    }
    return command->execute(rest.mid(words), context);
}
