#include "frame/filetrash.h"
#include "frame/zipfilename.h"
#include "sheet/calcbookfilling.h"
#include "sheet/networkexport.h"
#include "swmm/swmmcheck.h"
#include "sheet/swmmchecksheet.h"
#include "swmm/swmmmodel.h"
#include "sheet/placeholdertext.h"
#include "sheet/spreadsheetexport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>

namespace {

// A sheet cell as read back: its type attribute ("" number, "s" shared string,
// "inlineStr"), style, <v> text and inline text; present = the element exists.
struct Cell
{
    bool present = false;
    QString type;
    QString style;
    QString value;
    QString inlineText;
    bool hasValue = false;
};

// Every entry of a zip file, in archive order, read with libzip.
QList<QPair<QString, QByteArray>> readZip(const QString &path)
{
    QList<QPair<QString, QByteArray>> entries;
    int error = 0;
    zip_t *archive = zip_open(zipFileName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        const zip_int64_t read = file ? zip_fread(file, data.data(), stat.size) : -1;
        if (file)
            zip_fclose(file);
        if (read != zip_int64_t(stat.size))
            data = "<unreadable>";
        entries.append({QString::fromUtf8(stat.name), data});
    }
    zip_close(archive);
    return entries;
}

QMap<QString, QByteArray> partsOf(const QList<QPair<QString, QByteArray>> &entries)
{
    QMap<QString, QByteArray> parts;
    for (const auto &entry : entries)
        parts.insert(entry.first, entry.second);
    return parts;
}

QString xmlError(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

QMap<QString, Cell> sheetCells(const QByteArray &xml)
{
    QMap<QString, Cell> cells;
    QXmlStreamReader reader(xml);
    Cell *cell = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"c") {
            const QXmlStreamAttributes attributes = reader.attributes();
            cell = &cells[attributes.value(QLatin1String("r")).toString()];
            cell->present = true;
            cell->type = attributes.value(QLatin1String("t")).toString();
            cell->style = attributes.value(QLatin1String("s")).toString();
        } else if (cell && reader.isStartElement() && reader.name() == u"v") {
            cell->hasValue = true;
            cell->value = reader.readElementText();
        } else if (cell && reader.isStartElement() && reader.name() == u"t") {
            cell->inlineText += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == u"c") {
            cell = nullptr;
        }
    }
    return cells;
}

// The text of every shared-string item (runs joined, phonetic runs left out).
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    bool inPhonetic = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"si")
            strings.append(QString());
        else if (reader.isStartElement() && reader.name() == u"rPh")
            inPhonetic = true;
        else if (reader.isEndElement() && reader.name() == u"rPh")
            inPhonetic = false;
        else if (reader.isStartElement() && reader.name() == u"t" && !inPhonetic)
            strings.last() += reader.readElementText();
    }
    return strings;
}

QString attributeOf(const QByteArray &xml, QStringView element, const QString &attribute)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == element)
            return reader.attributes().value(attribute).toString();
    }
    return QString();
}

QString definedName(const QByteArray &workbook, const QString &name)
{
    QXmlStreamReader reader(workbook);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"definedName"
            && reader.attributes().value(QLatin1String("name")) == name)
            return reader.readElementText();
    }
    return QString();
}

// A pipe segment row r as the grid shows it after a computation.
CalcBookRow pipeRow(int r)
{
    CalcBookRow row;
    row.cells = QStringList{QStringLiteral("%1-%2").arg(r).arg(r + 1), QStringLiteral("50.00"),
                            QStringLiteral("0.2500"), r == 1 ? QStringLiteral("0.0000") : QStringLiteral("0.5000"),
                            QStringLiteral("3.0"), QStringLiteral("10.00"), QStringLiteral("1.25"),
                            QStringLiteral("256.789"), QStringLiteral("0.650"), QStringLiteral("0.650"),
                            QStringLiteral("166.913"), QStringLiteral("0.00"), QStringLiteral("83.46"),
                            QStringLiteral("钢筋混凝土管"), QStringLiteral("d%1").arg(300 + 100 * r),
                            QString::number(300 + 100 * r), QStringLiteral("3.00"), QStringLiteral("1.33"),
                            QStringLiteral("94.10"), QStringLiteral("0.15")};
    return row;
}

// Elevation texts of row r: ground, inverts, depths, covers; the last
// segment's downstream ground is not entered.
QStringList elevationTexts(int r, int rowCount)
{
    const bool last = r == rowCount;
    return QStringList{QStringLiteral("%1.500").arg(50 - r), last ? QString() : QStringLiteral("%1.500").arg(49 - r),
                       QStringLiteral("%1.000").arg(49 - r), QStringLiteral("%1.850").arg(48 - r),
                       QStringLiteral("1.500"), last ? QString() : QStringLiteral("1.650"),
                       QStringLiteral("0.900"), last ? QString() : QStringLiteral("1.050")};
}

CalcBookData withElevations(CalcBookData data)
{
    data.hasElevations = true;
    data.elevationNote = QStringLiteral("管道连接方式：管顶平接；起点管内底标高：48.000m");
    for (int r = 1; r <= data.rows.size(); ++r)
        data.rows[r - 1].elevations = elevationTexts(r, int(data.rows.size()));
    return data;
}

// A SWMM check of the rows: row r peaks at 100r + 0.25 L/s, runs full
// from row 2 on and floods at the last row; under the 内涝 storm it peaks
// at 100r + 0.75 L/s and floods by less than 1 m³ at the last row.
CalcBookData withCheck(CalcBookData data)
{
    data.hasSwmmCheck = true;
    data.swmmCheckWaterlogging = true;
    data.swmmCheckNote = QStringLiteral("设计暴雨（芝加哥雨型）：重现期P=3年；连续性误差：流量演算0.012%");
    const int count = int(data.rows.size());
    for (int r = 1; r <= count; ++r) {
        data.rows[r - 1].swmmCheck = QStringList{QStringLiteral("%1.25").arg(100 * r),
                                                 r == 1 ? QStringLiteral("0.85") : QStringLiteral("1.00"),
                                                 r == 1 ? QStringLiteral("0.60") : QStringLiteral("1.00"),
                                                 r == 1 ? QStringLiteral("0.00") : QStringLiteral("0.35"),
                                                 r == count ? QStringLiteral("12") : QStringLiteral("0"),
                                                 r == 1 ? QStringLiteral("通过") : QStringLiteral("超载"),
                                                 QStringLiteral("%1.75").arg(100 * r),
                                                 QStringLiteral("1.00"),
                                                 r == count ? QStringLiteral("<1") : QStringLiteral("0"),
                                                 r == count ? QStringLiteral("积水") : QStringLiteral("通过")};
    }
    return data;
}

// The sheet "SWMM校核" as LibreOffice reads it: the converter's token 12
// picks the sheet by its place.
QStringList libreOfficeSheetLines(const QString &soffice, const QString &path, const QString &outDir,
                                  const QString &profile, int sheet, QString &failure)
{
    QProcess process;
    process.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
                            QStringLiteral("--convert-to"),
                            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,%1")
                                .arg(sheet),
                            QStringLiteral("--outdir"), outDir, path});
    if (!process.waitForFinished(180000) || process.exitCode() != 0) {
        failure = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    const QStringList written = QDir(outDir).entryList({QStringLiteral("*.csv")}, QDir::Files);
    if (written.size() != 1) {
        failure = QStringLiteral("CSV files written: ") + written.join(u',');
        return {};
    }
    QFile csv(QDir(outDir).filePath(written.first()));
    if (!csv.open(QIODevice::ReadOnly)) {
        failure = csv.errorString();
        return {};
    }
    return QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'));
}

CalcBookData bookOf(int rowCount)
{
    CalcBookData data;
    data.province = QStringLiteral("广东");
    data.city = QStringLiteral("广州");
    data.pipeMaterial = QStringLiteral("钢筋混凝土管");
    data.returnPeriod_y = 3;
    data.formulaText = QStringLiteral("q=2424.17(1+0.533lgP)/(t+11)^0.668");
    data.t1_min = QStringLiteral("10");
    for (int r = 1; r <= rowCount; ++r)
        data.rows.append(pipeRow(r));
    data.totalLength_m = QString::number(50 * rowCount) + QStringLiteral(".00");
    data.totalArea_ha = QStringLiteral("0.7500");
    return data;
}

} // namespace

class TestSpreadsheetExport final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void packageParts();
    void rowReferences_data();
    void rowReferences();
    void cellForms_data();
    void cellForms();
    void escaping_data();
    void escaping();
    void headerTexts_data();
    void headerTexts();
    void headerFacts_data();
    void headerFacts();
    void lineFactsOfTheSegments();
    void libreOfficeReadsTheHeader();
    void columnTitles_data();
    void columnTitles();
    void noteColumn();
    void nothingToExport_data();
    void nothingToExport();
    void existingTargetGoesToTrash();
    void noTrashReplacesTheTarget();
    void symbolicLinkStays_data();
    void symbolicLinkStays();
    void unwritableTargetFails();
    void unknownPlaceholder();
    void numberTexts_data();
    void numberTexts();
    void fileNames_data();
    void fileNames();
    void libreOfficeReadsIt();
    void elevationSheetParts_data();
    void elevationSheetParts();
    void elevationCells_data();
    void elevationCells();
    void libreOfficeReadsTheElevationSheet();
    void workbookWithoutCheckUnchanged_data();
    void workbookWithoutCheckUnchanged();
    void checkSheetParts_data();
    void checkSheetParts();
    void checkCells_data();
    void checkCells();
    void libreOfficeReadsTheCheckSheet_data();
    void libreOfficeReadsTheCheckSheet();
    void checkSheetTexts_data();
    void checkSheetTexts();
    void checkOfAnotherLineRefused_data();
    void checkOfAnotherLineRefused();
    void checkColumnsOfTheStormsRun_data();
    void checkColumnsOfTheStormsRun();
    void printedCheckNoteStaysInTheTable_data();
    void printedCheckNoteStaysInTheTable();

private:
    QMap<QString, QByteArray> exported(const CalcBookData &data);

    QTemporaryDir m_dir;
    int m_exports = 0;
};

void TestSpreadsheetExport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The trash of these tests lives in the test's own folder, never the user's.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("home/data")));
    qputenv("HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home/data"))));
}

QMap<QString, QByteArray> TestSpreadsheetExport::exported(const CalcBookData &data)
{
    const QString path = m_dir.filePath(QStringLiteral("book%1.xlsx").arg(++m_exports));
    ExportCalcBook(data, path);
    return partsOf(readZip(path));
}

void TestSpreadsheetExport::packageParts()
{
    const QString path = m_dir.filePath(QStringLiteral("parts.xlsx"));
    ExportCalcBook(bookOf(2), path);
    const QList<QPair<QString, QByteArray>> entries = readZip(path);
    QVERIFY(!entries.isEmpty());
    QCOMPARE(entries.first().first, QStringLiteral("[Content_Types].xml"));

    QStringList names;
    for (const auto &entry : entries) {
        names.append(entry.first);
        QVERIFY2(!entry.second.startsWith("\xEF\xBB\xBF"), qPrintable(entry.first));
        QVERIFY2(xmlError(entry.second).isEmpty(), qPrintable(entry.first + ": " + xmlError(entry.second)));
        QVERIFY2(!entry.second.contains("<!--"), qPrintable(entry.first + " keeps a placeholder"));
        QVERIFY2(!entry.second.contains("printerSettings"), qPrintable(entry.first));
    }
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                                 QStringLiteral("docProps/app.xml"), QStringLiteral("docProps/core.xml"),
                                 QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("xl/sharedStrings.xml"),
                                 QStringLiteral("xl/styles.xml"), QStringLiteral("xl/workbook.xml"),
                                 QStringLiteral("xl/worksheets/sheet1.xml")}));

    const QMap<QString, QByteArray> parts = partsOf(entries);
    const QByteArray sheet = parts.value(QStringLiteral("xl/worksheets/sheet1.xml"));
    QCOMPARE(attributeOf(sheet, u"pageSetup", QStringLiteral("orientation")), QStringLiteral("landscape"));
    QCOMPARE(attributeOf(sheet, u"pageSetup", QStringLiteral("paperSize")), QStringLiteral("9"));
    QCOMPARE(attributeOf(sheet, u"pageSetup", QStringLiteral("id")), QString());
    QCOMPARE(attributeOf(sheet, u"pageSetUpPr", QStringLiteral("fitToPage")), QStringLiteral("1"));
    QCOMPARE(attributeOf(sheet, u"mergeCells", QStringLiteral("count")), QStringLiteral("12"));

    // Every style a cell names exists in the style sheet.
    const int styles = attributeOf(parts.value(QStringLiteral("xl/styles.xml")), u"cellXfs", QStringLiteral("count")).toInt();
    for (const Cell &cell : sheetCells(sheet))
        QVERIFY2(cell.style.toInt() < styles, qPrintable(cell.style));
    QVERIFY(parts.value(QStringLiteral("docProps/core.xml")).contains("<dc:title>雨水水力计算表</dc:title>"));
}

void TestSpreadsheetExport::rowReferences_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lastSheetRow");
    QTest::addColumn<int>("materialString");
    QTest::addColumn<int>("diameterString");
    QTest::addColumn<int>("numberString");

    QTest::newRow("one segment") << 1 << 34 << 14 << 31 << 32 << 33;
    QTest::newRow("ten segments") << 10 << 61 << 23 << 58 << 59 << 60;
}

void TestSpreadsheetExport::rowReferences()
{
    QFETCH(int, rows);
    QFETCH(int, lastSheetRow);
    const QMap<QString, QByteArray> parts = exported(bookOf(rows));
    const QByteArray sst = parts.value(QStringLiteral("xl/sharedStrings.xml"));
    const QStringList strings = sharedStrings(sst);

    QTEST(attributeOf(sst, u"sst", QStringLiteral("count")).toInt(), "count");
    QTEST(attributeOf(sst, u"sst", QStringLiteral("uniqueCount")).toInt(), "count");
    QTEST(int(strings.size()), "count");

    const QMap<QString, Cell> cells = sheetCells(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    const QString last = QString::number(lastSheetRow);
    QCOMPARE(cells.value(QStringLiteral("A") + last).type, QStringLiteral("s"));
    QTEST(cells.value(QStringLiteral("N") + last).value.toInt(), "materialString");
    QTEST(cells.value(QStringLiteral("O") + last).value.toInt(), "diameterString");
    QTEST(cells.value(QStringLiteral("A") + last).value.toInt(), "numberString");
    QFETCH(int, numberString);
    QCOMPARE(strings.value(numberString), QStringLiteral("%1-%2").arg(rows).arg(rows + 1));
    QCOMPARE(strings.value(numberString - 2), QStringLiteral("钢筋混凝土管"));
    QCOMPARE(strings.value(numberString - 1), QStringLiteral("d%1").arg(300 + 100 * rows));
    QCOMPARE(cells.value(QStringLiteral("B") + last).value, QStringLiteral("50.00"));
    QVERIFY(!cells.contains(QStringLiteral("A%1").arg(lastSheetRow + 2)));

    // The header strings and titles keep their places.
    QCOMPARE(strings.value(0), QStringLiteral("排水管道计算表"));
    QCOMPARE(strings.value(11), QStringLiteral("设计管段\n编号"));
    QCOMPARE(strings.value(30), QStringLiteral("管道坡降I*L\n（m）"));
    QCOMPARE(cells.value(QStringLiteral("T13")).value, QStringLiteral("30"));

    // Totals below the data; dimension and print area reach them.
    const QString totals = QString::number(lastSheetRow + 1);
    QCOMPARE(cells.value(QStringLiteral("A") + totals).inlineText, QStringLiteral("合计"));
    QCOMPARE(cells.value(QStringLiteral("B") + totals).value, QString::number(50 * rows) + QStringLiteral(".00"));
    QCOMPARE(cells.value(QStringLiteral("C") + totals).value, QStringLiteral("0.7500"));
    QCOMPARE(attributeOf(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")), u"dimension", QStringLiteral("ref")),
             QStringLiteral("A1:U") + totals);
    QCOMPARE(definedName(parts.value(QStringLiteral("xl/workbook.xml")), QStringLiteral("_xlnm.Print_Area")),
             QStringLiteral("'水力计算'!$A$1:$U$") + totals);
}

void TestSpreadsheetExport::cellForms_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cellRef");
    QTest::addColumn<QString>("type");       // "" number or empty, "inlineStr"
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<QString>("shown");      // <v> text or inline text

    QTest::newRow("number keeps its decimals") << 1 << "12.50" << "B14" << "" << true << "12.50";
    QTest::newRow("negative number") << 16 << "-1.50" << "Q14" << "" << true << "-1.50";
    QTest::newRow("empty text gives an empty cell") << 5 << "" << "F14" << "" << false << "";
    QTest::newRow("ditch width by depth") << 15 << "0.40×0.50" << "P14" << "inlineStr" << false << "0.40×0.50";
    QTest::newRow("text with blanks") << 7 << " n/a " << "H14" << "inlineStr" << false << " n/a ";
    QTest::newRow("decimal comma is text") << 3 << "1,5" << "D14" << "inlineStr" << false << "1,5";
    QTest::newRow("last column") << 19 << "0.33" << "T14" << "" << true << "0.33";
}

void TestSpreadsheetExport::cellForms()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, cellRef);
    QFETCH(bool, hasValue);
    QFETCH(QString, shown);
    CalcBookData data = bookOf(1);
    data.rows[0].cells[column] = text;
    const QMap<QString, Cell> cells = sheetCells(exported(data).value(QStringLiteral("xl/worksheets/sheet1.xml")));
    const Cell cell = cells.value(cellRef);
    QVERIFY(cell.present);
    QVERIFY(!cell.style.isEmpty());
    QTEST(cell.type, "type");
    QCOMPARE(cell.hasValue, hasValue);
    QCOMPARE(hasValue ? cell.value : cell.inlineText, shown);
}

void TestSpreadsheetExport::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("markup characters") << "A&B <c> \"d\" 'e'" << "A&B <c> \"d\" 'e'";
    QTest::newRow("comment look-alike") << "<!--Row_sheet1-->" << "<!--Row_sheet1-->";
    QTest::newRow("entity text stays text") << "&amp;" << "&amp;";
    QTest::newRow("control characters left out") << QStringLiteral("a\x01" "b\x1F" "c\td") << "abc\td";
    QTest::newRow("chinese and symbols") << "梯形明沟 n=0.013 m=2.00 ‰×" << "梯形明沟 n=0.013 m=2.00 ‰×";
}

void TestSpreadsheetExport::escaping()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    CalcBookData data = bookOf(2);
    data.province = text;
    data.city = text;
    data.pipeMaterial = text;
    data.formulaText = text;
    data.totalLength_m = text;
    data.rows[0].cells[0] = text;
    data.rows[0].cells[13] = text;
    data.rows[0].cells[14] = text;
    data.rows[0].cells[15] = text;
    data.rows[0].note = text;
    const QMap<QString, QByteArray> parts = exported(data);
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        QVERIFY2(xmlError(it.value()).isEmpty(), qPrintable(it.key() + ": " + xmlError(it.value())));

    const QStringList strings = sharedStrings(parts.value(QStringLiteral("xl/sharedStrings.xml")));
    QCOMPARE(strings.value(31), expected);
    QCOMPARE(strings.value(32), expected);
    QCOMPARE(strings.value(33), expected);
    QCOMPARE(strings.value(6), QStringLiteral("  地区: %1-%1      默认管材: %1").arg(expected));
    QCOMPARE(strings.value(7), QStringLiteral("  暴雨强度公式: %1 ").arg(expected));
    const QMap<QString, Cell> cells = sheetCells(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QCOMPARE(cells.value(QStringLiteral("P14")).inlineText, expected);
    QCOMPARE(cells.value(QStringLiteral("U14")).inlineText, expected);
    QCOMPARE(cells.value(QStringLiteral("B16")).inlineText, expected);
    QCOMPARE(strings.value(36), QStringLiteral("2-3"));
}

void TestSpreadsheetExport::headerTexts_data()
{
    QTest::addColumn<double>("returnPeriod");
    QTest::addColumn<QString>("shown");

    QTest::newRow("whole years") << 5.0 << "  默认重现期P(年): P=5年    地面集水时间t1(分钟): t1=10";
    QTest::newRow("half a year") << 0.5 << "  默认重现期P(年): P=0.5年    地面集水时间t1(分钟): t1=10";
    QTest::newRow("no trailing zeros") << 3.3333 << "  默认重现期P(年): P=3.3333年    地面集水时间t1(分钟): t1=10";
}

void TestSpreadsheetExport::headerTexts()
{
    QFETCH(double, returnPeriod);
    CalcBookData data = bookOf(1);
    data.returnPeriod_y = returnPeriod;
    const QStringList strings = sharedStrings(exported(data).value(QStringLiteral("xl/sharedStrings.xml")));
    QTEST(strings.value(4), "shown");
    QCOMPARE(strings.value(6), QStringLiteral("  地区: 广东-广州      默认管材: 钢筋混凝土管"));
}

void TestSpreadsheetExport::headerFacts_data()
{
    QTest::addColumn<bool>("named");  // the names set in the settings
    QTest::addColumn<QString>("signatures");
    QTest::addColumn<QString>("formula");

    // The underlined runs of string 1 hold the names, or blanks to write on.
    const QString blank(12, QLatin1Char(' '));
    QTest::newRow("set once by the user")
        << true << "工程名称:东区雨水管网    编制单位:某市 设计院    编制日期:2027年1月4日    计算人:张工    复核:李工"
        << "  暴雨强度公式: q=2424.17(1+0.533lgP)/(t+11)^0.668（出处：广州市暴雨强度公式（2011）） ";
    QTest::newRow("nothing set: blanks, never a placeholder")
        << false
        << "工程名称:" + blank + "    编制单位:" + blank + "    编制日期:2027年1月4日    计算人:" + blank + "    复核:" + blank
        << "  暴雨强度公式: q=2424.17(1+0.533lgP)/(t+11)^0.668 ";
}

// The header says what the program knows: connection rule, largest
// diameter, t1, the formula with its source, n per material, the date and
// the signature lines the user set.
void TestSpreadsheetExport::headerFacts()
{
    QFETCH(bool, named);
    NetworkSheetHeader header;
    header.province = QStringLiteral("广东");
    header.city = QStringLiteral("广州");
    header.formulaDisplay = QStringLiteral("q=2424.17(1+0.533lgP)/(t+11)^0.668");
    header.t1 = QStringLiteral("12");
    header.connection = PipeConnection::InvertMatching;
    header.maxPipeDiameter = QStringLiteral("600");
    header.roughness = QStringLiteral("钢筋混凝土管 n=0.013；矩形明沟 n=0.015");
    header.date = QDate(2027, 1, 4);
    if (named) {
        header.formulaSource = QStringLiteral("广州市暴雨强度公式（2011）");
        header.projectName = QStringLiteral("东区雨水管网");
        header.organisation = QStringLiteral("某市 设计院");
        header.calculatedBy = QStringLiteral("张工");
        header.checkedBy = QStringLiteral("李工");
    }
    const CalcBookData book = bookOf(1);
    std::vector<QStringList> rows{book.rows.first().cells};
    const QString path = m_dir.filePath(QStringLiteral("facts%1.xlsx").arg(int(named)));
    ExportNetworkSpreadsheet(path, header, rows, {});
    const QMap<QString, QByteArray> parts = partsOf(readZip(path));
    const QStringList strings = sharedStrings(parts.value(QStringLiteral("xl/sharedStrings.xml")));
    QTEST(strings.value(1), "signatures");
    QVERIFY(!strings.value(1).contains(QStringLiteral("股份有限公司")));
    QCOMPARE(strings.value(4), QStringLiteral("  默认重现期P(年): P=0年    地面集水时间t1(分钟): t1=12"));
    QCOMPARE(strings.value(5), QStringLiteral("  管道连接方式: 管底平接    管道规格按本地区市场供应情况定,圆管最大直径(毫米): 600"));
    QTEST(strings.value(7), "formula");
    const QMap<QString, Cell> cells = sheetCells(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QCOMPARE(cells.value(QStringLiteral("A10")).inlineText,
             QStringLiteral("  管道粗糙系数: 钢筋混凝土管 n=0.013；矩形明沟 n=0.015"));
}

// The largest pipe and the n of every material, in the order of first use.
void TestSpreadsheetExport::lineFactsOfTheSegments()
{
    SegmentList segments(4);
    segments[0].D_管道材质 = QStringLiteral("钢筋混凝土管");
    segments[0].D_管径mm = 500;
    segments[1].D_管道材质 = QStringLiteral("矩形明沟");
    segments[1].D_粗糙系数 = 0.015;
    segments[2].D_管道材质 = QStringLiteral("钢筋混凝土管");
    segments[2].D_管径mm = 800;
    segments[3].D_管道材质 = QStringLiteral("矩形明沟");
    segments[3].D_粗糙系数 = 0.025;
    NetworkSheetHeader header;
    fillLineFacts(header, segments, nullptr);
    QCOMPARE(header.maxPipeDiameter, QStringLiteral("800"));
    QCOMPARE(header.roughness, QStringLiteral("钢筋混凝土管；矩形明沟 n=0.015；矩形明沟 n=0.025"));
    fillLineFacts(header, SegmentList(), nullptr);
    QCOMPARE(header.maxPipeDiameter, QString());
}

// LibreOffice names the sheets and shows the header lines as the program filled them.
void TestSpreadsheetExport::libreOfficeReadsTheHeader()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("LibreOffice (soffice) is not installed although CI is set");
        QSKIP("LibreOffice (soffice) is not installed");
    }
    CalcBookData data = withElevations(bookOf(2));
    data.connection = QStringLiteral("管顶平接");
    data.maxPipeDiameter_mm = QStringLiteral("400");
    data.roughness = QStringLiteral("钢筋混凝土管 n=0.013");
    data.date = QStringLiteral("2027年1月4日");
    data.organisation = QStringLiteral("某市设计院");
    const QString path = m_dir.filePath(QStringLiteral("head.xlsx"));
    ExportCalcBook(data, path);

    // Token 12 of the CSV filter options -1: every sheet, each file named after its sheet.
    const QString outDir = m_dir.filePath(QStringLiteral("head-out"));
    QProcess process;
    process.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath(QStringLiteral("lo-profile")),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                            QStringLiteral("--outdir"), outDir, path});
    QVERIFY(process.waitForFinished(180000));
    QCOMPARE(process.exitCode(), 0);
    QDir out(outDir);
    const QStringList written = out.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    QCOMPARE(written, (QStringList{QStringLiteral("head-水力计算.csv"), QStringLiteral("head-高程.csv")}));
    QFile csv(out.filePath(QStringLiteral("head-水力计算.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    for (const QString &shown : {QStringLiteral("编制单位:某市设计院    编制日期:2027年1月4日"),
                                 QStringLiteral("管道连接方式: 管顶平接"), QStringLiteral("圆管最大直径(毫米): 400"),
                                 QStringLiteral("t1=10"), QStringLiteral("管道粗糙系数: 钢筋混凝土管 n=0.013")})
        QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral(" not in ") + text.left(600)));
}

void TestSpreadsheetExport::columnTitles_data()
{
    QTest::addColumn<QString>("title");

    QTest::newRow("additional flow in L/s") << "附加流量\n（升/秒）";
    QTest::newRow("design flow in L/s") << "设计流量Q\n（升/秒）";
    QTest::newRow("intensity in L/(s·ha)") << "暴雨强度（升/秒·公顷）";
}

void TestSpreadsheetExport::columnTitles()
{
    QFETCH(QString, title);
    const QStringList strings = sharedStrings(exported(bookOf(1)).value(QStringLiteral("xl/sharedStrings.xml")));
    QVERIFY2(strings.contains(title), qPrintable(strings.join(QLatin1Char('|'))));
    for (const QString &text : strings)
        QVERIFY2(!text.contains(QStringLiteral("升·秒")), qPrintable(text));
}

void TestSpreadsheetExport::noteColumn()
{
    CalcBookData data = bookOf(2);
    data.rows[1].note = QStringLiteral("流速0.60m/s小于0.75m/s；管径小于上游管段");
    const QMap<QString, Cell> cells = sheetCells(exported(data).value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QCOMPARE(cells.value(QStringLiteral("U13")).inlineText, QStringLiteral("设计校核提示"));
    QVERIFY(cells.value(QStringLiteral("U14")).present);
    QCOMPARE(cells.value(QStringLiteral("U14")).type, QString());
    QCOMPARE(cells.value(QStringLiteral("U14")).inlineText, QString());
    QCOMPARE(cells.value(QStringLiteral("U15")).type, QStringLiteral("inlineStr"));
    QCOMPARE(cells.value(QStringLiteral("U15")).inlineText, data.rows[1].note);
}

void TestSpreadsheetExport::nothingToExport_data()
{
    QTest::addColumn<QList<CalcBookRow>>("rows");
    QTest::addColumn<bool>("hasResults");

    CalcBookRow blank;
    blank.cells = QStringList(20, QString());
    blank.cells[0] = QStringLiteral("  ");
    QTest::newRow("no rows") << QList<CalcBookRow>() << false;
    QTest::newRow("the grid's one empty row") << QList<CalcBookRow>{blank} << false;
    QTest::newRow("a row without cells") << QList<CalcBookRow>{CalcBookRow()} << false;
    QTest::newRow("one segment") << QList<CalcBookRow>{pipeRow(1)} << true;
    QTest::newRow("two rows, first blank") << QList<CalcBookRow>{blank, pipeRow(2)} << true;
}

void TestSpreadsheetExport::nothingToExport()
{
    QFETCH(QList<CalcBookRow>, rows);
    QFETCH(bool, hasResults);
    CalcBookData data = bookOf(0);
    data.rows = rows;
    QCOMPARE(CalcBookHasResults(data), hasResults);
    if (hasResults)
        return;
    const QString path = m_dir.filePath(QStringLiteral("nothing.xlsx"));
    try {
        ExportCalcBook(data, path);
        QFAIL("exported nothing");
    } catch (const CalcBookExportError &error) {
        QCOMPARE(error.kind(), CalcBookExportError::Kind::NothingToExport);
        QCOMPARE(error.message(), QStringLiteral("没有计算结果可以输出！"));
    }
    QVERIFY(!QFile::exists(path));
}

void TestSpreadsheetExport::existingTargetGoesToTrash()
{
    const QString path = m_dir.filePath(QStringLiteral("雨水 计算.xlsx"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the previous sheet");
    }
    ExportCalcBook(bookOf(1), path);
    QVERIFY(readZip(path).size() > 5);

#ifndef Q_OS_WIN  // the Windows recycle bin has no folder to look into
    QFile trashed(m_dir.filePath(QStringLiteral("home/data/Trash/files/雨水 计算.xlsx")));
    QVERIFY(trashed.open(QIODevice::ReadOnly));
    QCOMPARE(trashed.readAll(), QByteArray("the previous sheet"));
#endif
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.xlsx*")}, QDir::Files | QDir::Hidden).filter(
                 QStringLiteral("雨水")),
             QStringList{QStringLiteral("雨水 计算.xlsx")});
}

void TestSpreadsheetExport::noTrashReplacesTheTarget()
{
    // No trash can be made where the data folder would have to be: a file stands there.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + QStringLiteral("/data")));
    const QString previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const QString path = m_dir.filePath(QStringLiteral("shared drive.xlsx"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the sheet of yesterday");
    }
    QString message;
    try {
        ExportCalcBook(bookOf(1), path);
        ExportCalcBook(bookOf(2), path);  // and again under the same name
    } catch (const CalcBookExportError &error) {
        message = error.message();
    }
    qputenv("XDG_DATA_HOME", dataHome);
    QDir::setCurrent(previousFolder);
    QVERIFY2(message.isEmpty(), qPrintable(message));
    QVERIFY(readZip(path).size() > 5);
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("shared drive*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("shared drive.xlsx")});
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("files"))));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("info"))));
}

void TestSpreadsheetExport::symbolicLinkStays_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("linkToLink");

    QTest::newRow("link to a sheet") << true << false;
    QTest::newRow("link to a link to a sheet") << true << true;
    QTest::newRow("dangling link") << false << false;
}

void TestSpreadsheetExport::symbolicLinkStays()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shortcut (.lnk) on Windows, not a symbolic link");
#endif
    QFETCH(bool, targetExists);
    QFETCH(bool, linkToLink);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sheets")));
    // One name per row: the trash keeps the names it has seen.
    const QString sheetName = QStringLiteral("真实 %1.xlsx").arg(QString::fromUtf8(QTest::currentDataTag()));
    const QString target = dir.filePath(QStringLiteral("sheets/") + sheetName);
    if (targetExists) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old sheet");
    }
    const QString link = dir.filePath(QStringLiteral("link.xlsx"));
    const QString middle = dir.filePath(QStringLiteral("middle.xlsx"));
    if (linkToLink) {
        QVERIFY(QFile::link(target, middle));
        QVERIFY(QFile::link(middle, link));
    } else {
        QVERIFY(QFile::link(target, link));
    }

    ExportCalcBook(bookOf(1), link);

    QVERIFY(QFileInfo(link).isSymLink());
    if (linkToLink)
        QCOMPARE(QFileInfo(middle).symLinkTarget(), target);
    QCOMPARE(resolvedFilePath(link), target);
    QVERIFY(readZip(target).size() > 5);
    QFile trashed(m_dir.filePath(QStringLiteral("home/data/Trash/files/") + sheetName));
    QCOMPARE(trashed.exists(), targetExists);
    if (targetExists) {
        QVERIFY(trashed.open(QIODevice::ReadOnly));
        QCOMPARE(trashed.readAll(), QByteArray("the old sheet"));
    }
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("home/data/Trash/files"))).entryList({QStringLiteral("link*")}),
             QStringList());
}

void TestSpreadsheetExport::unwritableTargetFails()
{
    const QString path = m_dir.filePath(QStringLiteral("no such folder/book.xlsx"));
    try {
        ExportCalcBook(bookOf(1), path);
        QFAIL("wrote into a missing folder");
    } catch (const CalcBookExportError &error) {
        QCOMPARE(error.kind(), CalcBookExportError::Kind::Failed);
        QVERIFY(!error.message().isEmpty());
    }
    QVERIFY(!QFile::exists(path));
}

void TestSpreadsheetExport::unknownPlaceholder()
{
    QMap<QString, QByteArray> parts = LoadCalcBookTemplate();
    parts.insert(QStringLiteral("xl/workbook.xml"), QByteArrayLiteral("<a><!--不存在--></a>"));
    QVERIFY_THROWS_EXCEPTION(PluvixError, FillCalcBookParts(parts, bookOf(1)));
}

void TestSpreadsheetExport::numberTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("number");

    QTest::newRow("decimals") << QByteArray("12.50") << true;
    QTest::newRow("negative") << QByteArray("-0.5") << true;
    QTest::newRow("integer") << QByteArray("300") << true;
    QTest::newRow("leading point") << QByteArray(".5") << true;
    QTest::newRow("exponent") << QByteArray("1e-3") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("minus alone") << QByteArray("-") << false;
    QTest::newRow("point alone") << QByteArray(".") << false;
    QTest::newRow("exponent without digits") << QByteArray("1e") << false;
    QTest::newRow("width by depth") << QByteArray("0.40×0.50") << false;
    QTest::newRow("leading blank") << QByteArray(" 1") << false;
    QTest::newRow("infinity") << QByteArray("inf") << false;
    QTest::newRow("prefixed diameter") << QByteArray("dn300") << false;
}

void TestSpreadsheetExport::numberTexts()
{
    QFETCH(QByteArray, text);
    QTEST(IsXmlNumberText(text), "number");
}

void TestSpreadsheetExport::fileNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("target");

    QTest::newRow("other extension") << "/d/a.txt" << "/d/a.xlsx";
    QTest::newRow("no extension") << "/d/a" << "/d/a.xlsx";
    QTest::newRow("last extension only") << "/d/a.b.xls" << "/d/a.b.xlsx";
    QTest::newRow("already xlsx") << "/d/广东-广州 室外详算结果.xlsx" << "/d/广东-广州 室外详算结果.xlsx";
    QTest::newRow("point in the folder name") << "/d.v/a" << "/d.v/a.xlsx";
    QTest::newRow("point ending the name") << "/d/a." << "/d/a.xlsx";
    QTest::newRow("name of an extension only") << "/d/.xlsx" << "/d/.xlsx";
}

void TestSpreadsheetExport::fileNames()
{
    QFETCH(QString, chosen);
    QTEST(CalcBookTargetPath(chosen), "target");
    QCOMPARE(CalcBookFileName(QStringLiteral("广东"), QStringLiteral("广州")),
             QStringLiteral("广东-广州 室外详算结果.xlsx"));
}

void TestSpreadsheetExport::libreOfficeReadsIt()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        // CI installs it (scripts/install-test-deps.sh): there a missing program is a fault.
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("LibreOffice (soffice) is not installed although CI is set");
        QSKIP("LibreOffice (soffice) is not installed");
    }
    CalcBookData data = bookOf(3);
    data.rows[2].cells[13] = QStringLiteral("矩形明沟 n=0.013");
    data.rows[2].cells[14] = QStringLiteral("0.40");
    data.rows[2].cells[15] = QStringLiteral("0.40×0.50");
    data.rows[2].note = QStringLiteral("流速<0.4m/s & 需复核");
    const QString path = m_dir.filePath(QStringLiteral("lo.xlsx"));
    ExportCalcBook(data, path);

    const QString outDir = m_dir.filePath(QStringLiteral("lo-out"));
    QProcess process;
    process.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath(QStringLiteral("lo-profile")),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                            outDir, path});
    QVERIFY(process.waitForFinished(180000));
    QCOMPARE(process.exitCode(), 0);
    QFile csv(outDir + QStringLiteral("/lo.csv"));
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromLocal8Bit(process.readAllStandardError())));
    // Header cells hold line breaks, so rows are found by their first cell.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'));
    const auto rowStarting = [&lines](const QString &start) {
        for (const QString &line : lines) {
            if (line.startsWith(start))
                return line.trimmed();
        }
        return QString();
    };
    const QString third = rowStarting(QStringLiteral("3-4,"));
    QVERIFY2(third.startsWith(QStringLiteral("3-4,50.00,0.2500,0.5000,3.0,10.00,1.25,256.789,")), qPrintable(third));
    QVERIFY2(third.contains(QStringLiteral("矩形明沟 n=0.013,0.40,0.40×0.50,3.00,1.33,94.10,0.15,")), qPrintable(third));
    QVERIFY2(third.endsWith(QStringLiteral("\"流速<0.4m/s & 需复核\"")) || third.endsWith(QStringLiteral("流速<0.4m/s & 需复核")),
             qPrintable(third));
    QVERIFY2(rowStarting(QStringLiteral("合计,")).startsWith(QStringLiteral("合计,150.00,0.7500")),
             qPrintable(rowStarting(QStringLiteral("合计,"))));
}

void TestSpreadsheetExport::elevationSheetParts_data()
{
    QTest::addColumn<bool>("elevations");
    QTest::newRow("without elevations: one sheet") << false;
    QTest::newRow("with elevations: sheet 高程") << true;
}

// The sheet "高程" is in the package and named by the workbook, its
// relationships, the content types and the document properties, or nowhere.
void TestSpreadsheetExport::elevationSheetParts()
{
    QFETCH(bool, elevations);
    CalcBookData data = bookOf(2);
    if (elevations)
        data = withElevations(data);
    else
        data.rows[0].elevations = elevationTexts(1, 2);  // texts without the flag make no sheet
    const QMap<QString, QByteArray> parts = exported(data);
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        QVERIFY2(xmlError(it.value()).isEmpty(), qPrintable(it.key() + ": " + xmlError(it.value())));
        QVERIFY2(!it.value().contains("<!--"), qPrintable(it.key() + " keeps a placeholder"));
    }
    QVERIFY(!parts.contains(QStringLiteral("xl/worksheets/Row_sheet2.xml")));
    QCOMPARE(parts.contains(QStringLiteral("xl/worksheets/sheet2.xml")), elevations);
    const QByteArray workbook = parts.value(QStringLiteral("xl/workbook.xml"));
    QCOMPARE(workbook.contains(QByteArrayLiteral("<sheet name=\"高程\" sheetId=\"2\" r:id=\"rId4\"/>")), elevations);
    QCOMPARE(parts.value(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("Target=\"worksheets/sheet2.xml\""),
             elevations);
    QCOMPARE(parts.value(QStringLiteral("[Content_Types].xml")).contains("/xl/worksheets/sheet2.xml"), elevations);
    const QByteArray app = parts.value(QStringLiteral("docProps/app.xml"));
    QCOMPARE(app.contains("<vt:i4>2</vt:i4>"), elevations);
    QCOMPARE(app.contains("<vt:lpstr>高程</vt:lpstr>"), elevations);
    if (!elevations)
        return;
    const QByteArray sheet = parts.value(QStringLiteral("xl/worksheets/sheet2.xml"));
    QCOMPARE(attributeOf(sheet, u"dimension", QStringLiteral("ref")), QStringLiteral("A1:M6"));
    QCOMPARE(attributeOf(sheet, u"pageSetup", QStringLiteral("orientation")), QStringLiteral("landscape"));
    const int styles = attributeOf(parts.value(QStringLiteral("xl/styles.xml")), u"cellXfs", QStringLiteral("count")).toInt();
    for (const Cell &cell : sheetCells(sheet))
        QVERIFY2(cell.style.toInt() < styles, qPrintable(cell.style));
}

void TestSpreadsheetExport::elevationCells_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("type");     // "" number, "inlineStr" text
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<QString>("text");     // <v> or inline text

    QTest::newRow("title") << "A1" << "inlineStr" << false << "管道高程计算表";
    QTest::newRow("note") << "A2" << "inlineStr" << false << "管道连接方式：管顶平接；起点管内底标高：48.000m";
    QTest::newRow("ground header") << "F3" << "inlineStr" << false << "设计地面标高（米）";
    QTest::newRow("downstream header") << "M4" << "inlineStr" << false << "下端";
    QTest::newRow("segment number") << "A5" << "inlineStr" << false << "1-2";
    QTest::newRow("length") << "B5" << "" << true << "50.00";
    QTest::newRow("diameter text") << "C5" << "inlineStr" << false << "d400";
    QTest::newRow("slope") << "D5" << "" << true << "3.00";
    QTest::newRow("fall") << "E5" << "" << true << "0.15";
    QTest::newRow("upstream ground") << "F5" << "" << true << "49.500";
    QTest::newRow("downstream invert") << "I5" << "" << true << "47.850";
    QTest::newRow("downstream cover") << "M5" << "" << true << "1.050";
    QTest::newRow("second row number") << "A6" << "inlineStr" << false << "2-3";
    QTest::newRow("ground not entered: empty") << "G6" << "" << false << "";
    QTest::newRow("cover unknown: empty") << "M6" << "" << false << "";
    QTest::newRow("upstream invert of row 2") << "H6" << "" << true << "47.000";
}

void TestSpreadsheetExport::elevationCells()
{
    QFETCH(QString, reference);
    QFETCH(QString, type);
    QFETCH(bool, hasValue);
    QFETCH(QString, text);
    const QMap<QString, QByteArray> parts = exported(withElevations(bookOf(2)));
    const Cell cell = sheetCells(parts.value(QStringLiteral("xl/worksheets/sheet2.xml"))).value(reference);
    QVERIFY2(cell.present, qPrintable(reference));
    QCOMPARE(cell.type, type);
    QCOMPARE(cell.hasValue, hasValue);
    QCOMPARE(hasValue ? cell.value : cell.inlineText, text);
}

void TestSpreadsheetExport::libreOfficeReadsTheElevationSheet()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("LibreOffice (soffice) is not installed although CI is set");
        QSKIP("LibreOffice (soffice) is not installed");
    }
    const QString path = m_dir.filePath(QStringLiteral("elev.xlsx"));
    ExportCalcBook(withElevations(bookOf(3)), path);

    // Token 12 of the CSV filter options picks the sheet: 2 is "高程".
    const QString outDir = m_dir.filePath(QStringLiteral("elev-out"));
    QProcess process;
    process.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath(QStringLiteral("lo-profile")),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,2"),
                            QStringLiteral("--outdir"), outDir, path});
    QVERIFY(process.waitForFinished(180000));
    QCOMPARE(process.exitCode(), 0);
    QDir out(outDir);
    const QStringList written = out.entryList({QStringLiteral("*.csv")}, QDir::Files);
    QVERIFY2(written.size() == 1, qPrintable(written.join(u',')));
    QFile csv(out.filePath(written.first()));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'));
    const auto rowStarting = [&lines](const QString &start) {
        for (const QString &line : lines) {
            if (line.startsWith(start))
                return line.trimmed();
        }
        return QString();
    };
    QCOMPARE(rowStarting(QStringLiteral("管道高程计算表")).section(u',', 0, 0), QStringLiteral("管道高程计算表"));
    QCOMPARE(rowStarting(QStringLiteral("1-2,")),
             QStringLiteral("1-2,50.00,d400,3.00,0.15,49.500,48.500,48.000,47.850,1.500,1.650,0.900,1.050"));
    QCOMPARE(rowStarting(QStringLiteral("3-4,")),
             QStringLiteral("3-4,50.00,d600,3.00,0.15,47.500,,46.000,45.850,1.500,,0.900,"));
}

void TestSpreadsheetExport::workbookWithoutCheckUnchanged_data()
{
    QTest::addColumn<bool>("elevations");
    QTest::addColumn<QByteArray>("digest");  // SHA-256 of the parts, hex

    QTest::newRow("one sheet") << false << QByteArray("463bcd77f7f37bcad6676de9c21f3616fc04b9748100d3634eed255553a2e4ba");
    QTest::newRow("with 高程") << true << QByteArray("16bc7e21fdcee4b108afca3b04408eef632b07bad16fcbc76fd78d80760aa922");
}

// Without a SWMM check the filled parts are exactly those of the workbook
// without the check sheet (digests taken from the program without it, with
// the header as it stands since it names the sheets "水力计算" and fills
// connection, diameter, t1, n and the signatures): nothing of the check
// leaks into them.
void TestSpreadsheetExport::workbookWithoutCheckUnchanged()
{
    QFETCH(bool, elevations);
    const CalcBookData data = elevations ? withElevations(bookOf(2)) : bookOf(2);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const ZipEntry &entry : FillCalcBookParts(LoadCalcBookTemplate(), data)) {
        hash.addData(entry.name.toUtf8());
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(entry.data);
        hash.addData(QByteArrayView("\0", 1));
    }
    QTEST(hash.result().toHex(), "digest");
}

namespace {

struct SheetEntry
{
    QString name;
    QString part;  // the worksheet part its relationship leads to
};

// The sheets of a package in the workbook's order, each followed through
// the workbook's relationships to its part.
QList<SheetEntry> workbookSheets(const QMap<QString, QByteArray> &parts)
{
    QMap<QString, QString> targets;
    QXmlStreamReader rels(parts.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == u"Relationship")
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                           QStringLiteral("xl/") + rels.attributes().value(QLatin1String("Target")).toString());
    }
    QList<SheetEntry> sheets;
    QXmlStreamReader workbook(parts.value(QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == u"sheet") {
            const QXmlStreamAttributes attributes = workbook.attributes();
            sheets.append({attributes.value(QLatin1String("name")).toString(),
                           targets.value(attributes.value(
                               QLatin1String("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                               QLatin1String("id")).toString())});
        }
    }
    return sheets;
}

// The sheet titles of the document properties and the count beside them.
QStringList propertyTitles(const QByteArray &app, int &count)
{
    QStringList titles;
    QXmlStreamReader reader(app);
    bool inTitles = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"TitlesOfParts")
            inTitles = true;
        else if (reader.isEndElement() && reader.name() == u"TitlesOfParts")
            inTitles = false;
        else if (reader.isStartElement() && reader.name() == u"i4")
            count = reader.readElementText().toInt();
        else if (inTitles && reader.isStartElement() && reader.name() == u"lpstr")
            titles.append(reader.readElementText());
    }
    return titles;
}

SwmmSegmentCheck segmentCheck(double peak_ls, std::optional<double> maxFull, double surcharged_h, double flood_m3)
{
    SwmmSegmentCheck check;
    check.peakFlow_ls = peak_ls;
    check.maxFullFlow = maxFull;
    check.surcharged_h = surcharged_h;
    check.floodVolume_m3 = flood_m3;
    return check;
}

} // namespace

void TestSpreadsheetExport::checkSheetParts_data()
{
    QTest::addColumn<bool>("elevations");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QStringList>("sheets");

    QTest::newRow("neither") << false << false << QStringList{"水力计算"};
    QTest::newRow("高程 only") << true << false << QStringList{"水力计算", "高程"};
    QTest::newRow("check only") << false << true << QStringList{"水力计算", "SWMM校核"};
    QTest::newRow("高程 and check") << true << true << QStringList{"水力计算", "高程", "SWMM校核"};
}

// Every sheet the workbook names leads to a part of the package with its
// content type, and the document properties list the same sheets; the
// check's part is there only with a check.
void TestSpreadsheetExport::checkSheetParts()
{
    QFETCH(bool, elevations);
    QFETCH(bool, check);
    QFETCH(QStringList, sheets);
    CalcBookData data = bookOf(3);
    if (elevations)
        data = withElevations(data);
    if (check)
        data = withCheck(data);
    else
        data.rows[0].swmmCheck = QStringList{"1", "2", "3", "4"};  // texts without the flag make no sheet
    const QMap<QString, QByteArray> parts = exported(data);
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        QVERIFY2(xmlError(it.value()).isEmpty(), qPrintable(it.key() + ": " + xmlError(it.value())));
        QVERIFY2(!it.value().contains("<!--"), qPrintable(it.key() + " keeps a placeholder"));
    }
    QVERIFY(!parts.contains(QStringLiteral("xl/worksheets/Row_sheet3.xml")));
    QCOMPARE(parts.contains(QStringLiteral("xl/worksheets/sheet3.xml")), check);

    const QList<SheetEntry> entries = workbookSheets(parts);
    QStringList names;
    QSet<QString> partsNamed;
    for (const SheetEntry &entry : entries) {
        names.append(entry.name);
        QVERIFY2(parts.contains(entry.part), qPrintable(entry.name + " → " + entry.part));
        QVERIFY2(parts.value(QStringLiteral("[Content_Types].xml")).contains("PartName=\"/" + entry.part.toUtf8() + "\""),
                 qPrintable(entry.part));
        partsNamed.insert(entry.part);
    }
    QCOMPARE(names, sheets);
    QCOMPARE(partsNamed.size(), sheets.size());
    int count = 0;
    QCOMPARE(propertyTitles(parts.value(QStringLiteral("docProps/app.xml")), count), sheets);
    QCOMPARE(count, int(sheets.size()));
    if (!check)
        return;
    const QByteArray sheet = parts.value(QStringLiteral("xl/worksheets/sheet3.xml"));
    QCOMPARE(attributeOf(sheet, u"dimension", QStringLiteral("ref")), QStringLiteral("A1:L6"));
    const int styles = attributeOf(parts.value(QStringLiteral("xl/styles.xml")), u"cellXfs", QStringLiteral("count")).toInt();
    for (const Cell &cell : sheetCells(sheet))
        QVERIFY2(cell.style.toInt() < styles, qPrintable(cell.style));
}

void TestSpreadsheetExport::checkCells_data()
{
    QTest::addColumn<bool>("elevations");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("type");     // "" number, "inlineStr" text
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<QString>("text");     // <v> or inline text

    for (const bool elevations : {false, true}) {
        const QString with = elevations ? QStringLiteral(", with 高程") : QStringLiteral(", alone");
        const auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QString::fromUtf8(name) + with)); };
        row("title") << elevations << "A1" << "inlineStr" << false << "SWMM动态校核表";
        row("note") << elevations << "A2" << "inlineStr" << false
                    << "设计暴雨（芝加哥雨型）：重现期P=3年；连续性误差：流量演算0.012%";
        row("design flow header") << elevations << "B3" << "inlineStr" << false << "设计流量(L/s)";
        row("flood header") << elevations << "G3" << "inlineStr" << false << "溢流量(m³)";
        row("内涝 verdict header") << elevations << "L3" << "inlineStr" << false << "内涝校核";
        row("segment number") << elevations << "A4" << "inlineStr" << false << "1-2";
        row("design flow of the grid") << elevations << "B4" << "" << true << "83.46";
        row("peak flow") << elevations << "C4" << "" << true << "100.25";
        row("max/full flow") << elevations << "D4" << "" << true << "0.85";
        row("max/full depth") << elevations << "E4" << "" << true << "0.60";
        row("surcharge hours") << elevations << "F4" << "" << true << "0.00";
        row("flood volume") << elevations << "G4" << "inlineStr" << false << "0";
        row("verdict") << elevations << "H4" << "inlineStr" << false << "通过";
        row("内涝 peak flow") << elevations << "I4" << "" << true << "100.75";
        row("last segment number") << elevations << "A6" << "inlineStr" << false << "3-4";
        row("last peak flow") << elevations << "C6" << "" << true << "300.25";
        row("last surcharge") << elevations << "F6" << "" << true << "0.35";
        row("last flood volume") << elevations << "G6" << "inlineStr" << false << "12";
        row("last verdict") << elevations << "H6" << "inlineStr" << false << "超载";
        row("内涝 flood below 1 m³") << elevations << "K6" << "inlineStr" << false << "<1";
        row("内涝 verdict") << elevations << "L6" << "inlineStr" << false << "积水";
        row("max/full unknown: empty") << elevations << "D5" << "" << false << "";
    }
}

void TestSpreadsheetExport::checkCells()
{
    QFETCH(bool, elevations);
    QFETCH(QString, reference);
    QFETCH(QString, type);
    QFETCH(bool, hasValue);
    QFETCH(QString, text);
    CalcBookData data = withCheck(bookOf(3));
    data.rows[1].swmmCheck[1].clear();
    if (elevations)
        data = withElevations(data);
    const QMap<QString, QByteArray> parts = exported(data);
    const Cell cell = sheetCells(parts.value(QStringLiteral("xl/worksheets/sheet3.xml"))).value(reference);
    QVERIFY2(cell.present, qPrintable(reference));
    QCOMPARE(cell.type, type);
    QCOMPARE(cell.hasValue, hasValue);
    QCOMPARE(hasValue ? cell.value : cell.inlineText, text);
}

void TestSpreadsheetExport::libreOfficeReadsTheCheckSheet_data()
{
    QTest::addColumn<bool>("elevations");
    QTest::addColumn<int>("sheet");

    QTest::newRow("second sheet without 高程") << false << 2;
    QTest::newRow("third sheet after 高程") << true << 3;
}

void TestSpreadsheetExport::libreOfficeReadsTheCheckSheet()
{
    QFETCH(bool, elevations);
    QFETCH(int, sheet);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("LibreOffice (soffice) is not installed although CI is set");
        QSKIP("LibreOffice (soffice) is not installed");
    }
    CalcBookData data = withCheck(bookOf(3));
    if (elevations)
        data = withElevations(data);
    const QString tag = QString::number(sheet);
    const QString path = m_dir.filePath(QStringLiteral("check%1.xlsx").arg(tag));
    ExportCalcBook(data, path);

    QString failure;
    const QStringList lines = libreOfficeSheetLines(soffice, path, m_dir.filePath(QStringLiteral("check-out") + tag),
                                                    m_dir.filePath(QStringLiteral("lo-profile")), sheet, failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const auto rowStarting = [&lines](const QString &start) {
        for (const QString &line : lines) {
            if (line.startsWith(start))
                return line.trimmed();
        }
        return QString();
    };
    QCOMPARE(rowStarting(QStringLiteral("SWMM动态校核表")).section(u',', 0, 0), QStringLiteral("SWMM动态校核表"));
    QCOMPARE(rowStarting(QStringLiteral("管段,")),
             QStringLiteral("管段,设计流量(L/s),SWMM峰值流量(L/s),最大/满流流量比,最大/满流水深比,超载时间(h),溢流量(m³),"
                            "设计重现期校核,内涝SWMM峰值流量(L/s),内涝最大/满流水深比,内涝溢流量(m³),内涝校核"));
    QCOMPARE(rowStarting(QStringLiteral("1-2,")), QStringLiteral("1-2,83.46,100.25,0.85,0.60,0.00,0,通过,100.75,1.00,0,通过"));
    QCOMPARE(rowStarting(QStringLiteral("3-4,")), QStringLiteral("3-4,83.46,300.25,1.00,1.00,0.35,12,超载,300.75,1.00,<1,积水"));
}

void TestSpreadsheetExport::checkSheetTexts_data()
{
    QTest::addColumn<bool>("subcatchments");
    QTest::addColumn<double>("runTime_s");
    QTest::addColumn<std::optional<double>>("maxFull");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("firstRow");

    const QString storm = QStringLiteral("设计暴雨（芝加哥雨型）：重现期P=3年，历时T=120分钟，时间步长Δt=5分钟，"
                                         "雨峰位置系数r=0.4，总雨量47.32mm；");
    const QString verdict = QStringLiteral("；设计重现期校核：管段1-2的上游检查井超载；"
                                           "出口：自由出流（FREE），没有输入出口水位。未做内涝校核");
    QTest::newRow("with subcatchments")
        << true << 0.4217 << std::optional<double>(0.87)
        << storm + QStringLiteral("子汇水区径流规则：等效于推理公式；连续性误差：地表径流-0.012%，流量演算0.345%；"
                                  "引擎运行时间0.42 秒") + verdict
        << QStringList{"256.79", "0.87", "", "1.25", "13", "超载"};
    QTest::newRow("inflows only: no runoff continuity")
        << false << 75.0 << std::optional<double>(1.0)
        << storm + QStringLiteral("连续性误差：流量演算0.345%；引擎运行时间1 分 15 秒") + verdict
        << QStringList{"256.79", "1.00", "", "1.25", "13", "超载"};
    QTest::newRow("max/full unknown")
        << true << 2.0 << std::optional<double>()
        << storm + QStringLiteral("子汇水区径流规则：等效于推理公式；连续性误差：地表径流-0.012%，流量演算0.345%；"
                                  "引擎运行时间2.00 秒") + verdict
        << QStringList{"256.79", "", "", "1.25", "13", "超载"};
}

void TestSpreadsheetExport::checkSheetTexts()
{
    QFETCH(bool, subcatchments);
    QFETCH(double, runTime_s);
    QFETCH(std::optional<double>, maxFull);
    QFETCH(QString, note);
    QFETCH(QStringList, firstRow);
    SwmmModel model;
    model.storm.returnPeriod_years = 3;
    model.storm.duration_min = 120;
    model.storm.step_min = 5;
    model.storm.peakRatio = 0.4;
    model.stormDepth_mm = 47.3249;
    model.runoffRule = QStringLiteral("等效于推理公式");
    model.segments = {{"1-2", "1", subcatchments ? "S1" : ""}, {"2-3", "2", ""}};
    SwmmCheckResult result;
    result.runTime_s = runTime_s;
    result.report.routingContinuityError_pct = 0.345;
    if (subcatchments) {
        result.report.precipitation_mm = 47.325;
        result.report.runoffContinuityError_pct = -0.012;
    }
    result.segments = {segmentCheck(256.789, maxFull, 1.25, 12.6), segmentCheck(40, 0.5, 0, 0)};

    const SwmmCheckSheet sheet = SwmmCheckSheetOf(SwmmCheckRunView{model, result});
    QCOMPARE(sheet.note, note);
    QCOMPARE(int(sheet.rows.size()), 2);
    QCOMPARE(sheet.rows[0], firstRow);
    QCOMPARE(sheet.rows[1], (QStringList{"40.00", "0.50", "", "0.00", "0", "通过"}));

    // Beside it the 内涝 run: peak, max/full depth, flood and verdict.
    SwmmModel water = model;
    water.storm.returnPeriod_years = 50;
    SwmmCheckResult flooded = result;
    flooded.segments[1].flooded_h = 0.05;
    flooded.segments[1].maxFullDepth = 1;
    const SwmmCheckRunView waterRun{water, flooded};
    const SwmmCheckSheet both = SwmmCheckSheetOf(SwmmCheckRunView{model, result}, &waterRun);
    QCOMPARE(both.rows[1], (QStringList{"40.00", "0.50", "", "0.00", "0", "通过", "40.00", "1.00", "<1", "积水"}));
    QVERIFY2(both.note.contains(QStringLiteral("内涝校核暴雨（芝加哥雨型）：重现期P=50年")), qPrintable(both.note));
    QVERIFY2(both.note.contains(QStringLiteral("内涝校核：管段1-2、2-3的上游检查井地面积水")), qPrintable(both.note));
}

void TestSpreadsheetExport::checkOfAnotherLineRefused_data()
{
    QTest::addColumn<int>("checkedSegments");
    QTest::newRow("fewer segments checked") << 1;
    QTest::newRow("more segments checked") << 3;
}

// A check whose segments are not the rows' is refused, and no file is left.
void TestSpreadsheetExport::checkOfAnotherLineRefused()
{
    QFETCH(int, checkedSegments);
    const CalcBookData book = bookOf(2);
    std::vector<QStringList> rows;
    for (const CalcBookRow &row : book.rows)
        rows.push_back(row.cells);
    NetworkSheetHeader header;
    header.province = book.province;
    header.city = book.city;
    header.swmmCheck = SwmmCheckSheet{QStringLiteral("note"),
                                      std::vector<QStringList>(std::size_t(checkedSegments),
                                                               QStringList{"1.00", "0.50", "0.50", "0.00", "0", "通过"})};
    const QString path = m_dir.filePath(QStringLiteral("another line %1.xlsx").arg(checkedSegments));
    try {
        ExportNetworkSpreadsheet(path, header, rows, {});
        QFAIL("a check of another line was written");
    } catch (const CalcBookExportError &error) {
        QCOMPARE(error.kind(), CalcBookExportError::Kind::Failed);
    }
    QVERIFY(!QFileInfo::exists(path));

    header.swmmCheck->rows.resize(rows.size(), QStringList{"1.00", "0.50", "0.50", "0.00", "0", "通过"});
    ExportNetworkSpreadsheet(path, header, rows, {});
    QVERIFY(partsOf(readZip(path)).contains(QStringLiteral("xl/worksheets/sheet3.xml")));
}

namespace {

// A note as long as a real check's with both storms (about 430 characters).
QString longCheckNote()
{
    return QStringLiteral("设计暴雨（芝加哥雨型）：重现期P=3年，历时T=120分钟，时间步长Δt=5分钟，雨峰位置系数r=0.4，"
                          "总雨量47.32mm；子汇水区径流规则：等效于推理公式；连续性误差：地表径流-0.012%，流量演算0.345%；"
                          "引擎运行时间0.42 秒；设计重现期校核：管段1-2的上游检查井超载；沟渠断面按有效水深加超高0.2m；"
                          "检查井1、2、3没有地面标高，地面取最高管顶以上最小覆土厚度0.70m处；"
                          "出口：自由出流（FREE），没有输入出口水位。内涝校核暴雨（芝加哥雨型）：重现期P=50年，历时T=120分钟，"
                          "时间步长Δt=5分钟，雨峰位置系数r=0.4，总雨量98.76mm；子汇水区径流规则：等效于推理公式；"
                          "连续性误差：地表径流-0.021%，流量演算0.512%；引擎运行时间0.47 秒；"
                          "内涝校核：管段1-2、2-3的上游检查井地面积水");
}

// The check without the 内涝 storm: the design storm's six texts per row.
CalcBookData withDesignCheckOnly(CalcBookData data)
{
    data = withCheck(data);
    data.swmmCheckWaterlogging = false;
    for (CalcBookRow &row : data.rows)
        row.swmmCheck = row.swmmCheck.mid(0, 6);
    return data;
}

// A word pdftotext -bbox found, with its box in points from the page's top left.
struct PdfWord
{
    int page = 0;
    QString text;
    QRectF box;
};

QList<PdfWord> pdfWords(const QString &bboxHtml)
{
    QList<PdfWord> words;
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page\b|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    for (QRegularExpressionMatchIterator it = tag.globalMatch(bboxHtml); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        words.append({page, match.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

} // namespace

void TestSpreadsheetExport::checkColumnsOfTheStormsRun_data()
{
    QTest::addColumn<bool>("waterlogging");
    QTest::addColumn<QString>("dimension");
    QTest::addColumn<QString>("lastHeader");  // the header row's last cell

    QTest::newRow("design storm only") << false << "A1:H6" << "H3";
    QTest::newRow("with the 内涝 storm") << true << "A1:L6" << "L3";
}

// The 内涝 storm's four columns are in the sheet only when it was run; the
// title and the note span the columns there are.
void TestSpreadsheetExport::checkColumnsOfTheStormsRun()
{
    QFETCH(bool, waterlogging);
    QFETCH(QString, dimension);
    QFETCH(QString, lastHeader);
    const CalcBookData data = waterlogging ? withCheck(bookOf(3)) : withDesignCheckOnly(bookOf(3));
    const QMap<QString, QByteArray> parts = exported(data);
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        QVERIFY2(xmlError(it.value()).isEmpty(), qPrintable(it.key() + ": " + xmlError(it.value())));
    QVERIFY(!parts.contains(QStringLiteral("xl/worksheets/Row_sheet3_waterlogging.xml")));
    QVERIFY(!parts.contains(QStringLiteral("xl/worksheets/Header_sheet3_waterlogging.xml")));
    const QByteArray sheet = parts.value(QStringLiteral("xl/worksheets/sheet3.xml"));
    QCOMPARE(attributeOf(sheet, u"dimension", QStringLiteral("ref")), dimension);
    const QString last = dimension.section(u':', 1).left(1);
    QVERIFY2(sheet.contains("<mergeCell ref=\"A1:" + last.toUtf8() + "1\"/>"), sheet.constData());
    QVERIFY2(sheet.contains("<mergeCell ref=\"A2:" + last.toUtf8() + "2\"/>"), sheet.constData());
    const QMap<QString, Cell> cells = sheetCells(sheet);
    QVERIFY(cells.value(lastHeader).present);
    for (const QString &reference : cells.keys())
        QVERIFY2(reference.at(0) <= last.at(0), qPrintable(reference));
    // The note's format wraps, and exists.
    const int styles = attributeOf(parts.value(QStringLiteral("xl/styles.xml")), u"cellXfs", QStringLiteral("count")).toInt();
    QVERIFY(cells.value(QStringLiteral("A2")).style.toInt() < styles);
}

void TestSpreadsheetExport::printedCheckNoteStaysInTheTable_data()
{
    QTest::addColumn<bool>("waterlogging");
    QTest::addColumn<QString>("lastHeader");  // the titles of the last two columns
    QTest::addColumn<QString>("beforeLastHeader");

    QTest::newRow("design storm only") << false << "设计重现期校核" << "溢流量(m³)";
    QTest::newRow("with the 内涝 storm") << true << "内涝校核" << "内涝溢流量(m³)";
}

// Printed by LibreOffice, the check sheet's long note wraps within the
// table's width and ends above the column titles; without the 内涝 storm
// its columns are not printed at all.
void TestSpreadsheetExport::printedCheckNoteStaysInTheTable()
{
    QFETCH(bool, waterlogging);
    QFETCH(QString, lastHeader);
    QFETCH(QString, beforeLastHeader);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (soffice.isEmpty() || pdftotext.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("LibreOffice (soffice) or pdftotext (poppler-utils) is not installed although CI is set");
        QSKIP("LibreOffice (soffice) or pdftotext (poppler-utils) is not installed");
    }
    CalcBookData data = waterlogging ? withCheck(bookOf(3)) : withDesignCheckOnly(bookOf(3));
    data.swmmCheckNote = longCheckNote();
    const QString tag = waterlogging ? QStringLiteral("both") : QStringLiteral("design");
    const QString outDir = m_dir.filePath(QStringLiteral("printed-") + tag);
    const QString path = m_dir.filePath(QStringLiteral("printed-%1.xlsx").arg(tag));
    ExportCalcBook(data, path);

    QProcess process;
    process.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath(QStringLiteral("lo-profile")),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                            QStringLiteral("--outdir"), outDir, path});
    QVERIFY(process.waitForFinished(180000));
    QCOMPARE(process.exitCode(), 0);
    const QString pdf = QDir(outDir).filePath(QStringLiteral("printed-%1.pdf").arg(tag));
    const QString bbox = QDir(outDir).filePath(QStringLiteral("words.html"));
    process.start(pdftotext, {QStringLiteral("-bbox"), pdf, bbox});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QFile file(bbox);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<PdfWord> words = pdfWords(QString::fromUtf8(file.readAll()));

    // The check sheet's page: from its title to the column titles.
    const auto found = [&words](const QString &text, int page = 0) {
        for (const PdfWord &word : words) {
            if (word.text == text && (page == 0 || word.page == page))
                return word;
        }
        return PdfWord();
    };
    const PdfWord title = found(QStringLiteral("SWMM动态校核表"));
    QVERIFY(title.page > 0);
    const PdfWord firstHeader = found(QStringLiteral("管段"), title.page);
    const PdfWord last = found(lastHeader, title.page);
    const PdfWord beforeLast = found(beforeLastHeader, title.page);
    QVERIFY(firstHeader.page > 0);
    QVERIFY(last.page > 0);
    QVERIFY(beforeLast.page > 0);
    // The titles are centred in columns of one width: the table ends half a
    // column right of the last title's centre.
    const double tableRight = last.box.center().x() + (last.box.center().x() - beforeLast.box.center().x()) / 2;
    // Below the title: the note's lines and the column titles (a title may
    // wrap into two words, a note's line is never part of one).
    const QString columnTitles = QStringLiteral("管段设计流量(L/s)SWMM峰值流量(L/s)最大/满流流量比最大/满流水深比超载时间(h)"
                                                "溢流量(m³)设计重现期校核内涝SWMM峰值流量(L/s)内涝最大/满流水深比"
                                                "内涝溢流量(m³)内涝校核");
    QList<PdfWord> noteWords;
    double titlesTop = firstHeader.box.top();
    for (const PdfWord &word : words) {
        if (word.page != title.page || word.box.center().y() <= title.box.bottom() || word.box.top() > firstHeader.box.bottom())
            continue;
        if (columnTitles.contains(word.text))
            titlesTop = std::min(titlesTop, word.box.top());
        else
            noteWords.append(word);
    }
    QString note;
    for (const PdfWord &word : noteWords) {
        note += word.text;
        QVERIFY2(word.box.right() <= tableRight + 1,
                 qPrintable(QStringLiteral("%1 ends at %2, the table at %3").arg(word.text).arg(word.box.right())
                                .arg(tableRight)));
        QVERIFY2(word.box.bottom() < titlesTop, qPrintable(word.text));
    }
    // Every line of the note was printed above the titles (pdftotext breaks
    // words at spaces, so the note is compared without them).
    QCOMPARE(note, longCheckNote().remove(QLatin1Char(' ')));
    const bool waterloggingPrinted = std::any_of(words.begin(), words.end(), [&](const PdfWord &word) {
        return word.page == title.page && word.text.startsWith(QStringLiteral("内涝SWMM"));
    });
    QCOMPARE(waterloggingPrinted, waterlogging);
}

QTEST_GUILESS_MAIN(TestSpreadsheetExport)
#include "tst_spreadsheetexport.moc"
