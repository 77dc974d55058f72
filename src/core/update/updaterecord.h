#pragma once

#include <QString>
#include <QStringList>

// The record an install keeps of what it is about to change, so that an
// install cut short (the process killed, the machine switched off) can be
// rolled back, or completed, at the next start of either program. It lies in
// the staging folder ("update/install-record.json") and is replaced whole
// (written to a temporary file and renamed) before each change it announces;
// paths are relative to the program folder, "/"-separated.
//
// What happened to each planned file is read off the folders themselves: a
// file of `backups` that lies in the backup folder was moved there; a file of
// `copies` that lies in the program folder is the new one unless its old
// file is planned for the backup and not there yet (a new file is copied
// under a temporary name first and renamed to its target once the old file
// is in the backup).
struct UpdateInstallRecord
{
    bool done = false;         // every new file is in place: complete, never roll back
    QStringList unpacked;      // files and folders the unpacking creates (folders first)
    QStringList backups;       // files to be moved into the backup folder
    QStringList copies;        // files to be copied into the program folder
    QStringList folders;       // folders made for the copies, parents first

    // The record's file: "<appDir>/update/install-record.json".
    static QString fileName(const QString &appDir);
    // The name a new file has beside its target before it takes the
    // target's place: the target's name + ".update-new".
    static QString temporaryName(const QString &target);
    // Replaces the record atomically. Throws PluvixError when it cannot be written.
    void save(const QString &appDir) const;
    // Reads the record. Throws PluvixError when it cannot be read or is not
    // one (a path in it that would leave the program folder included).
    static UpdateInstallRecord load(const QString &appDir);
};

// The lock file an install holds, "<appDir>/update.lock": a start of either
// program leaves a running install alone.
QString updateLockFileName(const QString &appDir);

// Run at the start of both programs, before anything reads the program
// folder: when an install was cut short, rolls it back to the old version
// (or, when every new file was already in place, completes it) and says so.
// Returns an empty text when there was nothing to do or another process is
// installing, else a sentence for the user; never throws.
QString recoverUnfinishedUpdate(const QString &appDir);
