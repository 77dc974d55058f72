#include "commandline.h"

#include "catalogcommand.h"
#include "calccommand.h"
#include "command.h"
#include "designstormcommand.h"
#include "ditchdepthcommand.h"
#include "ditchflowcommand.h"
#include "ditchtoolcommand.h"
#include "evalcommand.h"
#include "formulacommand.h"
#include "formulatextcommand.h"
#include "networkcomputecommand.h"
#include "networkexportcommand.h"
#include "networkloadcommand.h"
#include "idfcommand.h"
#include "pinyincommand.h"
#include "pipeflowcommand.h"
#include "pipesavecommand.h"
#include "pipesearchcommand.h"
#include "updatecommand.h"
#include "pipetoolcommand.h"
#include "sharecommand.h"

#include "frame/programversion.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {

const QString kFormulaSyntax = QStringLiteral("--unit q|i-min|i-h --style 1|2 --log lg|ln --a1 X --c X --b X --n X");

bool isHelpOption(const QString &argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

} // namespace

CommandLine::CommandLine()
{
    add(std::make_unique<EvalCommand>());
    add(std::make_unique<PinyinCommand>());
    add(std::make_unique<FormulaTextCommand>(), QStringLiteral("--type N"));
    add(std::make_unique<PipeFlowCommand>(), QStringLiteral("--d MM --fill Y --slope PERMILLE --n N"));
    add(std::make_unique<DitchFlowCommand>(), QStringLiteral("--b M --h M --n N --s RATIO --m M"));
    add(std::make_unique<DitchDepthCommand>(), QStringLiteral("--flow LS --b M --n N --s RATIO --m M"));
    add(std::make_unique<PipeSearchCommand>(PipeSearchCommand::Search::Diameter),
        QStringLiteral("--material NAME --flow M3S --fill Y --slope PERMILLE"));
    add(std::make_unique<PipeSearchCommand>(PipeSearchCommand::Search::AtDiameter),
        QStringLiteral("--material NAME --d MM --fill Y --slope PERMILLE"));
    add(std::make_unique<PipeSearchCommand>(PipeSearchCommand::Search::Slope),
        QStringLiteral("--material NAME --d MM --flow M3S --fill Y"));
    add(std::make_unique<CatalogCommand>(CatalogCommand::Listing::Provinces));
    add(std::make_unique<CatalogCommand>(CatalogCommand::Listing::Cities));
    add(std::make_unique<CatalogCommand>(CatalogCommand::Listing::Formulas));
    add(std::make_unique<CatalogCommand>(CatalogCommand::Listing::SearchProvince));
    add(std::make_unique<CatalogCommand>(CatalogCommand::Listing::SearchCity));
    add(std::make_unique<CalcCommand>());

    addGroup(QStringLiteral("formula"),
             QStringLiteral("Adds, modifies or deletes a formula of the user formula file (自定义暴雨强度公式.txt)."));
    addVerbs(QStringLiteral("formula"), std::make_unique<FormulaCommand>(),
             {{QStringLiteral("add"), QStringLiteral("Adds a formula with the first free id from 50001 up."),
               QStringLiteral("--province P --city C ") + kFormulaSyntax},
              {QStringLiteral("modify"),
               QStringLiteral("Writes a formula by id; a shipped formula becomes the user's own."),
               QStringLiteral("--id N ") + kFormulaSyntax},
              {QStringLiteral("delete"), QStringLiteral("Removes a user formula or hides a shipped one."),
               QStringLiteral("--id N")}});

    addGroup(QStringLiteral("pipe"), QStringLiteral("Writes a pipe material into the user pipe file (自定义管道.ini)."));
    addVerbs(QStringLiteral("pipe"), std::make_unique<PipeSaveCommand>(),
             {{QStringLiteral("save"), QStringLiteral("Writes a material's diameters, prefix, roughness and class."),
               QStringLiteral("--name NAME --class 塑料管|铸铁管|钢管 --n X --diameters LIST --inner LIST")}});

    add(std::make_unique<PipeToolCommand>(),
        QStringLiteral("--material NAME --flow X (--slope PERMILLE | --diameter TEXT)"));
    add(std::make_unique<DitchToolCommand>(), QStringLiteral("--style KIND --b M --n N --s RATIO (--h M | --flow X)"));
    add(std::make_unique<ShareCommand>(), QStringLiteral("--endpoint URL"));

    addGroup(QStringLiteral("network"),
             QStringLiteral("Reads, computes and exports detailed-calculation data files (室外详算)."));
    addVerb(QStringLiteral("network"), std::make_unique<NetworkLoadCommand>(), QStringLiteral("load"));
    addVerb(QStringLiteral("network"), std::make_unique<NetworkComputeCommand>(), QStringLiteral("compute"));
    addVerb(QStringLiteral("network"), std::make_unique<NetworkExportCommand>(), QStringLiteral("export"),
            QStringLiteral("--xlsx OUT"));

    add(std::make_unique<IdfCommand>(), QStringLiteral("--p LIST --t LIST"));
    add(std::make_unique<DesignStormCommand>(), QStringLiteral("-P X --duration MIN --step MIN --peak R"));

    addGroup(QStringLiteral("update"), QStringLiteral("Checks for an update of the program and installs it."));
    addVerbs(QStringLiteral("update"), std::make_unique<UpdateCommand>(),
             {{QStringLiteral("check"), QStringLiteral("Asks the update endpoint for the latest version."),
               QStringLiteral("--endpoint URL")},
              {QStringLiteral("apply"),
               QStringLiteral("Downloads, verifies and installs the latest version into the program folder."),
               QStringLiteral("--endpoint URL")}});
}

CommandLine::~CommandLine() = default;

Command *CommandLine::own(std::unique_ptr<Command> command)
{
    m_commands.push_back(std::move(command));
    return m_commands.back().get();
}

QString CommandLine::syntax(const QString &requiredOptions, const Command &command)
{
    return QStringList{requiredOptions, command.usageSyntax()}.filter(QRegularExpression(QStringLiteral("\\S")))
        .join(QLatin1Char(' '));
}

void CommandLine::add(std::unique_ptr<Command> command, const QString &requiredOptions)
{
    Command *owned = own(std::move(command));
    m_entries.push_back(
        Entry{QString(), owned->name(), firstSentence(owned->summary()), syntax(requiredOptions, *owned), owned});
}

void CommandLine::addGroup(const QString &name, const QString &summary)
{
    m_groups.push_back(Group{name, summary});
}

void CommandLine::addVerb(const QString &group, std::unique_ptr<Command> command, const QString &verb,
                          const QString &requiredOptions)
{
    Command *owned = own(std::move(command));
    m_entries.push_back(Entry{group, verb, firstSentence(owned->summary()), syntax(requiredOptions, *owned), owned});
}

void CommandLine::addVerbs(const QString &group, std::unique_ptr<Command> command, const std::vector<Verb> &verbs)
{
    Command *owned = own(std::move(command));
    for (const Verb &verb : verbs)
        m_entries.push_back(Entry{group, verb.word, verb.summary, verb.syntax, owned, true});
}

qsizetype CommandLine::displayWidth(const QString &text)
{
    qsizetype width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
            || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
            || (u >= 0xFFE0 && u <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}

QString CommandLine::firstSentence(const QString &summary)
{
    const QString text = summary.simplified();
    static const QStringList abbreviations{QStringLiteral("e.g."), QStringLiteral("i.e.")};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QChar(0x3002))  // 。
            return text.left(i + 1);
        if (c != QLatin1Char('.') || (i + 1 < text.size() && !text.at(i + 1).isSpace()))
            continue;
        const bool abbreviation = std::any_of(abbreviations.begin(), abbreviations.end(), [&](const QString &a) {
            return text.left(i + 1).endsWith(a);
        });
        if (!abbreviation)
            return text.left(i + 1);
    }
    return text;
}

const CommandLine::Group *CommandLine::findGroup(const QString &name) const
{
    for (const Group &group : m_groups) {
        if (group.name == name)
            return &group;
    }
    return nullptr;
}

QStringList CommandLine::verbs(const QString &group) const
{
    QStringList words;
    for (const Entry &entry : m_entries) {
        if (entry.group == group && entry.listed)
            words << entry.word;
    }
    return words;
}

const CommandLine::Entry *CommandLine::find(const QString &group, const QString &word) const
{
    for (const Entry &entry : m_entries) {
        if (entry.group == group && entry.word == word)
            return &entry;
    }
    return nullptr;
}

void CommandLine::printListLine(const QString &word, const QString &summary, QTextStream &out)
{
    // The summary wrapped at 80 columns beside a column of names.
    constexpr int nameWidth = 18;
    constexpr int lineWidth = 80;
    QString line = QStringLiteral("  ") + word.leftJustified(nameWidth - 2) + QLatin1Char(' ');
    if (line.size() > nameWidth + 1) {
        out << line.trimmed().prepend(QStringLiteral("  ")) << '\n';
        line = QString(nameWidth + 1, QLatin1Char(' '));
    }
    qsizetype column = line.size();
    bool first = true;
    for (const QString &piece : summary.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!first && column + 1 + displayWidth(piece) > lineWidth) {
            out << line << '\n';
            line = QString(nameWidth + 1, QLatin1Char(' '));
            column = line.size();
            first = true;
        }
        if (!first) {
            line += QLatin1Char(' ');
            ++column;
        }
        line += piece;
        column += displayWidth(piece);
        first = false;
    }
    out << line << '\n';
}

void CommandLine::printUsage(QTextStream &out) const
{
    out << "Usage: pluvix-cli [--app-dir DIR] [--db FILE [--db-password TEXT]] COMMAND [options] [--json]\n\n"
           "Storm-water drainage calculations of Pluvix (澜禾雨算) without the window.\n\n"
           "Global options:\n"
           "  --app-dir DIR        the program folder whose user files are read (自定义管道.ini,\n"
           "                       自定义暴雨强度公式.txt); default: the folder of the executable\n"
           "  --db FILE            a formula database file (plain or encrypted) instead of the built-in one\n"
           "  --db-password TEXT   the password of that file\n"
           "  --version            the program's version\n\nCommands:\n";
    QStringList groupsShown;
    for (const Entry &entry : m_entries) {
        if (!entry.listed)
            continue;
        if (entry.group.isEmpty()) {
            printListLine(entry.word, entry.summary, out);
        } else if (!groupsShown.contains(entry.group)) {
            groupsShown << entry.group;
            printListLine(entry.group, findGroup(entry.group)->summary, out);
        }
    }
    out << "\nRun 'pluvix-cli help COMMAND' or 'pluvix-cli COMMAND --help' for the options of a command.\n";
}

void CommandLine::printGroupUsage(const Group &group, QTextStream &out) const
{
    out << "Usage: pluvix-cli " << group.name << " COMMAND [options]\n\n" << group.summary << "\n\nCommands:\n";
    for (const Entry &entry : m_entries) {
        if (entry.group == group.name && entry.listed)
            printListLine(entry.word, entry.summary, out);
    }
    out << "\nRun 'pluvix-cli help " << group.name << " COMMAND' or 'pluvix-cli " << group.name
        << " COMMAND --help' for the options of a command.\n";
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
                    context.err << "pluvix-cli：选项“" << name << "”缺少值\n";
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

int CommandLine::runEntry(const Entry &entry, const QStringList &arguments, CliContext &context) const
{
    const QString name = entry.group.isEmpty() ? entry.word : entry.group + QLatin1Char(' ') + entry.word;
    // A command that takes its verb as an argument is told its summary of
    // all verbs; a command of its own shows its own summary.
    const Command::Invocation invocation{name, entry.syntax, entry.command->summary()};
    const QStringList own = entry.passVerb ? QStringList{entry.word} + arguments : arguments;
    return entry.command->execute(own, context, invocation);
}

int CommandLine::runHelp(const QStringList &words, CliContext &context) const
{
    if (words.isEmpty()) {
        printUsage(context.out);
        return ExitOk;
    }
    if (const Group *group = findGroup(words.first())) {
        if (words.size() == 1) {
            printGroupUsage(*group, context.out);
            return ExitOk;
        }
        if (const Entry *entry = find(group->name, words.at(1)); entry && words.size() == 2)
            return runEntry(*entry, {QStringLiteral("--help")}, context);
    } else if (const Entry *entry = find(QString(), words.first()); entry && words.size() == 1) {
        return runEntry(*entry, {QStringLiteral("--help")}, context);
    }
    context.err << "pluvix-cli help：没有这个命令“" << words.join(QLatin1Char(' ')) << "”\n";
    return ExitUsage;
}

int CommandLine::run(const QStringList &arguments, QTextStream &out, QTextStream &err, const QString &defaultAppDir)
{
    CliContext context{out, err, defaultAppDir, QString(), std::nullopt};
    QStringList rest;
    if (!takeGlobalOptions(arguments, context, rest))
        return ExitUsage;

    if (rest.isEmpty()) {
        printUsage(out);
        return ExitUsage;
    }
    const QString &first = rest.first();
    if (isHelpOption(first) || first == QLatin1String("help"))
        return runHelp(rest.mid(1).filter(QRegularExpression(QStringLiteral("^(?!-)"))), context);
    if (first == QLatin1String("--version")) {
        out << "pluvix-cli " << kProgramVersion << '\n';
        return ExitOk;
    }
    if (const Group *group = findGroup(first)) {
        if (rest.size() > 1 && isHelpOption(rest.at(1))) {
            printGroupUsage(*group, out);
            return ExitOk;
        }
        if (rest.size() == 1) {
            err << "pluvix-cli " << group->name << "：缺少子命令（" << verbs(group->name).join(QStringLiteral("、"))
                << "）\n";
            printGroupUsage(*group, out);
            return ExitUsage;
        }
        if (const Entry *entry = find(group->name, rest.at(1)))
            return runEntry(*entry, rest.mid(2), context);
        err << "pluvix-cli " << group->name << "：未知的子命令“" << rest.at(1) << "”\n\n";
        printGroupUsage(*group, err);
        return ExitUsage;
    }
    if (const Entry *entry = find(QString(), first))
        return runEntry(*entry, rest.mid(1), context);
    err << "pluvix-cli：未知的命令“" << first << "”。运行“pluvix-cli help”查看命令列表。\n";
    return ExitUsage;
}
