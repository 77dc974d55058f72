#pragma once

#include <QByteArray>
#include <QString>

// A file name as libzip's functions that open files by name take it: the
// bytes of the file system's encoding on POSIX systems, UTF-8 on Windows
// (where libzip converts it to UTF-16 itself; the ANSI code page would lose
// every character outside it, such as Chinese on a Western system).
QByteArray zipFileName(const QString &path);
