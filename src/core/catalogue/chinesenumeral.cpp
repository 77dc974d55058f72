#include "catalogue/chinesenumeral.h"

namespace {

// The k-th character is the digit k; the tenth is 十.
const QString digits = QStringLiteral("一二三四五六七八九十");

QChar digit(int k)
{
    return digits.at(k - 1);
}

} // namespace

QString ChineseNumeral(int k)
{
    if (k < 1 || k > 99)
        return QString::number(k);
    const QChar ten = digit(10);
    if (k <= 10)
        return digit(k);
    const int tens = k / 10;
    const int units = k % 10;
    if (units == 0)
        return QString(digit(tens)) + ten;
    if (tens == 1)
        return QString(ten) + digit(units);
    return QString(digit(tens)) + ten + digit(units);
}
