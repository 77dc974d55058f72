#include "frame/zipfilename.h"
#include "updatefixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sodium.h>
#include <zip.h>

UpdateKeyPair UpdateKeyPair::generate()
{
    if (sodium_init() < 0)
        qFatal("libsodium does not start");
    UpdateKeyPair pair;
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char *>(pair.secretKey.data()));
    return pair;
}

QByteArray UpdateKeyPair::publicKeyBase64() const
{
    return publicKey.toBase64();
}

ArchiveEntry releaseEntry(const QString &version)
{
    return {QStringLiteral("release.txt"), "version=" + version.toUtf8() + "\r\n"};
}

QByteArray UpdateKeyPair::sign(const QByteArray &data) const
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature.toBase64() + "\n";
}

namespace {

// Unix file-type bits of a zip entry's external attributes (st_mode values,
// the same whichever system writes the archive).
constexpr zip_uint32_t kUnixDirectory = 0040000;
constexpr zip_uint32_t kUnixRegularFile = 0100000;
constexpr zip_uint32_t kUnixSymbolicLink = 0120000;

} // namespace

QByteArray makeZipArchive(const QList<ArchiveEntry> &entries)
{
    QTemporaryDir dir;
    const QByteArray fileName = zipFileName(dir.filePath(QStringLiteral("archive.zip")));
    int error = 0;
    zip_t *archive = zip_open(fileName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("cannot create a zip archive");
    QList<QByteArray> keep;  // libzip reads the buffers when the archive is closed
    for (const ArchiveEntry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index = -1;
        zip_uint32_t mode = 0;
        if (entry.kind == ArchiveEntry::Kind::Folder) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
            mode = kUnixDirectory | 0755;
        } else {
            keep.append(entry.data);
            zip_source_t *source = zip_source_buffer(archive, keep.last().constData(),
                                                     static_cast<zip_uint64_t>(keep.last().size()), 0);
            index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0)
                zip_source_free(source);
            mode = entry.kind == ArchiveEntry::Kind::SymLink ? (kUnixSymbolicLink | 0777)
                                                             : (kUnixRegularFile | (entry.executable ? 0755 : 0644));
        }
        if (index < 0)
            qFatal("cannot add %s: %s", name.constData(), zip_strerror(archive));
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         mode << 16);
    }
    if (zip_close(archive) != 0)
        qFatal("cannot write the zip archive");
    QFile file(QFile::decodeName(fileName));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

bool writeFiles(const QString &folder, const QMap<QString, QByteArray> &files)
{
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

QMap<QString, QByteArray> snapshotFolder(const QString &folder)
{
    QMap<QString, QByteArray> snapshot;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = base.relativeFilePath(path);
        if (info.isSymLink()) {
            snapshot.insert(relative, "-> " + QFile::encodeName(info.symLinkTarget()));
        } else if (info.isDir()) {
            snapshot.insert(relative, "<folder>");
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            snapshot.insert(relative, file.readAll());
        }
    }
    return snapshot;
}
