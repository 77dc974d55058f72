#include "networkloadcommand.h"

#include "networkrun.h"

#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"

#include <QJsonArray>
#include <QJsonDocument>

NetworkLoadCommand::NetworkLoadCommand()
    : Command(QStringLiteral("network load"),
              QStringLiteral("Reads a detailed-calculation data file (version 1.00, 1.10 or 1.20).\n"
                             "Prints it as the program writes version 1.20; --json prints its content."))
{
}

void NetworkLoadCommand::addOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The data file."));
}

int NetworkLoadCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    int status = ExitOk;
    const std::optional<DetailCalcFile> file = loadNetworkFile(parser, name(), context, status);
    if (!file)
        return status;
    const DetailCalcHeader &header = file->header;
    if (!jsonWanted()) {
        try {
            context.out << DetailCalcFileLines(header, file->segments).join(QLatin1Char('\n')) << '\n';
        } catch (const PluvixError &error) {
            context.err << "出错：" << error.message() << '\n';
            return ExitFailed;
        }
        return ExitOk;
    }
    QJsonArray segments;
    for (const TDetailCalcData &segment : file->segments)
        segments.append(segmentJson(segment));
    const QJsonObject object{
        {QStringLiteral("version_read"), file->versionRead},
        {QStringLiteral("province"), header.province},
        {QStringLiteral("city"), header.city},
        {QStringLiteral("repeat_year"), parseDecimal(header.repeatYear).value_or(0)},
        {QStringLiteral("t1"), parseDecimal(header.t1).value_or(0)},
        {QStringLiteral("material"), header.material},
        {QStringLiteral("by_inner"), header.calcByInner},
        {QStringLiteral("default_slope"), parseDecimal(header.defaultSlope).value_or(0)},
        {QStringLiteral("formula_id"), header.formulaId},
        {QStringLiteral("segments"), segments},
    };
    context.out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
    return ExitOk;
}
