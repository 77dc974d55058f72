#include "sheet/spreadsheetexport.h"

#include "frame/fileerrormessages.h"
#include "frame/filetrash.h"
#include "sheet/calcbookfilling.h"
#include "sheet/zipwriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QByteArray buildPackage(const CalcBookData &data)
{
    try {
        return PackZipArchive(FillCalcBookParts(LoadCalcBookTemplate(), data));
    } catch (const PluvixError &error) {
        throw CalcBookExportError(CalcBookExportError::Kind::Failed, error.message());
    }
}

[[noreturn]] void throwFailed(const QSaveFile &file)
{
    throw CalcBookExportError(CalcBookExportError::Kind::Failed, FileWriteFailureMessage(file));
}

} // namespace

CalcBookExportError::CalcBookExportError(Kind kind, QString message)
    : PluvixError(std::move(message))
    , m_kind(kind)
{
}

QString noCalcBookResultsMessage()
{
    return QStringLiteral("没有计算结果可以输出！");
}

bool CalcBookHasResults(const CalcBookData &data)
{
    if (data.rows.isEmpty())
        return false;
    const QStringList &cells = data.rows.first().cells;
    return data.rows.size() > 1 || (!cells.isEmpty() && !cells.first().trimmed().isEmpty());
}

QString CalcBookFileName(const QString &province, const QString &city)
{
    return QStringLiteral("%1-%2 室外详算结果.xlsx").arg(province, city);
}

QString CalcBookTargetPath(const QString &chosenPath)
{
    // The extension begins at the last point of the file's own name, even
    // when nothing follows it ("a." → "a.xlsx"); a point in a folder's name
    // is no extension.
    const qsizetype nameStart = QDir::fromNativeSeparators(chosenPath).lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype point = chosenPath.lastIndexOf(QLatin1Char('.'));
    const QString base = point >= nameStart ? chosenPath.left(point) : chosenPath;
    return base + QStringLiteral(".xlsx");
}

void ExportCalcBook(const CalcBookData &data, const QString &targetPath)
{
    if (!CalcBookHasResults(data))
        throw CalcBookExportError(CalcBookExportError::Kind::NothingToExport, noCalcBookResultsMessage());
    const QByteArray package = buildPackage(data);

    // A symbolic link stays: the file it leads to is the one replaced, and its
    // old content is what goes to the trash.
    const QString finalPath = resolvedFilePath(targetPath);

    // The new file is complete on disk before the old one is touched; an
    // unfinished QSaveFile is removed when it goes out of scope.
    QSaveFile file(finalPath);
    if (!file.open(QIODevice::WriteOnly))
        throwFailed(file);
    if (file.write(package) != package.size() || !file.flush())
        throwFailed(file);
    // Where no trash can be set up (a shared drive, a user without a trash
    // folder) the old file is not kept: the user agreed to overwrite it, and
    // the commit replaces it atomically.
    if (QFileInfo::exists(finalPath))
        moveFileToTrash(finalPath);
    if (!file.commit()) {
        if (QFileInfo::exists(finalPath))
            throw CalcBookExportError(CalcBookExportError::Kind::TargetInUse,
                                      QStringLiteral("创建文件不成功：") + file.errorString());
        throwFailed(file);
    }
}
