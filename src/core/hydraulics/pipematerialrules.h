#pragma once

#include <QStringList>

// What a pipe material's data may hold, shared by the pipe editor, the
// "pipe save" command and the user pipe file writer.

// The pipe classes a material can belong to, in the order the editor offers
// them: plastic, cast iron, steel and concrete (the class of the shipped
// reinforced-concrete pipes). The velocity limit and the standpipe table use
// the class.
QStringList pipeClassNames();

// The range of Manning's n the program accepts for a pipe material. Pipe
// materials lie between about 0.009 (smooth plastic) and 0.017 (rough
// masonry); the range leaves room around them but refuses a Hazen–Williams
// coefficient (100–150) or a value mistyped by a factor of ten.
constexpr double kMinManningN = 0.005;
constexpr double kMaxManningN = 0.05;

// True when n lies in [kMinManningN, kMaxManningN].
bool isManningNInRange(double n);
