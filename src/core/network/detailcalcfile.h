#pragma once

#include "frame/textfilelines.h"
#include "network/linedesignlines.h"
#include "network/lineelevations.h"
#include "network/manholecoordinates.h"
#include "network/tdetailcalcdata.h"

#include <QDate>
#include <QString>

#include <optional>
#include <QStringList>

// The detailed-calculation data file: the network with the main window's
// default inputs, as lines of name=value (version 1.20). Versions 1.00 and
// 1.10, which kept the grid's columns, are read and converted.

// The default inputs saved with the network. Texts as typed into the edits
// when saving; as read (return period and t1 with two decimals, slope with
// three) after loading.
struct DetailCalcHeader
{
    QString province;      // "省": CurProvince, may be empty
    QString city;          // "市": CurCity, may be empty
    QString repeatYear;    // "重现期": EditRepeatYear
    QString t1;            // "地面集水时间t1": EditStormTime
    QString material;      // "默认管道材质": the selected item of cbb_Pipe
    bool calcByInner = true;  // "按内径计算": chk_CalcByInner
    QString defaultSlope;  // "默认坡度": EditHengGuanPoDu
    // "公式编号", written after the segment rows: the id of the formula the
    // network was computed with (the formula box's selected item); empty for
    // none, and then the line is not written. Files of other versions, and
    // files written before the line existed, have none.
    QString formulaId;
    // "附加流量计入下游管段", after the rows: "1" when each segment's
    // additional flow also counts in every segment below it; written only
    // then, and read as off when absent or "0". A network's elevations add
    // "检查井地面标高K=井号|标高" (K = 1, 2, …) for grounds given by manhole
    // and "起点井K=井号|起点管内底标高|起点埋深" for heads with a start of their
    // own (one of the two values empty).
    bool carryAdditionalFlows = false;
    // Written after the segment rows, and only what was entered:
    // "起点管内底标高", "起点埋深", "管道连接方式" ("管顶平接" or "管底平接")
    // and one "设计地面标高N" line per segment N with a ground elevation,
    // "upstream|downstream" with an empty side for one not entered; and
    // "出口水位" (m) when an outlet level is entered. Levels outside the
    // range the dialog accepts (−500…9000 m) are refused on reading.
    LineElevationInputs elevations;
    // "井坐标NAME=X|Y" after the elevations, one line per manhole with
    // surveyed coordinates (m); readers that do not know the name pass over it.
    ManholeCoordinates coordinates;
    // Written after the segment rows too: the town size and area type of the
    // recommended return period (linedesignlines.h), and each segment's
    // runoffMix and the unit its area was typed in.
    LineDesignSettings design;
};

struct DetailCalcFile
{
    DetailCalcHeader header;
    SegmentList segments;
    // "1.00", "1.10" or "1.20": the layout the file was written in; empty for
    // a file that names none of them (it holds no network).
    QString versionRead;
    TextFileEncoding encoding = TextFileEncoding::Gbk;
};

// The row text of a segment: its 24 fields joined by "|", numbers in the
// general decimal form ("0" for zero).
QString DetailCalcDataToText(const TDetailCalcData &segment);

// Fills a segment from a row text. Throws PluvixError when the text has
// fewer than 24 fields or a number field is not a number; the message names
// the segment by `row` (1 for the first segment) and the field:
// "管段4-5的径流系数'0.8x'不是有效的数值".
void TextToDetailCalcData(TDetailCalcData &segment, const QString &text, int row = 1);

// The lines of a version 1.20 file. Throws PluvixError naming the segment
// when a material or prefix contains "|", which would break its row. A
// segment with manhole names gets a line "管段节点N=上游井号|下游井号" after
// the rows (N its row number, an empty side for a name not entered): a
// reader that knows nothing of it still finds every row.
QStringList DetailCalcFileLines(const DetailCalcHeader &header, const SegmentList &segments);

// Reads the lines of a data file of any version. Nothing is returned unless
// the whole file has been read: a file that is not a data file, a missing
// line, a short row or column list, a value that does not convert, a
// negative segment count or a segment value no network can have
// (impossibleSegmentInput) throws PluvixError with the message to show.
DetailCalcFile ParseDetailCalcLines(QStringList lines);

// The bytes of a data file: GBK without a mark, or UTF-8 with its mark when a
// text cannot be written in GBK; every line ended by CR LF.
QByteArray DetailCalcFileBytes(const DetailCalcHeader &header, const SegmentList &segments);

// Reads a file's bytes: the encoding from its byte-order mark, else as the
// user text files are read.
DetailCalcFile ParseDetailCalcBytes(const QByteArray &bytes);

// SaveDetailCalcData and the reading of LoadDetailCalcData on a file. The
// write replaces the file atomically (a failed write leaves the old one).
// Both throw PluvixError with the system's message for file errors.
void WriteDetailCalcFile(const QString &fileName, const DetailCalcHeader &header, const SegmentList &segments);
// Why a file with this header could not be read back (P, t1 or the default
// slope not a number, as a half-typed field leaves them): the reader's own
// message, or nothing. The window checks it before saving, so a save never
// writes a file that its own load refuses.
std::optional<QString> UnreadableHeaderValue(const DetailCalcHeader &header);
DetailCalcFile ReadDetailCalcFile(const QString &fileName);

// The name the save dialog proposes: "室外详算数据YYYYMMDD.txt".
QString proposedDetailCalcFileName(const QDate &date);
// The chosen name with its extension replaced by (or given) ".txt".
QString detailCalcFileName(const QString &chosen);

// The messages of the load.
QString notDetailCalcFileMessage();  // "该文件不是室外详细计算数据文件！！"
