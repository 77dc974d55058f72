#include "network/spreadsheetexport.h"

#include "network/calcbookfilling.h"
#include "network/zipwriting.h"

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

// Moves an existing target to the trash. Qt 6.4 reports success even when it
// could not set up a trash folder, having moved the file into "files" below the
// current folder (a relative path in pathInTrash); such a move is undone and
// counts as a failure, so the file stays where the user left it.
bool moveTargetToTrash(const QString &targetPath)
{
    QString pathInTrash;
    if (!QFile::moveToTrash(targetPath, &pathInTrash))
        return false;
    if (QFileInfo(pathInTrash).isAbsolute())
        return true;
    const QFileInfo stray(QDir::current().absoluteFilePath(pathInTrash));
    QFile::rename(stray.absoluteFilePath(), targetPath);
    QDir trash = stray.dir();
    trash.cdUp();
    QFile::remove(trash.absoluteFilePath(QStringLiteral("info/%1.trashinfo").arg(stray.fileName())));
    trash.rmdir(QStringLiteral("files"));
    trash.rmdir(QStringLiteral("info"));
    return false;
}

[[noreturn]] void throwFailed(const QSaveFile &file)
{
    throw CalcBookExportError(CalcBookExportError::Kind::Failed, file.errorString());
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

QString calcBookTargetInUseMessage()
{
    return QStringLiteral("创建文件不成功，请确定文件是否被占用！");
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
    const QFileInfo info(chosenPath);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? chosenPath : chosenPath.chopped(suffix.size() + 1);
    return base + QStringLiteral(".xlsx");
}

void ExportCalcBook(const CalcBookData &data, const QString &targetPath)
{
    if (!CalcBookHasResults(data))
        throw CalcBookExportError(CalcBookExportError::Kind::NothingToExport, noCalcBookResultsMessage());
    const QByteArray package = buildPackage(data);

    // The new file is complete on disk before the old one is touched; an
    // unfinished QSaveFile is removed when it goes out of scope.
    QSaveFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly))
        throwFailed(file);
    if (file.write(package) != package.size() || !file.flush())
        throwFailed(file);
    if (QFileInfo::exists(targetPath) && !moveTargetToTrash(targetPath)) {
        file.cancelWriting();
        throw CalcBookExportError(CalcBookExportError::Kind::TargetInUse, calcBookTargetInUseMessage());
    }
    if (!file.commit())
        throwFailed(file);
}
