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

// The largest archive sent, and so the most the attachments may hold together.
constexpr qint64 maxShareArchive_bytes = 20 * 1024 * 1024;

// The bytes of "信息.txt": "手机=…", "留言=…", "出处=…", then the user
// formula lines, each ended by CR LF, in GBK (UTF-8 with a byte-order mark
// when GBK cannot hold the text). A line break inside the number, the message
// or the source becomes a blank, so that each stays on its own line.
QByteArray shareInfoBytes(const ShareInputs &inputs);

// The names the attachments are packed under, in list order: each file's own
// name, with " (2)", " (3)", … before the extension for a name already taken
// (letter case ignored, as on Windows) or for one named "信息.txt".
QStringList shareAttachmentNames(const QStringList &attachments);

// A random whole number from 1000 to 9998.
int randomArchiveNumber();

// Writes "信息.txt" and the attachments into workDir, an empty private
// folder, and packs them into "<archiveNumber>.zip" there; the files are
// copied and packed from disk, never held whole in memory. Returns the
// archive's path. Throws PluvixError, naming the file, for an attachment that
// is missing, a folder or unreadable, and when the attachments together or
// the archive exceed maxShareArchive_bytes (nothing is copied then); and with
// the system's message when a file cannot be written, copied or packed.
QString buildShareArchive(const QString &workDir, const ShareInputs &inputs, int archiveNumber);

// The names of the files in a zip archive, in archive order, and one file's
// bytes; for checking what was packed. Throw PluvixError when the archive
// cannot be read.
QStringList zipEntryNames(const QString &archivePath);
QByteArray zipEntryBytes(const QString &archivePath, const QString &entryName);
