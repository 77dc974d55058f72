#include "pipesavecommand.h"

#include "frame/pluvixerror.h"
#include "hydraulics/pipematerialrules.h"
#include "hydraulics/userpipefile.h"
#include "maintenance/userpipesectionwriter.h"
#include "numbertext.h"

#include <QJsonArray>

namespace {

QStringList listOption(const QCommandLineParser &parser, const QString &option)
{
    const QString text = parser.value(option);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
}

// Diameters as JSON numbers; an entry that is not a plain number stays text.
QJsonArray numbers(const QStringList &entries)
{
    QJsonArray array;
    for (const QString &entry : entries) {
        const std::optional<double> value = parseNumber(entry.trimmed());
        array.append(value ? QJsonValue(*value) : QJsonValue(entry));
    }
    return array;
}

} // namespace

PipeSaveCommand::PipeSaveCommand()
    : Command(QStringLiteral("pipe"),
              QStringLiteral("把一种管材写入用户管道文件（自定义管道.ini）：其公称管径和内径、前缀、粗糙系数 n 和类别。\n"
                             "会使该管材的每次计算都失败的值被拒绝（退出码 1）。\n"
                             "按文件现在的内容打印该管材（--json：name、prefix、class、n、diameters、inner）。"))
{
}

void PipeSaveCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("name"), QStringLiteral("管材名称（文件中的节名）。"), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("prefix"), QStringLiteral("管径前面的文字，例如 dn。"),
                      QStringLiteral("TEXT")});
    parser.addOption({QStringLiteral("class"), QStringLiteral("塑料管、铸铁管、钢管或混凝土管。"), QStringLiteral("CLASS")});
    parser.addOption({QStringLiteral("n"), QStringLiteral("粗糙系数 n。"), QStringLiteral("X")});
    parser.addOption({QStringLiteral("diameters"), QStringLiteral("公称管径，\"A|B|...\"。"),
                      QStringLiteral("LIST")});
    parser.addOption({QStringLiteral("inner"), QStringLiteral("内径，毫米，\"A|B|...\"。"),
                      QStringLiteral("LIST")});
}

int PipeSaveCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    if (parser.positionalArguments() != QStringList{QStringLiteral("save")})
        return usageError(QStringLiteral("需要子命令 save"), context);
    const QString pipeClass = parser.value(QStringLiteral("class"));
    if (!pipeClassNames().contains(pipeClass))
        return usageError(QStringLiteral("选项 --class 只能是塑料管、铸铁管、钢管或混凝土管"), context);
    PipeSectionValues values;
    values.name = parser.value(QStringLiteral("name"));
    values.nominalDiameters = listOption(parser, QStringLiteral("diameters"));
    values.innerDiameters = listOption(parser, QStringLiteral("inner"));
    values.prefix = parser.value(QStringLiteral("prefix"));
    values.roughness = parser.value(QStringLiteral("n"));
    values.pipeType = pipeClass;
    const QString fileName = UserPipeFile::filePath(context.appDir);
    try {
        saveUserPipeSection(fileName, values);
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return ExitFailed;
    }
    // What a calculation will read from now on, read back from the file.
    const std::optional<PipeMaterialRecord> saved = UserPipeFile(context.appDir).record(values.name);
    if (!saved) {
        context.err << "出错：保存后读不到管材“" << values.name << "”\n";
        return ExitFailed;
    }
    printSaved(*saved, context);
    return ExitOk;
}

void PipeSaveCommand::printSaved(const PipeMaterialRecord &saved, CliContext &context) const
{
    if (jsonWanted()) {
        printResult(QJsonObject{{QStringLiteral("name"), saved.Name},
                                {QStringLiteral("prefix"), saved.Prefix},
                                {QStringLiteral("class"), saved.PipeType},
                                {QStringLiteral("n"), saved.Roughness},
                                {QStringLiteral("diameters"), numbers(saved.NominalDiameters)},
                                {QStringLiteral("inner"), numbers(saved.InnerDiameters)}},
                    {}, context);
        return;
    }
    context.out << "name: " << saved.Name << "\nprefix: " << saved.Prefix << "\nclass: " << saved.PipeType
                << "\nn: " << shortestNumberText(saved.Roughness)
                << "\ndiameters: " << saved.NominalDiameters.join(QLatin1Char('|'))
                << "\ninner: " << saved.InnerDiameters.join(QLatin1Char('|')) << '\n';
}
