#include "hydraulics/numberformat.h"

#include "frame/pluvixerror.h"

#include <QLocale>
#include <QStringView>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// |x| as 15 significant decimal digits and the place of the decimal point:
// |x| = 0.d1d2...d15 x 10^pointPos. This is the digit string of x's shortest
// text of at most 15 significant digits (trailing zeros aside), the value the
// rounding works on.
struct DecimalDigits
{
    std::string digits;
    int pointPos = 0;
};

DecimalDigits decimalDigits(double x)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(x));
    // buffer: "d.dddddddddddddde+XX"
    const std::string text(buffer);
    const std::size_t e = text.find('e');
    DecimalDigits result;
    result.digits = text.substr(0, 1) + text.substr(2, e - 2);
    result.pointPos = std::atoi(text.c_str() + e + 1) + 1;
    return result;
}

// Rounds the digits of |x| half away from zero to the given decimals and
// writes them with exactly that many decimals; the sign is added by the
// caller. Sets isZero when every written digit is 0.
std::string roundedMagnitudeText(double x, int decimals, bool &isZero)
{
    DecimalDigits d = decimalDigits(x);
    if (d.pointPos < 0) {
        d.digits.insert(0, std::size_t(-d.pointPos), '0');
        d.pointPos = 0;
    }
    if (d.pointPos > int(d.digits.size()))
        d.digits.append(std::size_t(d.pointPos) - d.digits.size(), '0');
    const std::size_t wanted = std::size_t(d.pointPos) + std::size_t(decimals) + 1;
    if (d.digits.size() < wanted)
        d.digits.append(wanted - d.digits.size(), '0');

    std::string kept = d.digits.substr(0, wanted - 1);
    if (d.digits[wanted - 1] >= '5') {
        auto digit = kept.rbegin();
        for (; digit != kept.rend() && *digit == '9'; ++digit)
            *digit = '0';
        if (digit == kept.rend())
            kept.insert(kept.begin(), '1');
        else
            ++*digit;
    }

    isZero = std::all_of(kept.begin(), kept.end(), [](char c) { return c == '0'; });
    const std::size_t integerLength = kept.size() - std::size_t(decimals);
    std::string integerPart = kept.substr(0, integerLength);
    integerPart.erase(0, std::min(integerPart.find_first_not_of('0'), integerPart.size()));
    if (integerPart.empty())
        integerPart = "0";
    if (decimals == 0)
        return integerPart;
    return integerPart + '.' + kept.substr(integerLength);
}

QString roundedText(double x, int decimals)
{
    bool isZero = false;
    const std::string magnitude = roundedMagnitudeText(x, std::max(decimals, 0), isZero);
    const QString text = QString::fromLatin1(magnitude.data(), qsizetype(magnitude.size()));
    return (x < 0 && !isZero) ? QLatin1Char('-') + text : text;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isNumberRunChar(QChar c)
{
    return isAsciiDigit(c) || c == QLatin1Char('.');
}

// Unicode East Asian Width W and F ranges (Unicode 14); the scattered wide
// symbols and emoji below U+2E80 are left out, the emoji blocks are taken whole.
struct CodeRange
{
    char32_t first;
    char32_t last;
};
constexpr CodeRange kWideRanges[] = {
    {0x1100, 0x115F},   {0x2329, 0x232A},   {0x2E80, 0x303E},   {0x3041, 0x3247},
    {0x3250, 0x4DBF},   {0x4E00, 0xA4C6},   {0xA960, 0xA97C},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6B},   {0xFF01, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x16FE0, 0x1B2FB}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

bool isWide(char32_t codePoint)
{
    const auto after = std::upper_bound(std::begin(kWideRanges), std::end(kWideRanges), codePoint,
                                        [](char32_t c, const CodeRange &range) { return c < range.first; });
    return after != std::begin(kWideRanges) && codePoint <= std::prev(after)->last;
}

constexpr int kHalfWidth_px = 6;
constexpr int kFullWidth_px = 12;

} // namespace

double RoundToDecimals(double x, int decimals)
{
    if (!std::isfinite(x))
        return x;
    return roundedText(x, decimals).toDouble();
}

QString FormatDecimals(double x, int decimals)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return roundedText(x, decimals);
}

double NumberInText(const QString &text, bool fromLeft)
{
    qsizetype first = -1;
    qsizetype last = -1;
    if (fromLeft) {
        first = std::find_if(text.begin(), text.end(), isAsciiDigit) - text.begin();
        if (first == text.size())
            return 0;
        last = first;
        while (last + 1 < text.size() && isNumberRunChar(text.at(last + 1)))
            ++last;
    } else {
        last = text.size() - 1;
        while (last >= 0 && !isAsciiDigit(text.at(last)))
            --last;
        if (last < 0)
            return 0;
        first = last;
        while (first > 0 && isNumberRunChar(text.at(first - 1)))
            --first;
    }
    const QString run = text.mid(first, last - first + 1);
    const std::optional<double> value = parseDecimal(run);
    if (!value)
        throw PluvixError(invalidNumberMessage(run));
    return *value;
}

QString invalidNumberMessage(const QString &text)
{
    return QStringLiteral("'%1' 不是有效的浮点数").arg(text);
}

std::optional<double> parseDecimal(const QString &text)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(QStringView(text).trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString PadToWidth(const QString &text, int width_px, QChar fill,
                   const std::function<int(const QString &)> &textWidth_px)
{
    QString padded = text;
    int width = textWidth_px(padded);
    while (width < width_px) {
        padded.append(fill);
        const int widened = textWidth_px(padded);
        if (widened <= width) {
            padded.chop(1);
            break;
        }
        width = widened;
    }
    return padded;
}

int fixedTextWidth(const QString &text)
{
    int width_px = 0;
    for (const char32_t codePoint : text.toUcs4())
        width_px += isWide(codePoint) ? kFullWidth_px : kHalfWidth_px;
    return width_px;
}
