#pragma once

// The decimal value every number text of the program works on: |x| written
// with 15 significant digits, correctly rounded (printf's "%.14e"), so that
// 0.1 + 0.2 is 0.3 and 2.375 rounds up. |x| = 0.d1d2...d15 x 10^pointPos;
// zero is fifteen zeros with pointPos 1. x must be finite.
struct DecimalDigits
{
    static constexpr int kCount = 15;

    char digits[kCount];
    int pointPos = 0;

    // The digit of the place 10^exponent; '0' outside the fifteen digits.
    char digitAt(int exponent) const
    {
        const int index = pointPos - 1 - exponent;
        return (index >= 0 && index < kCount) ? digits[index] : '0';
    }
};

DecimalDigits decimalDigits(double x);
