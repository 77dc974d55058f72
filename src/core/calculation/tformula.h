#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

// Evaluates the arithmetic texts that formulas become once P and t are filled
// in: decimal numbers, the constants "∏" and "e", + - * / ^ (all
// left-associative), the logarithm operator g (10g100 = 2, egx = ln x) and
// parentheses. The object holds only its constant table, so one instance can
// evaluate any number of texts.
class TFormula
{
public:
    TFormula();

    // Evaluates AFormulaStr; throws PluvixError with the exact message on failure.
    double Calc(const QString &AFormulaStr) const;

private:
    struct Postfix;

    static void ToPostfix(QStringView expr, bool zeroPrefixed, Postfix &tokens);
    double EvalPostfix(const Postfix &tokens) const;
    double TokenValue(QStringView token) const;

    // Named constants; keys compare case-sensitively.
    QHash<QString, double> ConstValue;
};
