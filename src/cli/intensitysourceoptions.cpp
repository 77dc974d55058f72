#include "intensitysourceoptions.h"

#include "numbertext.h"
#include "placechoice.h"
#include "sessionopening.h"

#include "frame/formulasession.h"
#include "frame/pluvixerror.h"
#include "rainfall/intensitysource.h"

void addIntensitySourceOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("province"), QStringLiteral("省份（默认：列表中的第一个）。"), QStringLiteral("NAME")},
        {QStringLiteral("city"), QStringLiteral("城市（默认：该省份的第一个）。"), QStringLiteral("NAME")},
        {QStringLiteral("formula-id"),
         QStringLiteral("在其条件成立时使用的公式编号。\n"
                        "默认：城市自己的选择，自动选择公式的城市按 P 和 t 选择。"),
         QStringLiteral("N")},
    });
}

std::unique_ptr<IntensitySource> openIntensitySource(const QCommandLineParser &parser, const FormulaSession &session,
                                                     const QString &commandName, CliContext &context)
{
    IntensityChoice choice;
    if (!choosePlace(parser, session, commandName, choice.province, choice.city, context))
        return nullptr;
    choice.formulaId = parser.value(QStringLiteral("formula-id")).trimmed();
    try {
        return std::make_unique<IntensitySource>(session.database(), session.userFormulaLines(), choice);
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return nullptr;
    }
}

CliExit openSessionAndSource(const QCommandLineParser &parser, const QString &commandName, CliContext &context,
                             OpenedIntensitySource &opened)
{
    opened.session = openSession(context);
    if (!opened.session)
        return ExitFailed;
    opened.source = openIntensitySource(parser, *opened.session, commandName, context);
    if (!opened.source)
        return ExitUsage;
    return ExitOk;
}

std::optional<QList<double>> numberListOption(const QCommandLineParser &parser, const QString &option,
                                              const QString &commandName, CliContext &context)
{
    if (!parser.isSet(option)) {
        context.err << "pluvix-cli " << commandName << "：缺少选项 --" << option << '\n';
        return std::nullopt;
    }
    QList<double> values;
    for (const QString &item : parser.value(option).split(QLatin1Char(','))) {
        const std::optional<double> value = parseNumber(item.trimmed());
        if (!value) {
            context.err << "pluvix-cli " << commandName << "：选项 --" << option << " 需要以逗号分隔的数值，给出的是“"
                        << item << "”\n";
            return std::nullopt;
        }
        values << *value;
    }
    return values;
}
