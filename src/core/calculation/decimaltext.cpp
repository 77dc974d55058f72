#include "calculation/decimaltext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kSignificantDigits = 15;

// |x| = 0.d1d2...dn x 10^pointPos with no trailing zeros in the digits; an
// empty digit string is zero.
struct DecimalValue
{
    bool negative = false;
    std::string digits;
    int pointPos = 0;
};

void stripTrailingZeros(std::string &digits)
{
    const std::size_t last = digits.find_last_not_of('0');
    digits.erase(last == std::string::npos ? 0 : last + 1);
}

// x to 15 significant digits, then, when maxDecimals >= 0, rounded half away
// from zero to at most that many decimals.
DecimalValue decimalValue(double x, int maxDecimals = -1)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, std::fabs(x));
    // buffer: "d.dddddddddddddde+XX"
    const std::string text(buffer);
    const std::size_t e = text.find('e');
    DecimalValue value;
    value.negative = std::signbit(x);
    value.digits = text.substr(0, 1) + text.substr(2, e - 2);
    value.pointPos = std::atoi(text.c_str() + e + 1) + 1;

    if (maxDecimals >= 0 && value.pointPos + maxDecimals < int(value.digits.size())) {
        const int kept = value.pointPos + maxDecimals;
        if (kept < 0) {
            value.digits.clear();
        } else {
            const bool roundUp = value.digits[std::size_t(kept)] >= '5';
            value.digits.erase(std::size_t(kept));
            if (roundUp) {
                int i = kept - 1;
                for (; i >= 0 && value.digits[std::size_t(i)] == '9'; --i)
                    value.digits[std::size_t(i)] = '0';
                if (i >= 0) {
                    ++value.digits[std::size_t(i)];
                } else {
                    value.digits.insert(value.digits.begin(), '1');
                    ++value.pointPos;
                }
            }
        }
    }
    stripTrailingZeros(value.digits);
    if (value.digits.empty())
        value.negative = false;
    return value;
}

QString nonFiniteText(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

std::string fixedText(const DecimalValue &value)
{
    if (value.digits.empty())
        return "0";
    std::string text;
    if (value.pointPos <= 0) {
        text = "0." + std::string(std::size_t(-value.pointPos), '0') + value.digits;
    } else if (value.pointPos >= int(value.digits.size())) {
        text = value.digits + std::string(std::size_t(value.pointPos) - value.digits.size(), '0');
    } else {
        text = value.digits.substr(0, std::size_t(value.pointPos)) + '.'
            + value.digits.substr(std::size_t(value.pointPos));
    }
    return value.negative ? '-' + text : text;
}

std::string exponentText(const DecimalValue &value)
{
    std::string text = value.digits.substr(0, 1);
    if (value.digits.size() > 1)
        text += '.' + value.digits.substr(1);
    text += 'E' + std::to_string(value.pointPos - 1);
    return value.negative ? '-' + text : text;
}

QString generalText(double x)
{
    if (!std::isfinite(x))
        return nonFiniteText(x);
    const DecimalValue value = decimalValue(x);
    // 0.00001 is 0.1 x 10^-4: fixed down to pointPos -4, up to 15 integer digits.
    const bool fixed = value.digits.empty()
        || (value.pointPos >= -4 && value.pointPos <= kSignificantDigits);
    return QString::fromStdString(fixed ? fixedText(value) : exponentText(value));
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
    return QString::fromStdString(fixedText(decimalValue(x, 5)));
}

QString formatG(double x)
{
    return generalText(x);
}
