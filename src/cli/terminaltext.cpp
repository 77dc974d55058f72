#include "terminaltext.h"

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
