#pragma once

#include <QChar>
#include <QString>

// '0' to '9' only. QChar::isDigit also accepts the digits of other scripts,
// which no formula text, number field or file of the program uses.
inline bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The line end of the texts the program shows and writes (the reports, the
// exported lists), the same on every platform.
inline const QString kCrLf = QStringLiteral("\r\n");
