#pragma once

#include "frame/pluvixerror.h"
#include "sheet/calcbookdata.h"

#include <QString>

// The calculation sheet of the outdoor detailed calculation: an .xlsx workbook
// made from the template the program carries (":/CALCBOOK") with the grid's
// texts, the header values of the last calculation and a note column with the
// design-rule warnings. The package is built in memory and written atomically.
//
// Use (window or command line):
//     CalcBookData data;                 // selections, A_重现期, A_显示公式,
//     data.rows = ...;                   // the grid's rows with their notes,
//     data.totalLength_m = ...;          // the two totals below the grid
//     if (!CalcBookHasResults(data))     // before asking for a file name:
//         ... "没有计算结果可以输出！", caption "提示", information icon
//     const QString target = CalcBookTargetPath(chosenName);
//     try { ExportCalcBook(data, target); }
//     catch (const CalcBookExportError &e) {
//         e.kind() == TargetInUse: e.message() as is, caption "错误";
//         e.kind() == Failed:      "出错：" + e.message(), caption "错误";
//     }
//     then open the target with the system's program for .xlsx files.

class CalcBookExportError : public PluvixError
{
public:
    enum class Kind {
        NothingToExport,   // "没有计算结果可以输出！" (an information, not an error)
        TargetInUse,       // "创建文件不成功：" and the system's message: the old
                           // file could not be replaced (open in another program)
        Failed,            // the system's or libzip's message; the target as it was
    };

    CalcBookExportError(Kind kind, QString message);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// False when there is nothing to export: no data row, or a single data row
// whose segment number is blank (the grid's empty row).
bool CalcBookHasResults(const CalcBookData &data);

// The file name proposed in the save dialog: "<province>-<city> 室外详算结果.xlsx".
QString CalcBookFileName(const QString &province, const QString &city);

// The name chosen in the save dialog with its extension replaced by ".xlsx"
// ("a.txt" → "a.xlsx", "a" → "a.xlsx", "a." → "a.xlsx").
QString CalcBookTargetPath(const QString &chosenPath);

// Writes the calculation sheet to targetPath (exactly that path; a symbolic
// link stays and the file it leads to is replaced). The new file replaces an
// existing one only once it is completely written, atomically; the existing
// one's content goes to the trash first where a trash can be set up, and is
// overwritten where none can (the caller has asked before overwriting).
// Throws CalcBookExportError: TargetInUse when the existing file cannot be
// replaced (open in another program), Failed for any other failure, each
// with the system's message.
void ExportCalcBook(const CalcBookData &data, const QString &targetPath);

QString noCalcBookResultsMessage();
