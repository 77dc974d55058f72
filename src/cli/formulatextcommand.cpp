#include "formulatextcommand.h"

#include "catalogue/formulatext.h"
#include "catalogue/tformulaobject.h"

FormulaTextCommand::FormulaTextCommand()
    : Command(QStringLiteral("formula-text"),
              QStringLiteral("Builds the texts of a formula.\n"
                             "--type is the sum of 17 (q, L/s.ha), 34 (i, mm/min) or 50 (i, mm/h),\n"
                             "256 (A1(1+ClgP)/(t+b)^n) or 512 ((A1+A1ClgP)/(t+b)^n), 4096 (lg) or 8192 (ln).\n"
                             "--a1 @ gives the free shape: --c is the numerator, --a1c the denominator.\n"
                             "Prints display, calc, symbol, top, bottom1, bottom2 and unit."))
{
}

void FormulaTextCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("type"), QStringLiteral("Formula type bits."), QStringLiteral("N")},
        {QStringLiteral("a1"), QStringLiteral("A1, or @ for the free shape."), QStringLiteral("X")},
        {QStringLiteral("c"), QStringLiteral("C (style one); numerator (free shape)."), QStringLiteral("X")},
        {QStringLiteral("a1c"), QStringLiteral("A1C (style two); denominator (free shape)."), QStringLiteral("X")},
        {QStringLiteral("b"), QStringLiteral("b, added to t."), QStringLiteral("X")},
        {QStringLiteral("n"), QStringLiteral("n, the exponent."), QStringLiteral("X")},
    });
}

int FormulaTextCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    bool ok = false;
    const int type = parser.value(QStringLiteral("type")).toInt(&ok);
    if (!ok) {
        return usageError(QStringLiteral("选项 --type 需要一个整数"), context);
    }
    TFormulaObject formula;
    formula.Formula_Type = type;
    formula.a1 = parser.value(QStringLiteral("a1"));
    formula.c = parser.value(QStringLiteral("c"));
    formula.a1c = parser.value(QStringLiteral("a1c"));
    formula.b = parser.value(QStringLiteral("b"));
    formula.n = parser.value(QStringLiteral("n"));
    const FormulaLabels labels = BuildFormulaText(formula);

    const QJsonObject result{
        {QStringLiteral("display"), formula.A_显示公式},
        {QStringLiteral("calc"), formula.A_计算公式},
        {QStringLiteral("symbol"), labels.left},
        {QStringLiteral("top"), labels.top},
        {QStringLiteral("bottom1"), labels.bottom1},
        {QStringLiteral("bottom2"), labels.bottom2},
        {QStringLiteral("unit"), labels.right},
    };
    printResult(result,
                {QStringLiteral("display"), QStringLiteral("calc"), QStringLiteral("symbol"), QStringLiteral("top"),
                 QStringLiteral("bottom1"), QStringLiteral("bottom2"), QStringLiteral("unit")},
                context);
    return ExitOk;
}
