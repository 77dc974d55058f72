#include "hydraulics/pipematerialrecord.h"

QStringList splitDiameterList(const QString &text)
{
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('|'));
}
