#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

// One segment row of the calculation sheet: the texts the segment grid shows.
struct CalcBookRow
{
    QStringList cells;   // the grid's 20 cell texts, column 0 the segment number ("1-2");
                         // missing texts count as empty
    QString note;        // design-rule warnings of the segment, empty when none
    QStringList elevations;  // the 8 texts of the grid's elevation columns (ElevationGridHeaders)
    // The SWMM check of the segment: peak flow (L/s), max/full flow,
    // surcharge hours and flood volume (m³) as the check shows them.
    QStringList swmmCheck;
};

// A drawing put into the workbook as a picture on a sheet of its own.
struct CalcBookPicture
{
    QString sheetName;   // "平面图", "纵断面图"
    QByteArray png;      // the picture, a PNG file's bytes
    QSizeF size_mm;      // the size it is shown and printed at
};

// What the spreadsheet export writes: the selections and the last calculation
// for the sheet's header, the grid's rows and the two totals below the grid.
struct CalcBookData
{
    QString province;          // selected province item
    QString city;              // selected city item
    QString pipeMaterial;      // selected default material (cbb_Pipe)
    double returnPeriod_y = 0; // A_重现期 of the last calculation
    QString formulaText;       // A_显示公式 of the current formula
    QString formulaSource;     // where the formula comes from (A_source); empty: not named
    QString t1_min;            // 地面集水时间 t1 as the computation read it
    QString connection;        // 管道连接方式: "管顶平接" or "管底平接"
    QString maxPipeDiameter_mm;  // 圆管最大直径: the largest nominal diameter of the line
    QString roughness;         // 管道粗糙系数: "HDPE双壁波纹管 n=0.009；矩形明沟 n=0.013"
    QString date;              // 编制日期, "2027年1月4日"
    // 工程名称, 编制单位, 计算人 and 复核 as the user set them; an empty one
    // is a blank underlined space to write on.
    QString projectName;
    QString organisation;
    QString calculatedBy;
    QString checkedBy;
    QList<CalcBookRow> rows;   // the data rows of the grid, in table order
    QString totalLength_m;     // edt_TotalPipeLength text, e.g. "120.00"
    QString totalArea_ha;      // edt_TotalAreaNum text, e.g. "1.2500"
    // With elevations entered the workbook gets a second sheet "高程": per
    // segment its number, length, size, slope and fall beside the rows'
    // elevation texts, under this note (connection rule, start, what the
    // cover is measured to). No such sheet without.
    bool hasElevations = false;
    QString elevationNote;
    // With a SWMM check of the line the workbook gets a further sheet
    // "SWMM校核" after the others: per segment its number and design flow
    // beside the rows' check texts, under this note (storm, continuity
    // errors, run time). No such sheet without.
    bool hasSwmmCheck = false;
    QString swmmCheckNote;
    // Whether the check ran the 内涝 storm too: only then the sheet has its
    // four columns (the rows' check texts 7 to 10).
    bool swmmCheckWaterlogging = false;
    // Each picture gets a sheet of its own after all others, in this order.
    QList<CalcBookPicture> pictures;
};
