#include "ditchoptions.h"

void addDitchSectionOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("b"), QStringLiteral("沟底宽，米。"), QStringLiteral("M")},
        {QStringLiteral("n"), QStringLiteral("粗糙系数 n（曼宁公式）。"), QStringLiteral("N")},
        {QStringLiteral("s"), QStringLiteral("水力坡度，以比值表示（5‰ 写作 0.005）。"),
         QStringLiteral("RATIO")},
        {QStringLiteral("m"), QStringLiteral("边坡系数 m = B/H（矩形为 0）。"), QStringLiteral("M")},
        {QStringLiteral("closed"), QStringLiteral("按暗沟计算，而不是明沟。")},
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
