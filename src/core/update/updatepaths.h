#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Relative paths of an update: archive entry names and the lines of the
// file lists ("update.ini" in the archive, the program's own list). Folders
// may be separated by "\" or "/"; the result uses "/".

// The entry's path relative to the folder it is unpacked into, or nothing
// when the entry must not be unpacked: an empty name, an absolute path ("/x",
// "\x", "C:..."), a ".." component, or a name that is only "." components.
// "." components and doubled separators are dropped; a trailing separator
// (a folder entry) is dropped too.
std::optional<QString> relativeUpdatePath(const QString &name);

// The lines of a file list: read in GBK unless the bytes begin with a
// byte-order mark (or are UTF-8 text, as every user text file is read), each
// line trimmed, blank lines left out.
QStringList readUpdateFileList(const QByteArray &bytes);

// The file list of the running version, packed into the program (the
// resource ":/UPDATEINI"): the files an update removes before it copies the
// new ones in.
QStringList programFileList();
