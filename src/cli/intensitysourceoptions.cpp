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
        {QStringLiteral("province"), QStringLiteral("Province (default: the first listed)."), QStringLiteral("NAME")},
        {QStringLiteral("city"), QStringLiteral("City (default: the first of the province)."), QStringLiteral("NAME")},
        {QStringLiteral("formula-id"),
         QStringLiteral("Id of the formula to use where its conditions hold (default: the city's own choice,\n"
                        "by P and t for a city that chooses automatically)."),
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
