#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct zip;

// An update archive opened read-only with libzip. Opening checks every entry
// before anything is unpacked, so a refused archive writes nothing: an entry
// whose name is absolute, has a ".." component or is otherwise unusable
// (relativeUpdatePath), a symbolic link or another special file, and an
// entry in the folder reserved for the backup of the running version, each
// refuse the whole archive.
class UpdateArchive
{
public:
    struct Entry
    {
        qint64 index = 0;
        QString path;         // relative, "/"-separated
        bool folder = false;
        bool executable = false;  // Unix mode with the owner's execute bit
    };

    // Throws PluvixError when the file is not a zip archive or an entry is
    // refused.
    explicit UpdateArchive(const QString &fileName);
    // The same for an archive held in memory (kept by the object).
    explicit UpdateArchive(const QByteArray &bytes);
    ~UpdateArchive();
    UpdateArchive(const UpdateArchive &) = delete;
    UpdateArchive &operator=(const UpdateArchive &) = delete;

    const QList<Entry> &entries() const { return m_entries; }
    // The file entry at that path, or nullptr.
    const Entry *find(const QString &path) const;
    // The bytes of a file entry. Throws PluvixError on a read or CRC error.
    QByteArray read(const Entry &entry) const;

    // Unpacks every entry into the folder, keeping the folder structure and
    // overwriting files there. The files and folders it creates are appended
    // to the lists (folders before what they hold), so that a failure can be
    // undone. Throws PluvixError on the first failure.
    void extractTo(const QString &folder, QStringList &createdFiles, QStringList &createdFolders) const;

    // The name of the folder an update keeps the replaced files in, relative
    // to the unpacking folder: "backup".
    static QString backupFolderName();

    // The reason an entry name is refused, or an empty text when it may be
    // unpacked. For the checks without an archive.
    static QString entryNameProblem(const QString &name);

private:
    void adopt(zip *archive);
    void checkEntries();
    void extractFile(const Entry &entry, const QString &target) const;
    QString zipErrorText() const;

    QByteArray m_bytes;  // an archive opened from memory
    zip *m_zip = nullptr;
    QList<Entry> m_entries;
};
