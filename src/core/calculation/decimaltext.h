#pragma once

#include <QString>

// Number texts used when numbers are put into formula texts and reports.
// All three work on x's decimal value of 15 significant digits (the shortest
// text of at most 15 significant digits), so 0.1 + 0.2 is written 0.3.
// Non-finite values give "NAN", "INF" and "-INF".

// The decimal text of a number, as put for P and t into formula texts: at
// most 15 significant digits, no trailing zeros, no point for whole numbers
// (5, 2.5, 0.00001). Exponent notation ("1E-6", "1.5E20", "-2.5E-7": mantissa
// without trailing zeros, "E", a minus sign only for negative exponents, no
// leading zeros) for magnitudes below 0.00001 and for more than 15 integer
// digits.
QString decimalText(double x);

// The pattern "###0.#####": fixed notation, at most five decimals, no
// trailing zeros, no grouping, rounded half away from zero on the decimal
// digits (0.000005 -> "0.00001", 2.5 -> "2.5"). A value that rounds to zero
// is "0" without sign. Large values stay in fixed notation, digits beyond the
// fifteenth being zeros.
QString formatPattern5(double x);

// Format's "%g" with its default precision of 15: the same general format
// as decimalText, including the exponent notation below 0.00001 and beyond 15
// integer digits (250, 0.65, 1.846, 1E-7, 1E16).
QString formatG(double x);
