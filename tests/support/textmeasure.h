#pragma once

#include <QString>

// A plain text measure for report tests: 7 px for every UTF-16 unit.
int sevenPxPerChar(const QString &text);
