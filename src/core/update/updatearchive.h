#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct zip;

// The largest update archive that is downloaded or installed: 100 MiB.
inline constexpr qint64 maxUpdateArchiveBytes = 100 * 1024 * 1024;

// The bytes of a downloaded archive, read once. Throws PluvixError when the
// file cannot be read or is larger than maxUpdateArchiveBytes.
QByteArray readUpdateArchiveFile(const QString &fileName);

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
    // The bytes of a file entry. Throws PluvixError on a read or CRC error,
    // and when maxBytes (>= 0) is given and the entry is longer.
    QByteArray read(const Entry &entry, qint64 maxBytes = -1) const;

    // Unpacks every entry into the folder, keeping the folder structure and
    // overwriting files there. The files and folders it creates are appended
    // to the lists (folders before what they hold), so that a failure can be
    // undone. beforeEach, when given, is called before each file is written.
    // The release statement ("release.txt") is read, never unpacked. Throws
    // PluvixError on the first failure.
    void extractTo(const QString &folder, QStringList &createdFiles, QStringList &createdFolders,
                   const std::function<void()> &beforeEach = {}) const;

    // The name of the folder an update keeps the replaced files in, relative
    // to the unpacking folder: "backup".
    static QString backupFolderName();

    // The reason an entry name is refused, or an empty text when it may be
    // unpacked (the name of the install's record is refused too). For the
    // checks without an archive.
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
