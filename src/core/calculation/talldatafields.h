#pragma once

#include <QVariant>
#include <utility>
#include <vector>

struct TAllData;

// Every field of the calculation record with its name, in declaration order:
// what the command line prints as JSON and what tests compare field by field.
std::vector<std::pair<QString, QVariant>> allDataFields(const TAllData &data);
