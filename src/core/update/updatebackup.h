#pragma once

#include <QString>
#include <QStringList>

// The files an update replaces or removes, kept until the update is done:
// each is moved from the program folder into the backup folder at the same
// relative path before anything overwrites it, so that a failure half-way
// can put every one of them back.
class UpdateBackup
{
public:
    // appDir: the program folder; backupDir: the folder that receives the
    // files (it must not exist yet; it is made on the first move).
    UpdateBackup(QString appDir, QString backupDir);

    // Moves "<appDir>/<relativePath>" into the backup. Throws PluvixError
    // when it cannot be moved; what was moved before stays in the backup.
    void move(const QString &relativePath);
    const QStringList &movedFiles() const { return m_moved; }

    // Puts every moved file back, making missing folders, and removes the
    // backup folder. Throws PluvixError naming the files that could not be
    // put back; those stay in the backup folder.
    void restore();
    // Deletes the backup folder with everything in it (the update is done).
    void discard();

private:
    QString m_appDir;
    QString m_backupDir;
    QStringList m_moved;
};
