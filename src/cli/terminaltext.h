#pragma once

#include <QString>

// Text from a server made safe for a terminal: control characters (C0, DEL,
// C1: escape sequences that retitle, clear or move the cursor) and the
// bidirectional overrides that reorder what is shown are left out. With
// keepLineBreaks, line feeds and tabs stay (a carriage return never does:
// it would let a line overwrite itself).
QString printableText(const QString &text, bool keepLineBreaks = false);
