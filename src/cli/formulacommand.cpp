#include "formulacommand.h"

#include "sessionopening.h"

#include "catalogue/userformulafile.h"
#include "frame/formulasession.h"
#include "frame/pluvixerror.h"
#include "maintenance/formulaplace.h"
#include "maintenance/formulatypechoice.h"
#include "maintenance/userformulawriter.h"

#include <QMap>

namespace {

const QStringList coefficientOptions{QStringLiteral("a1"), QStringLiteral("c"), QStringLiteral("b"),
                                     QStringLiteral("n")};

// The type and coefficients of --unit, --style, --log, --a1, --c, --b, --n;
// each must be given and not blank. Reports what is wrong.
std::optional<UserFormulaEntry> readFormula(const QCommandLineParser &parser, const Command &command,
                                            CliContext &context)
{
    const auto unit = formulaUnitChoiceFromKey(parser.value(QStringLiteral("unit")));
    const auto style = formulaStyleChoiceFromKey(parser.value(QStringLiteral("style")));
    const auto log = formulaLogChoiceFromKey(parser.value(QStringLiteral("log")));
    if (!unit || !style || !log) {
        command.usageError(QStringLiteral("需要选项 --unit q|i-min|i-h、--style 1|2 和 --log lg|ln"), context);
        return std::nullopt;
    }
    for (const QString &option : coefficientOptions) {
        if (parser.value(option).trimmed().isEmpty()) {
            command.usageError(QStringLiteral("缺少选项 --") + option, context);
            return std::nullopt;
        }
    }
    UserFormulaEntry entry;
    entry.type = composeFormulaType({*unit, *style, *log});
    entry.a1 = parser.value(QStringLiteral("a1"));
    entry.secondCoefficient = parser.value(QStringLiteral("c"));
    entry.b = parser.value(QStringLiteral("b"));
    entry.n = parser.value(QStringLiteral("n"));
    return entry;
}

// Text that would break the user formula file ("|", a line break) is refused
// with the option named, before the file is touched.
bool writableEntry(const UserFormulaEntry &entry, const Command &command, CliContext &context)
{
    const std::optional<UserFormulaField> field = forbiddenUserFormulaField(entry);
    if (!field)
        return true;
    static const QMap<UserFormulaField, QString> options{
        {UserFormulaField::Province, QStringLiteral("--province")}, {UserFormulaField::City, QStringLiteral("--city")},
        {UserFormulaField::A1, QStringLiteral("--a1")},
        {UserFormulaField::SecondCoefficient, QStringLiteral("--c")},
        {UserFormulaField::B, QStringLiteral("--b")},
        {UserFormulaField::N, QStringLiteral("--n")},
    };
    command.usageError(options.value(*field) + QStringLiteral(" 不能含有“|”或换行符"), context);
    return false;
}

std::optional<int> readId(const QCommandLineParser &parser, const Command &command, CliContext &context)
{
    bool isInteger = false;
    const int id = parser.value(QStringLiteral("id")).trimmed().toInt(&isInteger);
    if (!isInteger || id <= 0) {
        command.usageError(QStringLiteral("选项 --id 需要一个公式编号"), context);
        return std::nullopt;
    }
    return id;
}

// True when the hidden-id line lists the id as the formula lists compare it
// (exactly): a shipped formula deleted before, which no list shows any more
// and which deleting again would list twice.
bool isHiddenId(const QStringList &userLines, const QString &id)
{
    return userHiddenIds(userLines).contains(id);
}

} // namespace

FormulaCommand::FormulaCommand()
    : Command(QStringLiteral("formula"),
              QStringLiteral("增加、修改或删除用户公式文件（自定义暴雨强度公式.txt）中的公式。\n"
                             "add：增加一个公式，编号从 50001 起；modify：按编号写入一个公式（随程序提供的公式成为用户自己的公式）；"
                             "两者都打印编号（--json：id、type、line）。\n"
                             "delete：删除一个用户公式，或隐藏一个随程序提供的公式。\n"
                             "--style 2 时，--c 是 a1c。"))
{
}

void FormulaCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("province"), QStringLiteral("省份（add）。"), QStringLiteral("P")});
    parser.addOption({QStringLiteral("city"), QStringLiteral("城市（add）。"), QStringLiteral("C")});
    parser.addOption({QStringLiteral("id"), QStringLiteral("公式编号（modify、delete）。"), QStringLiteral("N")});
    parser.addOption({QStringLiteral("unit"), QStringLiteral("q（L/s·ha）、i-min（mm/min）或 i-h（mm/h）。"),
                      QStringLiteral("q|i-min|i-h")});
    parser.addOption({QStringLiteral("style"), QStringLiteral("1：a1(1+c·lgP)/(t+b)^n，2：(a1+a1c·lgP)/(t+b)^n。"),
                      QStringLiteral("1|2")});
    parser.addOption({QStringLiteral("log"), QStringLiteral("P 的对数。"), QStringLiteral("lg|ln")});
    parser.addOption({QStringLiteral("a1"), QStringLiteral("第一个系数 a1。"), QStringLiteral("X")});
    parser.addOption({QStringLiteral("c"), QStringLiteral("c（形式 1）或 a1c（形式 2）。"), QStringLiteral("X")});
    parser.addOption({QStringLiteral("b"), QStringLiteral("b，分钟。"), QStringLiteral("X")});
    parser.addOption({QStringLiteral("n"), QStringLiteral("指数 n。"), QStringLiteral("X")});
}

int FormulaCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const QStringList positional = parser.positionalArguments();
    const QString action = positional.value(0);
    try {
        if (positional.size() == 1 && action == QLatin1String("add"))
            return add(parser, context);
        if (positional.size() == 1 && action == QLatin1String("modify"))
            return modify(parser, context);
        if (positional.size() == 1 && action == QLatin1String("delete"))
            return remove(parser, context);
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return ExitFailed;
    }
    return usageError(QStringLiteral("需要子命令 add、modify 或 delete"), context);
}

int FormulaCommand::add(const QCommandLineParser &parser, CliContext &context)
{
    std::optional<UserFormulaEntry> entry = readFormula(parser, *this, context);
    if (!entry)
        return ExitUsage;
    entry->province = parser.value(QStringLiteral("province"));
    entry->city = parser.value(QStringLiteral("city"));
    if (entry->province.trimmed().isEmpty() || entry->city.trimmed().isEmpty()) {
        return usageError(QStringLiteral("需要选项 --province 和 --city"), context);
    }
    if (!writableEntry(*entry, *this, context))
        return ExitUsage;
    QStringList lines;
    const int id = addUserFormulaToFile(FormulaSession::userFormulaFileName(context.appDir), *entry, &lines);
    return printWritten(id, entry->type, lines, context);
}

int FormulaCommand::modify(const QCommandLineParser &parser, CliContext &context)
{
    const std::optional<int> id = readId(parser, *this, context);
    std::optional<UserFormulaEntry> entry = readFormula(parser, *this, context);
    if (!id || !entry || !writableEntry(*entry, *this, context))
        return ExitUsage;
    const std::unique_ptr<FormulaSession> session = openSession(context);
    if (!session)
        return ExitFailed;
    const std::optional<FormulaPlace> place =
        findFormulaPlace(session->database(), session->userFormulaLines(), QString::number(*id));
    if (!place) {
        context.err << "出错：没有编号为" << *id << "的公式\n";
        return ExitFailed;
    }
    entry->province = place->province;
    entry->city = place->city;
    QStringList lines;
    modifyUserFormulaInFile(FormulaSession::userFormulaFileName(context.appDir), *id, *entry, &lines);
    return printWritten(*id, entry->type, lines, context);
}

int FormulaCommand::remove(const QCommandLineParser &parser, CliContext &context)
{
    const std::optional<int> id = readId(parser, *this, context);
    if (!id)
        return ExitUsage;
    const std::unique_ptr<FormulaSession> session = openSession(context);
    if (!session)
        return ExitFailed;
    const QString idText = QString::number(*id);
    const std::optional<FormulaPlace> place =
        findFormulaPlace(session->database(), session->userFormulaLines(), idText);
    if (!place || (!place->inUserFile && isHiddenId(session->userFormulaLines(), idText))) {
        context.err << "出错：没有编号为" << *id << "的公式\n";
        return ExitFailed;
    }
    deleteUserFormulaFromFile(FormulaSession::userFormulaFileName(context.appDir), idText);
    printValue(QStringLiteral("id"), *id, context);
    return ExitOk;
}

int FormulaCommand::printWritten(int id, qint32 type, const QStringList &lines, CliContext &context)
{
    const QJsonObject result{
        {QStringLiteral("id"), id},
        {QStringLiteral("type"), type},
        {QStringLiteral("line"), lines.isEmpty() ? QString() : lines.last()},
    };
    if (jsonWanted())
        printResult(result, {}, context);
    else
        printValue(QStringLiteral("id"), id, context);
    return ExitOk;
}
