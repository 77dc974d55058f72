#pragma once

#include <QString>

// Whether the user may create files in the folder. On Windows the folder's
// access rights are asked (a folder under Program Files is not writable for a
// user without elevation, though it is not read-only); elsewhere its
// permission bits.
bool isWritableFolder(const QString &folder);
