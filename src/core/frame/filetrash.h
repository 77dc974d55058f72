#pragma once

#include <QString>

// Where a file name finally leads: the target of a symbolic link, followed
// through every link in a chain (a link to a link), as an absolute path; the
// name itself when it is no link. A dangling link gives its target's name, so
// that writing there creates the file the link points to. A chain longer than
// the system allows (a loop) gives the name itself.
QString resolvedFilePath(const QString &fileName);

// Moves a file (never a symbolic link: resolve it first) to the user's trash.
// False when no trash can be set up for it (no trash folder, a shared drive)
// or the move fails; the file is then where it was. Qt 6.4 reports success
// even when it could not set up a trash folder, having moved the file into
// "files" below the current folder; such a move is undone and reported as a
// failure.
bool moveFileToTrash(const QString &fileName);
