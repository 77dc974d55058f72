#include "update/updatearchive.h"

#include "frame/gbkcodec.h"
#include "frame/pluvixerror.h"
#include "frame/zipfilename.h"
#include "update/updatepaths.h"
#include "update/updaterelease.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <zip.h>

namespace {

// The Unix file-type and permission bits a zip entry made on Unix keeps in the
// high half of its external attributes (as st_mode, the same on every system).
constexpr zip_uint32_t kUnixFileTypeMask = 0170000;
constexpr zip_uint32_t kUnixSymbolicLink = 0120000;
constexpr zip_uint32_t kUnixDirectory = 0040000;
constexpr zip_uint32_t kUnixRegularFile = 0100000;
constexpr zip_uint32_t kUnixOwnerExecute = 0100;

// Zip tools on Chinese Windows store names in GBK without the UTF-8 flag;
// names that are valid UTF-8 (the flag set, or plain ASCII) are taken as such.
QString decodeEntryName(const char *raw)
{
    const QByteArray bytes(raw);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    if (!gbkAvailable())
        return text;
    return decodeGbk(bytes).text;
}

QString libzipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QFileDevice::Permissions filePermissions(bool executable)
{
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                           | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (executable)
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    return permissions;
}

// Creates the folder and its missing parents under the base folder,
// recording each one made.
void makeFolders(const QString &base, const QString &relative, QStringList &createdFolders)
{
    QString path = base;
    for (const QString &component : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + component;
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            continue;
        if (info.exists() || info.isSymLink() || !QDir().mkdir(path))
            throw PluvixError(QStringLiteral("无法创建文件夹%1").arg(QDir::toNativeSeparators(path)));
        createdFolders.append(path);
    }
}

} // namespace

QByteArray readUpdateArchiveFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PluvixError(QStringLiteral("无法读取升级包：%1").arg(file.errorString()));
    const QByteArray bytes = file.read(maxUpdateArchiveBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw PluvixError(QStringLiteral("无法读取升级包：%1").arg(file.errorString()));
    if (bytes.size() > maxUpdateArchiveBytes)
        throw PluvixError(QStringLiteral("升级包超过%1 MB，已拒绝安装").arg(maxUpdateArchiveBytes / (1024 * 1024)));
    return bytes;
}

QString UpdateArchive::backupFolderName()
{
    return QStringLiteral("backup");
}

QString UpdateArchive::entryNameProblem(const QString &name)
{
    const std::optional<QString> path = relativeUpdatePath(name);
    if (!path)
        return QStringLiteral("升级包中的文件名不安全：%1").arg(name);
    if (path->section(QLatin1Char('/'), 0, 0) == backupFolderName())
        return QStringLiteral("升级包中不能有文件夹%1：%2").arg(backupFolderName(), name);
    if (*path == QLatin1String("install-record.json"))
        return QStringLiteral("升级包中不能有文件%1").arg(name);
    return {};
}

UpdateArchive::UpdateArchive(const QString &fileName)
{
    int code = 0;
    zip *archive = zip_open(zipFileName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        throw PluvixError(QStringLiteral("升级包无法打开：%1").arg(libzipErrorText(code)));
    adopt(archive);
}

UpdateArchive::UpdateArchive(const QByteArray &bytes)
    : m_bytes(bytes)
{
    // libzip opens no bytes at all as an archive without entries, an empty
    // file as no archive: the same bytes are refused the same way.
    if (m_bytes.isEmpty())
        throw PluvixError(QStringLiteral("升级包无法打开：%1").arg(libzipErrorText(ZIP_ER_NOZIP)));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    zip *archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        if (source)
            zip_source_free(source);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw PluvixError(QStringLiteral("升级包无法打开：%1").arg(reason));
    }
    zip_error_fini(&error);
    adopt(archive);
}

void UpdateArchive::adopt(zip *archive)
{
    m_zip = archive;
    try {
        checkEntries();
    } catch (...) {
        zip_discard(m_zip);
        m_zip = nullptr;
        throw;
    }
}

UpdateArchive::~UpdateArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

QString UpdateArchive::zipErrorText() const
{
    return QString::fromLocal8Bit(zip_strerror(m_zip));
}

void UpdateArchive::checkEntries()
{
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char *raw = zip_get_name(m_zip, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
        if (!raw)
            throw PluvixError(QStringLiteral("升级包无法读取：%1").arg(zipErrorText()));
        const QString name = decodeEntryName(raw);
        const QString problem = entryNameProblem(name);
        if (!problem.isEmpty())
            throw PluvixError(problem);

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(m_zip, static_cast<zip_uint64_t>(index), 0, &system, &attributes) != 0)
            throw PluvixError(QStringLiteral("升级包无法读取：%1").arg(zipErrorText()));
        Entry entry;
        entry.index = index;
        entry.path = *relativeUpdatePath(name);
        entry.folder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
        if (system == ZIP_OPSYS_UNIX) {
            const zip_uint32_t mode = attributes >> 16;
            const zip_uint32_t type = mode & kUnixFileTypeMask;
            if (type == kUnixSymbolicLink)
                throw PluvixError(QStringLiteral("升级包中含有符号链接：%1").arg(name));
            if (type == kUnixDirectory)
                entry.folder = true;
            else if (type != 0 && type != kUnixRegularFile)
                throw PluvixError(QStringLiteral("升级包中含有特殊文件：%1").arg(name));
            entry.executable = !entry.folder && (mode & kUnixOwnerExecute);
        }
        m_entries.append(entry);
    }
}

const UpdateArchive::Entry *UpdateArchive::find(const QString &path) const
{
    for (const Entry &entry : m_entries) {
        if (!entry.folder && entry.path == path)
            return &entry;
    }
    return nullptr;
}

QByteArray UpdateArchive::read(const Entry &entry, qint64 maxBytes) const
{
    zip_file_t *file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(entry.index), 0);
    if (!file)
        throw PluvixError(QStringLiteral("升级包无法读取%1：%2").arg(entry.path, zipErrorText()));
    QByteArray bytes;
    char buffer[65536];
    zip_int64_t got = 0;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<qsizetype>(got));
        if (maxBytes >= 0 && bytes.size() > maxBytes) {
            zip_fclose(file);
            throw PluvixError(QStringLiteral("升级包中的%1过长").arg(entry.path));
        }
    }
    const QString error = got < 0 ? QString::fromLocal8Bit(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    if (got < 0)
        throw PluvixError(QStringLiteral("升级包无法读取%1：%2").arg(entry.path, error));
    return bytes;
}

void UpdateArchive::extractFile(const Entry &entry, const QString &target) const
{
    zip_file_t *source = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(entry.index), 0);
    if (!source)
        throw PluvixError(QStringLiteral("升级包无法读取%1：%2").arg(entry.path, zipErrorText()));
    QFile output(target);
    QString error;
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = output.errorString();
    } else {
        char buffer[65536];
        zip_int64_t got = 0;
        while ((got = zip_fread(source, buffer, sizeof buffer)) > 0) {
            if (output.write(buffer, got) != got) {
                error = output.errorString();
                break;
            }
        }
        if (got < 0)
            error = QString::fromLocal8Bit(zip_file_strerror(source));
        output.close();
        if (error.isEmpty() && output.error() != QFileDevice::NoError)
            error = output.errorString();
        if (error.isEmpty() && !output.setPermissions(filePermissions(entry.executable)))
            error = output.errorString();
    }
    zip_fclose(source);
    if (!error.isEmpty())
        throw PluvixError(QStringLiteral("无法解压%1：%2").arg(entry.path, error));
}

void UpdateArchive::extractTo(const QString &folder, QStringList &createdFiles, QStringList &createdFolders,
                              const std::function<void()> &beforeEach) const
{
    for (const Entry &entry : m_entries) {
        if (!entry.folder && entry.path == updateReleaseEntryName())
            continue;
        if (beforeEach)
            beforeEach();
        if (entry.folder) {
            makeFolders(folder, entry.path, createdFolders);
            continue;
        }
        makeFolders(folder, entry.path.section(QLatin1Char('/'), 0, -2), createdFolders);
        const QString target = folder + QLatin1Char('/') + entry.path;
        const QFileInfo info(target);
        if (info.isSymLink() || info.isDir())
            throw PluvixError(QStringLiteral("无法解压%1：目标已存在且不是普通文件").arg(entry.path));
        if (!info.exists())
            createdFiles.append(target);
        extractFile(entry, target);
    }
}
