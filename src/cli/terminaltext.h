#pragma once

#include <QString>
#include <QStringList>

// Text from a server made safe for a terminal: control characters (C0, DEL,
// C1: escape sequences that retitle, clear or move the cursor) and the
// bidirectional overrides that reorder what is shown are left out. With
// keepLineBreaks, line feeds and tabs stay (a carriage return never does:
// it would let a line overwrite itself).
QString printableText(const QString &text, bool keepLineBreaks = false);

// Columns a text takes in a terminal: Chinese characters and full-width
// forms take two, everything else one.
qsizetype terminalColumns(const QString &text);

// The lines of a text joined into one: a line break between two wide
// (Chinese) characters disappears, any other becomes one blank.
QString joinedLines(const QString &text);

// A paragraph broken into lines of at most `columns` terminal columns, at
// the places Unicode allows a line break (between words, between Chinese
// characters, never before "，" or "。"). A piece that cannot be broken
// and is wider than the limit stands alone on its line.
QStringList wrappedLines(const QString &paragraph, qsizetype columns);

// Help text with every line wider than `columns` broken again; a broken
// line goes on at the column where its text starts after an option's or
// argument's name, so the descriptions stay in their column.
QString fittedHelpText(const QString &help, qsizetype columns);
