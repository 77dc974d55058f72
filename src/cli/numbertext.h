#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// The shortest decimal text that reads back to the same double, in plain
// decimal notation (100000, not 1e+05) unless the value is below 1e-6 or
// from 1e21 up.
QString shortestNumberText(double value);

// A number as written on the command line: plain decimal notation, nothing
// around it. Returns nothing for any other text.
std::optional<double> parseNumber(const QString &text);

// One JSON value as plain text: strings unquoted, numbers in shortest form.
QString jsonValueText(const QJsonValue &value);
