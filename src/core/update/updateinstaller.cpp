#include "update/updateinstaller.h"

#include "frame/pluvixerror.h"
#include "update/filereplacement.h"
#include "update/updatearchive.h"
#include "update/updatebackup.h"
#include "update/updatepaths.h"
#include "update/updaterecord.h"
#include "update/updaterelease.h"
#include "update/updatesignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace {

const QString fileListName = QStringLiteral("update.ini");

// A file or a link to one (a link is moved as it is, never followed).
bool isFileEntry(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() || info.isFile();
}

// Removes the folders of the relative path, innermost first, while they
// are empty, stopping below the base folder.
void removeEmptyFolders(const QString &base, const QString &relativePath)
{
    QString folder = relativePath.section(QLatin1Char('/'), 0, -2);
    while (!folder.isEmpty()) {
        if (!QDir(base).rmdir(folder))
            return;
        folder = folder.section(QLatin1Char('/'), 0, -2);
    }
}

// One install, with what it changed so far so that a failure can be undone.
class InstallRun
{
public:
    InstallRun(const QString &appDir, const QStringList &runningFiles, const std::function<void()> &faultPoint)
        : m_appDir(appDir)
        , m_stagingDir(appDir + QLatin1Char('/') + UpdateInstaller::stagingFolderName())
        , m_backup(appDir, m_stagingDir + QLatin1Char('/') + UpdateArchive::backupFolderName())
        , m_runningFiles(runningFiles)
        , m_faultPoint(faultPoint)
    {
    }

    void checkStagingFolder() const;
    // Unpacks the archive, and the verified release statement beside its
    // files, so that it is installed as "release.txt" with them: it names
    // the folder's version (programFolderVersion).
    void unpack(const UpdateArchive &archive, const QByteArray &releaseStatement);
    void planCopies(const QStringList &listLines);
    // Records what will be moved aside and copied in. runningProgram: the
    // running program's file, relative to the program folder, or empty.
    void plan(const QString &runningProgram);
    // Puts each new file in place of the old one.
    void replaceFiles();
    // Moves the running version's files that no new file replaced aside.
    void removeOldFiles();
    void markDone();
    void finish();
    // Undoes everything; returns why something could not be put back, or
    // an empty text.
    QString undo() noexcept;

    UpdateInstallReport report;

private:
    QString appPath(const QString &relativePath) const { return m_appDir + QLatin1Char('/') + relativePath; }
    QString stagedPath(const QString &relativePath) const { return m_stagingDir + QLatin1Char('/') + relativePath; }
    // The relative path of a list line, or nothing when it must be skipped.
    std::optional<QString> usableLine(const QString &line) const;
    void replaceOne(const QString &relativePath);
    // Called before each change, so that a test can stop the install there.
    void beforeChange() const
    {
        if (m_faultPoint)
            m_faultPoint();
    }
    QString relativeToApp(const QString &absolutePath) const { return absolutePath.mid(m_appDir.size() + 1); }

    QString m_appDir;
    QString m_stagingDir;
    UpdateBackup m_backup;
    QStringList m_runningFiles;
    QStringList m_copies;           // relative paths to copy, in list order
    QStringList m_unpackedFiles;    // files the unpacking created
    QStringList m_unpackedFolders;  // folders the unpacking created, parents first
    QStringList m_copiedFiles;      // absolute paths of the new files copied in (no old file there)
    QStringList m_temporaries;      // new files copied beside their targets, not yet renamed
    QStringList m_targetFolders;    // folders made for them, parents first
    QStringList m_removals;         // files of the running version's list to remove
    std::function<void()> m_faultPoint;
    UpdateInstallRecord m_record;
};

std::optional<QString> InstallRun::usableLine(const QString &line) const
{
    const std::optional<QString> path = relativeUpdatePath(line);
    if (!path || path->section(QLatin1Char('/'), 0, 0) == UpdateInstaller::stagingFolderName()
        || m_appDir + QLatin1Char('/') + *path == updateLockFileName(m_appDir))
        return std::nullopt;
    return path;
}

void InstallRun::checkStagingFolder() const
{
    const QFileInfo staging(m_stagingDir);
    if (staging.isSymLink() || (staging.exists() && !staging.isDir()))
        throw PluvixError(QStringLiteral("%1不是文件夹，无法升级").arg(QDir::toNativeSeparators(m_stagingDir)));
    const QString backupDir = m_stagingDir + QLatin1Char('/') + UpdateArchive::backupFolderName();
    if (QFileInfo::exists(backupDir) || QFileInfo(backupDir).isSymLink())
        throw PluvixError(QStringLiteral("上次升级的备份文件夹%1仍然存在，请先检查其中的文件")
                              .arg(QDir::toNativeSeparators(backupDir)));
    if (QFileInfo::exists(UpdateInstallRecord::fileName(m_appDir)))
        throw PluvixError(QStringLiteral("上次升级没有完成，请重新启动程序以恢复程序文件"));
}

void InstallRun::unpack(const UpdateArchive &archive, const QByteArray &releaseStatement)
{
    // The record names everything the unpacking will create before any of
    // it is created, so that a start after a crash can remove it.
    QStringList created;
    QSet<QString> seen;
    if (!QFileInfo(m_stagingDir).isDir())
        created.append(UpdateInstaller::stagingFolderName());
    for (const UpdateArchive::Entry &entry : archive.entries()) {
        if (entry.path == updateReleaseEntryName())
            continue;
        QString relative = UpdateInstaller::stagingFolderName();
        for (const QString &component : entry.path.split(QLatin1Char('/'))) {
            relative += QLatin1Char('/') + component;
            if (seen.contains(relative))
                continue;
            seen.insert(relative);
            if (!QFileInfo::exists(appPath(relative)) && !QFileInfo(appPath(relative)).isSymLink())
                created.append(relative);
        }
    }
    const QString statement = UpdateInstaller::stagingFolderName() + QLatin1Char('/') + updateReleaseEntryName();
    if (!QFileInfo::exists(appPath(statement)) && !QFileInfo(appPath(statement)).isSymLink())
        created.append(statement);
    m_record.unpacked = created;
    beforeChange();
    if (!QFileInfo(m_stagingDir).isDir()) {
        if (!QDir().mkdir(m_stagingDir))
            throw PluvixError(QStringLiteral("无法创建文件夹%1").arg(QDir::toNativeSeparators(m_stagingDir)));
        m_unpackedFolders.append(m_stagingDir);
    }
    m_record.save(m_appDir);
    archive.extractTo(m_stagingDir, m_unpackedFiles, m_unpackedFolders, [this] { beforeChange(); });
    beforeChange();
    const QString staged = stagedPath(updateReleaseEntryName());
    const bool existed = QFileInfo::exists(staged);
    if (QFileInfo(staged).isSymLink() || QFileInfo(staged).isDir())
        throw PluvixError(QStringLiteral("%1不是普通文件").arg(QDir::toNativeSeparators(staged)));
    QSaveFile file(staged);
    if (!file.open(QIODevice::WriteOnly) || file.write(releaseStatement) != releaseStatement.size() || !file.commit())
        throw PluvixError(QStringLiteral("无法写入文件%1：%2").arg(QDir::toNativeSeparators(staged), file.errorString()));
    if (!existed)
        m_unpackedFiles.append(staged);
}

void InstallRun::planCopies(const QStringList &listLines)
{
    for (const QString &line : listLines) {
        const std::optional<QString> path = usableLine(line);
        if (!path || !QFileInfo(stagedPath(*path)).isFile() || QFileInfo(stagedPath(*path)).isSymLink()
            || m_copies.contains(*path)) {
            report.skipped.append(line);
            continue;
        }
        m_copies.append(*path);
    }
}

void InstallRun::plan(const QString &runningProgram)
{
    QStringList candidates = m_runningFiles;
    // A new program under another name replaces the running one, which goes
    // like a file of the running version's list: into the backup, put back
    // if the install fails. On Windows a running program can be renamed but
    // not deleted, so it is moved, never deleted here; the backup that still
    // holds it is removed at the next start (recoverUnfinishedUpdate). A
    // new file whose name differs only in case may be the same file (on
    // Windows): the running program then stays.
    const bool newProgram = std::any_of(m_copies.cbegin(), m_copies.cend(), &UpdateInstaller::isDesktopProgram);
    if (!runningProgram.isEmpty() && newProgram && !m_copies.contains(runningProgram, Qt::CaseInsensitive))
        candidates.append(runningProgram);
    for (const QString &line : std::as_const(candidates)) {
        const std::optional<QString> path = usableLine(line);
        if (path && isFileEntry(appPath(*path)) && !m_removals.contains(*path))
            m_removals.append(*path);
    }
    QStringList moves = m_removals;
    for (const QString &path : std::as_const(m_copies)) {
        if (!m_removals.contains(path) && isFileEntry(appPath(path)))
            moves.append(path);
    }
    m_record.backups = moves;
    m_record.copies = m_copies;
    m_record.save(m_appDir);
    report.removed = m_removals;
}

void InstallRun::replaceFiles()
{
    for (const QString &path : std::as_const(m_copies))
        replaceOne(path);
    for (const QString &path : std::as_const(m_copies)) {
        if (UpdateInstaller::isDesktopProgram(path)) {
            report.programToStart = path;
            break;
        }
    }
}

void InstallRun::removeOldFiles()
{
    for (const QString &path : std::as_const(m_removals)) {
        if (m_copies.contains(path))
            continue;  // replaced already
        beforeChange();
        m_backup.move(path);
    }
    for (const QString &path : std::as_const(m_removals))
        removeEmptyFolders(m_appDir, path);
}

// The new file is copied beside its target under a temporary name first; the
// old file gets a second name in the backup, and the new one then takes the
// target's name in one step: every path of the program folder names the old
// file or the new one at every moment, so both programs are always there to
// start and put things right after a crash.
void InstallRun::replaceOne(const QString &relativePath)
{
    const QString target = appPath(relativePath);
    QString folder = m_appDir;
    for (const QString &component : relativePath.section(QLatin1Char('/'), 0, -2).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder += QLatin1Char('/') + component;
        if (QFileInfo(folder).isDir())
            continue;
        m_record.folders.append(relativeToApp(folder));
        m_record.save(m_appDir);
        beforeChange();
        if (!QDir().mkdir(folder))
            throw PluvixError(QStringLiteral("无法复制文件%1：无法创建文件夹%2")
                                  .arg(QDir::toNativeSeparators(relativePath), QDir::toNativeSeparators(folder)));
        m_targetFolders.append(folder);
    }
    const auto failed = [&relativePath](const QString &reason) {
        return PluvixError(QStringLiteral("无法复制文件%1：%2").arg(QDir::toNativeSeparators(relativePath), reason));
    };
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir() && !targetInfo.isSymLink())
        throw failed(QStringLiteral("目标已存在且是文件夹"));
    const QString temporary = UpdateInstallRecord::temporaryName(target);
    if (QFileInfo::exists(temporary) || QFileInfo(temporary).isSymLink())
        throw failed(QStringLiteral("临时文件%1已存在").arg(QDir::toNativeSeparators(temporary)));

    beforeChange();
    QFile source(stagedPath(relativePath));
    if (!source.copy(temporary))
        throw failed(source.errorString());
    m_temporaries.append(temporary);
    const bool replacing = isFileEntry(target);
    if (replacing) {
        beforeChange();
        m_backup.keep(relativePath);
    }
    beforeChange();
    QString error;
    if (!replaceFile(temporary, target, m_backup.asidePath(relativePath), &error))
        throw failed(error);
    m_temporaries.removeAll(temporary);
    if (!replacing)
        m_copiedFiles.append(target);  // a new file: removed again by an undo
    report.installed.append(relativePath);
}

void InstallRun::markDone()
{
    beforeChange();
    m_record.done = true;
    m_record.save(m_appDir);
}

void InstallRun::finish()
{
    beforeChange();
    for (const QString &path : std::as_const(m_copies)) {
        QFile::remove(stagedPath(path));
        removeEmptyFolders(m_stagingDir, path);
    }
    m_backup.discard();
    QFile::remove(UpdateInstallRecord::fileName(m_appDir));
    QDir(m_appDir).rmdir(UpdateInstaller::stagingFolderName());
}

QString InstallRun::undo() noexcept
{
    for (const QString &file : std::as_const(m_temporaries))
        QFile::remove(file);
    for (const QString &file : std::as_const(m_copiedFiles))
        QFile::remove(file);
    std::for_each(m_targetFolders.rbegin(), m_targetFolders.rend(), [](const QString &folder) { QDir().rmdir(folder); });
    try {
        m_backup.restore();
    } catch (const PluvixError &error) {
        return error.message();  // the backup, and the staging folder that holds it, stay
    }
    for (const QString &file : std::as_const(m_unpackedFiles))
        QFile::remove(file);
    QFile::remove(UpdateInstallRecord::fileName(m_appDir));
    std::for_each(m_unpackedFolders.rbegin(), m_unpackedFolders.rend(),
                  [](const QString &folder) { QDir().rmdir(folder); });
    return {};
}

} // namespace

UpdateInstaller::UpdateInstaller(QString appDir, QStringList runningFiles, QString runningVersion)
    : m_appDir(std::move(appDir))
    , m_runningFiles(std::move(runningFiles))
    , m_runningVersion(std::move(runningVersion))
{
    while (m_appDir.size() > 1 && m_appDir.endsWith(QLatin1Char('/')))
        m_appDir.chop(1);
}

QString UpdateInstaller::stagingFolderName()
{
    return QStringLiteral("update");
}

bool UpdateInstaller::isDesktopProgram(const QString &relativePath)
{
    if (relativePath.contains(QLatin1Char('/')))
        return false;
    // The Windows build names its programs "pluvix.exe" and "pluvix-cli.exe".
    QString name = relativePath;
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name == QLatin1String("pluvix")
           || (name.startsWith(QLatin1String("pluvix-")) && !name.startsWith(QLatin1String("pluvix-cli")));
}

UpdateInstallReport UpdateInstaller::install(const QString &archiveFileName, const QByteArray &signatureText,
                                             const QList<QByteArray> &trustedKeys)
{
    const auto stage = [this](UpdateStage reached) {
        if (m_stageCallback)
            m_stageCallback(reached);
    };

    // Nothing is written before the archive has passed every check. The
    // archive is read once: the bytes whose signature is checked are the
    // bytes that are unpacked, whatever happens to the file afterwards.
    requireTrustedUpdateKeys(trustedKeys);
    const QByteArray signature = parseUpdateSignature(signatureText);
    const QByteArray bytes = readUpdateArchiveFile(archiveFileName);
    if (!isSignedByAny(bytes, signature, trustedKeys))
        throw PluvixError(QStringLiteral("升级包的签名无效，已拒绝安装"));
    stage(UpdateStage::Verified);
    const UpdateArchive archive(bytes);
    const UpdateArchive::Entry *releaseEntry = archive.find(updateReleaseEntryName());
    if (!releaseEntry)
        throw PluvixError(QStringLiteral("升级包中没有版本说明%1，已拒绝安装").arg(updateReleaseEntryName()));
    const QByteArray releaseStatement = archive.read(*releaseEntry, maxUpdateReleaseBytes);
    const UpdateRelease release = parseUpdateRelease(releaseStatement);
    requireNewerRelease(release, m_runningVersion);
    const UpdateArchive::Entry *listEntry = archive.find(fileListName);
    if (!listEntry)
        throw PluvixError(QStringLiteral("升级包中没有文件列表%1").arg(fileListName));
    const QStringList listLines = readUpdateFileList(archive.read(*listEntry));

    // One install at a time; a start of either program leaves it alone.
    QLockFile lock(updateLockFileName(m_appDir));
    if (!lock.tryLock(0))
        throw PluvixError(QStringLiteral("另一个升级正在进行，请稍后再试"));
    InstallRun run(m_appDir, m_runningFiles, m_faultPoint);
    run.checkStagingFolder();
    run.report.version = release.version;

    QString failure;
    try {
        run.unpack(archive, releaseStatement);
        stage(UpdateStage::Unpacked);
        QStringList lines = listLines;
        if (!lines.contains(updateReleaseEntryName()))
            lines.append(updateReleaseEntryName());
        run.planCopies(lines);
        run.plan(m_runningProgram);
        run.replaceFiles();
        run.removeOldFiles();
        stage(UpdateStage::OldFilesRemoved);
        run.markDone();
    } catch (const PluvixError &error) {
        failure = error.message();
    }
    if (!failure.isEmpty()) {
        const QString undoFailure = run.undo();
        throw PluvixError(undoFailure.isEmpty() ? failure + QStringLiteral("；程序文件已恢复原样")
                                                : failure + QStringLiteral("；") + undoFailure);
    }
    run.finish();
    stage(UpdateStage::NewFilesCopied);
    return run.report;
}
