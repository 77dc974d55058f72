#pragma once

#include <QLockFile>
#include <QString>

// Holds a lock file beside a user's file ("<file>.lock") for the time of one
// read-modify-write, so that two programs (the window, the command line, a
// second window) changing the same file never work from the same old copy
// and lose each other's changes. A lock left by a process that no longer runs
// is taken over.
class UserFileLock
{
public:
    static constexpr int defaultTimeout_ms = 10000;

    // Waits for the lock up to timeout_ms. Throws PluvixError naming the file
    // when another program keeps it longer or when the lock file cannot be
    // made (a folder without write access).
    explicit UserFileLock(const QString &fileName, int timeout_ms = defaultTimeout_ms);
    UserFileLock(const UserFileLock &) = delete;
    UserFileLock &operator=(const UserFileLock &) = delete;

    static QString lockFileName(const QString &fileName);

private:
    QLockFile m_lock;
};
