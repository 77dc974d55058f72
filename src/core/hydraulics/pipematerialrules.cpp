#include "hydraulics/pipematerialrules.h"

QStringList pipeClassNames()
{
    return {QStringLiteral("塑料管"), QStringLiteral("铸铁管"), QStringLiteral("钢管"), QStringLiteral("混凝土管")};
}

bool isManningNInRange(double n)
{
    return n >= kMinManningN && n <= kMaxManningN;
}
