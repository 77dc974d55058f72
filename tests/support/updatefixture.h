#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// Signed update archives made by the tests themselves.

struct UpdateKeyPair
{
    QByteArray publicKey;  // 32 bytes
    QByteArray secretKey;  // 64 bytes

    static UpdateKeyPair generate();
    QByteArray publicKeyBase64() const;
    // The text of a ".sig" file for the data: the base64 signature and a line break.
    QByteArray sign(const QByteArray &data) const;
};

struct ArchiveEntry
{
    enum class Kind { File, Folder, SymLink };

    QString name;      // as stored in the archive
    QByteArray data;   // content, or the link's target
    Kind kind = Kind::File;
    bool executable = false;
};

// The signed release statement of an archive ("release.txt") naming the version.
ArchiveEntry releaseEntry(const QString &version);

// A zip archive of the entries (deflated, Unix attributes), as bytes.
QByteArray makeZipArchive(const QList<ArchiveEntry> &entries);

// Writes the files of the map (relative path → content) under the folder.
bool writeFiles(const QString &folder, const QMap<QString, QByteArray> &files);

// Everything under the folder: relative path → content for files, "<folder>"
// for folders, "-> target" for symbolic links. Two equal snapshots mean the
// folder is byte for byte the same.
QMap<QString, QByteArray> snapshotFolder(const QString &folder);
