#include "table/segmenttablefile.h"

#include "frame/fileerrormessages.h"
#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"
#include "table/xlsxsheetreader.h"

#include <QFile>

namespace {

// A table of a line, even of thousands of segments, is far smaller.
constexpr qint64 kMaxTableFileBytes = 256ll * 1024 * 1024;

bool isZipArchive(const QByteArray &bytes)
{
    return bytes.startsWith("PK\x03\x04");
}

} // namespace

SegmentTableSource segmentTableFromBytes(const QByteArray &bytes, const QString &sheet)
{
    SegmentTableSource source;
    if (isZipArchive(bytes)) {
        const XlsxWorkbook workbook(bytes);
        source.sheetNames = workbook.sheetNames();
        source.cells = workbook.sheet(sheet);
        source.sheet = sheet.isEmpty() ? workbook.sheetNames().front() : sheet;
        return source;
    }
    if (!sheet.isEmpty())
        throw PluvixError(QStringLiteral("CSV文件没有工作表“%1”").arg(sheet));
    const QString text = decodeTextFileBytes(bytes);
    source.cells = splitDelimitedText(text, guessCsvDelimiter(text));
    return source;
}

SegmentTableSource readSegmentTableFile(const QString &fileName, const QString &sheet)
{
    QFile input(fileName);
    if (!input.open(QIODevice::ReadOnly))
        throw PluvixError(FileReadFailureMessage(input));
    if (input.size() > kMaxTableFileBytes)
        throw PluvixError(QStringLiteral("文件过大，不是管段表：%1").arg(fileName));
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        throw PluvixError(FileReadFailureMessage(input));
    return segmentTableFromBytes(bytes, sheet);
}
