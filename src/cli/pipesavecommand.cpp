#include "pipesavecommand.h"

#include "frame/pluvixerror.h"
#include "hydraulics/pipematerialrules.h"
#include "hydraulics/userpipefile.h"
#include "maintenance/userpipesectionwriter.h"

namespace {

QStringList listOption(const QCommandLineParser &parser, const QString &option)
{
    const QString text = parser.value(option);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
}

} // namespace

PipeSaveCommand::PipeSaveCommand()
    : Command(QStringLiteral("pipe"),
              QStringLiteral("pipe save: writes a material into the user pipe file (自定义管道.ini): its\n"
                             "nominal and inner diameters, prefix, roughness n and class. Values that would\n"
                             "make every calculation with the material fail are refused (exit 1)."))
{
}

void PipeSaveCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("name"), QStringLiteral("Material name (the section)."), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("prefix"), QStringLiteral("Text in front of a diameter, e.g. dn."),
                      QStringLiteral("TEXT")});
    parser.addOption({QStringLiteral("class"), QStringLiteral("塑料管, 铸铁管, 钢管 or 混凝土管."), QStringLiteral("CLASS")});
    parser.addOption({QStringLiteral("n"), QStringLiteral("Roughness coefficient n."), QStringLiteral("X")});
    parser.addOption({QStringLiteral("diameters"), QStringLiteral("Nominal diameters, \"A|B|...\"."),
                      QStringLiteral("LIST")});
    parser.addOption({QStringLiteral("inner"), QStringLiteral("Inner diameters in mm, \"A|B|...\"."),
                      QStringLiteral("LIST")});
}

int PipeSaveCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    if (parser.positionalArguments() != QStringList{QStringLiteral("save")}) {
        context.err << "pluvix-cli pipe: save expected\n";
        return ExitUsage;
    }
    const QString pipeClass = parser.value(QStringLiteral("class"));
    if (!pipeClassNames().contains(pipeClass)) {
        context.err << "pluvix-cli pipe save: --class must be 塑料管, 铸铁管, 钢管 or 混凝土管\n";
        return ExitUsage;
    }
    PipeSectionValues values;
    values.name = parser.value(QStringLiteral("name"));
    values.nominalDiameters = listOption(parser, QStringLiteral("diameters"));
    values.innerDiameters = listOption(parser, QStringLiteral("inner"));
    values.prefix = parser.value(QStringLiteral("prefix"));
    values.roughness = parser.value(QStringLiteral("n"));
    values.pipeType = pipeClass;
    try {
        saveUserPipeSection(UserPipeFile::filePath(context.appDir), values);
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return ExitFailed;
    }
    return ExitOk;
}
