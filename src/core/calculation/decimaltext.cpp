#include "calculation/decimaltext.h"

#include "calculation/decimaldigits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kSignificantDigits = DecimalDigits::kCount;

// |x| = 0.d1d2...dn x 10^pointPos with no trailing zeros in the digits; no
// digits is zero.
struct DecimalValue
{
    bool negative = false;
    char digits[kSignificantDigits + 1];  // one more for a carry into a new digit
    int count = 0;
    int pointPos = 0;
};

void stripTrailingZeros(DecimalValue &value)
{
    while (value.count > 0 && value.digits[value.count - 1] == '0')
        --value.count;
}

// x to 15 significant digits, then, when maxDecimals >= 0, rounded half away
// from zero to at most that many decimals.
DecimalValue decimalValue(double x, int maxDecimals = -1)
{
    const DecimalDigits digits = decimalDigits(x);
    DecimalValue value;
    value.negative = std::signbit(x);
    std::memcpy(value.digits, digits.digits, kSignificantDigits);
    value.count = kSignificantDigits;
    value.pointPos = digits.pointPos;

    if (maxDecimals >= 0 && value.pointPos + maxDecimals < value.count) {
        const int kept = value.pointPos + maxDecimals;
        if (kept < 0) {
            value.count = 0;
        } else {
            const bool roundUp = value.digits[kept] >= '5';
            value.count = kept;
            if (roundUp) {
                int i = kept - 1;
                for (; i >= 0 && value.digits[i] == '9'; --i)
                    value.digits[i] = '0';
                if (i >= 0) {
                    ++value.digits[i];
                } else {
                    std::memmove(value.digits + 1, value.digits, std::size_t(value.count));
                    value.digits[0] = '1';
                    ++value.count;
                    ++value.pointPos;
                }
            }
        }
    }
    stripTrailingZeros(value);
    if (value.count == 0)
        value.negative = false;
    return value;
}

QString nonFiniteText(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString latin1(const std::string &text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

std::string fixedText(const DecimalValue &value)
{
    if (value.count == 0)
        return "0";
    std::string text;
    text.reserve(std::size_t(std::max(value.pointPos, 0) + std::max(-value.pointPos, 0) + value.count + 3));
    if (value.negative)
        text.push_back('-');
    if (value.pointPos <= 0) {
        text.append("0.");
        text.append(std::size_t(-value.pointPos), '0');
        text.append(value.digits, std::size_t(value.count));
    } else if (value.pointPos >= value.count) {
        text.append(value.digits, std::size_t(value.count));
        text.append(std::size_t(value.pointPos - value.count), '0');
    } else {
        text.append(value.digits, std::size_t(value.pointPos));
        text.push_back('.');
        text.append(value.digits + value.pointPos, std::size_t(value.count - value.pointPos));
    }
    return text;
}

std::string exponentText(const DecimalValue &value)
{
    std::string text;
    if (value.negative)
        text.push_back('-');
    text.push_back(value.digits[0]);
    if (value.count > 1) {
        text.push_back('.');
        text.append(value.digits + 1, std::size_t(value.count - 1));
    }
    text.push_back('E');
    text.append(std::to_string(value.pointPos - 1));
    return text;
}

QString generalText(double x)
{
    if (!std::isfinite(x))
        return nonFiniteText(x);
    const DecimalValue value = decimalValue(x);
    // 0.00001 is 0.1 x 10^-4: fixed down to pointPos -4, up to 15 integer digits.
    const bool fixed = value.count == 0 || (value.pointPos >= -4 && value.pointPos <= kSignificantDigits);
    return latin1(fixed ? fixedText(value) : exponentText(value));
}

} // namespace

QString decimalText(double x)
{
    return generalText(x);
}

QString formatPattern5(double x)
{
    if (!std::isfinite(x))
        return nonFiniteText(x);
    return latin1(fixedText(decimalValue(x, 5)));
}

QString formatG(double x)
{
    return generalText(x);
}
