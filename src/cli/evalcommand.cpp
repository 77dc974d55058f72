#include "evalcommand.h"

#include "numbertext.h"

#include "calculation/tformula.h"
#include "frame/pluvixerror.h"

EvalCommand::EvalCommand()
    : Command(QStringLiteral("eval"),
              QStringLiteral("计算一个计算式，例如 2011*(1+0.811*(10g5))/(10+8)^(0.711)。\n"
                             "运算符 + - * / ^ 和 g（对数：10gX、egX）；常数 e 和 ∏。\n"
                             "多个参数以空格连接。打印计算结果，或在标准错误输出计算器的提示。"))
{
}

void EvalCommand::addOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("EXPR"), QStringLiteral("计算式"));
}

int EvalCommand::run(const QCommandLineParser &parser, CliContext &context)
{
    const QString expression = parser.positionalArguments().join(QLatin1Char(' '));
    try {
        const double value = TFormula().Calc(expression);
        printValue(QStringLiteral("value"), value, context);
        return ExitOk;
    } catch (const PluvixError &error) {
        context.err << error.message() << '\n';
        return ExitFailed;
    }
}
