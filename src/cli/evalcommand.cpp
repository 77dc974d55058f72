#include "evalcommand.h"

#include "numbertext.h"

#include "calculation/tformula.h"
#include "frame/pluvixerror.h"

EvalCommand::EvalCommand()
    : Command(QStringLiteral("eval"),
              QStringLiteral("Evaluates a calculation text, e.g. 2011*(1+0.811*(10g5))/(10+8)^(0.711).\n"
                             "Operators + - * / ^ and g (logarithm: 10gX, egX); constants e and ∏.\n"
                             "Several arguments are joined with blanks. Prints the value, or the\n"
                             "evaluator's message on standard error."))
{
}

void EvalCommand::addOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("EXPR"), QStringLiteral("the expression"));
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
