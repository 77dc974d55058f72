#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What an installed update changed in the program folder, as relative paths.
struct UpdateInstallReport
{
    QString version;         // the version the archive's signed statement names
    QStringList installed;   // files copied in from the archive
    QStringList removed;     // files of the running version's list that were deleted
    QStringList skipped;     // lines of the archive's "update.ini" left out
    QString programToStart;  // the new desktop program, or empty when none came
};

// The points at which an install advances the progress bar.
enum class UpdateStage {
    Verified,         // the archive's bytes, read once, carry a valid signature
    Unpacked,         // the archive is unpacked into "update/"
    OldFilesRemoved,  // the new files are in place, the rest of the running version's files out of the way
    NewFilesCopied,   // the new files are in place; the update is done
};

// Installs a downloaded update archive into the program folder:
// 1. the archive is read once into memory (at most maxUpdateArchiveBytes);
//    those bytes' signature is checked against the trusted keys, its signed
//    release statement must name a version newer than the running one, every
//    entry name is checked and its "update.ini" is read, before anything is
//    written; the same bytes are then unpacked;
// 2. it is unpacked into "<appDir>/update/";
// 3. each line of "update.ini" is copied from "update/" into the program
//    folder, beside its target under a temporary name; the old file, if
//    any, gets a second name in "update/backup/" (a hard link, or a copy)
//    and the new one takes its name in one step, so that no program file is
//    ever missing.
//    A line that is absolute, has a ".." component or points into "update/"
//    itself, and a line whose file is missing from the archive, are skipped;
// 4. the rest of the running version's list is moved into "update/backup/";
//    folders left empty by them are removed;
// 5. the copied sources, the backup and an empty "update/" are removed.
// When a step after 1 fails, every copied file is removed, every moved file
// is put back and what the unpacking created is removed, and PluvixError is
// thrown with the reason: the program folder is as it was before. A refusal
// in step 1 writes nothing at all. From step 2 on the install keeps a record
// (UpdateInstallRecord) and holds the lock "update.lock", so that an install
// cut short is rolled back at the next start (recoverUnfinishedUpdate).
class UpdateInstaller
{
public:
    // runningFiles: the running version's file list (programFileList());
    // runningVersion: the running program's version (kProgramVersion).
    UpdateInstaller(QString appDir, QStringList runningFiles, QString runningVersion);

    // Called after each stage that succeeded.
    void setStageCallback(std::function<void(UpdateStage)> callback) { m_stageCallback = std::move(callback); }
    // Called before each change to the program folder or the staging folder
    // (each folder made, file unpacked, moved or copied, and the record's
    // last writes). A test throws from it, with an exception other than
    // PluvixError, to stop the install there as a crash would.
    void setFaultPoint(std::function<void()> faultPoint) { m_faultPoint = std::move(faultPoint); }
    // The running program's file, relative to the program folder; an update
    // that brings a new program under another name removes it with the
    // running version's files (step 4). Empty (the default): nothing more is
    // removed.
    void setRunningProgram(const QString &relativePath) { m_runningProgram = relativePath; }

    UpdateInstallReport install(const QString &archiveFileName, const QByteArray &signatureText,
                                const QList<QByteArray> &trustedKeys);

    // True for the desktop program's file: "pluvix" or "pluvix-…" (not
    // "pluvix-cli"), with or without ".exe", directly in the program folder.
    static bool isDesktopProgram(const QString &relativePath);
    // The staging folder's name under the program folder: "update".
    static QString stagingFolderName();

private:
    QString m_appDir;
    QStringList m_runningFiles;
    QString m_runningVersion;
    QString m_runningProgram;
    std::function<void(UpdateStage)> m_stageCallback;
    std::function<void()> m_faultPoint;
};
