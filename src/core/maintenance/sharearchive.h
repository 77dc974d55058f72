#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The archive a shared formula is sent in: "信息.txt" (the contact number,
// the message, the source and every line of the user formula file, in GBK
// with CR LF) and a copy of each attachment, packed with deflate into a zip
// file named by a random number from 1000 to 9998 ("4711.zip").

struct ShareInputs
{
    QString mobile;               // 手机: empty, the program holds no contact number
    QString memo;                 // 留言, as typed
    QString source;               // 出处, as typed
    QStringList attachments;      // full paths, in list order
    QStringList userFormulaLines; // the user formula file after the save
};

// The bytes of "信息.txt": "手机=…", "留言=…", "出处=…", then the user
// formula lines, each ended by CR LF, in GBK.
QByteArray shareInfoBytes(const ShareInputs &inputs);

// A random whole number from 1000 to 9998.
int randomArchiveNumber();

// Writes "信息.txt" and the attachments that still exist into workDir, an
// empty private folder, and packs them into "<archiveNumber>.zip" there. A
// later attachment of the same file name replaces an earlier one; missing
// ones, and one named "信息.txt", are left out without a word. Returns the
// archive's path. Throws PluvixError when a file cannot be written, copied
// or packed.
QString buildShareArchive(const QString &workDir, const ShareInputs &inputs, int archiveNumber);

// The names of the files in a zip archive, in archive order, and one file's
// bytes; for checking what was packed. Throw PluvixError when the archive
// cannot be read.
QStringList zipEntryNames(const QString &archivePath);
QByteArray zipEntryBytes(const QString &archivePath, const QString &entryName);
