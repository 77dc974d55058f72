#include "terminaltext.h"

#include <QTextBoundaryFinder>

namespace {

bool isBidiControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F
           || c == 0x061C;
}

} // namespace

QString printableText(const QString &text, bool keepLineBreaks)
{
    QString printable;
    printable.reserve(text.size());
    for (const QChar c : text) {
        if (keepLineBreaks && (c == QLatin1Char('\n') || c == QLatin1Char('\t'))) {
            printable += c;
            continue;
        }
        if (c.category() == QChar::Other_Control || isBidiControl(c.unicode()))
            continue;
        printable += c;
    }
    return printable;
}

namespace {

bool isWide(char16_t u)
{
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
           || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
           || (u >= 0xFFE0 && u <= 0xFFE6);
}

// Where the text of a help line starts: after the leading blanks of a
// continuation line, or after the gap (two blanks or more) that follows an
// option's or argument's name.
qsizetype textColumnStart(const QString &line)
{
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == QLatin1Char(' '))
        ++start;
    if (start == 0)
        return 0;
    const qsizetype gap = line.indexOf(QLatin1String("  "), start);
    if (gap < 0)
        return start;
    qsizetype text = gap;
    while (text < line.size() && line.at(text) == QLatin1Char(' '))
        ++text;
    return text < line.size() ? text : start;
}

} // namespace

qsizetype terminalColumns(const QString &text)
{
    qsizetype columns = 0;
    for (const QChar c : text)
        columns += isWide(c.unicode()) ? 2 : 1;
    return columns;
}

QString joinedLines(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString joined;
    for (const QString &part : lines) {
        const QString line = part.trimmed();
        if (line.isEmpty())
            continue;
        if (!joined.isEmpty() && !(isWide(joined.back().unicode()) && isWide(line.front().unicode())))
            joined += QLatin1Char(' ');
        joined += line;
    }
    return joined;
}

QStringList wrappedLines(const QString &paragraph, qsizetype columns)
{
    // Break opportunities by the Unicode line breaking rules.
    QList<qsizetype> breaks;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        breaks << at;

    QStringList lines;
    qsizetype lineStart = 0;
    qsizetype lastFit = -1;
    for (qsizetype i = 0; i < breaks.size(); ++i) {
        const qsizetype at = breaks.at(i);
        if (terminalColumns(paragraph.mid(lineStart, at - lineStart).trimmed()) <= columns || lastFit < 0) {
            lastFit = at;
            continue;
        }
        lines << paragraph.mid(lineStart, lastFit - lineStart).trimmed();
        lineStart = lastFit;
        lastFit = -1;
        --i;  // the same break measured again on the new line
    }
    const QString rest = paragraph.mid(lineStart).trimmed();
    if (!rest.isEmpty() || lines.isEmpty())
        lines << rest;
    return lines;
}

QString fittedHelpText(const QString &help, qsizetype columns)
{
    QStringList fitted;
    for (const QString &line : help.split(QLatin1Char('\n'))) {
        if (terminalColumns(line) <= columns) {
            fitted << line;
            continue;
        }
        const qsizetype textStart = textColumnStart(line);
        const qsizetype indent = terminalColumns(line.left(textStart));
        // A name so wide that no text would fit beside it keeps its line.
        if (indent + 10 > columns) {
            fitted << line;
            continue;
        }
        const QStringList pieces = wrappedLines(line.mid(textStart), columns - indent);
        fitted << line.left(textStart) + pieces.first();
        for (qsizetype i = 1; i < pieces.size(); ++i)
            fitted << QString(indent, QLatin1Char(' ')) + pieces.at(i);
    }
    return fitted.join(QLatin1Char('\n'));
}
