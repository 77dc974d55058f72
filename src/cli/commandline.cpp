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
#include "networkdrawingcommand.h"
#include "networkreportcommand.h"
#include "networkexportcommand.h"
#include "networkimportcommand.h"
#include "networkloadcommand.h"
#include "networkswmmcheckcommand.h"
#include "networkswmmcommand.h"
#include "idfcommand.h"
#include "pinyincommand.h"
#include "pipeflowcommand.h"
#include "pipesavecommand.h"
#include "pipesearchcommand.h"
#include "updatecommand.h"
#include "pipetoolcommand.h"
#include "sharecommand.h"
#include "terminaltext.h"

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
             QStringLiteral("增加、修改或删除用户公式（自定义暴雨强度公式.txt）。"));
    addVerbs(QStringLiteral("formula"), std::make_unique<FormulaCommand>(),
             {{QStringLiteral("add"), QStringLiteral("增加一个公式，编号取 50001 起第一个未用的编号。"),
               QStringLiteral("--province P --city C ") + kFormulaSyntax},
              {QStringLiteral("modify"),
               QStringLiteral("按编号写入一个公式；随程序提供的公式成为用户自己的公式。"),
               QStringLiteral("--id N ") + kFormulaSyntax},
              {QStringLiteral("delete"), QStringLiteral("删除一个用户公式，或隐藏一个随程序提供的公式。"),
               QStringLiteral("--id N")}});

    addGroup(QStringLiteral("pipe"), QStringLiteral("把一种管材写入用户管道文件（自定义管道.ini）。"));
    addVerbs(QStringLiteral("pipe"), std::make_unique<PipeSaveCommand>(),
             {{QStringLiteral("save"), QStringLiteral("写入一种管材的管径、前缀、粗糙系数和类别。"),
               QStringLiteral("--name NAME --class 塑料管|铸铁管|钢管|混凝土管 --n X --diameters LIST --inner LIST")}});

    add(std::make_unique<PipeToolCommand>(),
        QStringLiteral("--material NAME --flow X (--slope PERMILLE | --diameter TEXT)"));
    add(std::make_unique<DitchToolCommand>(), QStringLiteral("--style KIND --b M --n N (--slope PERMILLE | --s RATIO) [--m M] (--h M | --flow X)"));
    add(std::make_unique<ShareCommand>(), QStringLiteral("--endpoint URL"));

    addGroup(QStringLiteral("network"),
             QStringLiteral("读取、计算和导出室外详算的计算数据文件，画出平面图和纵断面图，写出计算书。"));
    addVerb(QStringLiteral("network"), std::make_unique<NetworkLoadCommand>(), QStringLiteral("load"));
    addVerb(QStringLiteral("network"), std::make_unique<NetworkImportCommand>(), QStringLiteral("import"),
            QStringLiteral("--out FILE [--sheet NAME]"));
    addVerb(QStringLiteral("network"), std::make_unique<NetworkComputeCommand>(), QStringLiteral("compute"));
    addVerb(QStringLiteral("network"), std::make_unique<NetworkExportCommand>(), QStringLiteral("export"),
            QStringLiteral("--xlsx OUT"));
    addVerb(QStringLiteral("network"), std::make_unique<NetworkSwmmCommand>(), QStringLiteral("swmm"),
            QStringLiteral("--out OUT"));
    addVerb(QStringLiteral("network"), std::make_unique<NetworkSwmmCheckCommand>(), QStringLiteral("swmm-check"),
            QStringLiteral("[--engine PATH]"));
    addVerb(QStringLiteral("network"), std::make_unique<NetworkDrawingCommand>(NetworkDrawingCommand::Kind::Plan),
            QStringLiteral("plan"), QStringLiteral("--out OUT"));
    addVerb(QStringLiteral("network"), std::make_unique<NetworkDrawingCommand>(NetworkDrawingCommand::Kind::Profile),
            QStringLiteral("profile"), QStringLiteral("--out OUT"));
    addVerb(QStringLiteral("network"), std::make_unique<NetworkReportCommand>(), QStringLiteral("report"),
            QStringLiteral("--out OUT"));

    add(std::make_unique<IdfCommand>(), QStringLiteral("--p LIST --t LIST"));
    add(std::make_unique<DesignStormCommand>(), QStringLiteral("-P X --duration MIN --step MIN --peak R"));

    addGroup(QStringLiteral("update"), QStringLiteral("检查程序的更新并安装。"));
    addVerbs(QStringLiteral("update"), std::make_unique<UpdateCommand>(),
             {{QStringLiteral("check"), QStringLiteral("向更新地址查询最新版本。"),
               QStringLiteral("--endpoint URL")},
              {QStringLiteral("apply"),
               QStringLiteral("下载并校验最新版本，安装到程序文件夹。"),
               QStringLiteral("--endpoint URL")},
              {QStringLiteral("set-aside-record"),
               QStringLiteral("显示无法读取的升级记录，并把它和备份文件移到一旁。"), QString()}});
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
    return terminalColumns(text);
}

QString CommandLine::firstSentence(const QString &summary)
{
    const QString text = joinedLines(summary).simplified();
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
    const QString indent(nameWidth + 1, QLatin1Char(' '));
    QString line = QStringLiteral("  ") + word.leftJustified(nameWidth - 2) + QLatin1Char(' ');
    if (line.size() > nameWidth + 1) {
        out << line.trimmed().prepend(QStringLiteral("  ")) << '\n';
        line = indent;
    }
    const QStringList pieces = wrappedLines(summary, lineWidth - indent.size());
    out << line << pieces.first() << '\n';
    for (qsizetype i = 1; i < pieces.size(); ++i)
        out << indent << pieces.at(i) << '\n';
}

void CommandLine::printUsage(QTextStream &out) const
{
    out << "Usage: pluvix-cli [--app-dir DIR] [--db FILE [--db-password TEXT]] COMMAND [options] [--json]\n\n"
           "澜禾雨算（Pluvix）的雨水排水计算，不打开窗口。\n\n"
           "Global options:\n"
           "  --app-dir DIR        程序文件夹，从中读取用户文件（自定义管道.ini、\n"
           "                       自定义暴雨强度公式.txt）；默认：可执行文件所在的文件夹\n"
           "  --db FILE            用这个公式数据库文件（明文或加密）代替程序自带的数据库\n"
           "  --db-password TEXT   该文件的密码\n"
           "  --version            显示程序的版本\n\nCommands:\n";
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
    out << "\n运行“pluvix-cli help COMMAND”或“pluvix-cli COMMAND --help”查看一个命令的选项。\n";
}

void CommandLine::printGroupUsage(const Group &group, QTextStream &out) const
{
    out << "Usage: pluvix-cli " << group.name << " COMMAND [options]\n\n" << fittedHelpText(group.summary, 80)
        << "\n\nCommands:\n";
    for (const Entry &entry : m_entries) {
        if (entry.group == group.name && entry.listed)
            printListLine(entry.word, entry.summary, out);
    }
    out << '\n'
        << fittedHelpText(QStringLiteral("运行“pluvix-cli help %1 COMMAND”或“pluvix-cli %1 COMMAND --help”查看一个命令的选项。")
                              .arg(group.name),
                          80)
        << '\n';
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
