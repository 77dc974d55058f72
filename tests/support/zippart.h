#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// One part of a zip package (an .xlsx workbook), read with libzip; nothing
// when the package or the part is not there.
std::optional<QByteArray> zipPart(const QString &path, const char *name);
