#include "maintenance/sharearchive.h"

#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <zip.h>

#include <memory>

namespace {

const QString kInfoFileName = QStringLiteral("信息.txt");

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PluvixError(file.errorString());
}

// Copies the attachments into the folder and adds their file names to the
// names to be packed (a name copied twice is packed once, with the later
// file's content).
void copyAttachments(const QDir &folder, const QStringList &attachments, QStringList &names)
{
    for (const QString &path : attachments) {
        const QFileInfo info(path);
        // A missing file is left out; so is one named like the information
        // file, which it would otherwise replace.
        if (!info.isFile() || info.fileName() == kInfoFileName)
            continue;
        const QString target = folder.filePath(info.fileName());
        if (QFile::exists(target) && !QFile::remove(target))
            throw PluvixError(QStringLiteral("无法覆盖文件：") + target);
        QFile source(path);
        if (!source.copy(target))
            throw PluvixError(source.errorString());
        if (!names.contains(info.fileName()))
            names.append(info.fileName());
    }
}

void addToZip(zip_t *archive, const QString &path, const QString &name)
{
    // A length of -1: from the start to the end of the file.
    zip_source_t *source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
    if (!source)
        throw PluvixError(QString::fromLocal8Bit(zip_strerror(archive)));
    const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw PluvixError(QString::fromLocal8Bit(zip_strerror(archive)));
    }
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
}

ZipHandle openZip(const QString &path, int flags)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!archive)
        throw PluvixError(zipErrorText(code));
    return ZipHandle(archive);
}

} // namespace

QByteArray shareInfoBytes(const ShareInputs &inputs)
{
    TextFileLines file;
    file.encoding = TextFileEncoding::Gbk;
    file.lines = QStringList{QStringLiteral("手机=") + inputs.mobile, QStringLiteral("留言=") + inputs.memo,
                             QStringLiteral("出处=") + inputs.source}
        + inputs.userFormulaLines;
    return textFileLinesToBytes(file);
}

int randomArchiveNumber()
{
    return QRandomGenerator::global()->bounded(1000, 9999);
}

QString buildShareArchive(const QString &workDir, const ShareInputs &inputs, int archiveNumber)
{
    const QDir folder(workDir);
    writeFile(folder.filePath(kInfoFileName), shareInfoBytes(inputs));
    QStringList names{kInfoFileName};
    copyAttachments(folder, inputs.attachments, names);

    const QString archivePath = folder.filePath(QString::number(archiveNumber) + QStringLiteral(".zip"));
    ZipHandle archive = openZip(archivePath, ZIP_CREATE | ZIP_TRUNCATE);
    for (const QString &name : names)
        addToZip(archive.get(), folder.filePath(name), name);
    if (zip_close(archive.get()) != 0)
        throw PluvixError(QString::fromLocal8Bit(zip_strerror(archive.get())));
    archive.release();  // closed
    return archivePath;
}

QStringList zipEntryNames(const QString &archivePath)
{
    ZipHandle archive = openZip(archivePath, ZIP_RDONLY);
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index)
        names.append(QString::fromUtf8(zip_get_name(archive.get(), zip_uint64_t(index), ZIP_FL_ENC_GUESS)));
    return names;
}

QByteArray zipEntryBytes(const QString &archivePath, const QString &entryName)
{
    ZipHandle archive = openZip(archivePath, ZIP_RDONLY);
    zip_stat_t stat;
    if (zip_stat(archive.get(), entryName.toUtf8().constData(), 0, &stat) != 0)
        throw PluvixError(QString::fromLocal8Bit(zip_strerror(archive.get())));
    zip_file_t *file = zip_fopen_index(archive.get(), stat.index, 0);
    if (!file)
        throw PluvixError(QString::fromLocal8Bit(zip_strerror(archive.get())));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read != zip_int64_t(stat.size))
        throw PluvixError(QStringLiteral("压缩文件读取失败：") + entryName);
    return bytes;
}
