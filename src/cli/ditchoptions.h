#pragma once

#include "command.h"

// The ditch section options shared by ditch-flow and ditch-depth.
struct DitchSection
{
    double width_m = 0;      // bottom width b
    double roughness = 0;    // Manning n
    double slope_ratio = 0;  // hydraulic gradient S as a ratio (0.005 for 5 ‰)
    double sideSlope = 0;    // side slope m = B/H, 0 for a rectangle
    bool open = true;        // false: closed ditch (暗沟)
};

void addDitchSectionOptions(QCommandLineParser &parser);
std::optional<DitchSection> readDitchSection(const Command &command, const QCommandLineParser &parser,
                                             CliContext &context);
