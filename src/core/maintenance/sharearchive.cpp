#include "maintenance/sharearchive.h"

#include "frame/pluvixerror.h"
#include "frame/textfilelines.h"
#include "frame/zipfilename.h"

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

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1);
}

PluvixError tooLargeError(qint64 bytes)
{
    return PluvixError(QStringLiteral("附件太大：共%1 MB，分享的文件合计不能超过%2 MB")
                           .arg(megabytes(bytes), megabytes(maxShareArchive_bytes)));
}

// Every attachment must be a readable file; together they must fit into an
// archive of the largest size sent. Checked before anything is copied.
void checkAttachments(const QStringList &attachments)
{
    qint64 total = 0;
    for (const QString &path : attachments) {
        const QFileInfo info(path);
        const QString shown = QDir::toNativeSeparators(path);
        if (!info.exists())
            throw PluvixError(QStringLiteral("附件不存在：") + shown);
        if (!info.isFile())
            throw PluvixError(QStringLiteral("附件不是文件：") + shown);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw PluvixError(QStringLiteral("附件无法读取：%1（%2）").arg(shown, file.errorString()));
        total += info.size();
    }
    if (total > maxShareArchive_bytes)
        throw tooLargeError(total);
}

// Copies the attachments into the folder under their names in the archive.
void copyAttachments(const QDir &folder, const QStringList &attachments, const QStringList &names)
{
    for (qsizetype index = 0; index < attachments.size(); ++index) {
        QFile source(attachments.at(index));
        if (!source.copy(folder.filePath(names.at(index))))
            throw PluvixError(QStringLiteral("附件无法复制：%1（%2）")
                                  .arg(QDir::toNativeSeparators(attachments.at(index)), source.errorString()));
    }
}

QString oneLine(const QString &text)
{
    QString line = text;
    return line.replace(QLatin1String("\r\n"), QLatin1String(" "))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void addToZip(zip_t *archive, const QString &path, const QString &name)
{
    // A length of -1: from the start to the end of the file.
    zip_source_t *source = zip_source_file(archive, zipFileName(path).constData(), 0, -1);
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
    zip_t *archive = zip_open(zipFileName(path).constData(), flags, &code);
    if (!archive)
        throw PluvixError(zipErrorText(code));
    return ZipHandle(archive);
}

} // namespace

QByteArray shareInfoBytes(const ShareInputs &inputs)
{
    TextFileLines file;
    file.encoding = TextFileEncoding::Gbk;
    file.lines = QStringList{QStringLiteral("手机=") + oneLine(inputs.mobile),
                             QStringLiteral("留言=") + oneLine(inputs.memo),
                             QStringLiteral("出处=") + oneLine(inputs.source)}
        + inputs.userFormulaLines;
    return textFileLinesToBytes(file);
}

QStringList shareAttachmentNames(const QStringList &attachments)
{
    QStringList taken{kInfoFileName};
    QStringList names;
    for (const QString &path : attachments) {
        const QFileInfo info(path);
        QString name = info.fileName();
        const QString suffix = info.suffix();
        const QString base = suffix.isEmpty() ? name : name.chopped(suffix.size() + 1);
        for (int number = 2; taken.contains(name, Qt::CaseInsensitive); ++number)
            name = suffix.isEmpty() ? QStringLiteral("%1 (%2)").arg(base).arg(number)
                                    : QStringLiteral("%1 (%2).%3").arg(base).arg(number).arg(suffix);
        taken.append(name);
        names.append(name);
    }
    return names;
}

int randomArchiveNumber()
{
    return QRandomGenerator::global()->bounded(1000, 9999);
}

QString buildShareArchive(const QString &workDir, const ShareInputs &inputs, int archiveNumber)
{
    checkAttachments(inputs.attachments);
    const QDir folder(workDir);
    writeFile(folder.filePath(kInfoFileName), shareInfoBytes(inputs));
    const QStringList attachmentNames = shareAttachmentNames(inputs.attachments);
    copyAttachments(folder, inputs.attachments, attachmentNames);
    const QStringList names = QStringList{kInfoFileName} + attachmentNames;

    const QString archivePath = folder.filePath(QString::number(archiveNumber) + QStringLiteral(".zip"));
    ZipHandle archive = openZip(archivePath, ZIP_CREATE | ZIP_TRUNCATE);
    for (const QString &name : names)
        addToZip(archive.get(), folder.filePath(name), name);
    if (zip_close(archive.get()) != 0)
        throw PluvixError(QString::fromLocal8Bit(zip_strerror(archive.get())));
    archive.release();  // closed
    const qint64 archiveSize = QFileInfo(archivePath).size();
    if (archiveSize > maxShareArchive_bytes)
        throw tooLargeError(archiveSize);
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
