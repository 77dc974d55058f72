#include "idfcommand.h"

#include "intensitysourceoptions.h"

#include "frame/formulasession.h"
#include "frame/pluvixerror.h"
#include "rainfall/intensitysource.h"
#include "rainfall/intensitytable.h"
#include "rainfall/rainfallexport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

QJsonArray numberArray(const QList<double> &values)
{
    QJsonArray array;
    for (const double value : values)
        array.append(value);
    return array;
}

QJsonObject tableJson(const IntensityTable &table, IntensityUnit unit)
{
    QJsonArray rows;
    for (const auto &row : table.cells) {
        QJsonArray values;
        for (const IntensityPoint &point : row)
            values.append(point.q_lsha ? QJsonValue(intensityInUnit(*point.q_lsha, unit)) : QJsonValue());
        rows.append(values);
    }
    return QJsonObject{{QStringLiteral("p"), numberArray(table.returnPeriods_years)},
                       {QStringLiteral("t"), numberArray(table.durations_min)},
                       {QStringLiteral("values"), rows},
                       {QStringLiteral("unit"), intensityUnitKey(unit)}};
}

bool hasAnyValue(const IntensityTable &table)
{
    for (const auto &row : table.cells) {
        for (const IntensityPoint &point : row) {
            if (point.q_lsha)
                return true;
        }
    }
    return false;
}

} // namespace

IdfCommand::IdfCommand()
    : Command(QStringLiteral("idf"),
              QStringLiteral("打印暴雨强度查算表：每个重现期一行，每个降雨历时一列。\n"
                             "以制表符分隔；没有适用公式之处为空（原因输出到标准错误）。\n"
                             "--json 输出 p、t、values（各行，没有适用公式之处为 null）和 unit。"))
{
}

void IdfCommand::addOptions(QCommandLineParser &parser)
{
    addIntensitySourceOptions(parser);
    parser.addOptions({
        {QStringLiteral("p"), QStringLiteral("重现期 P，年，以逗号分隔。"), QStringLiteral("LIST")},
        {QStringLiteral("t"), QStringLiteral("降雨历时 t，分钟，以逗号分隔。"), QStringLiteral("LIST")},
        {QStringLiteral("unit"), QStringLiteral("q（L/(s·ha)，默认）、i-min（mm/min）或 i-h（mm/h）。"),
         QStringLiteral("UNIT")},
    });
}

int IdfCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const std::optional<IntensityUnit> unit =
        intensityUnitFromKey(parser.isSet(QStringLiteral("unit")) ? parser.value(QStringLiteral("unit"))
                                                                   : QStringLiteral("q"));
    if (!unit) {
        context.err << "pluvix-cli idf：选项 --unit 只能是q、i-min或i-h\n";
        return ExitUsage;
    }
    const std::optional<QList<double>> periods = numberListOption(parser, QStringLiteral("p"), name(), context);
    if (!periods)
        return ExitUsage;
    const std::optional<QList<double>> durations = numberListOption(parser, QStringLiteral("t"), name(), context);
    if (!durations)
        return ExitUsage;

    OpenedIntensitySource opened;
    if (const CliExit status = openSessionAndSource(parser, name(), context, opened); status != ExitOk)
        return status;
    IntensitySource &source = *opened.source;
    IntensityTable table;
    try {
        table = buildIntensityTable(source, *periods, *durations);
    } catch (const PluvixError &error) {
        context.err << "出错：" << error.message() << '\n';
        return ExitFailed;
    }

    if (jsonWanted()) {
        context.out << QString::fromUtf8(QJsonDocument(tableJson(table, *unit)).toJson(QJsonDocument::Compact)) << '\n';
    } else {
        context.out << intensityTableTabText(table, *unit);
        QSet<QString> told;
        for (int r = 0; r < table.returnPeriods_years.size(); ++r) {
            for (const IntensityPoint &point : table.cells[std::size_t(r)]) {
                if (!point.q_lsha && !told.contains(point.reason)) {
                    told.insert(point.reason);
                    context.err << "空白单元格：" << point.reason << '\n';
                }
            }
        }
    }
    return hasAnyValue(table) ? ExitOk : ExitNoSolution;
}
