#include "ditchoptions.h"

void addDitchSectionOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("b"), QStringLiteral("Bottom width, m."), QStringLiteral("M")},
        {QStringLiteral("n"), QStringLiteral("Manning roughness n."), QStringLiteral("N")},
        {QStringLiteral("s"), QStringLiteral("Hydraulic gradient as a ratio (0.005 for 5 per mille)."),
         QStringLiteral("RATIO")},
        {QStringLiteral("m"), QStringLiteral("Side slope m = B/H (0 for a rectangle)."), QStringLiteral("M")},
        {QStringLiteral("closed"), QStringLiteral("A closed ditch (暗沟) instead of an open one (明沟).")},
    });
}

std::optional<DitchSection> readDitchSection(const Command &command, const QCommandLineParser &parser,
                                             CliContext &context)
{
    const auto width_m = command.numberOption(parser, QStringLiteral("b"), context);
    const auto roughness = command.numberOption(parser, QStringLiteral("n"), context);
    const auto slope_ratio = command.numberOption(parser, QStringLiteral("s"), context);
    const auto sideSlope = command.numberOption(parser, QStringLiteral("m"), context);
    if (!width_m || !roughness || !slope_ratio || !sideSlope)
        return std::nullopt;
    return DitchSection{*width_m, *roughness, *slope_ratio, *sideSlope, !parser.isSet(QStringLiteral("closed"))};
}
