#pragma once

#include <QString>

// The Chinese numeral of a whole number from 1 to 99, as the formula box
// numbers a city's formulas: 一 … 十, 十一 … 十九, 二十, 二十一 … 九十九.
// Any other number is written in Arabic digits, so that a list longer than
// 99 formulas still shows a number.
QString ChineseNumeral(int k);
