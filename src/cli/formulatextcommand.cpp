#include "formulatextcommand.h"

#include "catalogue/formulatext.h"
#include "catalogue/tformulaobject.h"

FormulaTextCommand::FormulaTextCommand()
    : Command(QStringLiteral("formula-text"),
              QStringLiteral("生成一个公式的各段文字。\n"
                             "--type 是以下各项之和：17（q，L/s.ha）、34（i，mm/min）或 50（i，mm/h），"
                             "256（A1(1+ClgP)/(t+b)^n）或 512（(A1+A1ClgP)/(t+b)^n），4096（lg）或 8192（ln）。\n"
                             "--a1 @ 表示自由形式：--c 是分子，--a1c 是分母。\n"
                             "打印 display、calc、symbol、top、bottom1、bottom2 和 unit。"))
{
}

void FormulaTextCommand::addOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("type"), QStringLiteral("公式类型的各位之和。"), QStringLiteral("N")},
        {QStringLiteral("a1"), QStringLiteral("A1，或 @ 表示自由形式。"), QStringLiteral("X")},
        {QStringLiteral("c"), QStringLiteral("C（第一种形式）；分子（自由形式）。"), QStringLiteral("X")},
        {QStringLiteral("a1c"), QStringLiteral("A1C（第二种形式）；分母（自由形式）。"), QStringLiteral("X")},
        {QStringLiteral("b"), QStringLiteral("b，与 t 相加。"), QStringLiteral("X")},
        {QStringLiteral("n"), QStringLiteral("n，指数。"), QStringLiteral("X")},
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
