#include "sheet/calcbookfilling.h"

#include "calculation/decimaltext.h"
#include "frame/pluvixerror.h"
#include "sheet/picturesheets.h"
#include "sheet/placeholdertext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kTemplateRoot = QStringLiteral(":/CALCBOOK");
const QString kContentTypes = QStringLiteral("[Content_Types].xml");
const QString kRowSharedStrings = QStringLiteral("xl/Row_sharedStrings.xml");
const QString kRowSheet = QStringLiteral("xl/worksheets/Row_sheet1.xml");
const QString kElevationSheet = QStringLiteral("xl/worksheets/sheet2.xml");
const QString kRowElevationSheet = QStringLiteral("xl/worksheets/Row_sheet2.xml");
const QString kCheckSheet = QStringLiteral("xl/worksheets/sheet3.xml");
const QString kRowCheckSheet = QStringLiteral("xl/worksheets/Row_sheet3.xml");
// The 内涝 storm's columns of the check sheet, put in only when that storm was run.
const QString kWaterloggingHeader = QStringLiteral("xl/worksheets/Header_sheet3_waterlogging.xml");
const QString kRowWaterlogging = QStringLiteral("xl/worksheets/Row_sheet3_waterlogging.xml");

constexpr int kFixedStrings = 31;   // titles and column headers of the sheet
constexpr int kStringsPerRow = 3;   // material, diameter, segment number
constexpr int kHeaderRows = 13;     // data start in sheet row 14
constexpr int kGridColumns = 20;
constexpr int kElevationHeaderRows = 4;  // elevation data start in sheet row 5
constexpr int kElevationCells = 8;
constexpr int kCheckHeaderRows = 3;  // check data start in sheet row 4
constexpr int kCheckCells = 10;  // the design storm's six texts, the 内涝 storm's four
constexpr int kTemplateStyles = 14;  // cell formats of styles.xml

// The cell format of the check sheet's note, added after the template's own
// only when the workbook has that sheet: 9-pt text from the top left,
// wrapped within the merged cells of the table's width.
const char kCheckNoteStyle[] =
    "<xf numFmtId=\"0\" fontId=\"3\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyAlignment=\"1\">"
    "<alignment horizontal=\"left\" vertical=\"top\" wrapText=\"1\"/></xf>\n";

// The parts of the elevation sheet that the fixed parts name.
const char kElevationSheetName[] = "高程";
const char kElevationContentType[] =
    "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\n";
const char kElevationRelationship[] =
    "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet2.xml\"/>\n";

// The parts of the SWMM check sheet that the fixed parts name. Its part,
// relationship and sheet id stay the same whether "高程" is there or not;
// only its place among the sheets moves.
const char kCheckSheetName[] = "SWMM校核";
const char kCheckContentType[] =
    "<Override PartName=\"/xl/worksheets/sheet3.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\n";
const char kCheckRelationship[] =
    "<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet3.xml\"/>\n";

QString cellText(const CalcBookRow &row, int column)
{
    return column < row.cells.size() ? row.cells.at(column) : QString();
}

// Index of a row's three shared strings: offset 1 material, 2 diameter, 3 number.
QByteArray stringIndex(int row, int offset)
{
    return QByteArray::number(kFixedStrings - 1 + kStringsPerRow * (row - 1) + offset);
}

// Placeholders of the shared-string row template.
QByteArray sharedStringsValue(const CalcBookRow &row, const QByteArray &name)
{
    if (name == "编号")
        return EscapeXmlText(cellText(row, 0));
    if (name == "管材")
        return EscapeXmlText(cellText(row, 13));
    if (name == "管径")
        return EscapeXmlText(cellText(row, 14));
    throw PluvixError(unknownPlaceholderMessage(name));
}

// Placeholders of the sheet row template: "<!--c+1-->" stands for grid column c.
QByteArray sheetRowValue(const CalcBookRow &row, int rowNumber, const QByteArray &name)
{
    if (name == "id13+1")
        return QByteArray::number(kHeaderRows + rowNumber);
    if (name.startsWith("字符串编号30+")) {
        bool ok = false;
        const int offset = name.mid(name.indexOf('+') + 1).toInt(&ok);
        if (ok && offset >= 1 && offset <= kStringsPerRow)
            return stringIndex(rowNumber, offset);
    }
    if (name == "校核提示")
        return EscapeXmlText(row.note);
    bool ok = false;
    const int column = name.toInt(&ok) - 1;
    if (ok && column >= 1 && column < kGridColumns)
        return EscapeXmlText(cellText(row, column));
    throw PluvixError(unknownPlaceholderMessage(name));
}

// Placeholders of the elevation sheet's row template: "<!--c+1-->" for grid
// column c, "<!--高程k-->" for the row's k-th elevation text.
QByteArray elevationRowValue(const CalcBookRow &row, int rowNumber, const QByteArray &name)
{
    if (name == "高程行号")
        return QByteArray::number(kElevationHeaderRows + rowNumber);
    if (name.startsWith("高程")) {
        bool ok = false;
        const int k = QString::fromUtf8(name.mid(int(qstrlen("高程")))).toInt(&ok);
        if (ok && k >= 1 && k <= kElevationCells)
            return EscapeXmlText(row.elevations.value(k - 1));
    }
    bool ok = false;
    const int column = name.toInt(&ok) - 1;
    if (ok && column >= 0 && column < kGridColumns)
        return EscapeXmlText(cellText(row, column));
    throw PluvixError(unknownPlaceholderMessage(name));
}

// Placeholders of the check sheet's row template: "<!--c+1-->" for grid
// column c, "<!--校核k-->" for the row's k-th check text.
QByteArray checkRowValue(const CalcBookRow &row, int rowNumber, const QByteArray &name)
{
    if (name == "SWMM校核行号")
        return QByteArray::number(kCheckHeaderRows + rowNumber);
    if (name.startsWith("校核")) {
        bool ok = false;
        const int k = QString::fromUtf8(name.mid(int(qstrlen("校核")))).toInt(&ok);
        if (ok && k >= 1 && k <= kCheckCells)
            return EscapeXmlText(row.swmmCheck.value(k - 1));
    }
    bool ok = false;
    const int column = name.toInt(&ok) - 1;
    if (ok && column >= 0 && column < kGridColumns)
        return EscapeXmlText(cellText(row, column));
    throw PluvixError(unknownPlaceholderMessage(name));
}

// The check rows; the 内涝 storm's cells only where that storm was run.
QByteArray renderCheckRows(const QByteArray &rowTemplate, const QByteArray &waterloggingTemplate,
                           const CalcBookData &data)
{
    const PlaceholderText text = CompilePlaceholderText(rowTemplate);
    const PlaceholderText waterlogging = CompilePlaceholderText(waterloggingTemplate);
    QByteArray out;
    for (int r = 1; r <= data.rows.size(); ++r) {
        const CalcBookRow &row = data.rows.at(r - 1);
        const PlaceholderResolver cell = [&](const QByteArray &name) { return checkRowValue(row, r, name); };
        RenderPlaceholderText(
            text,
            [&](const QByteArray &name) {
                if (name != "内涝校核列")
                    return cell(name);
                QByteArray cells;
                if (data.swmmCheckWaterlogging)
                    RenderPlaceholderText(waterlogging, cell, cells);
                return cells;
            },
            out);
    }
    return out;
}

// The width of a text in points at `size_pt`: a CJK or other wide character
// takes the full size, a Latin letter, digit or sign about half of it.
double textWidth_pt(const QString &text, double size_pt)
{
    double width = 0;
    for (const QChar c : text)
        width += c.unicode() < 0x2E80 ? size_pt * 0.5 : size_pt;
    return width;
}

// The height (pt) of the check sheet's note row so that the note, wrapped
// within the merged cells A..lastColumn, shows every line. The template's
// columns are 10 (A) and 13 (B on) characters wide; a character is the 7-px
// digit of the workbook's 11-pt font, and each column adds 5 px of padding.
// The note is 9-pt text with lines about 12 pt apart. A tenth of the width
// is kept in reserve because the wrap breaks lines at characters the
// estimate does not know.
QByteArray checkNoteHeight(const QString &note, int columns)
{
    constexpr double kPointsPerPixel = 0.75;
    const double width_pt = ((10 + 13 * (columns - 1)) * 7 + 5 * columns) * kPointsPerPixel * 0.9;
    int lines = 0;
    for (const QString &paragraph : note.split(QLatin1Char('\n')))
        lines += std::max(1, int(std::ceil(textWidth_pt(paragraph, 9) / width_pt)));
    return QByteArray::number(12.0 * lines + 3, 'f', 2);
}

QByteArray renderElevationRows(const QByteArray &rowTemplate, const CalcBookData &data)
{
    const PlaceholderText text = CompilePlaceholderText(rowTemplate);
    QByteArray out;
    for (int r = 1; r <= data.rows.size(); ++r) {
        const CalcBookRow &row = data.rows.at(r - 1);
        RenderPlaceholderText(text, [&](const QByteArray &name) { return elevationRowValue(row, r, name); }, out);
    }
    return out;
}

QByteArray renderSharedStringRows(const QByteArray &rowTemplate, const CalcBookData &data)
{
    const PlaceholderText text = CompilePlaceholderText(rowTemplate);
    QByteArray out;
    out.reserve(qsizetype(rowTemplate.size() + 32) * data.rows.size());
    for (const CalcBookRow &row : data.rows)
        RenderPlaceholderText(text, [&](const QByteArray &name) { return sharedStringsValue(row, name); },
                              out);
    return out;
}

QByteArray renderSheetRows(const QByteArray &rowTemplate, const CalcBookData &data)
{
    const PlaceholderText text = CompilePlaceholderText(rowTemplate);
    QByteArray out;
    out.reserve(qsizetype(rowTemplate.size()) * data.rows.size());
    for (int r = 1; r <= data.rows.size(); ++r) {
        const CalcBookRow &row = data.rows.at(r - 1);
        RenderPlaceholderText(text, [&](const QByteArray &name) { return sheetRowValue(row, r, name); },
                              out);
    }
    return out;
}

// Placeholders of the fixed parts: the header texts, the counts and the rows.
class BookValues
{
public:
    BookValues(const QMap<QString, QByteArray> &parts, const CalcBookData &data)
        : m_parts(parts), m_data(data)
    {
    }

    QByteArray operator()(const QByteArray &name) const
    {
        const int rows = int(m_data.rows.size());
        if (name == "字符串数量31+3")
            return QByteArray::number(kFixedStrings + kStringsPerRow * rows);
        if (name == "重现期")
            return EscapeXmlText(decimalText(m_data.returnPeriod_y));
        if (name == "暴雨强度公式")
            return EscapeXmlText(m_data.formulaText);
        if (const std::optional<QByteArray> value = headerValue(name))
            return *value;
        if (name == "地区")
            return EscapeXmlText(QStringLiteral("%1-%2   ").arg(m_data.province, m_data.city));
        if (name == "默认管材")
            return EscapeXmlText(m_data.pipeMaterial);
        if (name == "末行号")
            return QByteArray::number(kHeaderRows + rows + 1);
        if (name == "管(沟)总长度")
            return EscapeXmlText(m_data.totalLength_m);
        if (name == "区域总面积")
            return EscapeXmlText(m_data.totalArea_ha);
        if (name == "Row_sharedStrings")
            return renderSharedStringRows(m_parts.value(kRowSharedStrings), m_data);
        if (name == "Row_sheet1")
            return renderSheetRows(m_parts.value(kRowSheet), m_data);
        if (name == "工作表数量")
            return QByteArray::number(1 + int(m_data.hasElevations) + int(m_data.hasSwmmCheck)
                                      + int(m_data.pictures.size()));
        if (name == "高程工作表")
            return elevationsOnly(QByteArrayLiteral("<sheet name=\"") + kElevationSheetName
                                  + QByteArrayLiteral("\" sheetId=\"2\" r:id=\"rId4\"/>"));
        if (name == "高程工作表标题")
            return elevationsOnly(QByteArrayLiteral("<vt:lpstr>") + kElevationSheetName
                                  + QByteArrayLiteral("</vt:lpstr>"));
        if (name == "高程工作表类型")
            return elevationsOnly(kElevationContentType);
        if (name == "高程工作表关系")
            return elevationsOnly(kElevationRelationship);
        if (name == "高程说明")
            return EscapeXmlText(m_data.elevationNote);
        if (name == "高程末行号")
            return QByteArray::number(kElevationHeaderRows + rows);
        if (name == "Row_sheet2")
            return renderElevationRows(m_parts.value(kRowElevationSheet), m_data);
        return checkValue(name);
    }

private:
    // The header texts that are not in the template's own order.
    std::optional<QByteArray> headerValue(const QByteArray &name) const
    {
        // A name not given leaves a blank line to write it on, never a placeholder text.
        const auto signed_ = [](const QString &text) {
            return EscapeXmlText(text.trimmed().isEmpty() ? QString(12, QLatin1Char(' ')) : text);
        };
        if (name == "公式出处")
            return m_data.formulaSource.trimmed().isEmpty()
                ? QByteArray()
                : EscapeXmlText(QStringLiteral("（出处：%1）").arg(m_data.formulaSource.trimmed()));
        if (name == "地面集水时间")
            return EscapeXmlText(m_data.t1_min);
        if (name == "管道连接方式")
            return EscapeXmlText(m_data.connection);
        if (name == "圆管最大直径")
            return EscapeXmlText(m_data.maxPipeDiameter_mm);
        if (name == "管材粗糙系数")
            return EscapeXmlText(m_data.roughness);
        if (name == "编制日期")
            return signed_(m_data.date);
        if (name == "工程名称")
            return signed_(m_data.projectName);
        if (name == "编制单位")
            return signed_(m_data.organisation);
        if (name == "计算人")
            return signed_(m_data.calculatedBy);
        if (name == "复核")
            return signed_(m_data.checkedBy);
        return std::nullopt;
    }

    QByteArray checkValue(const QByteArray &name) const
    {
        if (name == "SWMM校核工作表")
            return checkOnly(QByteArrayLiteral("<sheet name=\"") + kCheckSheetName
                             + QByteArrayLiteral("\" sheetId=\"3\" r:id=\"rId5\"/>"));
        if (name == "SWMM校核工作表标题")
            return checkOnly(QByteArrayLiteral("<vt:lpstr>") + kCheckSheetName + QByteArrayLiteral("</vt:lpstr>"));
        if (name == "SWMM校核工作表类型")
            return checkOnly(kCheckContentType);
        if (name == "SWMM校核工作表关系")
            return checkOnly(kCheckRelationship);
        if (name == "SWMM校核说明")
            return EscapeXmlText(m_data.swmmCheckNote);
        if (name == "SWMM校核末行号")
            return QByteArray::number(kCheckHeaderRows + int(m_data.rows.size()));
        if (name == "Row_sheet3")
            return renderCheckRows(m_parts.value(kRowCheckSheet), m_parts.value(kRowWaterlogging), m_data);
        if (name == "内涝校核列标题")
            return m_data.swmmCheckWaterlogging ? m_parts.value(kWaterloggingHeader) : QByteArray();
        if (name == "SWMM校核末列")
            return m_data.swmmCheckWaterlogging ? "L" : "H";
        if (name == "SWMM校核说明行高")
            return checkNoteHeight(m_data.swmmCheckNote, m_data.swmmCheckWaterlogging ? 12 : 8);
        if (name == "SWMM校核说明格式")
            return QByteArray::number(kTemplateStyles);
        if (name == "单元格格式数量")
            return QByteArray::number(kTemplateStyles + int(m_data.hasSwmmCheck));
        if (name == "SWMM校核说明格式定义")
            return checkOnly(kCheckNoteStyle);
        if (name == "图纸工作表")
            return PictureWorkbookSheets(m_data.pictures);
        if (name == "图纸工作表标题")
            return PictureSheetTitles(m_data.pictures);
        if (name == "图纸工作表类型")
            return PictureContentTypes(m_data.pictures);
        if (name == "图纸工作表关系")
            return PictureWorkbookRelationships(m_data.pictures);
        throw PluvixError(unknownPlaceholderMessage(name));
    }

    QByteArray checkOnly(const QByteArray &text) const
    {
        return m_data.hasSwmmCheck ? text : QByteArray();
    }

    QByteArray elevationsOnly(const QByteArray &text) const
    {
        return m_data.hasElevations ? text : QByteArray();
    }

    const QMap<QString, QByteArray> &m_parts;
    const CalcBookData &m_data;
};

} // namespace

QMap<QString, QByteArray> LoadCalcBookTemplate()
{
    QMap<QString, QByteArray> parts;
    QDirIterator it(kTemplateRoot, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw PluvixError(file.errorString());
        parts.insert(path.mid(kTemplateRoot.size() + 1), file.readAll());
    }
    if (!parts.contains(kContentTypes))
        throw PluvixError(QStringLiteral("表格模板有误：缺少 %1").arg(kContentTypes));
    return parts;
}

QList<ZipEntry> FillCalcBookParts(const QMap<QString, QByteArray> &templateParts,
                                  const CalcBookData &data)
{
    const BookValues values(templateParts, data);
    QList<ZipEntry> entries;
    for (auto it = templateParts.cbegin(); it != templateParts.cend(); ++it) {
        if (it.key() == kRowSharedStrings || it.key() == kRowSheet || it.key() == kRowElevationSheet
            || it.key() == kRowCheckSheet || it.key() == kRowWaterlogging || it.key() == kWaterloggingHeader)
            continue;
        if (it.key() == kElevationSheet && !data.hasElevations)
            continue;
        if (it.key() == kCheckSheet && !data.hasSwmmCheck)
            continue;
        QByteArray filled;
        RenderPlaceholderText(CompilePlaceholderText(it.value()), values, filled);
        ZipEntry entry{it.key(), filled};
        if (it.key() == kContentTypes)
            entries.prepend(entry);
        else
            entries.append(entry);
    }
    entries.append(PictureSheetParts(data.pictures));
    return entries;
}
