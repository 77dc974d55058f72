#include "network/networkexport.h"

#include "frame/pluvixerror.h"

void ExportNetworkSpreadsheet(const QString &target, const NetworkSheetHeader &header,
                              const std::vector<QStringList> &rows, const std::vector<QStringList> &warnings)
{
    Q_UNUSED(target);
    Q_UNUSED(header);
    Q_UNUSED(rows);
    Q_UNUSED(warnings);
    throw PluvixError(QStringLiteral("本版本尚不能输出Excel计算表"));
}

QString proposedSpreadsheetFileName(const QString &province, const QString &city)
{
    return QStringLiteral("%1-%2 室外详算结果.xlsx").arg(province, city);
}

QString spreadsheetFileName(const QString &chosen)
{
    const qsizetype slash = std::max(chosen.lastIndexOf(QLatin1Char('/')), chosen.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? chosen.left(dot) : chosen) + QStringLiteral(".xlsx");
}
