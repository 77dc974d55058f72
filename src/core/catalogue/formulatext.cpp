#include "catalogue/formulatext.h"

#include "frame/asciitext.h"

namespace {

// The texts BuildFormulaText assembles before the calculation text is
// rewritten for the evaluator.
struct FormulaTexts
{
    FormulaLabels labels;
    QString display;
    QString calculation;
};

bool isZeroText(const QString &parameter)
{
    return parameter.trimmed() == QLatin1String("0");
}

// "+" in front of b unless b carries its own sign, so that -3 reads (t-3)
// and +3 reads (t+3). Only the very first character is looked at.
QString signedAddend(const QString &b)
{
    if (!b.isEmpty() && (b.front() == u'+' || b.front() == u'-'))
        return b;
    return QLatin1Char('+') + b;
}

// Numerator over denominator, both written out by the user. The style bits
// are not looked at. A denominator of "1" gets no special treatment: the
// texts are the plain fraction like any other denominator.
void buildFreeShape(const TFormulaObject &f, FormulaTexts &texts)
{
    texts.labels.top = f.c;
    texts.labels.bottom1 = f.a1c;
    texts.display += f.c + QLatin1Char('/') + f.a1c;
    texts.calculation += QLatin1Char('(') + f.c + QLatin1String(")/(") + f.a1c + QLatin1Char(')');
}

// (A1 + A1C·log P) / (t + b)^n.
void buildStyleTwo(const TFormulaObject &f, const QString &log, FormulaTexts &texts)
{
    const QString base = QLatin1String("(t") + signedAddend(f.b) + QLatin1Char(')');
    texts.labels.bottom1 = base;
    texts.labels.bottom2 = f.n;
    if (isZeroText(f.a1c)) {
        texts.labels.top = f.a1;
        texts.display += QLatin1Char('(') + f.a1 + QLatin1String(")/") + base + QLatin1Char('^') + f.n;
        texts.calculation += QLatin1Char('(') + f.a1 + QLatin1String(")/") + base
                + QLatin1String("^(") + f.n + QLatin1Char(')');
        return;
    }
    texts.labels.top = f.a1 + QLatin1Char('+') + f.a1c + log + QLatin1Char('P');
    texts.display += QLatin1Char('(') + texts.labels.top + QLatin1String(")/") + base
            + QLatin1Char('^') + f.n;
    texts.calculation += QLatin1Char('(') + f.a1 + QLatin1Char('+') + f.a1c + QLatin1Char('*') + log
            + QLatin1String("P)/") + base + QLatin1String("^(") + f.n + QLatin1Char(')');
}

// A1 (1 + C·log P) / (t + b)^n.
void buildStyleOne(const TFormulaObject &f, const QString &log, FormulaTexts &texts)
{
    const QString base = QLatin1String("(t") + signedAddend(f.b) + QLatin1Char(')');
    texts.labels.bottom1 = base;
    texts.labels.bottom2 = f.n;
    if (isZeroText(f.c)) {
        texts.labels.top = f.a1;
        texts.display += f.a1 + QLatin1Char('/') + base + QLatin1Char('^') + f.n;
        texts.calculation += f.a1 + QLatin1Char('/') + base + QLatin1String("^(") + f.n + QLatin1Char(')');
        return;
    }
    texts.labels.top = f.a1 + QLatin1String("(1+") + f.c + log + QLatin1String("P)");
    texts.display += texts.labels.top + QLatin1Char('/') + base + QLatin1Char('^') + f.n;
    texts.calculation += f.a1 + QLatin1String("*(1+") + f.c + QLatin1Char('*') + log
            + QLatin1String("P)/") + base + QLatin1String("^(") + f.n + QLatin1Char(')');
}

// Writes "*" between a digit and a "(" that follows it, so that 167(1+...)
// is read as a product.
QString insertProductBeforeParenthesis(const QString &text)
{
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'(' && i > 0 && isAsciiDigit(text.at(i - 1)))
            result += QLatin1Char('*');
        result += text.at(i);
    }
    return result;
}

// Writes "*" between a digit and an "lg" or "ln" that follows it. The
// logarithm of a parenthesis becomes the base straight before "g" (lg(P+1)
// -> 10g(P+1)), so a coefficient left in front of it would run into the base
// (1.58lg(P+0.66) would read as the logarithm to base 1.5810).
QString insertProductBeforeLogarithm(const QString &text)
{
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool logarithm = i > 0 && i + 1 < text.size() && text.at(i).toLower() == u'l'
                && (text.at(i + 1).toLower() == u'g' || text.at(i + 1).toLower() == u'n');
        if (logarithm && isAsciiDigit(text.at(i - 1)))
            result += QLatin1Char('*');
        result += text.at(i);
    }
    return result;
}

// Turns the calculation text into the evaluator's syntax: implicit products
// become explicit, P becomes the variable *p, and lg / ln of P become the
// evaluator's logarithm operator g with base 10 or e. The product pass runs
// once more at the end because the logarithm replacement opens a parenthesis
// that may stand straight after a coefficient (0.8lgP -> 0.8(10gP)).
QString rewriteForEvaluator(const QString &calculation)
{
    QString k = insertProductBeforeLogarithm(insertProductBeforeParenthesis(calculation));
    k.replace(QLatin1String("p"), QLatin1String("*p"), Qt::CaseInsensitive);
    k.replace(QLatin1String("lg*P"), QLatin1String("(10gP)"), Qt::CaseInsensitive);
    k.replace(QLatin1String("lg(*P"), QLatin1String("10g(P"), Qt::CaseInsensitive);
    k.replace(QLatin1String("ln*P"), QLatin1String("(egP)"), Qt::CaseInsensitive);
    k.replace(QLatin1String("ln(*P"), QLatin1String("eg(P"), Qt::CaseInsensitive);
    return insertProductBeforeParenthesis(k);
}

} // namespace

FormulaLabels BuildFormulaText(TFormulaObject &formula)
{
    const qint32 type = formula.Formula_Type;
    FormulaTexts texts;
    texts.labels.left = formulaSymbolText(type);
    texts.labels.right = formulaUnitText(type);
    texts.display = texts.labels.left;

    // With no logarithm bit the log text is empty: P follows the coefficient
    // directly, and the calculation text ends up with "**p". The texts are
    // built as they are; the add dialog always sets one of the two bits.
    const QString log = formulaLogText(type);
    if (isFreeShape(formula))
        buildFreeShape(formula, texts);
    else if (isStyleTwo(type))
        buildStyleTwo(formula, log, texts);
    else if (isStyleOne(type))
        buildStyleOne(formula, log, texts);
    // With no shape at all only the symbol and the unit are shown and there
    // is nothing to compute.

    formula.A_显示公式 = texts.display + QLatin1Char(' ') + texts.labels.right;
    formula.A_计算公式 = rewriteForEvaluator(texts.calculation);
    return texts.labels;
}

int formulaBottom1Width(int topWidth_px, int bottom1Width_px, int bottom2Width_px)
{
    // Integer division truncates toward zero, also when the numerator is
    // narrower than base and exponent together.
    return (topWidth_px - bottom1Width_px - bottom2Width_px) / 2 + bottom1Width_px;
}
