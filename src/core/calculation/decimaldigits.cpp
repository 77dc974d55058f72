#include "calculation/decimaldigits.h"

#include <QtGlobal>

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

DecimalDigits decimalDigits(double x)
{
    // "d.dddddddddddddde+XX"
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                                       std::chars_format::scientific, DecimalDigits::kCount - 1);
    Q_ASSERT(written.ec == std::errc());
    DecimalDigits result;
    result.digits[0] = buffer[0];
    std::memcpy(result.digits + 1, buffer + 2, DecimalDigits::kCount - 1);
    const char *exponent = buffer + DecimalDigits::kCount + 2;  // after "e"
    int magnitude = 0;
    std::from_chars(exponent + 1, written.ptr, magnitude);
    result.pointPos = (*exponent == '-' ? -magnitude : magnitude) + 1;
    return result;
}
