#include "network/tdetailcalcdata.h"

void InitSegment(TDetailCalcData &segment)
{
    segment = TDetailCalcData();
}

QString segmentNumber(int row)
{
    return QStringLiteral("%1-%2").arg(row).arg(row + 1);
}
