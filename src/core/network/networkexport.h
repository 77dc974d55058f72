#pragma once

#include "network/tdetailcalcdata.h"

#include <QString>
#include <QStringList>
#include <vector>

// What the spreadsheet calculation sheet shows besides the segment rows: the
// selections of the main window and the last calculation's inputs.
struct NetworkSheetHeader
{
    QString province;        // selected item of cbb_Province
    QString city;            // selected item of cbb_City
    double repeatYear_y = 0; // A_重现期 of the last calculation
    QString formulaDisplay;  // A_显示公式 of the current formula
    QString material;        // selected item of cbb_Pipe
};

// Writes the network as a calculation sheet (.xlsx) to `target`: the grid's
// texts (SegmentGridRows) with a note column of design-rule warnings. An
// existing target goes to the trash first. Throws PluvixError with the
// message to show ("创建文件不成功，请确定文件是否被占用！" when the old file
// cannot be moved away).
void ExportNetworkSpreadsheet(const QString &target, const NetworkSheetHeader &header,
                              const std::vector<QStringList> &rows, const std::vector<QStringList> &warnings);

// The name the save dialog proposes: "<province>-<city> 室外详算结果.xlsx".
QString proposedSpreadsheetFileName(const QString &province, const QString &city);
// The chosen name with its extension replaced by (or given) ".xlsx".
QString spreadsheetFileName(const QString &chosen);
